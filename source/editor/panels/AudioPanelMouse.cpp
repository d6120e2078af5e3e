// The audio panel's pointer: trimming by dragging IN and OUT, range selection, the pop-up menu,
// zooming and scrolling the view.

#include "AudioPanel.h"

namespace kelvo
{
namespace
{
    constexpr float lineGrab = 9.0f;  // pixels either side of the IN and OUT lines that grab them
    constexpr int minimumView = 32;   // samples shown at the deepest zoom (fewer in a shorter clip)
}

int AudioPanel::sampleAt (float x) const noexcept
{
    const auto offset = (double) view.getLength() * (x - area.getX()) / juce::jmax (1.0f, area.getWidth());
    return juce::jlimit (view.getStart(), view.getEnd(), view.getStart() + juce::roundToInt (offset));
}

int AudioPanel::zoomedLength (double factor) const noexcept
{
    const int total = sampleCount();
    auto length = juce::roundToInt (view.getLength() * factor);
    if (length < juce::jmin (total, minimumView))
        length = minimumView;
    return juce::jmin (length, total);
}

void AudioPanel::showRange (int start, int length)
{
    const int total = sampleCount();
    length = juce::jlimit (1, total, length);
    start = juce::jlimit (0, total - length, start);
    view = { start, start + length };
    repaint();
}

void AudioPanel::zoom (double factor)
{
    if (! hasMedia())
        return;
    const auto length = zoomedLength (factor);
    const auto& around = selection.isEmpty() ? view : selection;
    const auto centre = (around.getStart() + around.getEnd()) / 2;
    showRange (centre - length / 2, length);
}

void AudioPanel::mouseDown (const juce::MouseEvent& e)
{
    if (! hasMedia() || ! area.contains (e.position))
        return;

    const auto sample = sampleAt (e.position.x);
    if (e.mods.isPopupMenu() || e.mods.isCtrlDown())
    {
        if (selection.isEmpty())
            cursor = sample;
        repaint();
        showMenu();
        return;
    }

    if (std::abs (e.position.x - xOf (region->first)) <= lineGrab)
        dragMode = draggingIn;
    else if (std::abs (e.position.x - xOf (region->end)) <= lineGrab)
        dragMode = draggingOut;
    else
        dragMode = selecting;
    anchor = cursor = sample;

    if (dragMode == selecting)
        selection = {};
    else if (beforeEdit != nullptr)
        beforeEdit(); // one undo point for the whole trim drag
    updateButtons();
    repaint();
}

void AudioPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode == none || ! hasMedia())
        return;

    const auto s = sampleAt (e.position.x);
    if (dragMode == draggingIn)
    {
        if (onEdit != nullptr)
            onEdit ([s] (AudioRegion& r) { r.first = juce::jmin (r.end - 1, s); });
    }
    else if (dragMode == draggingOut)
    {
        if (onEdit != nullptr)
            onEdit ([s] (AudioRegion& r) { r.end = juce::jmax (r.first + 1, s); });
    }
    else
        selection = { juce::jmin (s, anchor), juce::jmax (s, anchor) };
    updateButtons();
    repaint();
}

void AudioPanel::mouseUp (const juce::MouseEvent&)
{
    dragMode = none;
}

void AudioPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! hasMedia() || ! area.contains (e.position))
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }

    if (e.mods.isCtrlDown())
    {
        // Zoom around the pointer: the sample under it becomes the middle of the view.
        const auto length = zoomedLength (wheel.deltaY > 0.0f ? 0.75 : 1.33333);
        showRange (sampleAt (e.position.x) - length / 2, length);
        return;
    }

    const auto delta = wheel.deltaX != 0.0f ? wheel.deltaX : wheel.deltaY;
    const auto length = view.getLength();
    showRange (view.getStart() + juce::roundToInt (delta * (-0.2 * length)), length);
}

} // namespace kelvo
