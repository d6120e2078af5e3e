/*
 * Checks the numbered programs and the catalogue behind them. Numbers below builtInPrograms are
 * built in, and the rest index performances () after subtracting that offset. The tests follow the
 * path from catalogue text through readCatalogue to Performance entries, and from there through
 * sequenceFrom or makeProgram to a Sequence whose lanes are indices into a bank. Some pin exact
 * values of single programs, while others sweep the whole list for ranges and lengths. Fixed
 * numbers such as 13, 268 and 420 depend on the order of the catalogue, so adding or moving
 * entries means updating them together.
 */
#include "TestBank.h"
#include "pattern/Pattern.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>
#include <tuple>

using namespace kelvo;
using test::familyBank;
using test::sharedBank;

namespace
{
// Counts what is heard over the whole length, so the repeats of a track's cycle are included and
// not just its stored steps.
int activeSteps (const Sequence& s, int track)
{
    int n = 0;
    for (int p = 0; p < s.length(); ++p)
        n += s.step (track, p).on ? 1 : 0;
    return n;
}

// The genre alone is not enough: a Downtempo entry with the genre Ambient is not ambient here,
// while a genre base is judged by its genre.
bool isAmbient (const Performance& e)
{
    return e.bank == "Ambient" || (e.bank == "Genre bases" && e.genre == "Ambient");
}
} // namespace

TEST (Programs, NamesBanksAndMetadata)
{
    const auto& names = programNames();
    // 13 built-in programs plus the 408 catalogue performances checked on the next line.
    ASSERT_EQ (names.size(), 421);
    EXPECT_EQ (performances().size(), 408u);
    EXPECT_EQ (names[0], "Midnight Circuit");
    EXPECT_EQ (names[7], "Havana Wood");
    EXPECT_EQ (names[12], "Copper Relay");
    EXPECT_EQ (names[13], "Chicago Floor");
    EXPECT_EQ (names[268], "House - One Bar");

    const juce::StringArray banks { "Kelvo Originals", "Genre bases", "House", "Techno", "Trance", "Breaks",
                                    "Bass", "Hip Hop", "Organic", "Cinematic", "Ambient", "Downtempo", "Classic",
                                    "Orchestral", "Acoustic", "World Percussion", "Hard Techno", "Rave",
                                    "Drum & Bass", "Experimental", "Field & Atmosphere", "Drum Machines" };
    EXPECT_EQ (programBanks(), banks);

    EXPECT_EQ (programBank (0), 0);
    EXPECT_EQ (programBank (12), 0);
    EXPECT_EQ (programBank (13), banks.indexOf ("House"));
    // The first genre base is performance 255, and 255 + 13 gives program 268.
    EXPECT_EQ (programBank (268), 1);
    EXPECT_EQ (programBank (420), 1);

    EXPECT_FLOAT_EQ (programTempo (10), 74.0f);
    EXPECT_FLOAT_EQ (programTempo (0), 124.0f);
    EXPECT_EQ (programGenre (7), "Son Clave 3-2");
    // Built-in programs bring no mix of their own; catalogue programs pass on the one from their
    // entry.
    EXPECT_TRUE (programMix (3).empty());
    EXPECT_FLOAT_EQ (programTempo (13), performances()[0].bpm);
    EXPECT_EQ (programGenre (268), "House");
    EXPECT_EQ (programMix (13).size(), performances()[0].mix.size());
}

TEST (Programs, CatalogueHoldsTheGenresTheProcessorLooksFor)
{
    std::map<juce::String, std::set<juce::String>> banksOfGenre;
    std::set<juce::String> names;
    for (const auto& e : performances())
    {
        banksOfGenre[e.genre].insert (e.bank);
        // insert () reports false in second when the name is already in the set, which makes names
        // unique across all banks.
        EXPECT_TRUE (names.insert (e.name).second) << "duplicate " << e.name;
    }
    for (const auto* genre : { "Hard Techno", "Rave", "Industrial Techno", "Ambient", "Field & Atmosphere",
                               "Experimental", "Orchestral" })
        EXPECT_EQ (banksOfGenre.count (genre), 1u) << genre;

    ASSERT_EQ (banksOfGenre.count ("Hardcore"), 1u);
    EXPECT_EQ (banksOfGenre["Hardcore"].count ("Genre bases"), 1u);
    EXPECT_GE (banksOfGenre["Hardcore"].size(), 2u) << "also in a bank of its own";

    // The genre bases form one unbroken block at the end of the catalogue. An entry of another
    // bank placed after index 254 would break this.
    for (size_t k = 255; k < performances().size(); ++k)
        EXPECT_EQ (performances()[k].bank, "Genre bases");
}

TEST (Programs, CourtyardBossaRepeatsShortLanesAndRunsLongOnes)
{
    const auto s = makeProgram (6, familyBank());
    EXPECT_EQ (s.program, 6);
    EXPECT_EQ (s.tracks, 6);
    EXPECT_EQ (s.length(), 32);
    EXPECT_EQ (s.swing, 7);

    const auto& groove = grooves()[6];
    for (int lane = 0; lane < 6; ++lane)
    {
        const auto& text = groove.lanes[(size_t) lane];
        for (int p = 0; p < 32; ++p)
        {
            EXPECT_EQ (s.step (lane, p).on, text[p % text.length()] != '.') << lane << " " << p;
            if (text.length() == 16)
            {
                // Compares whole steps, so velocity and timing must also depend on the slot within
                // the 16-step block and not on the absolute position.
                EXPECT_EQ (s.step (lane, p), s.step (lane, p % 16));
            }
        }
    }
    EXPECT_TRUE (s.step (3, 20).on); // the 32-step clave runs through the second block
    EXPECT_EQ (s.step (3, 20).vel, 116);
    // The first block rests where the second plays, so a 32-step lane cut to 16 and repeated would
    // fail here.
    EXPECT_FALSE (s.step (3, 4).on);
}

TEST (Programs, CopperRelayAddsItsCycleAndExtraSteps)
{
    const auto s = makeProgram (12, familyBank());
    EXPECT_EQ (s.tracks, 8);
    EXPECT_EQ (s.length(), 32);
    EXPECT_EQ (s.swing, 28);
    EXPECT_EQ (s.cycle[6], 5);

    // Position comes second and the other fields follow the checks below, so the order of the
    // values in the braces matters.
    struct Expected
    {
        int track, position, vel, ms, repeat, pitch, len;
    };
    for (const auto& e : { Expected { 6, 0, 84, 0, 1, 60, 1 }, Expected { 6, 3, 59, -3, 1, 60, 1 },
                           Expected { 7, 2, 78, 4, 1, 60, 2 }, Expected { 7, 26, 78, 4, 1, 67, 2 },
                           Expected { 1, 30, 72, 0, 3, 60, 1 } })
    {
        const auto& step = s.step (e.track, e.position);
        EXPECT_TRUE (step.on);
        EXPECT_EQ (step.chance, 100);
        EXPECT_EQ (step.vel, e.vel) << e.track << " " << e.position;
        EXPECT_EQ (step.ms, e.ms);
        EXPECT_EQ (step.repeat, e.repeat);
        EXPECT_EQ (step.pitch, e.pitch);
        EXPECT_EQ (step.len, e.len);
    }
    EXPECT_EQ (s.step (6, 5), s.step (6, 0)) << "the shaker repeats every five steps";
    // The cycle of 5 holds hits in slots 0 and 3. Over 32 positions slot 0 comes round 7 times (0
    // to 30) and slot 3 comes round 6 times (3 to 28).
    EXPECT_EQ (activeSteps (s, 6), 13); // positions 0, 3, 5, 8, 10, 13, ... below 32
}

TEST (Programs, ChicagoFloorIsTheFirstCataloguePerformance)
{
    const auto s = makeProgram (13, familyBank());
    EXPECT_EQ (s.program, 13);
    EXPECT_EQ (s.tracks, 10);
    EXPECT_EQ (s.length(), 16);
    EXPECT_EQ (s.swing, 22);

    // Lists every kick hit with its velocity; a position missing from the map has to be a rest.
    const std::map<int, int> kick { { 0, 118 }, { 4, 114 }, { 8, 114 }, { 12, 114 } };
    for (int p = 0; p < 16; ++p)
    {
        const auto& step = s.step (0, p);
        EXPECT_EQ (step.on, kick.count (p) == 1) << p;
        if (step.on)
        {
            EXPECT_EQ (step.vel, kick.at (p));
        }
    }
    EXPECT_EQ (s.step (2, 4).ms, 4);
}

TEST (Programs, CatalogueStepsRingForABarOnlyForTexturesAndAmbience)
{
    const auto& bank = familyBank();
    // Guards against an empty proof: without an entry from the Ambient bank, the long length for
    // that bank would go untested.
    bool sawAmbient = false;

    for (int program = builtInPrograms; program < programNames().size(); ++program)
    {
        const auto& entry = performances()[(size_t) (program - builtInPrograms)];
        const auto s = makeProgram (program, bank);
        sawAmbient = sawAmbient || entry.bank == "Ambient";

        for (int t = 0; t < s.tracks; ++t)
        {
            const auto lane = s.lanes[(size_t) t];
            // The lane is checked against the bank's size before it is used as an index. Family 12
            // holds the textures.
            const auto texture = lane < (int) bank.sounds.size() && bank.sounds[(size_t) lane].family == 12;
            // || binds tighter than ?:, so either condition alone gives 16 and everything else
            // gives 4.
            const auto len = texture || isAmbient (entry) ? 16 : 4;
            for (int p = 0; p < s.length(); ++p)
                if (s.step (t, p).on)
                {
                    ASSERT_EQ (s.step (t, p).len, len) << entry.name << " track " << t;
                }
        }
    }
    EXPECT_TRUE (sawAmbient);
}

TEST (Programs, EveryProgramBuildsAValidSequence)
{
    const auto& bank = familyBank();
    // At least 1, so that lane 0 still passes the upper check if the bank has no sounds.
    const auto soundCount = std::max<int> (1, (int) bank.sounds.size());

    for (int program = 0; program < programNames().size(); ++program)
    {
        // A failure inside the loop would otherwise not tell which of the 421 programs caused it.
        SCOPED_TRACE (programNames()[program]);
        const auto s = makeProgram (program, bank);

        EXPECT_EQ (s.program, program);
        EXPECT_GE (s.tracks, 4);
        EXPECT_LE (s.tracks, 16);
        EXPECT_GE (s.count, 1);
        EXPECT_LE (s.count, 64);
        EXPECT_GE (s.lastBarSteps, 1);
        EXPECT_LE (s.lastBarSteps, 16);
        EXPECT_EQ (s.bar, 0);
        EXPECT_EQ (s.rangeStart, 0);
        EXPECT_EQ (s.rangeEnd, 0);
        EXPECT_GE (s.swing, 0);
        EXPECT_LE (s.swing, 100);
        EXPECT_TRUE (s.host);
        EXPECT_FALSE (s.loopBlock);
        EXPECT_TRUE (s.getTitle().isEmpty());

        if (program >= builtInPrograms)
        {
            EXPECT_EQ (s.tracks, performances()[(size_t) (program - builtInPrograms)].sounds.size());
        }

        for (int t = 0; t < s.tracks; ++t)
        {
            EXPECT_GE (s.lanes[(size_t) t], 0);
            EXPECT_LT (s.lanes[(size_t) t], soundCount);
            for (int p = 0; p < s.length(); ++p)
            {
                // These are the limits for any step, rests included. The repeat limit of 8 is
                // wider than the 4 that sequenceFrom allows a phrasing row, and ms uses the same
                // 45 either way.
                const auto& step = s.step (t, p);
                ASSERT_TRUE (step.vel >= 1 && step.vel <= 127 && step.chance <= 100 && step.ms >= -45
                             && step.ms <= 45 && step.repeat >= 1 && step.repeat <= 8 && step.pitch <= 127
                             && step.len >= 1 && step.len <= 16)
                    << "track " << t << " position " << p;
            }
        }
        EXPECT_GT (activeSteps (s, 0), 0) << "the first track plays";
    }
}

TEST (Programs, CatalogueLanesMatchTheirSoundsAndMixesNameRealParameters)
{
    // Parameters that exist once per track. In a mix their id ends in the track number, as in
    // volume2.
    const std::map<juce::String, juce::Range<float>> trackRanges {
        { "tune", { -24, 24 } }, { "decay", { 5, 100 } }, { "volume", { -60, 6 } }, { "pan", { -100, 100 } },
        { "toDrive", { 0, 100 } }, { "toRoom", { 0, 100 } }, { "toEcho", { 0, 100 } }, { "toCrush", { 0, 100 } },
        { "toDelay", { 0, 100 } }, { "toReverb", { 0, 100 } },
    };
    const std::map<juce::String, juce::Range<float>> globalRanges {
        { "drive", { 0, 100 } }, { "driveMix", { 0, 100 } }, { "roomMix", { 0, 100 } }, { "tail", { 0.15f, 4 } },
        { "echoTime", { 1, 8 } }, { "echoFeedback", { 0, 85 } }, { "echoMix", { 0, 100 } }, { "master", { -60, 6 } },
    };

    for (const auto& e : performances())
    {
        SCOPED_TRACE (e.name);
        // Sounds and lanes are paired by index, and the lanes of one entry share a single length,
        // so none of them ends early.
        ASSERT_EQ (e.lanes.size(), (size_t) e.sounds.size());
        for (const auto& lane : e.lanes)
            EXPECT_EQ (lane.size(), e.lanes.front().size());
        EXPECT_GT (e.bpm, 40.0f);
        EXPECT_LT (e.bpm, 260.0f);

        for (const auto& [id, value] : e.mix)
        {
            // Stripping the digits splits the two kinds of id: volume2 becomes volume and counts
            // as a track parameter, while drive stays the same and counts as global.
            const auto word = id.trimCharactersAtEnd ("0123456789");
            if (word != id)
            {
                const auto track = id.substring (word.length()).getIntValue();
                // Track numbers in mix ids start at 1, unlike the track indices of a Sequence,
                // which start at 0.
                EXPECT_TRUE (track >= 1 && track <= e.sounds.size()) << id;
                // ASSERT stops the test here, because at () below would throw for a name that is
                // not in the map.
                ASSERT_EQ (trackRanges.count (word), 1u) << id;
                EXPECT_TRUE (value >= trackRanges.at (word).getStart() && value <= trackRanges.at (word).getEnd()) << id;
            }
            else
            {
                ASSERT_EQ (globalRanges.count (id), 1u) << id;
                EXPECT_TRUE (value >= globalRanges.at (id).getStart() && value <= globalRanges.at (id).getEnd()) << id;
            }
        }
    }
}

TEST (Programs, EverySoundNameResolvesInTheFullLibrary)
{
    if (! test::hasRecordedLibrary())
        GTEST_SKIP() << "the bank holds only the synthesised sounds";

    const auto& bank = sharedBank();
    for (const auto& e : performances())
        for (const auto& name : e.sounds)
            EXPECT_GE (bank.find (name), 0) << e.name << ": " << name;

    for (int program = 0; program < builtInPrograms; ++program)
    {
        const auto s = makeProgram (program, bank);
        // Index 0 is rejected as well, since an unknown name falls back to the first sound and
        // would otherwise pass as a match.
        for (int t = 0; t < s.tracks; ++t)
            EXPECT_GT (s.lanes[(size_t) t], 0) << programNames()[program] << " track " << t;
    }
}

TEST (Programs, MakeProgramClampsTheNumber)
{
    // Numbers outside the list land on the nearest end, and the sequence stores the clamped
    // number, not the one asked for.
    EXPECT_EQ (makeProgram (-5, familyBank()).program, 0);
    EXPECT_EQ (makeProgram (5000, familyBank()).program, 420);
}

TEST (Catalogue, ReaderFollowsTheFormat)
{
    // A lane is a string of two hex digits per step, so 7f00ff01 has four steps, and ff (255) is
    // cut to 127. A phrasing row holds track, position, ms, repeat and pitch. The unknown key kit
    // must not disturb the rest of the entry.
    const auto entries = readCatalogue (R"([
        { "name": "A", "bank": "Ambient", "genre": "Drone", "bpm": 92.5, "swing": 12, "kit": "ignored",
          "sounds": ["One", "Two"], "lanes": ["7f00ff01", ""],
          "phrasing": [[0, 1, 60, 9, 200], [1, 2, 3], "no", [0, 0, -70, 0, -4]],
          "mix": { "volume2": -9, "toRoom1": 14.5, "drive": 40 } },
        { "name": "B" }
    ])");

    ASSERT_EQ (entries.size(), 2u);
    const auto& a = entries[0];
    EXPECT_EQ (a.name, "A");
    EXPECT_EQ (a.bank, "Ambient");
    EXPECT_EQ (a.genre, "Drone");
    EXPECT_FLOAT_EQ (a.bpm, 92.5f);
    EXPECT_EQ (a.swing, 12);
    EXPECT_EQ (a.sounds, juce::StringArray ({ "One", "Two" }));
    ASSERT_EQ (a.lanes.size(), 2u);
    EXPECT_EQ (a.lanes[0], (std::vector<std::uint8_t> { 127, 0, 127, 1 })) << "velocities are held to 127";
    EXPECT_TRUE (a.lanes[1].empty());
    ASSERT_EQ (a.phrasing.size(), 2u) << "rows of the wrong shape are skipped";
    // The reader keeps out-of-range phrasing as written; 60 ms is cut to 45 later, in
    // sequenceFrom.
    EXPECT_EQ (a.phrasing[0].ms, 60);
    EXPECT_EQ (a.phrasing[1].pitch, -4);
    // The mix keeps the order of the file, which the index checks below depend on.
    ASSERT_EQ (a.mix.size(), 3u);
    EXPECT_EQ (a.mix[0].first, "volume2");
    EXPECT_EQ (a.mix[1].first, "toRoom1");
    EXPECT_FLOAT_EQ (a.mix[1].second, 14.5f);
    EXPECT_EQ (a.mix[2].first, "drive");

    // An entry with only a name is kept, with its lists left empty.
    EXPECT_TRUE (entries[1].sounds.isEmpty());
    EXPECT_TRUE (entries[1].mix.empty());
    // Valid JSON of the wrong shape and text that is no JSON both give an empty list instead of an
    // error.
    EXPECT_TRUE (readCatalogue ("{ \"not\": \"an array\" }").empty());
    EXPECT_TRUE (readCatalogue ("garbage").empty());
}

TEST (Catalogue, GrooveBecomesASequenceWithClampedPhrasing)
{
    const auto& bank = familyBank();
    Performance e;
    e.bank = "House";
    e.genre = "House";
    e.swing = 130;
    e.sounds = { "Circuit Kick", "Circuit Zap", "No Such Sound", "Velvet Snare" };
    e.lanes = { { 100, 0, 0, 0, 90 }, { 0, 60, 0, 0, 0 }, { 0, 0, 70, 0, 0 } }; // the fourth track has no lane
    // The first two rows go past the limits at either end. The last two point one past the last
    // track and one past the last position, so they have no step to shape.
    e.phrasing = { { 0, 0, 60, 9, 200 }, { 0, 3, -70, 0, -4 }, { 4, 0, 5, 2, 60 }, { 0, 5, 5, 2, 60 } };

    const auto s = sequenceFrom (e, bank);
    EXPECT_EQ (s.tracks, 4);
    // The lanes set the length, so five values per lane give five steps, not a full bar.
    EXPECT_EQ (s.length(), 5);
    EXPECT_EQ (s.swing, 100);
    EXPECT_EQ (s.lanes[0], bank.find ("Circuit Kick"));
    EXPECT_EQ (s.lanes[2], 0) << "an unknown sound plays the first sound";
    EXPECT_EQ (s.lanes[3], bank.find ("Velvet Snare"));
    EXPECT_EQ (activeSteps (s, 3), 0);

    const auto& shaped = s.step (0, 0);
    EXPECT_TRUE (shaped.on);
    EXPECT_EQ (shaped.vel, 100);
    // The row asked for 60 ms, 9 repeats and pitch 200, which are held to 45, 4 and 127.
    EXPECT_EQ (shaped.ms, 45);
    EXPECT_EQ (shaped.repeat, 4);
    EXPECT_EQ (shaped.pitch, 127);
    EXPECT_EQ (shaped.len, 4);

    const auto& rest = s.step (0, 3); // a row may shape a rest
    EXPECT_FALSE (rest.on);
    // The lower ends: -70 ms becomes -45, 0 repeats become 1 and pitch -4 becomes 0.
    EXPECT_EQ (rest.ms, -45);
    EXPECT_EQ (rest.repeat, 1);
    EXPECT_EQ (rest.pitch, 0);

    EXPECT_EQ (s.step (1, 1).len, 16) << "a texture rings for a bar";
    EXPECT_EQ (s.step (2, 2).len, 4);

    // Step 4 of the kick is a hit on a sound that is no texture, so its length depends on bank and
    // genre alone.
    for (const auto& [bankName, genre, len] : { std::tuple { "Ambient", "House", 16 },
                                                std::tuple { "Genre bases", "Ambient", 16 },
                                                std::tuple { "Downtempo", "Ambient", 4 } })
    {
        e.bank = bankName;
        e.genre = genre;
        EXPECT_EQ (sequenceFrom (e, bank).step (0, 4).len, len) << bankName << " / " << genre;
    }
}

TEST (Programs, CataloguesBuildOnceFromAnyThread)
{
    // Whichever thread asks first, every thread sees the same, complete lists.
    std::vector<std::thread> threads;
    std::vector<const juce::StringArray*> seen (4, nullptr);
    // i is captured by value because the loop goes on changing it. Each thread writes its own
    // element and the vector is not resized, so no lock is needed.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = &programNames(); });
    for (auto& t : threads)
        t.join();
    for (const auto* names : seen)
    {
        // Equal addresses show that all threads got the same list and not equal copies of it.
        EXPECT_EQ (names, &programNames());
        EXPECT_EQ (names->size(), 421);
    }
}
