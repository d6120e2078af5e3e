#include "ArchiveDecoder.h"

#include "Normalisation.h"

#include <algorithm>
#include <array>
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

    /** The first channel's length from a plain FLAC header (the stream info block first), as
        juce's reader reports it; -1 when the header is unusual and the reader has to decide. */
    juce::int64 headerLength (const std::uint8_t* b, size_t size)
    {
        if (size < 42 || b[0] != 'f' || b[1] != 'L' || b[2] != 'a' || b[3] != 'C' || (b[4] & 0x7f) != 0
            || b[5] != 0 || b[6] != 0 || b[7] != 34)
            return -1;

        const auto rate = ((std::uint32_t) b[18] << 12) | ((std::uint32_t) b[19] << 4) | ((std::uint32_t) b[20] >> 4);
        const auto total = ((juce::int64) (b[21] & 0x0f) << 32) | ((juce::int64) b[22] << 24)
                         | ((juce::int64) b[23] << 16) | ((juce::int64) b[24] << 8) | (juce::int64) b[25];
        if (rate == 0 || total == 0) // the reader scans for an unknown length
            return -1;
        return total;
    }

    /** The length of the stream's first channel, or 0 when FLAC cannot read it. */
    int streamLength (juce::AudioFormat& flac, const std::uint8_t* data, size_t size)
    {
        auto length = headerLength (data, size);
        if (length < 0)
        {
            std::unique_ptr<juce::AudioFormatReader> reader (
                flac.createReaderFor (new juce::MemoryInputStream (data, size, false), true));
            length = reader != nullptr && reader->numChannels >= 1 ? reader->lengthInSamples : 0;
        }
        return length > 0 && length <= longestEntry ? (int) length : 0;
    }

    /** The listing of an archive whose entries are all stored in place; empty otherwise. */
    std::vector<StoredEntry> allStoredInPlace (const std::uint8_t* bytes, size_t size)
    {
        auto entries = locateStoredEntries (bytes, size);
        for (const auto& e : entries)
            if (e.data == nullptr || e.compressed)
                return {};
        return entries;
    }
} // namespace

std::vector<ArchiveEntry> listArchive (const void* data, size_t size)
{
    std::vector<ArchiveEntry> listed;
    if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max())
        return listed;

    const auto* bytes = static_cast<const std::uint8_t*> (data);
    juce::FlacAudioFormat flac;
    const auto add = [&] (const juce::String& name, const std::uint8_t* entry, size_t entrySize,
                          std::shared_ptr<const juce::MemoryBlock> unpacked)
    {
        if (const auto length = streamLength (flac, entry, entrySize); length > 0)
            listed.push_back ({ name, entry, entrySize, length, std::move (unpacked) });
    };

    // The shipped archives store every entry: they are listed straight from the directory.
    if (const auto stored = allStoredInPlace (bytes, size); ! stored.empty())
    {
        for (const auto& e : stored)
            add (e.name, e.data, e.size, nullptr);
        return listed;
    }

    juce::MemoryInputStream archive (data, size, false);
    std::optional<juce::ZipFile> listing;
    {
        // Listing an archive turns every entry's date into a juce::Time through the C library's
        // time-zone state, which is not safe from several threads at once.
        static std::mutex listingLock;
        const std::lock_guard<std::mutex> lock (listingLock);
        listing.emplace (archive);
    }
    auto& zip = *listing;
    const auto stored = locateStoredEntries (bytes, size);
    const auto inPlace = (int) stored.size() == zip.getNumEntries();

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        const auto* located = inPlace && stored[(size_t) i].name == entry->filename ? &stored[(size_t) i] : nullptr;

        if (located != nullptr && located->data != nullptr)
        {
            add (entry->filename, located->data, located->size, nullptr);
        }
        else if (located == nullptr || located->compressed) // compressed or unusual entries
        {
            std::unique_ptr<juce::InputStream> stream = unpack (zip, i);
            if (auto* memory = dynamic_cast<juce::MemoryInputStream*> (stream.get()))
            {
                auto block = std::make_shared<const juce::MemoryBlock> (memory->getData(), memory->getDataSize());
                const auto* start = static_cast<const std::uint8_t*> (block->getData());
                add (entry->filename, start, block->getSize(), block);
            }
        }
        // else: a stored entry whose bytes run past the end of the archive
    }
    return listed;
}

EntryLevels decodeEntry (const ArchiveEntry& entry, std::int16_t* out, size_t window)
{
    EntryLevels levels;
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatReader> reader (
        flac.createReaderFor (new juce::MemoryInputStream (entry.data, entry.size, false), true));
    if (reader == nullptr)
        return levels; // cannot happen for a listed entry: the samples stay silent

    // juce's reader delivers 16-bit values in the top bits of an int and turns them into floats
    // with this factor; the levels are those of that float form, as if it had been read as floats.
    constexpr auto toFloat = 1.0f / (float) 0x7fffffff;
    constexpr int chunk = 4096;
    std::array<int, chunk> buffer;
    int* const channels[] = { buffer.data() };

    // The largest magnitude is found on the integers: the float form's magnitude grows with the
    // integer's and is the same for a value and its negation, so the peak is that of the largest
    // or of the smallest value.
    int highest = 0, lowest = 0;
    for (int start = 0; start < entry.length; start += chunk)
    {
        const auto count = std::min (chunk, entry.length - start);
        if (! reader->read (channels, 1, start, count, false))
            std::fill (buffer.begin(), buffer.begin() + count, 0);

        const auto* values = buffer.data();
        auto* const to = out + start;
        for (int i = 0; i < count; ++i)
        {
            to[i] = (std::int16_t) (values[i] >> 16);
            highest = std::max (highest, values[i]);
            lowest = std::min (lowest, values[i]);
        }

        for (size_t i = (size_t) start; i < std::min (window, (size_t) (start + count)); ++i)
        {
            const auto s = (double) ((float) values[i - (size_t) start] * toFloat);
            levels.windowEnergy += s * s;
        }
    }

    const auto magnitude = [] (int value) { return std::abs ((double) ((float) value * toFloat)); };
    levels.peak = std::max (magnitude (highest), magnitude (lowest));
    return levels;
}

} // namespace kelvo
