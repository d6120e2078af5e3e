/*
 * Gives tracks and pads sounds from the user's own audio files. A file from a drop or from the
 * chooser is opened by openUserSound(), then either replaces a track's sound in giveUserSound() or
 * becomes a new row in insertSoundFile(). Both check the total size against
 * UserSound::maxStateBytes before changing anything, so a refused file leaves the pattern and the
 * undo history as they were.
 */
#include "Surface.h"
#include "pattern/TrackSounds.h"

#include "clips/UserSoundFile.h"

#include "bank/UserSound.h"

namespace kelvo
{
// The user's own audio files as the sounds of sound tracks and pads.
bool Surface::loadSoundFile (int track, const juce::File& file, bool pad)
{
    juce::String error;
    auto sound = openUserSound (file, error);
    if (sound == nullptr)
    {
        showFailure (error);
        return false;
    }
    return giveUserSound (track, std::move (sound), pad);
}

bool Surface::giveUserSound (int track, std::shared_ptr<const UserSound> sound, bool pad)
{
    const auto limit = pad ? limits::pads : sequence.tracks;
    if (sound == nullptr || track < 0 || track >= limit)
        return false;

    // A track beyond the count (a pad's) counts as the tracks up to it will.
    auto without = sequence;
    // The sound being replaced is left out of the sum: swapping a 100 MiB sound for one of 60 MiB
    // counts 60, not 160.
    if (track < without.tracks)
        without.userSounds[(size_t) track] = nullptr;
    if (userSoundBytes (without, std::max (without.tracks, track + 1), sound.get()) > UserSound::maxStateBytes)
    {
        showFailure ("The sound \"" + sound->sound.name + "\" would pass the 128 MiB of sounds a preset can hold.");
        return false;
    }

    remember (0, 0);
    edit ([track, sound] (Sequence& s)
    {
        // Runs only for a pad beyond the track count, since a grid track is already below it. The
        // second condition also keeps the index into defaultPadSounds below limits::pads.
        while (s.tracks <= track && s.tracks < limits::pads)
        {
            clearSlot (s, s.tracks);
            s.lanes[(size_t) s.tracks] = PadRecording::defaultPadSounds[s.tracks];
            ++s.tracks;
        }
        s.regions[(size_t) track] = nullptr;
        s.userSounds[(size_t) track] = sound;
    });

    selectedTrack = track;
    if (pad)
        selectedPad = track;
    processor.preview (track, 60, 106);
    sync();
    return true;
}

bool Surface::insertSoundFile (int index, const juce::File& file)
{
    if (sequence.tracks >= limits::tracks || index < 0 || index > sequence.tracks)
        return false;

    juce::String error;
    auto sound = openUserSound (file, error);
    // Nothing is replaced by an insertion, so all present sounds count along with the new one. The
    // size message goes into `error` to share the failure path below.
    if (sound != nullptr && userSoundBytes (sequence, sequence.tracks, sound.get()) > UserSound::maxStateBytes)
        error = "The sound \"" + sound->sound.name + "\" would pass the 128 MiB of sounds a preset can hold.";
    if (sound == nullptr || error.isNotEmpty())
    {
        showFailure (error);
        return false;
    }

    CopiedRow row;
    row.lane = 0;
    row.userSound = std::move (sound);
    row.strip = readStrip (index, true);
    // The preview waits for insertRow() to succeed; before that, `index` could still be another
    // track.
    if (! insertRow (index, row))
        return false;
    processor.preview (index, 60, 106);
    return true;
}

void Surface::chooseSoundFile (int track, bool pad)
{
    // Kept in a member because the dialog runs asynchronously and the FileChooser must outlive
    // this call.
    chooser = std::make_unique<juce::FileChooser> ("Load sound file", juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                                   "*.wav;*.wave;*.aif;*.aiff;*.flac;*.ogg", true);
    launchChooser (*chooser, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                   [safe = juce::Component::SafePointer<Surface> (this), track, pad, origin = menuOrigin()] (const juce::File& file)
    {
        // The result is dropped if the surface is gone, the dialog was cancelled, or the
        // generation has moved on since the menu opened, as `track` may then mean a different
        // track.
        auto* surface = safe.getComponent();
        if (surface == nullptr || file == juce::File() || origin.generation != surface->processor.generation.load())
            return;
        surface->loadSoundFile (track, file, pad);
    });
}

juce::PopupMenu Surface::padMenuItems (int) const
{
    juce::PopupMenu menu;
    menu.addItem (menuId (Command::loadSoundFile), "Load sound file...");
    return menu;
}

void Surface::padMenuChosen (int pad, int id)
{
    if (id == menuId (Command::loadSoundFile) && pad >= 0 && pad < limits::pads)
        chooseSoundFile (pad, true);
}

void Surface::showNotices()
{
    // sync() calls this each time. Several notices are joined into one message instead of opening
    // a box for each, and showFailure is tested because a sync may come before buildTrackHooks()
    // has set it.
    juce::StringArray notices;
    processor.takeNotices (notices);
    if (! notices.isEmpty() && showFailure)
        showFailure (notices.joinIntoString (" "));
}

} // namespace kelvo
