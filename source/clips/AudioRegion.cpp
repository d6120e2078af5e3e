/*
 * Forces a region's span, start step, fades and gain into valid ranges, and renders one
 * interpolated stereo sample at a position counted in media samples from the region's start.
 */
#include "AudioClip.h"

#include <algorithm>
#include <cmath>

namespace kelvo
{
void AudioRegion::constrain() noexcept
{
    const auto samples = media != nullptr ? media->numSamples() : 0;
    if (samples <= 0)
    {
        first = end = 0;
        return;
    }

    first = std::clamp (first, 0, samples - 1);
    // An empty or inverted span becomes one sample, so `end - first` is at least 1 and the fade
    // clamps below get a valid range.
    end = first < end ? std::min (end, samples) : first + 1;
    at = std::clamp (at, 0, limits::steps - 1);
    fadeIn = std::clamp (fadeIn, 0, end - first);
    fadeOut = std::clamp (fadeOut, 0, end - first);
    gain = std::isfinite (gain) ? std::clamp (gain, 0.0f, 64.0f) : 1.0f;
}

bool AudioRegion::read (double position, float& left, float& right) const noexcept
{
    const auto span = end - first;
    // The negated comparison also turns away a NaN position.
    if (media == nullptr || ! (position >= 0.0) || position >= (double) span)
        return false;

    // A region that was never constrained must not read outside its media.
    if (first < 0 || end > media->numSamples() || media->numChannels() < 1)
        return false;

    // With first 100 and end 200, reversed position 0 reads sample 199 and position 99 reads 100;
    // the clamp holds 99.5 at 100.
    const auto source = std::clamp (reverse ? (double) (end - 1) - position : (double) first + position,
                                    (double) first, (double) (end - 1));
    const auto i = (int) source;
    const auto i2 = std::min (i + 1, end - 1);
    const auto f = (float) (source - (double) i);

    auto g = gain;
    if (fadeIn > 0 && position < (double) fadeIn)
        g *= (float) (position / fadeIn);

    // Zero on the last sample and negative between it and the end of the span, hence the floor at
    // 0.
    const auto remaining = (double) (span - 1) - position;
    if (fadeOut > 0 && (double) fadeOut > remaining)
        g *= (float) std::max (0.0, remaining / fadeOut);

    const auto* s0 = media->samples.getReadPointer (0);
    left = (s0[i] + (s0[i2] - s0[i]) * f) * g;

    if (media->numChannels() > 1)
    {
        const auto* s1 = media->samples.getReadPointer (1);
        right = (s1[i] + (s1[i2] - s1[i]) * f) * g;
    }
    else
    {
        right = left;
    }

    return true;
}

} // namespace kelvo
