#pragma once

#include <JuceHeaders.h>

#include "effects/TailWatch.h"

namespace kelvo
{
/** The hall reverb: the JUCE library's reverb with a wet level of 0.33, a dry level of 0.4 and
    full width. It runs only while it has input, while its tail still rings, or for a short while
    after its settings change (so the reverb's own 10 ms parameter smoothing completes).

    The library's reverb never decays to true silence: its anti-denormal rounding leaves its comb
    filters circulating at about -100 dB (up to 1.1e-5 at full size) for ever. So its tail counts
    as finished once the output has stayed at or below `silenceLevel` (-90 dB) for half a second,
    and the reverb's memory is then cleared, so that a finished hall is silent. */
class Hall
{
public:
    static constexpr float silenceLevel = 3.0e-5f;

    void prepare (double sampleRate);

    /** Clears the reverb's memory and ends its tail; settings stay. */
    void reset() noexcept;

    /** Size and damping in percent, per block; a change keeps the hall running for 10 ms. */
    void set (float sizePercent, float dampingPercent) noexcept;

    /** Replaces `count` samples of reverb send with the hall's output, or leaves them untouched
        (silent) when the hall has nothing to do. */
    void process (float* left, float* right, int count) noexcept;

    /** True while the hall would process a silent sub-block. */
    bool isActive() const noexcept { return tail.ringing() || postChange > 0; }

private:
    juce::Reverb::Parameters parametersFor (float sizePercent, float dampingPercent) const noexcept;

    juce::Reverb reverb;
    TailWatch tail { silenceLevel };
    float lastSize = 72.0f, lastDamping = 42.0f;
    int settleSamples = 0, postChange = 0;
};

} // namespace kelvo
