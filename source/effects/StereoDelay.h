#pragma once

#include "effects/LinearRamp.h"
#include "effects/DelayRead.h"
#include "effects/MixBuses.h"
#include "effects/ZeroedLine.h"

#include <algorithm>
#include <cmath>

namespace kelvo
{
/** A free-running stereo delay of up to 2 seconds; the right channel's time is 0.83 of the left's,
    which spreads the repeats across the stereo field. Active, like the echo, from the first
    non-zero input until one buffer length after its last write louder than 1e-14. */
class StereoDelay
{
public:
    /** Sizes (when the rate changes) and clears the buffer; the next `set` jumps to its time. */
    void prepare (double sampleRate);

    /** Clears the buffer and the activity; the next `set` jumps to its time. */
    void reset() noexcept;

    /** Per block: time in milliseconds, feedback in percent. */
    void set (float milliseconds, float feedbackPercent) noexcept;

    /** One sample: the delay send in, the reads (before the delay mix) out. */
    StereoSample process (StereoSample input) noexcept
    {
        const double delay = delayTime.next();

        if (activity <= 0 && input.left == 0.0f && input.right == 0.0f)
        {
            step();
            return {};
        }

        lines.written = true;
        float* left = lines[0].data();
        float* right = lines[1].data();
        const float readLeft = readDelayed (left, lines.length, writeIndex, delay);
        const float readRight = readDelayed (right, lines.length, writeIndex, 0.83 * delay);
        const float writeLeft = input.left + feedback * readLeft;
        const float writeRight = input.right + feedback * readRight;
        left[writeIndex] = writeLeft;
        right[writeIndex] = writeRight;

        if (std::abs (writeLeft) > 1.0e-14f || std::abs (writeRight) > 1.0e-14f)
            activity = lines.length;
        else
            --activity;

        step();
        return { readLeft, readRight };
    }

    /** The idle path: moves the write index and the time ramp on by `count` samples. */
    void advanceIdle (int count) noexcept;

    bool isActive() const noexcept { return activity > 0; }
    double delaySamples() const noexcept { return delayTime.getTarget(); }

private:
    void step() noexcept
    {
        if (++writeIndex == lines.length)
            writeIndex = 0;
    }

    double sampleRate = 48000.0;
    StereoLines lines;
    int writeIndex = 0;
    LinearRamp<double> delayTime;
    bool jumpNext = true;
    float feedback = 0.0f;
    int activity = 0;
};

} // namespace kelvo
