#pragma once

#include "bank/Bank.h"

#include <cmath>
#include <vector>

namespace kelvo::fixtures
{
/** A mono 16-bit, 32 kHz FLAC file of the given samples. */
inline juce::MemoryBlock flac (const std::vector<float>& samples)
{
    juce::MemoryBlock block;
    juce::FlacAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::MemoryOutputStream (block, false), 32000.0, 1, 16, {}, 0));
    const float* channels[] = { samples.data() };
    writer->writeFromFloatArrays (channels, 1, (int) samples.size());
    writer.reset(); // finishes the stream
    return block;
}

/** A sine burst of `length` samples at `level` peak, optionally with one spike. */
inline std::vector<float> tone (int length, double hz, double level, float spike = 0.0f)
{
    std::vector<float> samples ((size_t) length);
    for (int i = 0; i < length; ++i)
        samples[(size_t) i] = (float) (level * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / 32000.0));
    if (spike != 0.0f && length > 10)
        samples[10] = spike;
    return samples;
}

/** A zip archive of the given entries, stored without compression unless told otherwise. */
inline juce::MemoryBlock zip (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries,
                              int compressionLevel = 0)
{
    juce::ZipFile::Builder builder;
    for (const auto& [name, bytes] : entries)
        builder.addEntry (new juce::MemoryInputStream (bytes, true), compressionLevel, name,
                          juce::Time (2024, 0, 1, 0, 0));
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    builder.writeToStream (out, nullptr);
    out.flush();
    return block;
}

inline juce::MemoryBlock text (const juce::String& s)
{
    return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8());
}

/** Named resource files kept alive for as long as the Resources that view them. */
struct ResourceFiles
{
    std::vector<std::pair<juce::String, juce::MemoryBlock>> files;

    ResourceFiles& add (const juce::String& fileName, juce::MemoryBlock bytes)
    {
        files.emplace_back (fileName, std::move (bytes));
        return *this;
    }

    Resources resources() const
    {
        Resources list;
        for (const auto& [name, bytes] : files)
            list.push_back ({ name, bytes.getData(), bytes.getSize() });
        return list;
    }
};

inline double energy (const std::vector<float>& samples, size_t window)
{
    double sum = 0.0;
    for (size_t i = 0; i < std::min (window, samples.size()); ++i)
        sum += (double) samples[i] * samples[i];
    return sum;
}

inline double peak (const std::vector<float>& samples)
{
    double p = 0.0;
    for (auto s : samples)
        p = std::max (p, (double) std::abs (s));
    return p;
}

/** True when the first 5,760 samples sit at RMS 0.17 or the peak at 0.89 (the other below). */
inline bool isNormalised (const std::vector<float>& samples)
{
    const auto rms = std::sqrt (energy (samples, 5760) / (double) std::min<size_t> (5760, samples.size()));
    const auto p = peak (samples);
    constexpr double tolerance = 1.0e-4;
    return (std::abs (rms - 0.17) < tolerance && p <= 0.89 + tolerance)
        || (std::abs (p - 0.89) < tolerance && rms <= 0.17 + tolerance);
}

} // namespace kelvo::fixtures
