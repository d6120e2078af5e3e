// Every sound that the built-in programs' kits name exists in the library with the family its
// role calls for.

#include "ContentFixture.h"
#include "FactoryKits.h"

#include <bank/Bank.h>

#include <gtest/gtest.h>

using kelvo::testing::BuiltLibrary;
using kelvo::testing::kitSounds;

TEST (FactoryKits, EveryKitSoundIsCataloguedWithItsFamily)
{
    // Indexing by name turns each kit lookup into one search; a repeated name would keep its last
    // entry.
    std::map<juce::String, juce::var> byName;
    for (const auto& [catalogue, e] : BuiltLibrary::get().entries())
        byName[e["name"].toString()] = e;
    for (const auto& k : kitSounds)
    {
        const auto it = byName.find (juce::CharPointer_UTF8 (k.name));
        // The assertion ends the test before the next line could dereference end().
        ASSERT_NE (it, byName.end()) << k.name;
        EXPECT_EQ (int (it->second["family"]), k.family) << k.name;
    }
}

TEST (FactoryKits, TheBankFindsEveryKitSoundWithItsFamilyAndEverySoundHasATimbre)
{
    juce::SharedResourcePointer<kelvo::Bank> bank;
    EXPECT_EQ (bank->sounds.size(), 1570u);
    for (const auto& k : kitSounds)
    {
        const auto index = bank->find (juce::CharPointer_UTF8 (k.name));
        // A negative index must stop here, since the cast to size_t below would turn it into a
        // huge one.
        ASSERT_GE (index, 0) << k.name;
        EXPECT_EQ (bank->sounds[(size_t) index].family, k.family) << k.name;
        EXPECT_FALSE (bank->sounds[(size_t) index].timbre.isEmpty()) << k.name;
    }
    // The loop has already shown that the second name is found, so equality means both names lead
    // to one sound, not that both are missing.
    EXPECT_EQ (bank->find ("TR-606 Mod Bass 01"), bank->find ("TR-606 Mod Siren Sweep"));
    for (const auto& sound : bank->sounds)
        EXPECT_FALSE (sound.timbre.isEmpty()) << sound.name;
    EXPECT_EQ (bank->sounds[(size_t) bank->find ("Prism Bell")].family, 9);
}
