/*
 * Prepares float audio for shipping through three separate operations: changing the rate, cleaning
 * and levelling an entry's variants in place, and converting to 16 bits. Levelling works in two
 * passes, since each variant is cleaned by itself but the gain depends on the loudest one left.
 * Nothing here keeps state between calls, and the only randomness is seeded by the caller.
 */
#include "Conditioning.h"

#include "Dsp.h"

#include <algorithm>

namespace kelvo::content
{
namespace
{
// Sums the power series for the Kaiser window. At 8, the largest argument used here, the terms
// have long since become negligible by k = 29.
double besselI0 (double x)
{
    double sum = 1, term = 1;
    for (int k = 1; k < 30; ++k)
    {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

float peakOf (const std::vector<float>& v)
{
    float peak = 0;
    for (auto s : v)
        peak = std::max (peak, std::fabs (s));
    return peak;
}

/** One-pole DC blocker (corner near 4 Hz at 32 kHz). */
void removeDc (std::vector<float>& v)
{
    // History starts at zero, so the first sample passes unchanged; x1 must take s before s is
    // overwritten.
    double x1 = 0, y1 = 0;
    for (auto& s : v)
    {
        const auto y = s - x1 + 0.9992 * y1;
        x1 = s;
        y1 = y;
        s = float (y);
    }
}

void trim (std::vector<float>& v, double capSeconds)
{
    // A silent or empty variant is cleared, which tells condition to drop it.
    const auto peak = peakOf (v);
    if (peak <= 0)
    {
        v.clear();
        return;
    }
    // Sixteen samples before the first loud one are kept to protect the attack: a head at 100
    // starts at 84, one at 10 starts at 0.
    const auto head = std::find_if (v.begin(), v.end(), [peak] (float s) { return std::fabs (s) > peak * 0.02f; }); // -34 dB
    const auto start = size_t (std::max<std::ptrdiff_t> (0, (head - v.begin()) - 16));

    size_t last = v.size() - 1;
    while (last > start && std::fabs (v[last]) < peak * 0.001f)
        --last;
    const auto cap = size_t (capSeconds * sampleRate);
    // Keeps 10 ms beyond the last audible sample, 320 samples at 32 kHz, without running past the
    // data.
    auto end = std::min (last + size_t (0.01 * sampleRate), v.size());
    const auto capped = end - start > cap;
    if (capped)
        end = start + cap;
    // Guarantees at least 64 samples where the input has them, even if the cap is shorter.
    end = std::max (end, std::min (v.size(), start + 64));

    std::vector<float> out (v.begin() + std::ptrdiff_t (start), v.begin() + std::ptrdiff_t (end));
    // A capped sound is cut while still ringing, so it fades over 100 ms instead of 10, but never
    // over more than a quarter of its length. Below four samples the fade is zero and the loop is
    // skipped.
    const auto fade = std::min (out.size() / 4, size_t ((capped ? 0.1 : 0.01) * sampleRate));
    for (size_t i = 0; i < fade; ++i)
    {
        const auto g = 0.5 - 0.5 * std::cos (pi * double (i) / double (fade));
        out[out.size() - 1 - i] *= float (g);
    }
    v = std::move (out);
}
} // namespace

std::vector<float> resample (const std::vector<float>& input, double ratio)
{
    if (std::fabs (ratio - 1.0) < 1e-12)
        return input;
    constexpr int halfTaps = 24;
    constexpr int steps = 512; // kernel table points per input sample
    constexpr double beta = 8.0;
    // Going from 48 kHz to 32 kHz gives 0.633, about 15.2 kHz, just under the new 16 kHz limit.
    const auto cutoff = std::min (1.0, ratio) * 0.95; // relative to the input's Nyquist frequency

    // The windowed sinc, tabulated once per call and read with linear interpolation.
    std::vector<double> kernel (size_t (halfTaps * steps + 2));
    const auto i0Beta = besselI0 (beta);
    for (size_t k = 0; k < kernel.size(); ++k)
    {
        const auto x = double (k) / steps;
        const auto w = x / halfTaps;
        const auto window = w < 1 ? besselI0 (beta * std::sqrt (1 - w * w)) / i0Beta : 0.0;
        const auto arg = pi * x * cutoff;
        kernel[k] = (k == 0 ? 1.0 : std::sin (arg) / arg) * cutoff * window;
    }
    const auto tap = [&kernel] (double x) {
        const auto pos = std::fabs (x) * steps;
        const auto k = size_t (pos);
        // Interpolation reads two neighbouring entries, so positions without a right-hand
        // neighbour count as zero.
        if (k + 1 >= kernel.size())
            return 0.0;
        const auto f = pos - double (k);
        return kernel[k] + (kernel[k + 1] - kernel[k]) * f;
    };

    const auto outLength = size_t (std::floor (double (input.size()) * ratio));
    std::vector<float> out (outLength);
    for (size_t j = 0; j < outLength; ++j)
    {
        // Output j sits at j / ratio in the input. With ratio 0.5, output 100 is centred on 200
        // and sums inputs 177 to 224; near the ends the missing inputs count as silence.
        const auto centre = double (j) / ratio;
        const auto first = std::max<std::ptrdiff_t> (0, std::ptrdiff_t (std::floor (centre)) - halfTaps + 1);
        const auto last = std::min<std::ptrdiff_t> (std::ptrdiff_t (input.size()), std::ptrdiff_t (std::floor (centre)) + halfTaps + 1);
        double sum = 0;
        for (auto i = first; i < last; ++i)
            sum += input[size_t (i)] * tap (double (i) - centre);
        out[j] = float (sum);
    }
    return out;
}

void condition (Entry& entry)
{
    for (auto& v : entry.variants)
    {
        removeDc (v);
        trim (v, entry.lengthCapSeconds);
    }
    entry.variants.erase (std::remove_if (entry.variants.begin(), entry.variants.end(),
                                          [] (const std::vector<float>& v) { return v.empty(); }),
                          entry.variants.end());
    // Measured after trimming and across all variants: peaks of 0.5 and 0.2 share a gain of 1.782
    // and become 0.891 and 0.356.
    float peak = 0;
    for (const auto& v : entry.variants)
        peak = std::max (peak, peakOf (v));
    if (peak <= 0)
        return;
    const auto gain = 0.891f / peak;
    for (auto& v : entry.variants)
        for (auto& s : v)
            s *= gain;
}

std::vector<std::int16_t> quantise (const std::vector<float>& v, std::uint64_t seed)
{
    Rng rng (seed);
    std::vector<std::int16_t> out (v.size());
    for (size_t i = 0; i < v.size(); ++i)
    {
        const auto dither = rng.unit() - rng.unit();
        const auto x = std::round (double (v[i]) * 32767.0 + dither);
        // Full scale plus dither can round to 32768, which does not fit 16 bits, hence the clamp.
        out[i] = std::int16_t (std::clamp (x, -32767.0, 32767.0));
    }
    return out;
}

} // namespace kelvo::content
