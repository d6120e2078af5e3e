#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace kelvo::content
{
constexpr double pi = 3.14159265358979323846;

/** A small, fully specified random generator (xorshift64*), so that every build synthesises and
    dithers exactly the same samples on every platform. */
class Rng
{
public:
    explicit Rng (std::uint64_t seed) : state (seed ^ 0x9E3779B97F4A7C15ull) { if (state == 0) state = 1; next(); }

    std::uint64_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }

    /** Uniform in [0, 1). */
    double unit() { return double (next() >> 11) * (1.0 / 9007199254740992.0); }
    /** Uniform in [lo, hi). */
    double range (double lo, double hi) { return lo + (hi - lo) * unit(); }
    /** Uniform in [-1, 1). */
    double bipolar() { return 2.0 * unit() - 1.0; }
    int below (int n) { return int (next() % std::uint64_t (n)); }

private:
    std::uint64_t state;
};

/** FNV-1a hash of a text, used to seed generators from sound names. */
inline std::uint64_t hashText (const char* text)
{
    std::uint64_t h = 1469598103934665603ull;
    for (auto* p = reinterpret_cast<const unsigned char*> (text); *p != 0; ++p)
        h = (h ^ *p) * 1099511628211ull;
    return h;
}

/** Zero-delay-feedback state-variable filter (trapezoidal integration): stable at any cutoff. */
class Svf
{
public:
    void set (double cutoffHz, double q, double rate)
    {
        const auto f = std::fmin (cutoffHz, rate * 0.49);
        g = std::tan (pi * f / rate);
        k = 1.0 / std::fmax (q, 0.05);
        a1 = 1.0 / (1.0 + g * (g + k));
    }

    struct Out { double low, band, high; };

    Out process (double x)
    {
        const auto v3 = x - ic2;
        const auto v1 = a1 * (ic1 + g * v3);
        const auto v2 = ic2 + g * v1;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        return { v2, v1, x - k * v1 - v2 };
    }

private:
    double g = 0, k = 1, a1 = 1, ic1 = 0, ic2 = 0;
};

/** Exponential decay that falls by 60 dB over `seconds`. */
inline double decayPerSample (double seconds, double rate)
{
    return std::exp (-6.907755 / (std::fmax (seconds, 1.0e-4) * rate));
}

} // namespace kelvo::content
