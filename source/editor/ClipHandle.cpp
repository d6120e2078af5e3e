/*
 * Tells a click from a drag on one button, using a flag that mouse-down clears and a real drag
 * sets. Once set, it blocks further export attempts during the gesture and keeps mouse-up from
 * triggering the click.
 */
#include "ClipHandle.h"

namespace kelvo
{
ClipHandle::ClipHandle()
    : juce::TextButton ("Drag MIDI")
{
}

void ClipHandle::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    juce::TextButton::mouseDown (e);
}

void ClipHandle::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging || e.getDistanceFromDragStart() < 5)
        return;

    // Set before the export is tried, so a failed attempt shows its message once and is not
    // repeated on the next movement.
    dragging = true;
    const auto file = source != nullptr ? source() : juce::File();
    if (file != juce::File()
        && juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this))
        return;

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "MIDI export",
                                            "The MIDI file could not be dragged.");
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

} // namespace kelvo
