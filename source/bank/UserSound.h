#pragma once

#include <JuceHeaders.h>

#include "Bank.h"

#include <array>
#include <memory>
#include <vector>

namespace kelvo
{
struct Sequence;

/** A sound of the user's own: one audio file (or the velocity layers of a kit's instrument) made
    into a sound a sound track plays through the same voices as the bank's sounds. Immutable once
    made and shared; the message thread makes it complete (samples, encoding, hash) before any
    edit can hand it to the audio thread, which only reads it.

    Its samples are mono, 24-bit values held as floats (value / 2^23), so that the FLAC encoding
    that is stored holds them exactly: a sound read back from a state has bit-identical samples. */
struct UserSound
{
    /** One velocity layer before it is made into a sound: samples at the sound's rate, and the
        velocities (1..127) that play it. */
    struct Layer
    {
        std::vector<float> samples;
        int low = 1, high = 127;
    };

    Sound sound;                     // name, category "User", one variant per layer (softest first)
    double sampleRate = 48000.0;     // of the samples, 1000..768000 Hz
    std::vector<juce::Range<int>> ranges; // per layer: velocities low..high, inclusive
    std::array<std::uint8_t, 128> layerOf {}; // the layer each velocity plays
    juce::MemoryBlock flac;          // every layer, one after another, as one 24-bit mono FLAC stream
    juce::String hash;               // of the samples, rate and layers: equal content, equal hash
    juce::String damage;             // set on a stand-in for a stored sound that could not be read

    /** The most a single sound may hold: 30 seconds, and 32 MiB of decoded audio. */
    static constexpr double maxSeconds = 30.0;
    static constexpr juce::int64 maxDecodedBytes = 32 * 1024 * 1024;
    /** The most the user sounds of one state may hold, in stored (encoded) bytes. */
    static constexpr juce::int64 maxStateBytes = 128 * 1024 * 1024;

    /** The variant a hit at `velocity` plays. */
    int layerFor (int velocity) const noexcept { return layerOf[(size_t) juce::jlimit (0, 127, velocity)]; }

    /** True for a stand-in that plays nothing. */
    bool isSilent() const noexcept { return sound.samples.empty(); }

    /** A sound from decoded audio (channels are mixed to mono): null with the message in `error`
        when it is too long or too large. */
    static std::shared_ptr<const UserSound> fromAudio (const juce::String& name, const juce::AudioBuffer<float>& audio,
                                                       double sampleRate, juce::String& error);

    /** A sound from its layers (softest first, each at least two samples): quantised, encoded
        and hashed. Null with the message in `error` when the layers break the limits. */
    static std::shared_ptr<const UserSound> make (const juce::String& name, std::vector<Layer> layers,
                                                  double sampleRate, juce::String& error);

    /** Reads a stored sound back: its FLAC bytes must decode to `lengths` samples in all and match
        `hash`. Null with the message in `error` when anything is damaged. */
    static std::shared_ptr<const UserSound> decode (const juce::String& name, juce::MemoryBlock flac, double sampleRate,
                                                    const std::vector<int>& lengths,
                                                    const std::vector<juce::Range<int>>& ranges,
                                                    const juce::String& hash, juce::String& error);

    /** A silent stand-in keeping the name of a stored sound that could not be read. */
    static std::shared_ptr<const UserSound> silent (const juce::String& name, const juce::String& damage);
};

} // namespace kelvo
