#pragma once

// Tiny audio files written in memory with JUCE's own writers, for the clip tests.

#include "clips/AudioClip.h"

#include <functional>

namespace kelvo::testing
{
/** A buffer of `channels` x `length` samples; sample i of channel c is value (c, i). */
inline juce::AudioBuffer<float> makeBuffer (int channels, int length, const std::function<float (int, int)>& value)
{
    juce::AudioBuffer<float> buffer (channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, value (c, i));
    return buffer;
}

/** A ramp that differs per channel, easy to check after decoding. */
inline juce::AudioBuffer<float> ramp (int channels, int length)
{
    return makeBuffer (channels, length, [length] (int c, int i) { return (c == 0 ? 1.0f : -1.0f) * (float) i / (float) length * 0.5f; });
}

/** The encoded file of `buffer` in `format`; empty when the writer refuses. */
inline juce::MemoryBlock encode (juce::AudioFormat& format, const juce::AudioBuffer<float>& buffer, double rate, int bits,
                                 int quality = 0)
{
    juce::MemoryBlock data;
    auto stream = std::make_unique<juce::MemoryOutputStream> (data, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, (unsigned int) buffer.getNumChannels(), bits, {}, quality));
    if (writer == nullptr)
        return {};
    stream.release();
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    writer.reset();
    return data;
}

inline juce::MemoryBlock wav (const juce::AudioBuffer<float>& buffer, double rate = 44100.0, int bits = 16)
{
    juce::WavAudioFormat format;
    return encode (format, buffer, rate, bits);
}

/** Decoded media of `buffer` through a 32-bit float WAV, so samples come back exactly. */
inline std::shared_ptr<const ClipMedia> media (const juce::AudioBuffer<float>& buffer, double rate = 44100.0,
                                               const juce::String& name = "clip.wav")
{
    juce::String error;
    return ClipMedia::decode (name, wav (buffer, rate, 32), error);
}

} // namespace kelvo::testing
