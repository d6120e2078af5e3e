#pragma once

#include "effects/LinearRamp.h"
#include "effects/DelayRead.h"
#include "effects/MixBuses.h"
#include "effects/ZeroedLine.h"

#include <algorithm>
#include <cmath>

namespace kelvo
{
/** The tempo-synced ping-pong echo and the bit crusher with sample hold.

    Both run per sample while active: from the first non-zero send until one whole echo buffer
    (12 seconds) after the last write louder than 1e-14. While inactive only the write index and
    the echo-time ramp move on, exactly as `advanceIdle` moves them. */
class SendEffects
{
public:
    /** Sizes (when the rate changes) and clears the buffer; the next `set` jumps to its time. */
    void prepare (double sampleRate);

    /** Clears the echo buffer, the held crusher samples and the activity; the next `set` jumps. */
    void reset() noexcept;

    /** Per block: echo time in sixteenths at `tempo` (beats per minute), feedback in percent,
        crusher depth in bits and hold in samples at 48 kHz. */
    void set (double tempo, float echoSixteenths, float feedbackPercent, float bits, float hold) noexcept;

    /** One sample: the echo's and the crusher's sends in, the echo's reads and the crusher's
        change to its send (held minus clean) out, both before their mixes. */
    void process (StereoSample echoSend, StereoSample crushSend, StereoSample& echo, StereoSample& crush) noexcept
    {
        const double delay = echoTime.next();

        if (activity <= 0 && echoSend.left == 0.0f && echoSend.right == 0.0f
            && crushSend.left == 0.0f && crushSend.right == 0.0f)
        {
            step();
            echo = crush = {};
            return;
        }

        lines.written = true;
        float* left = lines[0].data();
        float* right = lines[1].data();
        const float readLeft = readDelayed (left, lines.length, writeIndex, delay);
        const float readRight = readDelayed (right, lines.length, writeIndex, delay);
        const float writeLeft = echoSend.left + feedback * readRight;
        const float writeRight = echoSend.right + feedback * readLeft;
        left[writeIndex] = writeLeft;
        right[writeIndex] = writeRight;
        echo = { readLeft, readRight };

        if (std::abs (writeLeft) > 1.0e-14f || std::abs (writeRight) > 1.0e-14f
            || crushSend.left != 0.0f || crushSend.right != 0.0f)
            activity = lines.length;
        else
            --activity;

        if (holdCounter <= 0)
        {
            held = { quantise (crushSend.left), quantise (crushSend.right) };
            holdCounter = holdLength;
        }
        --holdCounter;
        crush = { held.left - crushSend.left, held.right - crushSend.right };

        step();
    }

    /** The idle path: moves the write index and the echo-time ramp on by `count` samples. */
    void advanceIdle (int count) noexcept;

    bool isActive() const noexcept { return activity > 0; }

    /** The echo time the ramp is heading for, in samples. */
    double echoTimeSamples() const noexcept { return echoTime.getTarget(); }

    int holdSamples() const noexcept { return holdLength; }
    int bufferLength() const noexcept { return lines.length; }

private:
    void step() noexcept
    {
        if (++writeIndex == lines.length)
            writeIndex = 0;
    }

    float quantise (float x) const noexcept
    {
        return std::round (std::clamp (x, -1.0f, 1.0f) * levels) / levels;
    }

    double sampleRate = 48000.0;
    StereoLines lines;
    int writeIndex = 0;
    LinearRamp<double> echoTime;
    bool jumpNext = true;
    float feedback = 0.0f, levels = 127.0f;
    int holdLength = 1, holdCounter = 0;
    StereoSample held;
    int activity = 0;
};

} // namespace kelvo
