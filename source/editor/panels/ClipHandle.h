#pragma once

#include <JuceHeaders.h>

#include <functional>

namespace kelvo
{
/** The "Drag MIDI" button: dragging it out of the window drags a MIDI file of the pattern to the
    host or the desktop; a plain click works as a normal button. The files it dragged, and the
    temporary folders they leave empty, are deleted when it goes away (with the editor), so
    temporary clips do not pile up, unless another handle of the process dragged the same file
    and is still there. */
class ClipHandle : public juce::TextButton
{
public:
    ClipHandle();
    ~ClipHandle() override;

    /** Writes the MIDI clip and returns its file, or an empty file when it cannot. */
    std::function<juce::File()> source;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** True between a drag's start and the next mouse-down. */
    bool isDragging() const noexcept { return dragging; }

    /** The files handed to external drags so far, oldest first. */
    const juce::Array<juce::File>& getDraggedFiles() const noexcept { return dragged; }

    /** The pointer distance, in pixels, at which a press becomes a drag. */
    static constexpr int dragDistance = 5;

private:
    void showFailure();

    bool dragging = false;
    juce::Array<juce::File> dragged;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClipHandle)
};

} // namespace kelvo
