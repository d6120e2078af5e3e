#pragma once

#include "Entry.h"

#include <cstdint>

namespace kelvo::content
{
/** Band-limited resampling (Kaiser-windowed sinc, computed in double precision); `ratio` is the
    output rate over the input rate. */
std::vector<float> resample (const std::vector<float>& input, double ratio);

/** Makes an entry's variants shippable: removes DC, trims silence from the head, trims the tail
    below -60 dB with a short fade, caps the length, and scales all variants by one gain so that
    the loudest peak sits at -1 dBFS (so velocity layers keep their dynamics and nothing clips). */
void condition (Entry&);

/** Converts to 16 bits with triangular dither drawn from a generator seeded by `seed`. */
std::vector<std::int16_t> quantise (const std::vector<float>&, std::uint64_t seed);

} // namespace kelvo::content
