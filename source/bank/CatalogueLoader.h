#pragma once

#include "ArchiveDecoder.h"
#include "Bank.h"
#include "EmbeddedResources.h"
#include "SampleStore.h"

#include <map>
#include <vector>

namespace kelvo
{
/** Every readable FLAC entry of the ".zip" resources by entry name, the archives taken in
    resource order; a name seen twice keeps the later archive's entry. */
using EntryMap = std::map<juce::String, ArchiveEntry>;
EntryMap listArchives (const Resources& resources);

/** The recorded sounds of the catalogues, in order: the acoustic catalogue, then the expansion
    and the design catalogues. `sounds` holds each entry's description (no samples yet) and
    `recordings` its variants' archive entries, taken (moved) out of the map, so an entry
    belongs to the first sound that names it. Entries left with no variants are dropped. */
struct RecordedCatalogue
{
    std::vector<Sound> sounds;
    std::vector<SampleStore::Recording> recordings;
};
RecordedCatalogue listRecordedSounds (const Resources& resources, EntryMap& entries);

/** Sets every sound's timbre from the timbre table ("timbres.json"); empty when it has none. */
void applyTimbres (std::vector<Sound>& sounds, const Resources& resources);

} // namespace kelvo
