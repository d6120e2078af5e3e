#include "Surface.h"

#include "FileReplacement.h"

#include <limits>

namespace kelvo
{
// Preset files hold exactly the bytes of the plug-in state. Saving renames the pattern after the
// file; opening replaces everything, or, for anything that is not a preset, nothing at all. The
// preset folder is also where exported MIDI files go.
namespace
{
    const char* const writeFailure = "The preset could not be written.";
    const char* const openFailure = "The preset could not be opened.";

    // The binary wrapping of a state: a magic number, the length of the XML text that follows,
    // the text and a terminating zero.
    constexpr juce::uint32 stateMagic = 0x21324356;
    constexpr int stateHeader = 8;

    // True when the first bytes of `file` announce a state of exactly the file's size, so that
    // another program's file, a truncated preset or a huge file is refused before it is read.
    bool looksLikeState (const juce::File& file)
    {
        const auto size = file.getSize();
        if (size <= stateHeader + 1 || size > std::numeric_limits<int>::max())
            return false;

        juce::FileInputStream in (file);
        if (in.failedToOpen())
            return false;
        const auto magic = (juce::uint32) in.readInt();
        const auto textLength = (juce::uint32) in.readInt();
        return magic == stateMagic && (juce::int64) textLength + stateHeader + 1 == size;
    }
}

juce::File Surface::presetFolder (const juce::File& documents)
{
    return documents.getChildFile ("Dasko Audio").getChildFile ("Kelvo Lab");
}

juce::File Surface::exportFolder (const juce::File& documents, const juce::File& home)
{
    // A documents folder that is not there stays so: the dialog would otherwise open on an empty
    // folder made for it.
    if (! documents.isDirectory())
        return home;
    const auto folder = presetFolder (documents);
    return folder.createDirectory().wasOk() ? folder : documents;
}

void Surface::presetChosen (bool save, const juce::File& file)
{
    if (file == juce::File())
        return;
    if (! (save ? savePreset (file) : openPreset (file)))
        return;

    undoStack.clear();
    redoStack.clear();
    sync();
    refreshSounds();
}

bool Surface::savePreset (const juce::File& chosen)
{
    const auto file = chosen.withFileExtension ("kelvo");
    const auto oldTitle = sequence.getTitle();
    const auto title = file.getFileNameWithoutExtension();

    edit ([&title] (Sequence& s) { s.setTitle (title); });
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    if (! replaceFileContent (file, state.getData(), state.getSize()))
    {
        edit ([&oldTitle] (Sequence& s) { s.setTitle (oldTitle); });
        sync();
        showFailure (writeFailure);
        return false;
    }
    return true;
}

bool Surface::openPreset (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! looksLikeState (file) || ! file.loadFileAsData (data)
        || ! processor.restore (data.getData(), (int) data.getSize()))
    {
        showFailure (openFailure);
        return false;
    }

    const auto title = file.getFileNameWithoutExtension();
    edit ([&title] (Sequence& s) { s.setTitle (title); });
    return true;
}

} // namespace kelvo
