#include "StereoDelay.h"

namespace kelvo
{
void StereoDelay::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    lines.resize ((int) std::ceil (2.0 * sampleRate) + 4);

    delayTime.setLength ((int) std::floor (0.025 * sampleRate));
    reset();
}

void StereoDelay::reset() noexcept
{
    lines.clear();

    writeIndex = 0;
    activity = 0;
    delayTime.finish();
    jumpNext = true; // after silence the next time is taken at once
}

void StereoDelay::set (float milliseconds, float feedbackPercent) noexcept
{
    // At least 2 samples, so the right channel's shorter time still reads written samples.
    const double samples = std::clamp ((double) milliseconds * sampleRate / 1000.0, 2.0, (double) (lines.length - 2));

    if (jumpNext)
        delayTime.jumpTo (samples);
    else
        delayTime.setTarget (samples);
    jumpNext = false;

    feedback = feedbackPercent / 100.0f;
}

void StereoDelay::advanceIdle (int count) noexcept
{
    delayTime.advance (count);
    writeIndex = (int) (((long long) writeIndex + count) % lines.length);
}

} // namespace kelvo
