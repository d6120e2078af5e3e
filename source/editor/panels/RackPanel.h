#pragma once

#include <JuceHeaders.h>

#include <array>
#include <functional>
#include <memory>

namespace kelvo
{
class Processor;
struct Sequence;

/** The FX rack column: one send effect at a time (its selector, on switch and three knobs, bound
    to the global effect parameters) above the selected track's six sends and its cycle length.
    Every control but the cycle writes host parameters through attachments, so host automation and
    the panel always agree; the cycle is part of the pattern and is reported through `onCycle`. */
class RackPanel : public juce::Component
{
public:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    explicit RackPanel (Processor& processor);
    ~RackPanel() override;

    /** Shows the sends and the cycle of `track` (counted from 0), or none for -1. Rebinds the
        sends only when the track changes. */
    void update (const Sequence& sequence, int track);

    /** Shows the controls of effect `shownEffect` and repaints. */
    void refresh();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The text a knob's value is painted with: its unit and decimals, e.g. "1.15 s", "3/16". */
    static juce::String knobText (int knob, double value);

    /** The user changed the cycle length of the shown track (0 follows the pattern). */
    std::function<void (int steps)> onCycle;

    Processor* processor = nullptr;
    int shownEffect = 0;
    int track = -2;            // -1: no track; -2 only before the first update
    juce::String trackName;
    juce::String outputText; // "to Out 2" for a routed track of the multi-output plug-in

    std::array<juce::TextButton, 6> selectors;
    std::array<juce::TextButton, 6> switches;
    std::array<juce::Slider, 18> knobs;  // effect e owns knobs 3e .. 3e + 2
    std::array<juce::Slider, 6> sends;
    juce::Slider cycleSlider;

    // Declared after the controls so that they are released first.
    std::array<std::unique_ptr<SliderAttachment>, 18> knobAttachments;
    std::array<std::unique_ptr<SliderAttachment>, 6> sendAttachments;
    std::array<std::unique_ptr<ButtonAttachment>, 6> switchAttachments;

    /** The captions under the knobs, by knob index. */
    static constexpr std::array<const char*, 18> knobLabels {
        "Drive", "Tone", "Mix",  "Size", "Decay", "Mix",      "Time", "Feedback", "Return",
        "Bits",  "Hold", "Mix",  "Time", "Feedback", "Return", "Size", "Damping", "Return" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackPanel)
};

} // namespace kelvo
