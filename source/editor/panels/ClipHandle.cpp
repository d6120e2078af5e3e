#include "ClipHandle.h"

#include <map>

namespace kelvo
{
namespace
{
    /** How many live handles of this process have dragged each clip file. Clips are named by
        their content, so two editors exporting the same pattern hand out the same file: it may
        go only when the last of them does. Message thread only, as the handles are. */
    std::map<juce::String, int>& holders()
    {
        static std::map<juce::String, int> counts;
        return counts;
    }

    /** True when no other handle holds `file` any more. */
    bool release (const juce::File& file)
    {
        auto& counts = holders();
        const auto found = counts.find (file.getFullPathName());
        if (found == counts.end())
            return true;
        if (--found->second > 0)
            return false;
        counts.erase (found);
        return true;
    }
}

ClipHandle::ClipHandle()
    : juce::TextButton ("Drag MIDI")
{
}

ClipHandle::~ClipHandle()
{
    // The clips live in folders of their own in the temporary directory; remove what this
    // handle dragged there and no other handle did, and each folder above it, up to the
    // temporary directory, once nothing is left in it.
    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);
    for (const auto& file : dragged)
    {
        if (! release (file) || ! file.isAChildOf (temporary))
            continue;
        file.deleteFile();
        for (auto folder = file.getParentDirectory();
             folder.isAChildOf (temporary) && folder.isDirectory()
                 && folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0;
             folder = folder.getParentDirectory())
            folder.deleteFile();
    }
}

void ClipHandle::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    juce::TextButton::mouseDown (e);
}

void ClipHandle::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging || e.getDistanceFromDragStart() < dragDistance)
        return;

    dragging = true;
    setState (juce::Button::buttonNormal); // a drag is not a press: the button never clicks now
    const auto file = source != nullptr ? source() : juce::File();
    if (file == juce::File())
    {
        showFailure();
        return;
    }

    if (dragged.contains (file))
        dragged.removeAllInstancesOf (file); // the newest last
    else
        ++holders()[file.getFullPathName()];
    dragged.add (file);
    if (! juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this))
        showFailure();
}

void ClipHandle::mouseUp (const juce::MouseEvent& e)
{
    if (! dragging)
    {
        juce::TextButton::mouseUp (e);
        return;
    }
    // A finished drag is not a click: release the button without running its action.
    setState (juce::Button::buttonNormal);
}

void ClipHandle::showFailure()
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "MIDI export",
                                            "The MIDI file could not be dragged.");
}

} // namespace kelvo
