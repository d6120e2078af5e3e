#pragma once

#include <cmath>

namespace kelvo
{
/** The level below which the state of a recursive filter counts as silence and is set to exactly
    zero (-400 dB). A decaying state has to be cut off well above the bottom of the float range:
    under flush-to-zero its last steps underflow to nothing, so it would stop at about 1e-38 and
    whatever follows it would never see exact silence again. */
constexpr float stateFloor = 1.0e-20f;

/** `state`, or exactly zero once it has fallen below `stateFloor`. */
inline float settled (float state) noexcept
{
    return std::abs (state) < stateFloor ? 0.0f : state;
}

} // namespace kelvo
