#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvo
{
/** A value that moves to a new target along a straight line of a fixed number of samples, so a
    parameter change never reaches the audio path as a jump. */
struct Ramp
{
    float current = 0.0f;
    float target = 0.0f;
    float increment = 0.0f;
    int stepsLeft = 0;

    /** Starts a ramp of `length` samples towards `value` when it differs from the target (by more
        than a relative float epsilon); jumps when `jump` is set or the length is below 1. */
    void setTarget (float value, int length, bool jump = false) noexcept
    {
        if (jump || length < 1)
        {
            current = target = value;
            stepsLeft = 0;
            return;
        }

        const auto tolerance = std::numeric_limits<float>::epsilon() * std::max (std::abs (value), std::abs (target));
        if (std::abs (value - target) <= tolerance)
            return;

        target = value;
        stepsLeft = length;
        increment = (target - current) / (float) length;
    }

    bool isRunning() const noexcept { return stepsLeft > 0; }

    /** Advances one sample and returns the new value. */
    float next() noexcept
    {
        if (stepsLeft > 0)
        {
            current += increment;
            if (--stepsLeft == 0)
                current = target;
        }
        return current;
    }

    /** Advances `count` samples at once. */
    void skip (int count) noexcept
    {
        if (stepsLeft <= 0 || count <= 0)
            return;

        if (count >= stepsLeft)
        {
            current = target;
            stepsLeft = 0;
        }
        else
        {
            current += increment * (float) count;
            stepsLeft -= count;
        }
    }
};

} // namespace kelvo
