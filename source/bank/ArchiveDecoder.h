#pragma once

#include <JuceHeaders.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kelvo
{
/** One FLAC stream of a sample archive, located but not decoded. */
struct ArchiveEntry
{
    juce::String name;
    const std::uint8_t* data = nullptr; // the FLAC bytes: inside the archive, or in `unpacked`
    size_t size = 0;
    int length = 0;                     // samples of the first channel
    std::shared_ptr<const juce::MemoryBlock> unpacked; // the bytes of a compressed entry
};

/** Lists the FLAC entries of a zip archive held in memory, in archive order, with their lengths
    from the FLAC headers; nothing is decoded. Stored entries are referred to in place, so `data`
    must outlive the listing; compressed entries are unpacked into memory the listing holds.
    Entries that FLAC cannot read, or that hold no samples, are left out; bytes that are not a
    zip archive give nothing. */
std::vector<ArchiveEntry> listArchive (const void* data, size_t size);

/** What the normalisation needs to know of a decoded entry, measured on its float form. */
struct EntryLevels
{
    double peak = 0.0;         // largest absolute sample
    double windowEnergy = 0.0; // sum of squares of the first `window` samples
};

/** Decodes the entry's first channel into `entry.length` 16-bit values at `out`; samples the
    stream fails to deliver read as 0. */
EntryLevels decodeEntry (const ArchiveEntry& entry, std::int16_t* out, size_t window);

} // namespace kelvo
