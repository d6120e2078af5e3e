/*
 * Looks up embedded resources by position, by name and by original file name, and checks that the
 * three views agree. The last test walks the full name list beside embeddedResources(), which must
 * give the same data in the same order.
 */
#include "bank/BankData.h"
#include "bank/EmbeddedResources.h"

#include <gtest/gtest.h>

namespace kelvo
{
TEST (BankData, ListsTheResourcesInCatalogueOrder)
{
    struct Case
    {
        int index;
        const char* name;
        const char* file;
    };
    // The archive rows pin the first and last of each run, so a resource added or dropped in
    // between shifts a later row: acoustic00 at 6 puts acoustic14 at 6 + 14 = 20.
    const Case cases[] = {
        { 0, "timbres_json", "timbres.json" },         { 3, "design_json", "design.json" },
        { 5, "genrebases_json", "genre-bases.json" },  { 6, "acoustic00_zip", "acoustic00.zip" },
        { 20, "acoustic14_zip", "acoustic14.zip" },    { 21, "design00_zip", "design00.zip" },
        { 42, "design21_zip", "design21.zip" },        { 43, "expansion00_zip", "expansion00.zip" },
        { 54, "expansion11_zip", "expansion11.zip" },
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ (BankData::namedResourceList[c.index], c.name);
        EXPECT_STREQ (BankData::originalFilenames[c.index], c.file);
        EXPECT_STREQ (BankData::getNamedResourceOriginalFilename (c.name), c.file);
    }
}

TEST (BankData, UnknownNamesReadAsNull)
{
    // Near misses: a file name in place of a resource name, a different case and a trailing space,
    // so the match has to be exact.
    for (const char* name : { "", "timbres.json", "Timbres_json", "timbres_json ", "nothing" })
    {
        // Starts at a nonzero value so that the check for 0 proves the call wrote it.
        int size = 123;
        EXPECT_EQ (BankData::getNamedResource (name, size), nullptr) << name;
        EXPECT_EQ (size, 0);
        EXPECT_EQ (BankData::getNamedResourceOriginalFilename (name), nullptr);
    }
}

TEST (BankData, EmbeddedResourcesAreTheOnesBankDataFinds)
{
    const auto resources = embeddedResources();
    // Counts separately from i, because names without data are skipped and have no entry in
    // resources.
    size_t next = 0;
    for (int i = 0; i < BankData::namedResourceListSize; ++i)
    {
        int size = -1;
        const auto* data = BankData::getNamedResource (BankData::namedResourceList[i], size);
        if (data == nullptr)
        {
            EXPECT_EQ (size, 0);
            continue;
        }
        ASSERT_LT (next, resources.size());
        EXPECT_EQ (resources[next].fileName, BankData::originalFilenames[i]);
        EXPECT_EQ (resources[next].data, data);
        EXPECT_EQ (resources[next].size, (size_t) size);
        ++next;
    }
    EXPECT_EQ (next, resources.size());
}

} // namespace kelvo
