#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kelvo
{
/** tanh in single precision without a library call, within about 1.5e-7 of std::tanh (about an
    ulp): an odd series below 0.25, and (e - 1) / (e + 1) with e = exp (2 |x|) from a
    range-reduced polynomial above. No branches, and its comparisons are made on the bit
    patterns of non-negative floats (which order like integers), so loops over it vectorise. */
inline float fastTanh (float x) noexcept
{
    const auto bitsOf = [] (float f) { std::int32_t i; std::memcpy (&i, &f, sizeof i); return i; };
    const auto floatOf = [] (std::int32_t i) { float f; std::memcpy (&f, &i, sizeof f); return f; };

    // |x|, limited to 9: tanh (9) rounds to 1 in single precision.
    const std::int32_t magnitude = bitsOf (x) & 0x7fffffff;
    const std::int32_t nine = 0x41100000;
    const float a = floatOf (magnitude < nine ? magnitude : nine);

    // Small arguments: tanh a = a - a^3/3 + 2a^5/15 - 17a^7/315 + 62a^9/2835 (next term < 1e-8).
    const float a2 = a * a;
    const float series = a * (1.0f + a2 * (-1.0f / 3.0f + a2 * (2.0f / 15.0f + a2 * (-17.0f / 315.0f + a2 * (62.0f / 2835.0f)))));

    // exp (2a) = 2^n * exp (r), |r| <= ln 2 / 2, exp (r) by its series to r^7 (error < 6e-9).
    const float y = 2.0f * a;
    const auto n = (std::int32_t) (y * 1.44269504f + 0.5f); // rounds: the argument is never negative
    const float r = (y - (float) n * 0.693145751953125f) - (float) n * 1.428606765330187e-6f;
    const float er = 1.0f + r * (1.0f + r * (0.5f + r * (1.0f / 6.0f + r * (1.0f / 24.0f + r * (1.0f / 120.0f + r * (1.0f / 720.0f + r * (1.0f / 5040.0f)))))));
    const float e = er * floatOf ((n + 127) << 23);
    const float large = (e - 1.0f) / (e + 1.0f);

    // A blend, not a select: both sides are always computed, so nothing branches.
    const std::int32_t quarter = 0x3e800000; // 0.25
    const auto small = (float) (magnitude < quarter);
    const float result = large + small * (series - large);
    return floatOf (bitsOf (result) | (bitsOf (x) & (std::int32_t) 0x80000000));
}

} // namespace kelvo
