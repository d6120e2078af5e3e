#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvo
{
/** A value that moves to a new target in a straight line over a fixed number of samples.

    The value is computed from the steps left rather than accumulated, so advancing by n steps at
    once lands exactly where n single steps would have: a skipped silent stretch and a processed
    one leave the ramp in the same state. */
template <typename Value>
class LinearRamp
{
public:
    /** Samples a new ramp takes; below 1, new targets are taken at once. */
    void setLength (int samples) noexcept { length = samples; }

    /** Sets value and target without a ramp. */
    void jumpTo (Value newValue) noexcept
    {
        target = current = newValue;
        stepsLeft = 0;
    }

    /** Starts a ramp to `newTarget` from the present value, unless it equals the present target
        (within a relative float epsilon). */
    void setTarget (Value newTarget) noexcept
    {
        const auto scale = std::max (std::abs (newTarget), std::abs (target));
        if (std::abs (newTarget - target) <= scale * (Value) std::numeric_limits<float>::epsilon())
            return;

        if (length < 1)
        {
            jumpTo (newTarget);
            return;
        }

        target = newTarget;
        increment = (target - current) / (Value) length;
        stepsLeft = length;
        place();
    }

    /** One sample on; returns the new value. */
    Value next() noexcept
    {
        if (stepsLeft > 0)
        {
            --stepsLeft;
            place();
        }
        return current;
    }

    /** Writes the values of the next `count` samples (what `count` calls of next() return) to
        `out` and moves on by as many: one pass without a dependency from sample to sample. */
    void fill (Value* out, int count) noexcept
    {
        const auto left = stepsLeft;
        const auto last = target;
        const auto step = increment;
        for (int i = 0; i < count; ++i)
        {
            const auto remaining = std::max (left - 1 - i, 0); // steps left once this sample's step is taken
            out[i] = last - step * (Value) remaining;
        }
        advance (count);
    }

    /** `count` samples on at once. */
    void advance (int count) noexcept
    {
        if (stepsLeft > 0)
        {
            stepsLeft = std::max (0, stepsLeft - count);
            place();
        }
    }

    /** Ends a running ramp at its target. */
    void finish() noexcept { jumpTo (target); }

    Value value() const noexcept { return current; }
    Value getTarget() const noexcept { return target; }
    bool isRamping() const noexcept { return stepsLeft > 0; }

private:
    void place() noexcept { current = stepsLeft == 0 ? target : target - increment * (Value) stepsLeft; }

    Value current {}, target {}, increment {};
    int stepsLeft = 0, length = 0;
};

} // namespace kelvo
