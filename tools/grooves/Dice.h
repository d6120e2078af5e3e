#pragma once

// Deterministic choices for the groove generator: a fixed hash and a fixed random algorithm, so the
// catalogues never depend on the platform or the standard library's distributions.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace grooves
{
inline std::uint32_t hashOf (const juce::String& text)
{
    std::uint32_t h = 2166136261u;
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
        h = (h ^ (std::uint8_t) *p) * 16777619u;
    return h;
}

/** A small generator with a fixed algorithm (splitmix64), so results never depend on the
    standard library. */
struct Dice
{
    std::uint64_t state;

    explicit Dice (std::uint32_t seed) : state (seed * 0x9E3779B97F4A7C15ull + 1) {}

    std::uint64_t next()
    {
        auto z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    int below (int n) { return n <= 1 ? 0 : (int) (next() % (std::uint64_t) n); }
    int between (int low, int high) { return low + below (high - low + 1); }
    bool chance (int percent) { return below (100) < percent; }
};

} // namespace grooves
