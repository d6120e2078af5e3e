/*
 * Builds small catalogues and archives in memory and follows them through listing, decoding,
 * normalising, layer matching and the finished bank. The fixture mixes valid entries with missing,
 * unreadable and duplicate ones, and the tests compare the bank with the loader's own lists and
 * with a plain float decoding. In a bank the 288 synthesised sounds come first, so recorded sound
 * i sits at index 288 + i. Names and lengths can be read at once, but sample values only after
 * prepare() has been called for that sound.
 */
#include "Fixtures.h"
#include "bank/CatalogueLoader.h"
#include "bank/DrumSynth.h"
#include "bank/Normalisation.h"

#include <gtest/gtest.h>

namespace kelvo
{
namespace
{
    using namespace fixtures;

    std::vector<juce::String> names (const std::vector<Sound>& sounds)
    {
        std::vector<juce::String> list;
        for (const auto& s : sounds)
            list.push_back (s.name);
        return list;
    }

    /** The recorded sounds of the catalogues in `resources`, as the bank lists them. */
    std::vector<Sound> listSounds (const Resources& resources)
    {
        auto entries = listArchives (resources);
        return listRecordedSounds (resources, entries).sounds;
    }

    /** How the bank's samples were made before they were kept as 16-bit values: the entry decoded
        to floats by juce's reader and normalised as floats. */
    std::vector<float> floatDecoding (const ArchiveEntry& entry)
    {
        // The stream reads the entry's memory without copying it, so the archive must outlive this
        // call. The entry must be one FLAC can open, since the reader is used without a null
        // check; listed entries meet that. Only one channel is read.
        juce::FlacAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader (
            format.createReaderFor (new juce::MemoryInputStream (entry.data, entry.size, false), true));
        std::vector<float> samples ((size_t) reader->lengthInSamples);
        float* const channels[] = { samples.data() };
        reader->read (channels, 1, 0, (int) samples.size());
        normalise (samples);
        return samples;
    }

    double largestDifference (const Samples& a, const std::vector<float>& b)
    {
        // A wrong length counts as a difference of 1.0, far above the 1e-6 the callers allow, so
        // it fails the same check as wrong values.
        if (a.size() != b.size())
            return 1.0;
        double d = 0.0;
        for (size_t i = 0; i < b.size(); ++i)
            d = std::max (d, std::abs ((double) a[i] - (double) b[i]));
        return d;
    }

    /** Two archives and all four tables, covering the rules of the loader. */
    ResourceFiles catalogueFixture()
    {
        ResourceFiles files;
        files.add ("timbres.json", text (R"({ "Drum A": "dry, short", "Circuit Kick": "medium, bass-heavy",
                                              "Hat Layers": "bright" })"));
        // One row per rule: "Drum A" is complete, "Gone" has no file in any archive, "Drum B" has
        // one missing file and a family past the table's end, and "Broken" names an entry that
        // exists but is not FLAC.
        files.add ("acoustic.json", text (R"([
            { "name": "Drum A", "files": [ "a000_0.flac", "a000_1.flac" ], "family": 11, "articulation": "open",
              "sha256": "ignored" },
            { "name": "Gone", "files": [ "missing.flac" ], "family": 3 },
            { "name": "Drum B", "files": [ "missing.flac", "a001_0.flac" ], "family": 99 },
            { "name": "Broken", "files": [ "a002_0.flac" ] } ])"));
        // The second "Drum A" repeats a name from the acoustic table and leaves out family,
        // articulation and layers, so it tests both duplicate names and default values.
        files.add ("expansion.json", text (R"([
            { "name": "TR-606 Mod Siren Sweep", "category": "Synth", "collection": "Hardware / Boxes",
              "family": 12, "files": [ "ex0000_0.flac" ] },
            { "name": "Hat Layers", "category": "Hat", "collection": "Studio / Kits", "family": 2,
              "layers": true, "articulation": "pedal", "files": [ "ex0001_0.flac", "ex0001_1.flac", "ex0001_2.flac" ] },
            { "name": "Drum A", "category": "Copy", "collection": "Field / Yard", "files": [ "ex0002_0.flac" ] } ])"));
        // The second row has no name. It is still listed, with an empty one.
        files.add ("design.json", text (R"([
            { "name": "Twice", "category": "FX", "collection": "FX / Risers", "family": 12, "files": [ "d0000.flac" ] },
            { "category": "FX", "collection": "Style / Nameless", "files": [ "d0001.flac" ] } ])"));

        // The soft layer (a plain sine) is louder than the peak-limited top layer and must be
        // brought down; the middle layer is already quieter and must stay as it is.
        files.add ("acoustic00.zip",
                   zip ({ { "a000_0.flac", flac (tone (4000, 200, 0.5)) },
                          { "a000_1.flac", flac (tone (3000, 300, 0.2)) },
                          { "a001_0.flac", flac (tone (2000, 400, 0.3)) },
                          { "a002_0.flac", text ("not a flac file") },
                          { "d0000.flac", flac (tone (1000, 100, 0.4)) } }));
        // Must be passed over without stopping the archive after it from being read.
        files.add ("design00.zip", text ("not a zip archive"));
        files.add ("expansion00.zip",
                   zip ({ { "ex0000_0.flac", flac (tone (9000, 500, 0.5)) },
                          { "ex0001_0.flac", flac (tone (9000, 1000, 0.5)) },
                          { "ex0001_1.flac", flac (tone (9000, 1000, 0.01, 0.9f)) },
                          { "ex0001_2.flac", flac (tone (9000, 1000, 0.02, 0.9f)) },
                          { "ex0002_0.flac", flac (tone (500, 900, 0.5)) },
                          { "d0000.flac", flac (tone (6000, 60, 0.4)) }, // later archive: this decoding wins
                          { "d0001.flac", flac (tone (700, 60, 0.4)) } },
                        9)); // deflated entries are read too
        return files;
    }
} // namespace

TEST (Catalogue, SoundsFollowCatalogueOrderAndSkipWhatCannotBeRead)
{
    // Nothing is prepared in this test: the variants' lengths are known from the listing alone, so
    // the sizes below can be checked without decoding.
    const auto files = catalogueFixture();
    const Bank bank (files.resources());
    const std::vector<Sound> sounds (bank.sounds.begin() + 288, bank.sounds.end());
    EXPECT_EQ (names (listSounds (files.resources())), names (sounds));

    // "Gone" (all files missing) and "Broken" (an entry FLAC cannot read) are left out.
    const std::vector<juce::String> expected { "Drum A", "Drum B", "TR-606 Mod Siren Sweep", "Hat Layers", "Drum A",
                                               "Twice", "" };
    // Later checks index into this list, so a wrong count or order has to stop the test here.
    ASSERT_EQ (names (sounds), expected);

    const auto& drumA = sounds[0];
    EXPECT_EQ (drumA.category, "Acoustic");
    EXPECT_EQ (drumA.collection, "Acoustic / World & orchestra");
    EXPECT_EQ (drumA.family, 11);
    EXPECT_EQ (drumA.articulation, "open");
    EXPECT_FALSE (drumA.layers);
    ASSERT_EQ (drumA.samples.size(), 2u);
    EXPECT_EQ (drumA.samples[0].size(), 4000u);
    EXPECT_EQ (drumA.samples[1].size(), 3000u);

    const auto& drumB = sounds[1];
    ASSERT_EQ (drumB.samples.size(), 1u); // the missing file contributes nothing
    EXPECT_EQ (drumB.samples[0].size(), 2000u);
    EXPECT_EQ (drumB.family, 14); // clamped into the family table

    const auto& hats = sounds[3];
    EXPECT_EQ (hats.category, "Hat");
    EXPECT_EQ (hats.collection, "Studio / Kits");
    EXPECT_EQ (hats.articulation, "pedal");
    EXPECT_TRUE (hats.layers);
    EXPECT_EQ (hats.samples.size(), 3u);

    // Keys left out of the table read as an empty articulation, no layers and family 0.
    EXPECT_EQ (sounds[4].articulation, "");
    EXPECT_FALSE (sounds[4].layers);
    EXPECT_EQ (sounds[4].family, 0);

    ASSERT_EQ (sounds[5].samples.size(), 1u);
    EXPECT_EQ (sounds[5].samples[0].size(), 6000u); // the later archive's decoding of "d0000.flac"
    EXPECT_EQ (sounds[6].collection, "Style / Nameless");
}

TEST (Catalogue, DecodedSamplesAreNormalisedAndLayersMatched)
{
    const auto files = catalogueFixture();
    const Bank bank (files.resources());
    auto entries = listArchives (files.resources());
    ASSERT_EQ (entries.count ("a002_0.flac"), 0u); // FLAC cannot read it
    const auto recordings = listRecordedSounds (files.resources(), entries).recordings;
    // Both lists run in the same order, which lets the loop below pair recordings[i] with
    // bank.sounds[288 + i].
    ASSERT_EQ (recordings.size(), bank.sounds.size() - 288);

    // Every variant is what decoding to floats and normalising gives, within 1e-6.
    for (size_t i = 0; i < recordings.size(); ++i)
    {
        const auto& sound = bank.sounds[288 + i];
        // The samples' values are filled in here. Comparing them before this call would not test
        // the decoding.
        bank.prepare (288 + (int) i);
        ASSERT_TRUE (bank.isPrepared (288 + (int) i));
        ASSERT_EQ (sound.samples.size(), recordings[i].variants.size());

        std::vector<std::vector<float>> expected;
        for (const auto& entry : recordings[i].variants)
            expected.push_back (floatDecoding (entry));
        // Matching works on layers that are already normalised, so it has to follow
        // floatDecoding() for all variants of the sound.
        if (sound.layers)
            matchLayerLoudness (expected);

        for (size_t v = 0; v < expected.size(); ++v)
        {
            EXPECT_LE (largestDifference (sound.samples[v], expected[v]), 1.0e-6) << sound.name << " " << v;
            // Layered sounds are left out because matching may lower a layer below the level that
            // normalising gave it.
            if (! sound.layers)
            {
                EXPECT_TRUE (isNormalised (sound.samples[v].toVector())) << sound.name;
            }
        }
    }

    // The soft layer (louder than the top layer at first) is brought down to it, the others kept.
    const auto& layers = bank.sounds[291].samples;
    // Index 291 is 288 + 3, "Hat Layers", which the loop above has prepared. Its last variant is
    // the top layer, the reference for the others.
    const auto top = energy (layers[2].toVector(), 8000);
    // Makes sure there is something to correct: were the soft layer not well above the top one
    // beforehand, the next check could pass with no matching done.
    ASSERT_GT (energy (floatDecoding (recordings[3].variants[0]), 8000), top * 1.5);
    // The tolerance is relative to the top layer's energy, as the 16-bit source values and float
    // arithmetic do not give exact equality.
    EXPECT_NEAR (energy (layers[0].toVector(), 8000), top, top * 1.0e-5);
    EXPECT_LE (energy (layers[1].toVector(), 8000), top);
    EXPECT_LE (largestDifference (layers[1], floatDecoding (recordings[3].variants[1])), 1.0e-6); // never amplified
}

TEST (Catalogue, BrokenTablesContributeNothing)
{
    struct Case
    {
        const char* json;
        size_t sounds;
    };
    // In the fourth row only the last element counts: a number and a string are not objects, and
    // "files" given as a string is not a list. That leaves 1 sound out of 4 elements.
    const Case cases[] = {
        { R"({ "name": "Drum", "files": [ "a.flac" ] })", 0 }, // an object, not an array
        { "[ { \"name\": \"Drum\", ", 0 },                     // does not parse
        { "", 0 },
        { R"([ 3, "text", { "files": "a.flac" }, { "name": "Drum", "files": [ "a.flac" ] } ])", 1 },
        { R"([ { "files": [ "a.flac" ] } ])", 1 }, // missing keys read as empty
    };
    for (const auto& c : cases)
    {
        ResourceFiles files;
        files.add ("design.json", text (c.json));
        // An array where an object is expected: applyTimbres() must then leave the timbres empty.
        files.add ("timbres.json", text (R"([ "not", "an", "object" ])"));
        // The one file the rows refer to does exist, so a count of 0 comes from the table and not
        // from a missing recording.
        files.add ("design00.zip", zip ({ { "a.flac", flac (tone (800, 100, 0.5)) } }));
        auto sounds = listSounds (files.resources());
        EXPECT_EQ (sounds.size(), c.sounds) << c.json;
        applyTimbres (sounds, files.resources());
        for (const auto& s : sounds)
        {
            EXPECT_EQ (s.family, 0);
            EXPECT_FALSE (s.layers);
            EXPECT_TRUE (s.timbre.isEmpty());
        }
    }
    // No resources at all is valid input and gives an empty list.
    EXPECT_TRUE (listSounds ({}).empty());
}

TEST (Catalogue, DamagedArchivesGiveOnlyWhatStillDecodes)
{
    // Three different lengths, so that an entry which survives the damage can be recognised by its
    // length.
    const auto archive = zip ({ { "a.flac", flac (tone (3000, 100, 0.5)) },
                                { "b.flac", flac (tone (2000, 200, 0.5)) },
                                { "c.flac", flac (tone (1000, 300, 0.5)) } });
    const auto* bytes = static_cast<const std::uint8_t*> (archive.getData());

    // Cut short anywhere, or with bytes overwritten anywhere: no crash, no entry of the wrong size.
    juce::Random random (7);
    // The step of 37 bytes keeps the number of rounds down while the cuts still fall at varied
    // places in headers and data. The first round, with cut at 0, passes an empty archive.
    for (size_t cut = 0; cut < archive.getSize(); cut += 37)
    {
        std::vector<std::uint8_t> damaged (bytes, bytes + cut);
        for (const auto& entry : listArchive (damaged.data(), damaged.size()))
        {
            // A cut leaves the remaining bytes as they were, so an entry that is still listed must
            // have one of the original lengths.
            EXPECT_TRUE (entry.length == 3000 || entry.length == 2000 || entry.length == 1000) << entry.name;
            // Sized to exactly the listed length, so that a decoder writing more than it announced
            // runs past the buffer, where an address sanitizer build reports it.
            std::vector<std::int16_t> out ((size_t) entry.length);
            decodeEntry (entry, out.data(), 5760);
        }

        // Copied afresh from the intact archive each round, so damage does not add up. The fixed
        // seed above makes the same bytes change on each run.
        std::vector<std::uint8_t> scribbled (bytes, bytes + archive.getSize());
        for (int i = 0; i < 8; ++i)
            scribbled[(size_t) random.nextInt ((int) scribbled.size())] = (std::uint8_t) random.nextInt (256);
        for (const auto& entry : listArchive (scribbled.data(), scribbled.size()))
        {
            // Overwritten bytes can change the length an entry declares, so the three known
            // lengths cannot be demanded here. It must still be positive before it sizes the
            // buffer.
            ASSERT_GT (entry.length, 0);
            std::vector<std::int16_t> out ((size_t) entry.length);
            decodeEntry (entry, out.data(), 5760); // whatever the stream still gives, in bounds
        }
    }
    // The undamaged archive still lists all three entries, which shows that the loops above
    // started from valid data.
    EXPECT_EQ (listArchive (archive.getData(), archive.getSize()).size(), 3u);
    EXPECT_TRUE (listArchive (nullptr, 0).empty());
}

TEST (Normalisation, RmsOrPeakWhicheverComesFirst)
{
    struct Case
    {
        std::vector<float> samples;
        bool peakLimited;
    };
    // For a sine the RMS target decides: its peak is then 0.17 x sqrt (2), about 0.24, well below
    // 0.89. A lone spike adds little to the RMS, so the peak limit is reached first.
    const Case cases[] = {
        { tone (8000, 100, 0.01), false },      // quiet sine: raised to RMS 0.17
        { tone (8000, 100, 1.0), false },       // full-scale sine: lowered to RMS 0.17
        { tone (3000, 100, 0.1), false },       // shorter than the RMS window
        { tone (8000, 100, 0.01, 0.9f), true }, // one spike: the peak reaches 0.89 first
    };
    for (const auto& c : cases)
    {
        auto samples = c.samples;
        normalise (samples);
        EXPECT_TRUE (isNormalised (samples));
        EXPECT_NEAR (peak (samples), c.peakLimited ? 0.89 : 0.17 * std::sqrt (2.0), 0.01);
    }

    // Silence has no level to scale from and must come back unchanged instead of being divided by
    // zero. An empty list must simply return.
    std::vector<float> silence (1000, 0.0f), empty;
    normalise (silence);
    normalise (empty);
    EXPECT_EQ (silence, std::vector<float> (1000, 0.0f));
}

TEST (Bank, BuildsSynthesisedThenRecordedSoundsWithTimbresAndIndex)
{
    const auto files = catalogueFixture();
    const Bank bank (files.resources());

    ASSERT_EQ (bank.sounds.size(), 288u + 7u);
    struct Case
    {
        const char* name;
        int index;
    };
    // Synthesised indices are 96 x style + 12 x colour + role, so "Comet Zap" is 192 + 84 + 11 =
    // 287. Matching is case-sensitive, a repeated name gives its first sound ("Drum A" is 288, not
    // 292), and "TR-606 Mod Bass 01" is a second name for sound 290.
    const Case cases[] = {
        { "Circuit Kick", 0 },   { "Circuit Snare", 1 },   { "Velvet Kick", 12 },  { "Vector Kick", 96 },
        { "Debris Kick", 192 },  { "Comet Zap", 287 },     { "Drum A", 288 },      { "Drum B", 289 },
        { "TR-606 Mod Siren Sweep", 290 }, { "TR-606 Mod Bass 01", 290 }, { "Hat Layers", 291 },
        { "Twice", 293 },        { "", 294 },              { "circuit kick", -1 }, { "No Such Sound", -1 },
        { "TR-606 Mod Bass 02", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (bank.find (c.name), c.index) << c.name;

    EXPECT_EQ (bank.sounds[288].timbre, "dry, short");
    EXPECT_EQ (bank.sounds[292].timbre, "dry, short"); // the second "Drum A" shares the text by name
    EXPECT_EQ (bank.sounds[291].timbre, "bright");
    EXPECT_EQ (bank.sounds[1].timbre, "");
    // 295 sounds give 294 names. The empty name counts as one, and the other name for sound 290 is
    // not kept in this index.
    EXPECT_EQ (bank.index.size(), bank.sounds.size() - 1); // one duplicate name

    // Nothing is made until asked for; a synthesised sound comes with the other styles of its
    // colour and role, and is the synthesiser's rendering.
    for (int i = 0; i < (int) bank.sounds.size(); ++i)
        ASSERT_FALSE (bank.isPrepared (i)) << i;
    // Index 109 is style 1, colour 1, role 1, which is why render (1, 1) is the reference. The
    // call must also make 13 and 205, the same colour and role in the other two styles.
    bank.prepare (96 + 13);
    const auto rendered = DrumSynth::render (1, 1);
    for (int style = 0; style < 3; ++style)
    {
        EXPECT_TRUE (bank.isPrepared (96 * style + 13));
        EXPECT_EQ (bank.sounds[(size_t) (96 * style + 13)].samples[0], rendered[(size_t) style]);
    }
    // The next role of the same colour stays unmade, so preparing covers the styles and not the
    // whole colour.
    EXPECT_FALSE (bank.isPrepared (13 + 1));

    // The recorded sounds are those the catalogues list, with their variants' lengths.
    const auto recorded = listSounds (files.resources());
    ASSERT_EQ (recorded.size(), 7u);
    for (size_t i = 0; i < recorded.size(); ++i)
        EXPECT_EQ (bank.sounds[288 + i].name, recorded[i].name) << i;
    EXPECT_EQ (bank.sounds[288].samples[1].size(), 3000u);

    struct Identification
    {
        int index;
        const char* text;
    };
    // The parts are origin, family name, articulation and timbre, with empty ones left out: sound
    // 192 has no timbre and ends after "Kick". Sound 290 has family 12, whose name "FX / Texture"
    // itself contains a slash.
    const Identification identifications[] = {
        { 0, "Sound design / Kick / medium, bass-heavy" },
        { 192, "Sound design / Kick" },
        { 288, "Recording / Hand drum / open / dry, short" },
        { 290, "Recording / FX / Texture" },
        { 291, "Recording / Hi-hat / pedal / bright" },
        { 293, "Sound design / FX / Texture" },
    };
    for (const auto& c : identifications)
        EXPECT_EQ (bank.sounds[(size_t) c.index].identification(), c.text) << c.index;
}

TEST (Bank, FamiliesAndRoles)
{
    // Index 14 is the last family, the one that the fixture's family 99 is clamped to.
    ASSERT_EQ (Bank::families().size(), 15);
    EXPECT_EQ (Bank::families()[4], "Tom / Timpani");
    EXPECT_EQ (Bank::families()[14], "Concert bass drum");
    EXPECT_STREQ (Bank::roles[7], "Open Hat");
    EXPECT_STREQ (Bank::roles[11], "Zap");
}

} // namespace kelvo
