/*
 * Turns an audio file into a read-only clip: decoded float samples, a min/max summary per block of
 * samples, and the encoded bytes it came from. open() loads the file and hands it to decode(),
 * which checks the limits, reads and repairs the samples, calls computePeaks(), and then gives the
 * clip its name and bytes. extrema() later answers range queries from that summary where whole
 * blocks fit. Failures return null with a message in `error`.
 */
#include "AudioClip.h"

#include <algorithm>
#include <cmath>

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
        if (format != "WAV file" && format != "AIFF file")
            return reader.lengthInSamples;

        // Bits are rounded up to whole bytes: 24-bit stereo takes 2 * 3 = 6 bytes, so 600 bytes
        // hold at most 100 frames. The byte count includes the file's headers, which makes this an
        // upper bound.
        const auto bytesPerFrame = (juce::int64) reader.numChannels * (((juce::int64) reader.bitsPerSample + 7) / 8);
        if (bytesPerFrame <= 0)
            return reader.lengthInSamples;

        return std::min (reader.lengthInSamples, (juce::int64) bytes / bytesPerFrame);
    }
} // namespace

std::shared_ptr<const ClipMedia> ClipMedia::open (const juce::File& file, juce::String& error)
{
    const auto size = file.getSize();
    // Checked before loading, so an oversized file is not pulled into memory.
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

    auto media = std::make_shared<ClipMedia>();

    {
        // The stream reads from `bytes` without copying it, so the reader must be gone before
        // `bytes` is moved into the clip; the enclosing block ends its life in time.
        std::unique_ptr<juce::AudioFormatReader> reader (
            formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (bytes, false)));

        if (reader == nullptr || reader->lengthInSamples < 2 || reader->numChannels < 1 || reader->numChannels > 2
            || ! std::isfinite (reader->sampleRate) || reader->sampleRate < lowestRate || reader->sampleRate > highestRate)
        {
            error = "Choose a supported mono or stereo file (WAV, AIFF, FLAC or Ogg).";
            return nullptr;
        }

        const auto channels = (int) reader->numChannels;
        // Four bytes per decoded float sample. Compressed input can pass the byte limit above and
        // still expand past this one; passing it also keeps the length small enough for the int
        // below.
        if (reader->lengthInSamples * channels * 4 > maxBytes)
        {
            error = "Decoded clip exceeds 256 MiB.";
            return nullptr;
        }

        const auto length = (int) framesThatFit (*reader, bytes.getSize());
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

        media->sampleRate = reader->sampleRate;
    }

    // Runs before computePeaks(), so that a NaN or infinity in a float file reaches neither the
    // summary nor playback.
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
    // Rounds up, so a remainder gets its own shorter block at the end.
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
    // An empty or inverted range becomes the one sample at `from`, so at least one sample is
    // taken.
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
    // If the range ends before the next block boundary, `head` equals `to`, and neither the loop
    // nor the last scan finds anything left.
    scan (from, head);
    from = head;

    for (; from + peakBlock <= to; from += peakBlock)
    {
        const auto block = (size_t) (from / peakBlock);
        // Without a summary for the block its samples are scanned, which gives the same result
        // more slowly.
        if (summary != nullptr && block < summary->size())
            take ((*summary)[block].first, (*summary)[block].second);
        else
            scan (from, from + peakBlock);
    }

    scan (from, to);
    return { low, high };
}

} // namespace kelvo
