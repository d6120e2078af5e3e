/*
 * Decodes one input and turns the outcome into a string, where an empty string means a pass. A
 * refusal is judged by its message alone. A success is checked from the outside in: channel count,
 * length, rate and stored bytes first, then the peak list against the samples. The first broken
 * rule ends the check, so the later loops can index by values already tested.
 */
#pragma once

// The property clip decoding must keep on any input, shared by the decode fuzzer and the corpus
// replay in the clip tests.

#include "clips/AudioClip.h"

#include <cmath>

namespace kelvo::fuzzing
{
/** Decodes `data`. Empty when decoding either refused it with one of its messages or gave media
    that keep every clip invariant; otherwise says what went wrong. */
inline juce::String checkDecode (const void* data, size_t size)
{
    // Matched as whole strings, so a reworded message in the decoder must be changed here too.
    // Static, because the fuzzer calls this function over and over.
    static const juce::StringArray messages { "Audio file exceeds 256 MiB.",
                                              "Choose a supported mono or stereo file (WAV, AIFF, FLAC or Ogg).",
                                              "Decoded clip exceeds 256 MiB.", "Could not decode the audio." };
    juce::String error;
    const auto media = ClipMedia::decode ("input", juce::MemoryBlock (data, size), error);
    if (media == nullptr)
        return messages.contains (error) ? juce::String() : "refused with the unexpected message \"" + error + "\"";

    const auto channels = media->numChannels();
    const auto length = media->numSamples();
    if (channels < 1 || channels > 2)
        return juce::String (channels) + " channels";
    if (length < 2)
        return juce::String (length) + " samples";
    // Written as a negated range so that NaN, which fails both comparisons, is reported as well.
    if (! (media->sampleRate >= 1000.0 && media->sampleRate <= 768000.0))
        return "sample rate " + juce::String (media->sampleRate);
    // The comparison is skipped for size zero, where data may be null and memcmp must not be given
    // it.
    if (media->bytes.getSize() != size || (size > 0 && std::memcmp (media->bytes.getData(), data, size) != 0))
        return "the encoded bytes were not kept as given";
    if (media->peaks.size() != (size_t) channels)
        return "peaks for " + juce::String ((int) media->peaks.size()) + " channels";

    // Rounds up: one sample beyond a whole number of blocks needs a block of its own.
    const auto blocks = (length + ClipMedia::peakBlock - 1) / ClipMedia::peakBlock;
    for (int c = 0; c < channels; ++c)
    {
        const auto* samples = media->samples.getReadPointer (c);
        const auto& peaks = media->peaks[(size_t) c];
        if (peaks.size() != (size_t) blocks)
            return "channel " + juce::String (c) + " has " + juce::String ((int) peaks.size()) + " peak blocks";

        for (int b = 0; b < blocks; ++b)
        {
            // Both start from the block's first sample, not from zero, so a block that lies wholly
            // above or below zero keeps its true minimum and maximum. The last block may be short,
            // hence the limit by length.
            auto low = samples[b * ClipMedia::peakBlock], high = low;
            for (int i = b * ClipMedia::peakBlock; i < std::min (length, (b + 1) * ClipMedia::peakBlock); ++i)
            {
                // Tested before the comparison, as NaN would slip through min and max unnoticed.
                if (! std::isfinite (samples[i]))
                    return "a non-finite sample at " + juce::String (i);
                low = std::min (low, samples[i]);
                high = std::max (high, samples[i]);
            }
            if (peaks[(size_t) b] != std::make_pair (low, high))
                return "peak block " + juce::String (b) + " of channel " + juce::String (c) + " is not its minimum and maximum";
        }
    }
    return {};
}

} // namespace kelvo::fuzzing
