// The built sound library: catalogue structure, archive layout and the audio of every entry.

#include "ContentFixture.h"

#include "../../tools/content/Analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using kelvo::testing::BuiltLibrary;

namespace
{
// A reference to the function, not to its result, so the library is loaded when a test first calls
// lib() and not during static initialisation.
const auto& lib = BuiltLibrary::get;

// Gives -1 for a value that is no array, which keeps a missing field apart from an empty list.
int arraySize (const juce::var& v) { return v.getArray() != nullptr ? v.getArray()->size() : -1; }

/** Longest a family may ring, in seconds (as the pipeline caps it, plus a retuned copy's
    stretch of a fourth and a little slack). */
double lengthCap (int family)
{
    // The caps come to 5.41 s, 4.07 s and 2.73 s; the last is 2.0 * 1.34 + 0.05. A fourth up or
    // down is a ratio of about 1.335, hence the 1.34.
    switch (family)
    {
        case 5: case 9: case 10: case 12: return 4.0 * 1.34 + 0.05;
        case 13: case 14: return 3.0 * 1.34 + 0.05;
        default: return 2.0 * 1.34 + 0.05;
    }
}

// Takes a copy so that sorting leaves the caller's order alone. An even count yields the upper of
// the two middle values: 1, 2, 3, 4 gives 3. An empty list gives 0.
double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}
} // namespace

TEST (Library, CataloguesHaveTheShippedSizesAndFields)
{
    // These three sizes sum to 1282 entries and change whenever a catalogue gains or loses a
    // sound.
    EXPECT_EQ (arraySize (lib().acoustic), 149);
    EXPECT_EQ (arraySize (lib().expansion), 309);
    EXPECT_EQ (arraySize (lib().design), 824);
    EXPECT_EQ (lib().archives.size(), 49);

    const juce::StringArray expansionGroups { "Hardware / ", "Studio / ", "Foley / ", "Concert / ", "Field / " };
    const juce::StringArray designGroups { "Classic / ", "Style / ", "FX / " };
    std::set<juce::String> names;
    for (const auto& [catalogue, e] : lib().entries())
    {
        const auto name = e["name"].toString();
        SCOPED_TRACE (name.toStdString());
        // The set spans all three catalogues, so a name may not recur even in a different one.
        EXPECT_TRUE (names.insert (name).second) << "duplicate name";
        EXPECT_TRUE (e.hasProperty ("sources") && e.hasProperty ("license") && e.hasProperty ("sha256"));
        // One checksum per file. Two missing fields would both count as -1 and match, which the
        // size check on "files" below rules out.
        EXPECT_EQ (arraySize (e["sha256"]), arraySize (e["files"]));
        EXPECT_FALSE (e["license"].toString().isEmpty());
        const int family = e["family"];
        EXPECT_TRUE (family >= 0 && family <= 14);
        EXPECT_GT (arraySize (e["files"]), 0);
        if (catalogue != "acoustic")
        {
            const auto collection = e["collection"].toString();
            const auto& groups = catalogue == "design" ? designGroups : expansionGroups;
            EXPECT_TRUE (std::any_of (groups.begin(), groups.end(), [&] (auto& g) { return collection.startsWith (g); }))
                << collection;
            EXPECT_FALSE (e["category"].toString().isEmpty());
            if ((bool) e["layers"])
            {
                // A layered sound needs a softest and a top file, which the velocity test
                // compares.
                EXPECT_GE (arraySize (e["files"]), 2);
            }
        }
        else
        {
            EXPECT_FALSE (e["articulation"].toString().isEmpty()) << "acoustic sounds describe their articulation";
        }
        EXPECT_TRUE (lib().timbres.hasProperty (name)) << "no timbre";
    }
}

TEST (Library, EveryCollectionGroupIsPresent)
{
    std::set<juce::String> groups;
    // Passing true keeps the separator, so a collection "Studio / X" is reduced to "Studio / ",
    // the form listed below.
    for (const auto& [catalogue, e] : lib().entries())
        if (catalogue != "acoustic")
            groups.insert (e["collection"].toString().upToFirstOccurrenceOf (" / ", true, false));
    for (auto* g : { "Hardware / ", "Studio / ", "Foley / ", "Concert / ", "Field / ", "Classic / ", "Style / ", "FX / " })
        EXPECT_EQ (groups.count (g), 1u) << g;
}

TEST (Library, ArchivesHoldStoredMonoFlacAtThirtyTwoKilohertz)
{
    EXPECT_TRUE (lib().duplicateMembers.isEmpty()) << lib().duplicateMembers.joinIntoString (", ");
    std::set<juce::String> referenced;
    for (const auto& [catalogue, e] : lib().entries())
    {
        // The file name prefix tells which catalogue a sample belongs to.
        const auto prefix = catalogue == "acoustic" ? "a" : catalogue == "expansion" ? "ex" : "d";
        for (const auto& f : *e["files"].getArray())
        {
            const auto name = f.toString();
            SCOPED_TRACE (name.toStdString());
            EXPECT_TRUE (name.startsWith (prefix) && name.endsWith (".flac"));
            EXPECT_TRUE (referenced.insert (name).second) << "file used twice";
            const auto it = lib().members.find (name);
            ASSERT_NE (it, lib().members.end()) << "missing from the archives";
            // Zero means the member is stored without zip compression.
            EXPECT_EQ (it->second.compressionMethod, 0);
            EXPECT_EQ (it->second.channels, 1);
            EXPECT_EQ (it->second.bits, 16);
            EXPECT_EQ (it->second.sampleRate, 32000.0);
        }
    }
    // Every referenced name was unique and found above, so equal sizes prove that nothing else
    // lies in the archives.
    EXPECT_EQ (referenced.size(), lib().members.size()) << "archive members that no entry uses";
}

TEST (Library, EverySampleIsAudibleUnclippedCentredAndWithinItsLength)
{
    for (const auto& [catalogue, e] : lib().entries())
        for (const auto& f : *e["files"].getArray())
        {
            const auto it = lib().members.find (f.toString());
            if (it == lib().members.end())
                continue; // reported by the archive test
            const auto& s = it->second.samples;
            SCOPED_TRACE ((e["name"].toString() + " " + f.toString()).toStdString());
            // Stops before the division by the sample count below, which an empty sample would
            // turn into 0 / 0.
            ASSERT_GE (s.size(), 64u);
            float peak = 0;
            double sum = 0;
            int railed = 0;
            for (auto x : s)
            {
                peak = std::max (peak, std::fabs (x));
                sum += x;
                // The threshold is the highest positive 16-bit value; taking the magnitude catches
                // the negative rail as well.
                railed += std::fabs (x) >= 32767.0f / 32768.0f ? 1 : 0;
            }
            EXPECT_GT (peak, 0.05f) << "silent or nearly";
            EXPECT_LT (peak, 0.95f) << "too close to full scale";
            EXPECT_EQ (railed, 0) << "clipped samples";
            // The mean of all samples is the DC offset, so a centred waveform stays near 0.
            EXPECT_LT (std::fabs (sum / double (s.size())), 0.02) << "DC offset";
            EXPECT_LE (double (s.size()) / 32000.0, lengthCap (e["family"])) << "longer than its family's cap";
        }
}

TEST (Library, FamiliesSoundLikeTheirFamily)
{
    // Spectral centroid of the loudest variant of every sound, by family: kicks sit below snares,
    // snares below hi-hats; pitched basses and concert bass drums are low too.
    std::map<int, std::vector<double>> centroids;
    // Only one variant per sound counts, so a sound with many files weighs no more than one with a
    // single file.
    for (const auto& [catalogue, e] : lib().entries())
        if (const auto* m = lib().loudest (e))
            centroids[int (e["family"])].push_back (kelvo::content::analyse (m->samples, 32000.0).centroidHz);
    // Medians keep a few unusual sounds from upsetting the order of the families.
    const auto kick = median (centroids[0]), snare = median (centroids[1]), hat = median (centroids[2]);
    EXPECT_LT (kick, snare);
    EXPECT_LT (snare, hat);
    EXPECT_LT (median (centroids[13]), snare);
    EXPECT_LT (median (centroids[14]), snare);
    // Guards against a comparison that rests on a mere handful of kicks or hats.
    EXPECT_GT (centroids[0].size(), 100u);
    EXPECT_GT (centroids[2].size(), 50u);
}

TEST (Library, TimbresDescribeLengthAndBalance)
{
    auto* table = lib().timbres.getDynamicObject();
    // The pointer is null when the timbre file did not parse to an object, and the loop below
    // would dereference it.
    ASSERT_NE (table, nullptr);
    const juce::StringArray lengths { "short", "medium", "long" };
    const juce::StringArray balances { "bass-heavy", "dark", "warm", "bright", "airy" };
    std::set<juce::String> seen;
    for (const auto& p : table->getProperties())
    {
        // Splits "short, dark" into "short" and " dark"; the second term keeps its leading space,
        // hence the trim below.
        const auto terms = juce::StringArray::fromTokens (p.value.toString(), ",", "");
        ASSERT_EQ (terms.size(), 2) << p.value.toString();
        EXPECT_TRUE (lengths.contains (terms[0])) << p.value.toString();
        EXPECT_TRUE (balances.contains (terms[1].trim())) << p.value.toString();
        seen.insert (p.value.toString());
    }
    // Three lengths and five balances allow 15 pairs, of which at least 12 must occur.
    EXPECT_GE (seen.size(), 12u) << "the descriptions should tell sounds apart";
    // The catalogues hold 1282 sounds, so 288 of these rows belong to sounds outside them.
    EXPECT_EQ (table->getProperties().size(), 1570) << "one per sound of the bank, synthesised ones included";
}

TEST (Library, NamesAreGenericExceptTheFactoryKitNames)
{
    // Names that the factory programs use (machine studies) may name a machine; nothing else may.
    const juce::StringArray words { "808", "909", "606", "626", "Roland", "Linn", "MPC", "SP-1200", "Yamaha", "Korg",
                                    "Simmons", "SDS", "Paiste", "Zildjian", "Sabian", "Ludwig", "Pearl", "Tama",
                                    "Casio", "Akai", "E-mu", "Oberheim", "KR-", "CR-", "TR-" };
    for (const auto& [catalogue, e] : lib().entries())
    {
        const auto name = e["name"].toString();
        // Exempts names by pattern and not by the kit table: any name with " Study " inside, any
        // that starts with "TR-808 ", and one exact name.
        const auto study = name.contains (" Study ") || name.startsWith ("TR-808 ") || name == "TR-606 Mod Siren Sweep";
        if (study)
            continue;
        // Matches inside longer words too and ignores case, so "Pearly" would fail because of
        // "Pearl".
        for (const auto& w : words)
            EXPECT_FALSE (name.containsIgnoreCase (w)) << name;
    }
}

TEST (Library, VelocityLayersGrowLouder)
{
    // One gain per sound keeps the recorded dynamics: no layer is louder than the top layer over
    // its first quarter second, and the softest is audibly softer.
    const auto energy = [] (const std::vector<float>& s) {
        double e = 0;
        // At 32 kHz, 8000 samples are 0.25 s; a shorter sample is summed over its whole length.
        for (size_t i = 0; i < std::min<size_t> (s.size(), 8000); ++i)
            e += double (s[i]) * s[i];
        return e;
    };
    int layered = 0;
    for (const auto& [catalogue, e] : lib().entries())
    {
        if (! (bool) e["layers"])
            continue;
        ++layered;
        const auto& files = *e["files"].getArray();
        std::vector<double> energies;
        for (const auto& f : files)
        {
            const auto it = lib().members.find (f.toString());
            ASSERT_NE (it, lib().members.end());
            energies.push_back (energy (it->second.samples));
        }
        SCOPED_TRACE (e["name"].toString().toStdString());
        // Each layer is compared with the top one, not with its neighbour, so middle layers may
        // swap order. With a top energy of 10, a layer may reach 10.5, but the softest must stay
        // below 8.
        for (size_t i = 0; i + 1 < energies.size(); ++i)
            EXPECT_LE (energies[i], energies.back() * 1.05);
        EXPECT_LT (energies.front(), energies.back() * 0.8);
    }
    // Without this, the test would pass even if no entry were marked as layered.
    EXPECT_GT (layered, 100);
}
