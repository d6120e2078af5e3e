#include "ArchiveDecoder.h"

#include "Normalisation.h"

#include <limits>
#include <memory>
#include <mutex>
#include <optional>

namespace kelvo
{
namespace
{
    std::uint32_t read16 (const std::uint8_t* p) { return (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8); }
    std::uint32_t read32 (const std::uint8_t* p) { return read16 (p) | (read16 (p + 2) << 16); }

    /** Where the bytes of a stored (uncompressed) zip entry sit inside the archive. */
    struct StoredEntry
    {
        juce::String name;
        const std::uint8_t* data = nullptr; // null when the entry is compressed or out of bounds
        size_t size = 0;
        bool compressed = false;
    };

    /** The archive's entries in central-directory order (the order juce::ZipFile lists them),
        with the location of each stored entry's data. Empty when there is no valid directory. */
    std::vector<StoredEntry> locateStoredEntries (const std::uint8_t* bytes, size_t size)
    {
        constexpr size_t endRecordSize = 22;
        if (size < endRecordSize)
            return {};

        // The end-of-directory record sits in the last 22 + 65,535 (comment) bytes.
        const auto lowest = size > endRecordSize + 0xffff ? size - endRecordSize - 0xffff : 0;
        auto end = size - endRecordSize;
        while (read32 (bytes + end) != 0x06054b50)
        {
            if (end == lowest)
                return {};
            --end;
        }

        const auto count = read16 (bytes + end + 10);
        size_t record = read32 (bytes + end + 16);
        std::vector<StoredEntry> entries;
        entries.reserve (count);

        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (record + 46 > size || read32 (bytes + record) != 0x02014b50)
                return {};

            const auto* r = bytes + record;
            const auto nameLength = read16 (r + 28);
            if (record + 46 + nameLength > size)
                return {};

            StoredEntry entry;
            entry.name = juce::String::fromUTF8 ((const char*) r + 46, (int) nameLength);

            const auto method = read16 (r + 10);
            entry.compressed = method != 0;
            const auto storedSize = (size_t) read32 (r + 20);
            const auto header = (size_t) read32 (r + 42);
            if (method == 0 && read32 (r + 24) == storedSize && header + 30 <= size
                && read32 (bytes + header) == 0x04034b50)
            {
                const auto start = header + 30 + read16 (bytes + header + 26) + read16 (bytes + header + 28);
                if (start <= size && storedSize <= size - start)
                {
                    entry.data = bytes + start;
                    entry.size = storedSize;
                }
            }

            entries.push_back (std::move (entry));
            record += 46 + nameLength + read16 (r + 30) + read16 (r + 32);
        }
        return entries;
    }

    /** A compressed entry's bytes, unpacked into memory. FLAC never reads juce::ZipFile's entry
        streams directly: on a truncated entry they stop delivering bytes without reporting the end,
        and the decoder would wait for more forever. */
    std::unique_ptr<juce::InputStream> unpack (juce::ZipFile& zip, int index)
    {
        constexpr juce::int64 largestEntry = 1 << 28; // bytes; far beyond any one-shot
        const auto* entry = zip.getEntry (index);
        std::unique_ptr<juce::InputStream> source (zip.createStreamForEntry (index));
        if (entry == nullptr || source == nullptr || entry->uncompressedSize > largestEntry)
            return {};

        juce::MemoryBlock bytes;
        source->readIntoMemoryBlock (bytes, (ssize_t) entry->uncompressedSize);
        return std::make_unique<juce::MemoryInputStream> (std::move (bytes));
    }

    /** Longest entry accepted: far beyond any one-shot, it keeps a corrupt header that claims
        billions of samples from being taken for a memory request. */
    constexpr juce::int64 longestEntry = 1 << 24; // samples, about 8.7 minutes at 32 kHz

    /** All samples of the stream's first channel, or nothing when FLAC cannot read it. */
    std::vector<float> decodeFlac (juce::AudioFormat& flac, std::unique_ptr<juce::InputStream> stream)
    {
        if (stream == nullptr)
            return {};

        std::unique_ptr<juce::AudioFormatReader> reader (flac.createReaderFor (stream.release(), true));
        if (reader == nullptr || reader->numChannels < 1 || reader->lengthInSamples <= 0
            || reader->lengthInSamples > longestEntry)
            return {};

        std::vector<float> samples ((size_t) reader->lengthInSamples);
        float* const channels[] = { samples.data() };
        if (! reader->read (channels, 1, 0, (int) samples.size()))
            return {};
        return samples;
    }
} // namespace

DecodedArchive decodeArchive (const void* data, size_t size)
{
    DecodedArchive decoded;
    if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max())
        return decoded;

    juce::MemoryInputStream archive (data, size, false);
    std::optional<juce::ZipFile> listing;
    {
        // Listing an archive turns every entry's date into a juce::Time through the C library's
        // time-zone state, which is not safe from several threads at once: archives decoded in
        // parallel take turns here (the decoding itself runs freely).
        static std::mutex listingLock;
        const std::lock_guard<std::mutex> lock (listingLock);
        listing.emplace (archive);
    }
    auto& zip = *listing;
    const auto stored = locateStoredEntries (static_cast<const std::uint8_t*> (data), size);
    const auto inPlace = (int) stored.size() == zip.getNumEntries();

    juce::FlacAudioFormat flac;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        std::unique_ptr<juce::InputStream> stream;

        const auto* located = inPlace && stored[(size_t) i].name == entry->filename ? &stored[(size_t) i] : nullptr;

        if (located != nullptr && located->data != nullptr)
            stream = std::make_unique<juce::MemoryInputStream> (located->data, located->size, false);
        else if (located != nullptr && ! located->compressed)
            continue; // a stored entry whose bytes run past the end of the archive
        else
            stream = unpack (zip, i); // compressed or unusual entries

        auto samples = decodeFlac (flac, std::move (stream));
        if (samples.empty())
            continue;

        normalise (samples);
        decoded.emplace_back (entry->filename, std::move (samples));
    }
    return decoded;
}

SampleMap mergeArchives (std::vector<DecodedArchive>&& archives)
{
    SampleMap samples;
    for (auto& archive : archives)
        for (auto& [name, data] : archive)
            samples.insert_or_assign (name, std::move (data));
    archives.clear();
    return samples;
}

} // namespace kelvo
