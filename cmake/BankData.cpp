// The table of embedded resources. Compiled into `kelvo_resources` together with the assembler file
// that cmake/Resources.cmake generates: that file defines, for every resource below, the symbol
// kelvo_resource_<name> (the bytes, .incbin'd from the resource file) and kelvo_resource_<name>_size
// (the byte count, or -1 when the build has no such file).

#include "bank/BankData.h"

#include <cstdint>
#include <cstring>

// Resource name and file name, in catalogue order. cmake/Resources.cmake lists the same names.
#define KELVO_BANK_RESOURCES(X)                                                                        \
    X (timbres_json, "timbres.json")                                                                   \
    X (acoustic_json, "acoustic.json")                                                                 \
    X (expansion_json, "expansion.json")                                                               \
    X (design_json, "design.json")                                                                     \
    X (performances_json, "performances.json")                                                         \
    X (genrebases_json, "genre-bases.json")                                                            \
    X (acoustic00_zip, "acoustic00.zip") X (acoustic01_zip, "acoustic01.zip")                          \
    X (acoustic02_zip, "acoustic02.zip") X (acoustic03_zip, "acoustic03.zip")                          \
    X (acoustic04_zip, "acoustic04.zip") X (acoustic05_zip, "acoustic05.zip")                          \
    X (acoustic06_zip, "acoustic06.zip") X (acoustic07_zip, "acoustic07.zip")                          \
    X (acoustic08_zip, "acoustic08.zip") X (acoustic09_zip, "acoustic09.zip")                          \
    X (acoustic10_zip, "acoustic10.zip") X (acoustic11_zip, "acoustic11.zip")                          \
    X (acoustic12_zip, "acoustic12.zip") X (acoustic13_zip, "acoustic13.zip")                          \
    X (acoustic14_zip, "acoustic14.zip")                                                               \
    X (design00_zip, "design00.zip") X (design01_zip, "design01.zip")                                  \
    X (design02_zip, "design02.zip") X (design03_zip, "design03.zip")                                  \
    X (design04_zip, "design04.zip") X (design05_zip, "design05.zip")                                  \
    X (design06_zip, "design06.zip") X (design07_zip, "design07.zip")                                  \
    X (design08_zip, "design08.zip") X (design09_zip, "design09.zip")                                  \
    X (design10_zip, "design10.zip") X (design11_zip, "design11.zip")                                  \
    X (design12_zip, "design12.zip") X (design13_zip, "design13.zip")                                  \
    X (design14_zip, "design14.zip") X (design15_zip, "design15.zip")                                  \
    X (design16_zip, "design16.zip") X (design17_zip, "design17.zip")                                  \
    X (design18_zip, "design18.zip") X (design19_zip, "design19.zip")                                  \
    X (design20_zip, "design20.zip") X (design21_zip, "design21.zip")                                  \
    X (expansion00_zip, "expansion00.zip") X (expansion01_zip, "expansion01.zip")                      \
    X (expansion02_zip, "expansion02.zip") X (expansion03_zip, "expansion03.zip")                      \
    X (expansion04_zip, "expansion04.zip") X (expansion05_zip, "expansion05.zip")                      \
    X (expansion06_zip, "expansion06.zip") X (expansion07_zip, "expansion07.zip")                      \
    X (expansion08_zip, "expansion08.zip") X (expansion09_zip, "expansion09.zip")                      \
    X (expansion10_zip, "expansion10.zip") X (expansion11_zip, "expansion11.zip")

// Two declarations for one list entry: timbres_json gives kelvo_resource_timbres_json and
// kelvo_resource_timbres_json_size. The macro ends its own lines with semicolons because the list
// puts nothing between its entries. The file name is not used here, but each macro handed to the
// list has to take both arguments.
#define KELVO_DECLARE_RESOURCE(name, file)                                                             \
    extern const char kelvo_resource_##name[];                                                         \
    extern const std::int32_t kelvo_resource_##name##_size;

// C linkage leaves the names unmangled, so that they match the symbols the assembler file defines.
// A mangled name would fail at link time.
extern "C"
{
    // The sizes are known only to the linker, not to the compiler, so whether a resource is
    // present has to be tested at run time.
    KELVO_BANK_RESOURCES (KELVO_DECLARE_RESOURCE)
}

namespace kelvo::BankData
{
namespace
{
    // 31 h + c over the name's bytes, wrapping like a 32-bit signed int.
    constexpr std::int32_t hashName (const char* name)
    {
        // The sum is unsigned because unsigned overflow wraps by definition. Signed overflow is
        // undefined, and in a case label, which must be a constant expression, it would not
        // compile. For "ab" the result is 31 * 97 + 98 = 3105.
        std::uint32_t h = 0;
        for (; *name != 0; ++name)
            h = 31u * h + static_cast<std::uint32_t> (*name);
        // The same function gives the case labels at compile time and the hash of the requested
        // name at run time, so the two cannot drift apart.
        return static_cast<std::int32_t> (h);
    }
} // namespace

// The comma after each entry, the last one included, is allowed in an initialiser list.
#define KELVO_NAME(name, file) #name,
#define KELVO_FILE(name, file) file,

// Both arrays expand the same list, so index i means the same resource in each. The list has 55
// entries (6 JSON files, then 15, 22 and 12 archives), and namedResourceListSize must agree: a
// smaller size does not compile, a larger one leaves null pointers at the end that the strcmp in
// getNamedResourceOriginalFilename would read.
const char* const namedResourceList[namedResourceListSize] = { KELVO_BANK_RESOURCES (KELVO_NAME) };
const char* const originalFilenames[namedResourceListSize] = { KELVO_BANK_RESOURCES (KELVO_FILE) };

// The full name is compared after the hash matches, so a colliding unknown name reads as null.
#define KELVO_FIND_DATA(name, file)                                                                    \
    case hashName (#name):                                                                             \
        if (std::strcmp (resourceName, #name) == 0 && kelvo_resource_##name##_size >= 0)               \
        {                                                                                              \
            dataSizeInBytes = kelvo_resource_##name##_size;                                            \
            return kelvo_resource_##name;                                                              \
        }                                                                                              \
        break;

// Finds the bytes by a switch on the name's hash, then one string comparison. The result points at
// the embedded data itself, so the caller must not free it.
const char* getNamedResource (const char* resourceName, int& dataSizeInBytes)
{
    // Set before any return, so that every path that yields null also reports a size of 0.
    dataSizeInBytes = 0;
    if (resourceName == nullptr)
        return nullptr;

    // Two listed names with the same hash would be duplicate case labels, so such a clash stops
    // the build instead of hiding a resource.
    switch (hashName (resourceName))
    {
        // An absent resource has size -1, fails the >= 0 test and ends as null with size 0. A file
        // that is present but empty passes it and gives a non-null pointer with size 0, so test
        // the pointer, not the size, for presence.
        KELVO_BANK_RESOURCES (KELVO_FIND_DATA)
        default:
            break;
    }
    return nullptr;
}

// Searches the names in order and returns the file name at the same index: "genrebases_json" gives
// "genre-bases.json". The size is not looked at, so a listed resource that the build lacks still
// has its file name here, while getNamedResource gives null for it.
const char* getNamedResourceOriginalFilename (const char* resourceName)
{
    if (resourceName == nullptr)
        return nullptr;

    for (int i = 0; i < namedResourceListSize; ++i)
        if (std::strcmp (namedResourceList[i], resourceName) == 0)
            return originalFilenames[i];
    return nullptr;
}

} // namespace kelvo::BankData
