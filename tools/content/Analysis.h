#pragma once

// Spectral and temporal analysis of a sound, used to write the timbre table and by the tests
// that check the library's families. Header-only so that the tests share exactly this code.

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace kelvo::content
{
struct Analysis
{
    double centroidHz = 0;     // power-weighted mean frequency (above 20 Hz) of the first half second
    double lowShare = 0;       // share of power below 200 Hz
    double highShare = 0;      // share of power above 5 kHz
    double ringSeconds = 0;    // time until the level stays 40 dB below its peak
};

inline void fftInPlace (std::vector<std::complex<double>>& a)
{
    const auto n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const auto angle = -2.0 * 3.14159265358979323846 / double (len);
        const std::complex<double> w (std::cos (angle), std::sin (angle));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> wk (1.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

inline Analysis analyse (const std::vector<float>& audio, double rate)
{
    Analysis result;
    if (audio.empty())
        return result;

    constexpr size_t frame = 2048;
    const auto span = std::min (audio.size(), size_t (rate * 0.5));
    std::vector<double> power (frame / 2 + 1, 0.0);
    std::vector<std::complex<double>> buffer (frame);
    // Half-overlapping frames, the first centred on the onset so that the attack counts fully.
    for (std::ptrdiff_t start = -std::ptrdiff_t (frame / 2); start < std::ptrdiff_t (span); start += std::ptrdiff_t (frame / 2))
    {
        for (size_t i = 0; i < frame; ++i)
        {
            const auto idx = start + std::ptrdiff_t (i);
            const auto hann = 0.5 - 0.5 * std::cos (2 * 3.14159265358979323846 * double (i) / double (frame));
            buffer[i] = idx >= 0 && idx < std::ptrdiff_t (audio.size()) ? audio[size_t (idx)] * hann : 0.0;
        }
        fftInPlace (buffer);
        for (size_t k = 0; k < power.size(); ++k)
            power[k] += std::norm (buffer[k]);
    }

    double total = 0, weighted = 0, low = 0, high = 0;
    // Bins below 20 Hz (offsets and their slow decay) are not part of the sound's balance.
    const auto firstBin = size_t (std::ceil (20.0 * double (frame) / rate));
    for (size_t k = firstBin; k < power.size(); ++k)
    {
        const auto hz = double (k) * rate / double (frame);
        total += power[k];
        weighted += power[k] * hz;
        if (hz < 200)
            low += power[k];
        if (hz > 5000)
            high += power[k];
    }
    if (total > 0)
    {
        result.centroidHz = weighted / total;
        result.lowShare = low / total;
        result.highShare = high / total;
    }

    // Ring time from a 10 ms envelope.
    const auto hop = size_t (rate * 0.01);
    double peak = 0;
    std::vector<double> env;
    for (size_t i = 0; i < audio.size(); i += hop)
    {
        double e = 0;
        for (size_t j = i; j < std::min (audio.size(), i + hop); ++j)
            e = std::max (e, double (std::fabs (audio[j])));
        env.push_back (e);
        peak = std::max (peak, e);
    }
    size_t last = 0;
    for (size_t i = 0; i < env.size(); ++i)
        if (env[i] > peak * 0.01)
            last = i;
    result.ringSeconds = double (last + 1) * double (hop) / rate;
    return result;
}

/** A short description of a sound from its analysis: a length class and a spectral balance,
    such as "medium, bass-heavy" or "short, airy". */
inline std::string timbreText (const Analysis& a)
{
    std::string text = a.ringSeconds < 0.25 ? "short" : a.ringSeconds < 1.5 ? "medium" : "long";
    if (a.lowShare > 0.5)
        text += ", bass-heavy";
    else if (a.centroidHz < 900)
        text += ", dark";
    else if (a.centroidHz < 2500)
        text += ", warm";
    else if (a.centroidHz < 6000)
        text += ", bright";
    else
        text += ", airy";
    return text;
}

} // namespace kelvo::content
