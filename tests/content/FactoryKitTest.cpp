// Every sound that the built-in programs' kits name exists in the library with the family its
// role calls for.

#include "ContentFixture.h"
#include "FactoryKits.h"

#include <gtest/gtest.h>

using kelvo::testing::BuiltLibrary;
using kelvo::testing::kitSounds;

TEST (FactoryKits, EveryKitSoundIsCataloguedWithItsFamily)
{
    std::map<juce::String, juce::var> byName;
    for (const auto& [catalogue, e] : BuiltLibrary::get().entries())
        byName[e["name"].toString()] = e;
    for (const auto& k : kitSounds)
    {
        const auto it = byName.find (juce::CharPointer_UTF8 (k.name));
        ASSERT_NE (it, byName.end()) << k.name;
        EXPECT_EQ (int (it->second["family"]), k.family) << k.name;
    }
}
