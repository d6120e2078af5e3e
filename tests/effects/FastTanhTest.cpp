/*
 * Measures the worst relative error of the fast tanh against the double-precision library one,
 * over an even sweep and a geometric sweep of small arguments, then pins the results at zero, far
 * out in saturation, at negative zero and for NaN.
 */
#include "effects/Effects.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (FastTanh, MatchesTanhToAboutAnUlp)
{
    double worst = 0.0;
    for (float x = -12.0f; x <= 12.0f; x += 3.7e-4f)
    {
        const auto exact = std::tanh ((double) x);
        // The 1e-30 floor keeps the division finite should x land on exactly zero.
        worst = std::max (worst, std::abs (kelvo::fastTanh (x) - exact) / std::max (std::abs (exact), 1.0e-30));
    }
    for (float x = 1.0e-30f; x < 1.0f; x *= 1.07f) // relative precision holds for tiny arguments
        worst = std::max (worst, std::abs (kelvo::fastTanh (x) - std::tanh ((double) x)) / std::tanh ((double) x));
    EXPECT_LT (worst, 2.5e-7);

    struct Case { float x, expected; };
    for (const auto c : { Case { 0.0f, 0.0f }, Case { 40.0f, 1.0f }, Case { -1.0e9f, -1.0f }, Case { 9.0f, 1.0f } })
        EXPECT_EQ (kelvo::fastTanh (c.x), c.expected) << c.x;
    EXPECT_TRUE (std::signbit (kelvo::fastTanh (-0.0f)));
    EXPECT_TRUE (std::isfinite (kelvo::fastTanh (std::nanf (""))));
}
