#pragma once

namespace kelvo
{
/** Reads a circular delay line `delay` samples (fractional, 0 < delay <= length - 2) behind
    `writeIndex`, interpolating linearly between the two neighbouring samples. */
inline float readDelayed (const float* line, int length, int writeIndex, double delay) noexcept
{
    double position = (double) writeIndex - delay;
    if (position < 0.0)
        position += (double) length;

    const int first = (int) position;
    const int second = first + 1 == length ? 0 : first + 1;
    const auto fraction = (float) (position - (double) first);
    return line[first] + (line[second] - line[first]) * fraction;
}

} // namespace kelvo
