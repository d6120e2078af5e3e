/*
 * Turns decoded audio or stored FLAC bytes into a user sound, refusing input that breaks the
 * limits. fromAudio mixes the channels into one layer for make, which quantises to 24-bit integers
 * and encodes them; decode goes the other way, from FLAC back to the same integers. Both finish in
 * assemble, which derives the float samples, hash and velocity table from those integers, so a
 * sound read back matches the one that was stored. Refusals come back as null with a message in
 * error.
 */
#include "UserSound.h"


#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace kelvo
{
namespace
{
    constexpr double fullScale = 8388608.0; // 2^23: one 24-bit step is 1 / fullScale
    constexpr int highestFlacRate = 655350;

    int quantise (float x) noexcept
    {
        // Full scale 1.0 would give 8388608, one more than a 24-bit value can hold, so it is
        // clamped to 8388607, while -1.0 fits exactly. NaN and infinities become 0.
        const auto v = std::isfinite (x) ? std::round ((double) x * fullScale) : 0.0;
        return (int) std::clamp (v, -fullScale, fullScale - 1.0);
    }

    /** FNV-1a over the bytes of the values given, in order. */
    struct Hash
    {
        std::uint64_t value = 14695981039346656037ull;

        void add (const void* data, size_t size) noexcept
        {
            const auto* bytes = static_cast<const std::uint8_t*> (data);
            for (size_t i = 0; i < size; ++i)
                value = (value ^ bytes[i]) * 1099511628211ull;
        }

        template <typename Value>
        void add (Value v) noexcept
        {
            add (&v, sizeof (v));
        }
    };

    // Each layer's range and length go in before its samples, so {1, 2}, {3} and {1}, {2, 3} hash
    // differently. decode compares this with the stored hash, so changing the order or the integer
    // widths would make stored sounds fail to load.
    juce::String hashOf (const std::vector<std::vector<int>>& layers, double rate, const std::vector<juce::Range<int>>& ranges)
    {
        Hash h;
        h.add (rate);
        for (size_t l = 0; l < layers.size(); ++l)
        {
            h.add ((std::int32_t) ranges[l].getStart());
            h.add ((std::int32_t) ranges[l].getEnd());
            h.add ((std::int64_t) layers[l].size());
            h.add (layers[l].data(), layers[l].size() * sizeof (int));
        }
        return juce::String::toHexString ((juce::int64) h.value).paddedLeft ('0', 16);
    }

    /** Velocity to layer: the layer whose range holds it, else the one whose range is nearest
        (the lower one on a tie). */
    std::array<std::uint8_t, 128> layerTable (const std::vector<juce::Range<int>>& ranges)
    {
        std::array<std::uint8_t, 128> table {};
        for (int v = 0; v < 128; ++v)
        {
            auto best = 0, distance = 1 << 30;
            for (size_t l = 0; l < ranges.size(); ++l)
            {
                const auto& r = ranges[l];
                // The end of a range is inclusive here, unlike the usual juce::Range, so
                // Range::contains would miss the top velocity. With ranges 1..60 and 80..127,
                // velocity 70 is 10 away from both and the strict comparison below keeps layer 0;
                // velocity 71 goes to layer 1.
                const auto d = v < r.getStart() ? r.getStart() - v : v > r.getEnd() ? v - r.getEnd() : 0;
                if (d < distance)
                {
                    distance = d;
                    best = (int) l;
                }
            }
            table[(size_t) v] = (std::uint8_t) best;
        }
        return table;
    }

    juce::MemoryBlock encode (const std::vector<std::vector<int>>& layers, double rate)
    {
        // The inner scope destroys the writer, and with it the stream, before the block is
        // returned: only then is the FLAC data finished and the block cut to its true size.
        juce::MemoryBlock block;
        {
            auto* stream = new juce::MemoryOutputStream (block, false);
            juce::FlacAudioFormat format;
            // The FLAC header takes a whole rate up to highestFlacRate, so 768000 Hz is written as
            // 655350. The exact rate has to be kept beside the bytes and given to decode, which
            // does not take it from the stream.
            std::unique_ptr<juce::AudioFormatWriter> writer (
                format.createWriterFor (stream, (double) std::clamp ((int) std::lround (rate), 1, highestFlacRate), 1, 24, {}, 5));
            if (writer == nullptr)
            {
                // The writer owns the stream only when it was created successfully.
                delete stream;
                return {};
            }

            std::vector<int> chunk;
            for (const auto& layer : layers)
            {
                chunk.resize (layer.size());
                // Shifting as unsigned keeps negative values well defined: -1 becomes -256, and
                // the shift back in decode restores -1.
                for (size_t i = 0; i < layer.size(); ++i)
                    chunk[i] = (int) ((std::uint32_t) layer[i] << 8); // left-justified, as the writer takes them
                const int* channels[] = { chunk.data(), nullptr };
                if (! writer->write (channels, (int) chunk.size()))
                    return {};
            }
        }
        return block;
    }

    std::shared_ptr<UserSound> assemble (const juce::String& name, std::vector<std::vector<int>> values, double rate,
                                         std::vector<juce::Range<int>> ranges)
    {
        auto sound = std::make_shared<UserSound>();
        sound->sound.name = name;
        sound->sound.category = "User";
        sound->sound.collection = "User";
        sound->sound.layers = values.size() > 1;
        sound->sampleRate = rate;
        for (const auto& layer : values)
        {
            std::vector<float> floats (layer.size());
            // A float has 24 significant bits, so dividing a 24-bit value by a power of two loses
            // nothing.
            for (size_t i = 0; i < layer.size(); ++i)
                floats[i] = (float) ((double) layer[i] / fullScale);
            sound->sound.samples.emplace_back (std::move (floats));
        }
        // The hash and the table both read ranges, so it is moved into the sound only after them.
        sound->hash = hashOf (values, rate, ranges);
        sound->layerOf = layerTable (ranges);
        sound->ranges = std::move (ranges);
        return sound;
    }

    bool validRate (double rate) noexcept { return std::isfinite (rate) && rate >= 1000.0 && rate <= 768000.0; }
}

std::shared_ptr<const UserSound> UserSound::fromAudio (const juce::String& name, const juce::AudioBuffer<float>& audio,
                                                       double sampleRate, juce::String& error)
{
    const auto channels = audio.getNumChannels(), length = audio.getNumSamples();
    if (channels < 1 || length < 2 || ! validRate (sampleRate))
    {
        error = "Could not decode the sound file.";
        return nullptr;
    }
    // Both limits matter: 30 seconds of stereo at 192 kHz would take 46,080,000 bytes and break
    // the size limit, while at 48 kHz the duration limit comes first. The size counts all
    // channels, before the mix to mono, in 64 bits so that the product cannot overflow.
    if ((juce::int64) channels * length * 4 > maxDecodedBytes || length > sampleRate * maxSeconds)
    {
        error = "The sound file is longer than a sound may be (30 seconds, 32 MiB decoded).";
        return nullptr;
    }

    Layer layer;
    layer.samples.assign ((size_t) length, 0.0f);
    for (int c = 0; c < channels; ++c)
    {
        const auto* data = audio.getReadPointer (c);
        // Each channel is divided before it is added, so identical full-scale channels mix to full
        // scale and are not clipped by quantise.
        for (int i = 0; i < length; ++i)
            layer.samples[(size_t) i] += data[i] / (float) channels;
    }

    std::vector<Layer> layers;
    layers.push_back (std::move (layer));
    return make (name, std::move (layers), sampleRate, error);
}

std::shared_ptr<const UserSound> UserSound::make (const juce::String& name, std::vector<Layer> layers, double sampleRate,
                                                  juce::String& error)
{
    juce::int64 total = 0;
    for (const auto& layer : layers)
    {
        if (layer.samples.size() < 2)
        {
            error = "The sound file holds no audio.";
            return nullptr;
        }
        total += (juce::int64) layer.samples.size();
    }
    if (layers.empty() || ! validRate (sampleRate))
    {
        error = "Could not decode the sound file.";
        return nullptr;
    }
    // Both limits apply to all layers together: two layers at 48 kHz may hold 2,880,000 samples
    // between them.
    if (total * 4 > maxDecodedBytes || total > sampleRate * maxSeconds * (double) layers.size())
    {
        error = "The sound is longer than a sound may be (30 seconds, 32 MiB decoded).";
        return nullptr;
    }

    std::vector<std::vector<int>> values;
    std::vector<juce::Range<int>> ranges;
    for (const auto& layer : layers)
    {
        std::vector<int> v (layer.samples.size());
        std::transform (layer.samples.begin(), layer.samples.end(), v.begin(), quantise);
        values.push_back (std::move (v));
        // Swapped or out-of-range velocities are put right: 100..20 becomes 20..100. The upper
        // bound is limited from low upwards, so the range always passes the check that decode
        // makes.
        const auto low = juce::jlimit (0, 127, std::min (layer.low, layer.high));
        ranges.emplace_back (low, juce::jlimit (low, 127, std::max (layer.low, layer.high)));
    }

    // Encoding comes first because assemble takes the values over.
    auto flac = encode (values, sampleRate);
    if (flac.isEmpty())
    {
        error = "Could not encode the sound.";
        return nullptr;
    }

    // Names are kept as a stored state reads them back.
    auto sound = assemble (name.substring (0, 200), std::move (values), sampleRate, std::move (ranges));
    sound->flac = std::move (flac);
    return sound;
}

std::shared_ptr<const UserSound> UserSound::decode (const juce::String& name, juce::MemoryBlock flac, double sampleRate,
                                                    const std::vector<int>& lengths,
                                                    const std::vector<juce::Range<int>>& ranges,
                                                    const juce::String& hash, juce::String& error)
{
    // Set in advance so that every early return below reports it; only success clears it.
    error = "The sound \"" + name + "\" is damaged, so its track is silent.";

    // The stored numbers are checked before any sample memory is allocated from them. The sum is
    // 64-bit, so many long layers cannot overflow it.
    juce::int64 total = 0;
    for (const auto length : lengths)
    {
        if (length < 2)
            return nullptr;
        total += length;
    }
    if (lengths.empty() || lengths.size() != ranges.size() || ! validRate (sampleRate) || total * 4 > maxDecodedBytes
        || (juce::int64) flac.getSize() > maxStateBytes)
        return nullptr;
    for (const auto& r : ranges)
        if (r.getStart() < 0 || r.getEnd() > 127 || r.getEnd() < r.getStart())
            return nullptr;

    juce::FlacAudioFormat format;
    // The stream reads the bytes of flac in place, so flac may be moved into the sound only after
    // the last read.
    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new juce::MemoryInputStream (flac.getData(), flac.getSize(), false), true));
    // The last condition keeps a short block from claiming a huge length: it allows one full frame
    // per 10 bytes plus one, so 100 bytes may claim at most 720,885 samples.
    if (reader == nullptr || reader->numChannels != 1 || reader->bitsPerSample != 24 || reader->lengthInSamples != total
        || total > ((juce::int64) flac.getSize() / 10 + 1) * 65535) // no FLAC frame holds more
        return nullptr;

    std::vector<std::vector<int>> values;
    juce::int64 at = 0;
    // The layers lie end to end in one stream, so the stored lengths alone tell where each begins.
    for (const auto length : lengths)
    {
        std::vector<int> v ((size_t) length, 0);
        int* channels[] = { v.data(), nullptr };
        if (! reader->read (channels, 1, at, length, false))
            return nullptr;
        for (auto& x : v)
            x >>= 8; // the reader left-justifies: back to the 24-bit value
        values.push_back (std::move (v));
        at += length;
    }

    auto sound = assemble (name, std::move (values), sampleRate, ranges);
    // The hash covers samples, rate, layer lengths and velocity ranges, so a change to any of them
    // is caught here; the name is not part of it.
    if (sound->hash != hash)
        return nullptr;

    error.clear();
    sound->flac = std::move (flac);
    return sound;
}

// With no samples, isSilent is true, yet layerFor still returns 0, so callers must check isSilent
// before using that index.
std::shared_ptr<const UserSound> UserSound::silent (const juce::String& name, const juce::String& damage)
{
    auto sound = std::make_shared<UserSound>();
    sound->sound.name = name;
    sound->sound.category = "User";
    sound->damage = damage;
    return sound;
}

} // namespace kelvo
