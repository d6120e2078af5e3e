/*
 * Turns two signals, a moved edit generation and a flag raised by parameter changes, into saves of
 * one file. look() collects both signals, check() decides from them when a save is due, and save()
 * writes the processor's state and clears the pending mark. restore() goes the other way and
 * leaves nothing pending on success, so the bytes just loaded are not written straight back.
 */
#include "StateKeeper.h"

#include "core/Processor.h"
#include "surface/FileReplacement.h"

namespace kelvo
{
StateKeeper::StateKeeper (Processor& p, juce::File f, std::function<void (const juce::String&)> t)
    : processor (p), file (std::move (f)), tell (std::move (t))
{
    processor.addListener (this);
    // Takes the present generation as the baseline, so what the processor held before the keeper
    // existed does not count as a change.
    look();
}

StateKeeper::~StateKeeper()
{
    stopTimer();
    processor.removeListener (this);
    // A change since the last tick has not been noted yet; without this look it would miss the
    // final save.
    if (look())
        pending = true;
    if (pending)
        save();
}

StateKeeper::Restored StateKeeper::restore()
{
    if (! file.existsAsFile())
        return Restored::nothing;

    juce::MemoryBlock data;
    const auto read = file.loadFileAsData (data);
    if (read && data.getSize() > 0 && data.getSize() <= (size_t) std::numeric_limits<int>::max()
        && processor.restore (data.getData(), (int) data.getSize()))
    {
        // Applying the state can itself raise the change signals; this look uses them up before
        // pending is cleared.
        look();
        pending = false;
        return Restored::state;
    }

    const auto aside = asideName (file);
    const auto moved = file.moveFileTo (aside);
    if (tell != nullptr)
        tell (damagedMessage (moved ? aside : file));
    return Restored::damaged;
}

void StateKeeper::check (double nowMs)
{
    if (look())
    {
        // firstChange stays put while lastChange follows each new edit. With an edit every second
        // from 0 ms the quiet wait never runs out, so the save comes at 10000 ms.
        if (! pending)
            firstChange = nowMs;
        pending = true;
        lastChange = nowMs;
    }

    if (pending && (nowMs - lastChange >= quietMs || nowMs - firstChange >= longestMs))
    {
        if (! save())
            firstChange = lastChange = nowMs; // tries again once the same wait has passed
    }
}

void StateKeeper::markChanged (double nowMs)
{
    look();
    pending = true;
    firstChange = lastChange = nowMs;
}

bool StateKeeper::save()
{
    juce::MemoryBlock data;
    processor.getStateInformation (data);

    file.getParentDirectory().createDirectory();
    if (! replaceFileContent (file, data.getData(), data.getSize()))
    {
        if (! failing && tell != nullptr)
            tell (saveFailedMessage (file));
        failing = true;
        return false;
    }

    failing = false;
    pending = false;
    return true;
}

bool StateKeeper::look()
{
    bool moved = false;
    const auto generation = processor.generation.load();
    if (generation != seenGeneration)
    {
        seenGeneration = generation;
        moved = true;
    }
    // The exchange stands left of the || so that it runs even when the generation moved; a flag
    // left set would report the same edit again at the next look.
    return parameterSet.exchange (false) || moved;
}

juce::File StateKeeper::asideName (const juce::File& damaged)
{
    // The time is written with hyphens because Windows does not allow colons in file names.
    const auto date = damaged.getLastModificationTime().formatted ("%Y-%m-%d %H-%M-%S");
    return damaged.getSiblingFile (damaged.getFileNameWithoutExtension() + " damaged " + date + damaged.getFileExtension())
        .getNonexistentSibling (true);
}

juce::String StateKeeper::damagedMessage (const juce::File& aside)
{
    return "The last session could not be read, so Kelvo Lab starts from the default program (the damaged file is kept as "
           + aside.getFullPathName() + ").";
}

juce::String StateKeeper::saveFailedMessage (const juce::File& target)
{
    return "Kelvo Lab could not save your work to " + target.getFullPathName() + " and will try again.";
}

} // namespace kelvo
