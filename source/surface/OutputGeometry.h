#pragma once

#include <JuceHeaders.h>

namespace kelvo
{
/** Where the output section along the bottom lies, in logical pixels, for a surface `extra` wider
    than 1280 (the master slider takes half of it): the raised panel, Undo and Redo, the captions,
    the master slider and its readout, the punch knob with its caption and value, and the meter.
    Layout, painting and the readouts' repaint regions all read it; each readout's repaint region
    holds what its painting draws. */
struct OutputGeometry
{
    int extra = 0;

    int half() const noexcept { return extra / 2; }

    juce::Rectangle<float> panel() const noexcept { return { 5, 735, 1270.0f + (float) extra, 61 }; }
    /** The part of the panel that holds the captions and readouts (left of the meter). */
    juce::Rectangle<float> texts() const noexcept { return { 0, 735, (float) extra + 739.0f, 61 }; }

    static juce::Rectangle<int> undo() noexcept { return { 13, 751, 62, 29 }; }
    static juce::Rectangle<int> redo() noexcept { return { 79, 751, 62, 29 }; }
    static juce::Rectangle<float> title() noexcept { return { 151, 745, 90, 41 }; }
    static juce::Rectangle<float> masterCaption() noexcept { return { 244, 745, 58, 41 }; }

    juce::Rectangle<int> masterSlider() const noexcept { return { 302, 752, half() + 190, 32 }; }
    juce::Rectangle<float> masterReadout() const noexcept { return { 499.0f + (float) half(), 748, 83, 35 }; }
    juce::Rectangle<int> masterReadoutRepaint() const noexcept { return { half() + 495, 745, 90, 45 }; }

    juce::Rectangle<int> punchKnob() const noexcept { return { half() + 593, 742, 46, 46 }; }
    juce::Rectangle<float> punchCaption() const noexcept { return { 647.0f + (float) half(), 744, 80, 20 }; }
    juce::Rectangle<float> punchValue() const noexcept { return { 647.0f + (float) half(), 762, 83, 24 }; }
    juce::Rectangle<int> punchRepaint() const noexcept { return { half() + 643, 744, 90, 46 }; }

    juce::Rectangle<int> meter (int meterWidth, int meterHeight) const noexcept
    {
        return { 740 + extra, 743, meterWidth, meterHeight };
    }
};

} // namespace kelvo
