/*
 * Sets up the echo's buffer and turns the block settings into the values the per-sample `process`
 * reads. A reset makes the following `set` jump to its time, and later calls ramp to theirs.
 */
#include "SendEffects.h"

namespace kelvo
{
void SendEffects::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    lines.resize ((int) std::ceil (12.0 * sampleRate) + 4);

    echoTime.setLength ((int) std::floor (0.025 * sampleRate));
    reset();
}

void SendEffects::reset() noexcept
{
    lines.clear();

    writeIndex = 0;
    holdCounter = 0;
    held = {};
    activity = 0;
    echoTime.finish();
    jumpNext = true; // after silence the next time is taken at once
}

void SendEffects::set (double tempo, float echoSixteenths, float feedbackPercent, float bits, float hold) noexcept
{
    // At 120 beats per minute and 48 kHz, 4 sixteenths give 4 * 15 * 48000 / 120 = 24000 samples.
    // A tempo of zero asks for the longest time.
    const double samples = tempo > 0.0 ? echoSixteenths * 15.0 * sampleRate / tempo : (double) lines.length;
    const double clamped = std::clamp (std::isfinite (samples) ? samples : (double) lines.length, 1.0, (double) (lines.length - 2));

    if (jumpNext)
        echoTime.jumpTo (clamped);
    else
        echoTime.setTarget (clamped);
    jumpNext = false;

    feedback = feedbackPercent / 100.0f;
    // 8 bits give 255.
    levels = (float) ((1 << std::clamp ((int) bits, 1, 24)) - 1);
    holdLength = std::max (1, (int) std::round (sampleRate * hold / 48000.0));
}

void SendEffects::advanceIdle (int count) noexcept
{
    echoTime.advance (count);
    writeIndex = (int) (((long long) writeIndex + count) % lines.length);
}

} // namespace kelvo
