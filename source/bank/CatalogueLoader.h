#pragma once

#include "ArchiveDecoder.h"
#include "Bank.h"
#include "EmbeddedResources.h"

#include <vector>

namespace kelvo
{
/** Decodes every ".zip" resource, one task per archive on several threads; the result is in
    resource order, as if decoded one after the other. */
std::vector<DecodedArchive> decodeArchives (const Resources& resources);

/** The recorded sounds, in order: the acoustic catalogue, then the expansion and the design
    catalogues, each entry taking (moving) its variants out of `samples`. Entries left with no
    samples are dropped; layered expansion and design sounds get their loudness matched. */
std::vector<Sound> buildRecordedSounds (const Resources& resources, SampleMap& samples);

/** decodeArchives, mergeArchives and buildRecordedSounds in one. */
std::vector<Sound> loadRecordedSounds (const Resources& resources);

/** Sets every sound's timbre from the timbre table ("timbres.json"); empty when it has none. */
void applyTimbres (std::vector<Sound>& sounds, const Resources& resources);

} // namespace kelvo
