#pragma once

// The catalogues and sample archives compiled into the plug-in, reached by resource name
// ("timbres_json", "acoustic00_zip", ...). The bytes live in the binary's read-only data; nothing is
// read from disk. A resource that the build did not embed reads as null.
namespace kelvo::BankData
{
/** Number of entries of namedResourceList and originalFilenames. */
constexpr int namedResourceListSize = 55;

/** Every resource name, in the fixed order of the catalogue. */
extern const char* const namedResourceList[namedResourceListSize];

/** The file each resource was made from, in the same order as namedResourceList. */
extern const char* const originalFilenames[namedResourceListSize];

/** The bytes of a resource and their count, or null (size 0) when the name is unknown or the
    resource was not embedded. */
const char* getNamedResource (const char* resourceName, int& dataSizeInBytes);

/** The file name a resource was made from ("timbres.json" for "timbres_json"), or null. */
const char* getNamedResourceOriginalFilename (const char* resourceName);

} // namespace kelvo::BankData
