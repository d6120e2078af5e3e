#include "StereoDelay.h"

namespace kelvo
{
void StereoDelay::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    const int newLength = (int) std::ceil (2.0 * sampleRate) + 4;

    if (newLength != length || lines[0].size() != (size_t) newLength)
    {
        length = newLength;
        for (auto& line : lines)
            line.resize ((size_t) length); // fresh zeros: nothing to clear
        written = false;
    }

    delayTime.setLength ((int) std::floor (0.025 * sampleRate));
    reset();
}

void StereoDelay::reset() noexcept
{
    if (written) // a buffer of seconds is cleared only when it was used
        for (auto& line : lines)
            line.clear();
    written = false;

    writeIndex = 0;
    activity = 0;
    delayTime.finish();
    jumpNext = true; // after silence the next time is taken at once
}

void StereoDelay::set (float milliseconds, float feedbackPercent) noexcept
{
    // At least 2 samples, so the right channel's shorter time still reads written samples.
    const double samples = std::clamp ((double) milliseconds * sampleRate / 1000.0, 2.0, (double) (length - 2));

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
    writeIndex = (int) (((long long) writeIndex + count) % length);
}

} // namespace kelvo
