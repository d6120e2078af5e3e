#include "AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace kelvo
{
namespace
{
    constexpr double lowestRate = 1000.0;
    constexpr double highestRate = 768000.0;

    /** Uncompressed formats cannot hold more frames than their bytes allow; a truncated file
        claims more, and those frames would only read as silence. */
    juce::int64 framesThatFit (const juce::AudioFormatReader& reader, size_t bytes)
    {
        const auto& format = reader.getFormatName();

        // A FLAC frame holds at most 65535 frames and takes at least 10 bytes (header, one
        // constant subframe, checksum): a damaged header may claim far more than the file holds.
        if (format == "FLAC file")
            return std::min (reader.lengthInSamples, ((juce::int64) bytes / 10 + 1) * 65535);

        if (format != "WAV file" && format != "AIFF file")
            return reader.lengthInSamples;

        const auto bytesPerFrame = (juce::int64) reader.numChannels * (((juce::int64) reader.bitsPerSample + 7) / 8);
        if (bytesPerFrame <= 0)
            return reader.lengthInSamples;

        return std::min (reader.lengthInSamples, (juce::int64) bytes / bytesPerFrame);
    }

    /** The WAV and AIFF readers work in whole bytes per sample: any other size (a damaged header
        claiming 1-bit samples, say) would make them divide by zero. */
    bool hasWholeByteSamples (const juce::AudioFormatReader& reader)
    {
        const auto& format = reader.getFormatName();
        if (format != "WAV file" && format != "AIFF file")
            return true;

        return reader.bitsPerSample >= 8 && reader.bitsPerSample <= 64 && reader.bitsPerSample % 8 == 0;
    }

    /** The AIFF reader walks the markers and comments of a "MARK" or "COMT" chunk at the count
        the chunk declares (up to 65535, each turned into metadata): the entries, 8 bytes each at
        least, must fit in the chunk. */
    bool holdsItsEntries (const char* chunk, bool riff, juce::uint64 length)
    {
        if (riff || (std::memcmp (chunk, "MARK", 4) != 0 && std::memcmp (chunk, "COMT", 4) != 0))
            return true;

        return length >= 2 && 2 + (juce::uint64) juce::ByteOrder::bigEndianShort (chunk + 8) * 8 <= length;
    }

    /** How many leading bytes of a file the format readers may see. The WAV and AIFF readers
        allocate and walk metadata chunks at the size the file declares, so a few damaged bytes
        could ask for gigabytes and hours. A metadata chunk that runs past the end of the file is
        cut off with everything after it when the sample data came before it (a file cut short at
        its end), and leaves nothing readable otherwise (nullopt). Sample data itself may be cut
        short; other formats are seen whole. */
    std::optional<size_t> readableBytes (const juce::MemoryBlock& bytes)
    {
        const auto* data = static_cast<const char*> (bytes.getData());
        const auto size = bytes.getSize();
        const auto is = [] (const char* at, const char* tag) { return std::memcmp (at, tag, 4) == 0; };
        if (size < 12)
            return size;

        const auto riff = is (data, "RIFF") || is (data, "RF64");
        if (! riff && ! is (data, "FORM"))
            return size;

        const auto* soundTag = riff ? "data" : "SSND";
        juce::uint64 rf64DataSize = 0;
        auto seenSound = false;

        for (size_t at = 12; at + 8 <= size;)
        {
            const auto* chunk = data + at;
            const auto declared = riff ? juce::ByteOrder::littleEndianInt (chunk + 4) : juce::ByteOrder::bigEndianInt (chunk + 4);
            juce::uint64 length = declared;
            const auto room = (juce::uint64) (size - at - 8);

            if (riff && is (chunk, "ds64") && length >= 16 && room >= 16)
                rf64DataSize = juce::ByteOrder::littleEndianInt64 (chunk + 16);

            if (is (chunk, soundTag))
            {
                if (is (data, "RF64") && declared == 0xffffffff)
                    length = rf64DataSize;
                if (length >= room)
                    return size; // sample data up to the end of the file
                seenSound = true;
            }
            else if (length > room || ! holdsItsEntries (chunk, riff, length))
            {
                return seenSound ? std::optional<size_t> (at) : std::nullopt;
            }

            at += 8 + (size_t) length + (size_t) (length & 1);
        }
        return size;
    }
} // namespace

std::shared_ptr<const ClipMedia> ClipMedia::open (const juce::File& file, juce::String& error)
{
    const auto size = file.getSize();
    if (size <= 0 || size > maxBytes)
    {
        error = "Choose an audio file up to 256 MiB.";
        return nullptr;
    }

    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
    {
        error = "Could not read the audio file.";
        return nullptr;
    }

    return decode (file.getFileName(), std::move (data), error);
}

std::shared_ptr<const ClipMedia> ClipMedia::decode (juce::String name, juce::MemoryBlock bytes, juce::String& error)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    if ((juce::int64) bytes.getSize() > maxBytes)
    {
        error = "Audio file exceeds 256 MiB.";
        return nullptr;
    }

    const auto readable = readableBytes (bytes);
    if (! readable.has_value())
    {
        error = "Could not decode the audio.";
        return nullptr;
    }

    auto media = std::make_shared<ClipMedia>();

    {
        std::unique_ptr<juce::AudioFormatReader> reader (
            formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (bytes.getData(), *readable, false)));

        if (reader == nullptr || ! hasWholeByteSamples (*reader) || reader->lengthInSamples < 2
            || reader->numChannels < 1 || reader->numChannels > 2
            || ! std::isfinite (reader->sampleRate) || reader->sampleRate < lowestRate || reader->sampleRate > highestRate)
        {
            error = "Choose a supported mono or stereo file (WAV, AIFF, FLAC or Ogg).";
            return nullptr;
        }

        // The rate as checked: a damaged FLAC stream can announce another one while it is read.
        media->sampleRate = reader->sampleRate;
        const auto channels = (int) reader->numChannels;
        if (reader->lengthInSamples > maxBytes / (channels * 4)) // a damaged length may be near 2^63
        {
            error = "Decoded clip exceeds 256 MiB.";
            return nullptr;
        }

        const auto length = (int) framesThatFit (*reader, *readable);
        if (length < 2)
        {
            error = "Could not decode the audio.";
            return nullptr;
        }

        try
        {
            // Zeroed, so that frames a damaged file cannot deliver read as silence, not as garbage.
            media->samples.setSize (channels, length, false, true);
        }
        catch (const std::bad_alloc&)
        {
            error = "Could not decode the audio.";
            return nullptr;
        }

        if (! reader->read (&media->samples, 0, length, 0, true, true))
        {
            error = "Could not decode the audio.";
            return nullptr;
        }
    }

    for (int c = 0; c < media->numChannels(); ++c)
    {
        auto* data = media->samples.getWritePointer (c);
        for (int i = 0; i < media->numSamples(); ++i)
            if (! std::isfinite (data[i]))
                data[i] = 0.0f;
    }

    media->computePeaks();
    media->name = std::move (name);
    media->bytes = std::move (bytes);
    return media;
}

void ClipMedia::computePeaks()
{
    const auto length = numSamples();
    const auto blocks = (length + peakBlock - 1) / peakBlock;

    peaks.assign ((size_t) numChannels(), {});
    for (int c = 0; c < numChannels(); ++c)
    {
        auto& summary = peaks[(size_t) c];
        summary.reserve ((size_t) blocks);
        const auto* data = samples.getReadPointer (c);

        for (int start = 0; start < length; start += peakBlock)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (data + start, std::min (peakBlock, length - start));
            summary.emplace_back (range.getStart(), range.getEnd());
        }
    }
}

std::pair<float, float> ClipMedia::extrema (int channel, int from, int to) const noexcept
{
    const auto length = numSamples();
    if (length <= 0 || numChannels() <= 0)
        return { 0.0f, 0.0f };

    channel = std::clamp (channel, 0, numChannels() - 1);
    from = std::clamp (from, 0, length - 1);
    to = from < to ? std::min (to, length) : from + 1;

    const auto* data = samples.getReadPointer (channel);
    const auto* summary = (size_t) channel < peaks.size() ? &peaks[(size_t) channel] : nullptr;
    auto low = 1e30f, high = -1e30f;

    const auto take = [&] (float a, float b)
    {
        low = std::min (low, a);
        high = std::max (high, b);
    };
    const auto scan = [&] (int start, int stop)
    {
        if (start < stop)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (data + start, stop - start);
            take (range.getStart(), range.getEnd());
        }
    };

    // Single samples up to the first block boundary, whole blocks from the summary, then the rest.
    const auto head = std::min (to, (from + peakBlock - 1) / peakBlock * peakBlock);
    scan (from, head);
    from = head;

    for (; from + peakBlock <= to; from += peakBlock)
    {
        const auto block = (size_t) (from / peakBlock);
        if (summary != nullptr && block < summary->size())
            take ((*summary)[block].first, (*summary)[block].second);
        else
            scan (from, from + peakBlock);
    }

    scan (from, to);
    return { low, high };
}

} // namespace kelvo
