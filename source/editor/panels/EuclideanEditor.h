#pragma once

#include <JuceHeaders.h>

#include <functional>

namespace kelvo
{
/** The small panel, shown in a call-out box, in which the user chooses a cycle length, a number
    of hits and a rotation for a Euclidean rhythm, sees it as rows of cells and applies it. It only
    collects the three numbers; the rhythm is written by `euclideanLane`, whose rule the preview
    follows. */
class EuclideanEditor : public juce::Component
{
public:
    /** `maxLength` is the pattern length, `initialLength` the track's current cycle length. The
        editor is 290 pixels wide and as tall as the preview of a `maxLength` cycle needs (205 up
        to 52 steps).
        `onApply` receives (hits, length, rotation), the order `euclideanLane` takes them in. */
    EuclideanEditor (int maxLength, int initialLength, std::function<void (int, int, int)> onApply);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Whether cell `cell` of a `cycle`-step rhythm with `hits` hits rotated right by `rotation`
        steps is a hit. */
    static bool isHit (int cell, int cycle, int hits, int rotation) noexcept;

    /** The preview cell `cell` of a `cycle`-step rhythm: one row while its cells are at least 4
        pixels wide, else rows of 48 cells, one under the other. */
    static juce::Rectangle<float> cellBounds (int cell, int cycle) noexcept;

    juce::Slider length, hits, rotation;
    juce::TextButton apply { "Apply rhythm" };
    std::function<void (int, int, int)> onApply;

private:
    void lengthChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EuclideanEditor)
};

} // namespace kelvo
