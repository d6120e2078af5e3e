#pragma once

#include <JuceHeaders.h>

#include <map>
#include <utility>
#include <vector>

namespace kelvo
{
/** The decoded entries of one sample archive, in archive order: entry name and normalised mono
    samples (the first channel of the entry's FLAC stream). */
using DecodedArchive = std::vector<std::pair<juce::String, std::vector<float>>>;

/** Decoded samples of every archive by entry name. */
using SampleMap = std::map<juce::String, std::vector<float>>;

/** Decodes every FLAC entry of a zip archive held in memory. Stored entries are read in place
    from `data` (no copy); entries that FLAC cannot read, or that hold no samples, are skipped,
    and bytes that are not a zip archive give nothing. */
DecodedArchive decodeArchive (const void* data, size_t size);

/** Merges decoded archives, in order, into one map; an entry name seen twice keeps the last. */
SampleMap mergeArchives (std::vector<DecodedArchive>&& archives);

} // namespace kelvo
