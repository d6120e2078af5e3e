#pragma once

#include <algorithm>
#include <cmath>

namespace kelvo
{
/** Decides whether a reverberant effect still rings: from its first non-silent input until its
    output has stayed at or below a silence level for half a second with silent input. */
class TailWatch
{
public:
    explicit TailWatch (float silenceLevel = 1.0e-12f) noexcept : silence (silenceLevel) {}

    void prepare (double sampleRate) noexcept
    {
        limit = (int) std::ceil (0.5 * sampleRate);
        reset();
    }

    /** Ends any tail: the effect counts as finished. */
    void reset() noexcept { silentSamples = limit; }

    bool ringing() const noexcept { return silentSamples < limit; }

    /** Counts one processed sub-block of output. */
    void observe (bool inputSilent, const float* left, const float* right, int count) noexcept
    {
        if (! inputSilent)
        {
            silentSamples = 0;
            return;
        }

        float peak = 0.0f;
        for (int i = 0; i < count; ++i)
            peak = std::max (peak, std::max (std::abs (left[i]), std::abs (right[i])));

        silentSamples = peak <= silence ? std::min (limit, silentSamples + count) : 0;
    }

private:
    float silence;
    int limit = 24000, silentSamples = 24000;
};

/** True when every one of the first `count` samples of both channels is exactly zero. */
inline bool isSilent (const float* left, const float* right, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        if (left[i] != 0.0f || right[i] != 0.0f)
            return false;
    return true;
}

} // namespace kelvo
