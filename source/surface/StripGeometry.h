#pragma once

#include <JuceHeaders.h>

namespace kelvo
{
/** Where the step strip under the views lies, in logical pixels, for a surface `extra` wider than
    1280: in the STEPS view four cells (velocity, probability, micro shift, ratchet), each a panel
    with its knob, caption and value well; in the MIDI view three wider cells (pitch, velocity,
    length) under the piano roll. Layout, painting and the strip's layer all read it. */
struct StripGeometry
{
    int extra = 0;

    static constexpr int stepCells = 4, rollCells = 3;

    /** The strip's raised panel, and the area its layer covers (the panel with its shadow). */
    juce::Rectangle<float> panel() const noexcept { return { 224, 622, 822.0f + (float) extra, 90 }; }
    juce::Rectangle<int> layerArea() const noexcept { return { 221, 619, 828 + extra, 98 }; }

    // The STEPS view's cells.
    int stepCellX (int k) const noexcept { return 232 + k * (extra / 4 + 201); }
    juce::Rectangle<float> stepCell (int k) const noexcept
    {
        return { (float) stepCellX (k), 650, (float) (extra / 4 + 194), 55 };
    }
    juce::Rectangle<int> stepKnob (int k) const noexcept { return { stepCellX (k) + 9, 656, 45, 45 }; }
    juce::Rectangle<float> stepCaption (int k) const noexcept { return { (float) stepCellX (k) + 65, 651, 119, 23 }; }
    juce::Rectangle<float> stepValue (int k) const noexcept { return { (float) stepCellX (k) + 63, 676, 92, 23 }; }

    // The MIDI view's cells.
    int rollCellX (int k) const noexcept { return 232 + k * (extra / 3 + 258); }
    juce::Rectangle<float> rollCell (int k) const noexcept
    {
        return { (float) rollCellX (k), 646, (float) (extra / 3 + 250), 66 };
    }
    juce::Rectangle<int> rollKnob (int k) const noexcept { return { rollCellX (k) + 8, 655, 58, 56 }; }
    juce::Rectangle<float> rollCaption (int k) const noexcept { return { (float) rollCellX (k) + 66, 650, 158, 22 }; }
    juce::Rectangle<float> rollValue (int k) const noexcept { return { (float) rollCellX (k) + 66, 673, 165, 32 }; }
};

} // namespace kelvo
