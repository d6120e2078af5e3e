#pragma once

#include <JuceHeaders.h>

#include <functional>

namespace kelvo
{
/** The "Drag MIDI" button: dragging it out of the window drags a MIDI file of the pattern to the
    host or the desktop; a plain click works as a normal button. */
class ClipHandle : public juce::TextButton
{
public:
    ClipHandle();

    /** Writes the MIDI clip and returns its file, or an empty file when it cannot. */
    std::function<juce::File()> source;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** True between a drag's start and the next mouse-down. */
    bool isDragging() const noexcept { return dragging; }

private:
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClipHandle)
};

} // namespace kelvo
