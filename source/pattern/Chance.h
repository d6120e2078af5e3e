#pragma once

#include <cstdint>

namespace kelvo
{
/** The probability draw (0..99) of track `track` at absolute step `step`: a step with chance c
    plays when its draw is below c. It depends only on its arguments, so a passage renders the
    same every time it is played or exported, while each pass of a loop draws afresh. */
inline int chanceRoll (int track, std::int64_t step) noexcept
{
    const auto k = (std::uint64_t) step;
    auto h = ((std::uint32_t) (track + 1) * 0x9E3779B9u) ^ (std::uint32_t) (k ^ (k >> 32));
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return (int) (h % 100u);
}

} // namespace kelvo
