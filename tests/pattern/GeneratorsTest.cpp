/*
 * Checks the code that fills or reshapes the tracks of a Sequence: text patterns, Euclidean
 * rhythms, borrowing from another sequence and small random changes. The tests build sequences in
 * memory, run a generator and read the result back, mainly through step (), which folds a position
 * into the track's cycle. The random generator runs over many seeds, and the checks accept just
 * the outcomes its rules allow, whichever choice a seed makes.
 */
#include "TestBank.h"
#include "clips/AudioClip.h"
#include "pattern/Pattern.h"

#include <gtest/gtest.h>

#include <set>

using namespace kelvo;
using test::familyBank;

namespace
{
// Reads through step (), so a track with a cycle reports its repeats too: slot 1 of a cycle of 4
// shows up at 1, 5, 9 and so on.
std::set<int> hits (const Sequence& s, int track, int steps)
{
    std::set<int> on;
    for (int p = 0; p < steps; ++p)
        if (s.step (track, p).on)
            on.insert (p);
    return on;
}

// The order of the names sets the track numbers. A lane holds an index into this bank, so the
// sequence belongs with the bank it was built from.
Sequence withTracks (const Bank& bank, std::initializer_list<const char*> sounds, int length = 16)
{
    Sequence s;
    s.tracks = (int) sounds.size();
    s.setLength (length);
    int t = 0;
    for (auto* name : sounds)
        s.lanes[(size_t) t++] = bank.find (name);
    return s;
}
} // namespace

TEST (Generators, GrooveLanesFollowTheFamily)
{
    const int expected[] { 0, 1, 2, 3, 4, 5, 1, 2, 3, 5, 4, 4, 5, 5, 5 };
    for (int family = 0; family < 15; ++family)
        EXPECT_EQ (grooveLaneForFamily (family), expected[family]) << family;
    EXPECT_EQ (grooveLaneForFamily (-2), 0);
}

TEST (Generators, FillTrackOnACycleWritesOnlyTheCycle)
{
    Sequence s;
    s.cycle[1] = 3;
    s.pages[0][1][3].on = true; // beyond the cycle: never played, never written

    fillTrack (s, 1, "X...");

    EXPECT_TRUE (s.step (1, 0).on);
    EXPECT_FALSE (s.step (1, 1).on);
    EXPECT_FALSE (s.step (1, 2).on);
    EXPECT_EQ (s.step (1, 0).vel, 116);
    EXPECT_EQ (s.step (1, 1).vel, 94);
    EXPECT_EQ (s.step (1, 2).vel, 94);
    // Read from the page itself, because step (1, 3) would fold back to slot 0.
    EXPECT_TRUE (s.pages.read (0)[1][3].on);
}

TEST (Generators, FillTrackStartsTheRhythmAtTheRange)
{
    Sequence s;
    s.setLength (16);
    // The range is half open: 8 to 11 are written and 12 is not. The hits at 7 and 12 guard both
    // edges.
    s.rangeStart = 8;
    s.rangeEnd = 12;
    s.writeStep (0, 7).on = true;
    s.writeStep (0, 12).on = true;
    // Unlike the defaults, so the comparison below fails if fillTrack sets on and vel but leaves
    // the other fields behind.
    s.writeStep (0, 10) = Step { true, 20, 50, 9, 4, 70, 2 };

    fillTrack (s, 0, "Xg.x");

    // Character k lands on position 8 + k. A rest gets the same velocity, 94, as a plain x.
    const Step expected[] { { true, 116 }, { true, 54 }, { false, 94 }, { true, 94 } };
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (s.step (0, 8 + k), expected[k]) << k;
    EXPECT_TRUE (s.step (0, 7).on);
    EXPECT_TRUE (s.step (0, 12).on);
}

TEST (Generators, FillTrackIgnoresEmptyTextsAndMissingTracks)
{
    Sequence s;
    fillTrack (s, 0, "");
    fillTrack (s, 6, "X");
    fillTrack (s, -1, "X");
    // Pages are created on the first write, so null slots show that no step was written at all.
    for (size_t i = 0; i < limits::pages; ++i)
        EXPECT_EQ (s.pages.slots[i], nullptr);
}

TEST (Generators, EuclideanLaneSpreadsAndRotatesPulses)
{
    struct Case
    {
        int pulses, steps, rotation;
        std::set<int> on;
    };
    // The unrotated sets follow (i * pulses) % steps < pulses. For 5 over 8 the remainders are 0,
    // 5, 2, 7, 4, 1, 6, 3, so slots 0, 2, 4, 5 and 7 play. Rotation adds to each slot and wraps,
    // so 9 gives the same as 1.
    const Case cases[] {
        { 5, 8, 0, { 0, 2, 4, 5, 7 } },
        { 5, 8, 1, { 1, 3, 5, 6, 0 } },
        { 5, 8, -1, { 1, 3, 4, 6, 7 } },
        { 5, 8, 9, { 1, 3, 5, 6, 0 } },
        { 3, 8, 0, { 0, 3, 6 } },
        { 4, 16, 0, { 0, 4, 8, 12 } },
        { 12, 8, 0, { 0, 1, 2, 3, 4, 5, 6, 7 } }, // pulses clamp to the steps
    };
    for (const auto& c : cases)
    {
        Sequence s;
        euclideanLane (s, 2, c.pulses, c.steps, c.rotation);
        EXPECT_EQ (s.cycle[2], c.steps);
        EXPECT_EQ (hits (s, 2, c.steps), c.on) << c.pulses << "/" << c.steps << " rotated " << c.rotation;
        // In C++ -1 % 8 is -1, so steps is added before the second % to reach 7. The accent
        // travels with the rotated first pulse.
        const auto first = ((c.rotation % c.steps) + c.steps) % c.steps;
        EXPECT_EQ (s.step (2, first).vel, 115);
    }
}

TEST (Generators, EuclideanLaneClampsStepsAndSetsRestVelocities)
{
    Sequence s;
    s.writeStep (0, 3) = Step { true, 20, 50, 9, 4, 70, 2 };
    euclideanLane (s, 0, 0, 20, 0);
    EXPECT_EQ (s.cycle[0], 16);
    for (int i = 0; i < 16; ++i)
    {
        const auto& step = s.step (0, i);
        EXPECT_FALSE (step.on);
        // Rests carry the velocity pattern too: 115 on the first slot, 83 on odd slots, 98 on the
        // remaining even ones.
        EXPECT_EQ (step.vel, i == 0 ? 115 : i % 2 == 1 ? 83 : 98);
        EXPECT_EQ (step.chance, 100);
        EXPECT_EQ (step.ms, 0);
        EXPECT_EQ (step.repeat, 1);
        EXPECT_EQ (step.pitch, 60);
        EXPECT_EQ (step.len, 4);
    }
}

TEST (Generators, InspireFromMatchesTracksByFamily)
{
    const auto& bank = familyBank();

    auto source = withTracks (bank, { "Circuit Kick", "Circuit Snare", "Circuit Closed Hat", "Velvet Snare" });
    source.writeStep (0, 0).on = true;
    source.writeStep (1, 4) = Step { true, 111, 80, 3, 2, 62, 1 };
    source.writeStep (3, 12).on = true;
    source.writeStep (2, 2).on = true;

    auto target = withTracks (bank, { "Wire Snare", "Ember Snare", "Wire Kick", "Wire Bell" }, 32);
    // Twice the source's length, so the 16-step donor repeats: its hit at 4 lands on 4 and 20. The
    // old hit at 9 has to disappear.
    target.writeStep (3, 9).on = true;

    inspireFrom (target, source, bank);

    EXPECT_EQ (hits (target, 0, 32), (std::set<int> { 4, 20 })) << "first target snare, first source snare";
    EXPECT_EQ (target.step (0, 4), source.step (1, 4));
    EXPECT_EQ (hits (target, 1, 32), (std::set<int> { 12, 28 })) << "second target snare, second source snare";
    EXPECT_EQ (hits (target, 2, 32), (std::set<int> { 0, 16 }));
    EXPECT_EQ (hits (target, 3, 32), (std::set<int> { 12, 28 })) << "no bell in the source: source track 3 mod 4";
    EXPECT_EQ (target.lanes[0], bank.find ("Wire Snare")) << "sounds stay";
}

TEST (Generators, InspireFromSharesASingleMatchAndSkipsAudioTracks)
{
    const auto& bank = familyBank();

    auto source = withTracks (bank, { "Circuit Snare", "Circuit Kick" });
    source.writeStep (0, 4).on = true;
    source.writeStep (1, 0).on = true;
    source.cycle[0] = 8; // the donor's own cycle applies to its reading

    auto target = withTracks (bank, { "Wire Snare", "Ember Snare", "Dust Snare" });
    target.regions[2] = std::make_shared<const AudioRegion>();
    target.writeStep (2, 1).on = true;
    target.rangeStart = 2;
    target.rangeEnd = 10;

    inspireFrom (target, source, bank);

    // Range position k reads the source at k: hits at k = 4 (and the cycle's repeat at 12 is outside).
    EXPECT_EQ (hits (target, 0, 16), (std::set<int> { 6 }));
    EXPECT_EQ (hits (target, 1, 16), (std::set<int> { 6 }));
    EXPECT_EQ (hits (target, 2, 16), (std::set<int> { 1 })) << "audio tracks are left alone";

    Sequence empty;
    empty.tracks = 0;
    // A source without tracks has nothing to lend, not even through the modulo fallback, so the
    // page stamps must stay as they were.
    const auto before = target.pages.stamps;
    inspireFrom (target, empty, bank);
    EXPECT_EQ (target.pages.stamps, before);
}

TEST (Generators, EvolveGrooveKeepsTheFirstTwoTracksDownbeats)
{
    for (int seed = 0; seed < 40; ++seed)
    {
        Sequence s;
        s.tracks = 2;
        s.writeStep (0, 4) = Step { true, 100 };
        // This hit could move to 4 or 6, but 4 is protected on the first two tracks. A seed that
        // picks 4 lowers the velocity by 9 instead.
        s.writeStep (1, 5) = Step { true, 100 };

        juce::Random random (seed);
        evolveGroove (s, random);

        EXPECT_EQ (hits (s, 0, 16), (std::set<int> { 4 }));
        EXPECT_EQ (s.step (0, 4).vel, 100) << "a lone downbeat is never touched";

        const auto moved = hits (s, 1, 16);
        if (moved == std::set<int> { 5 })
        {
            EXPECT_EQ (s.step (1, 5).vel, 91) << "blocked by the downbeat at 4: softer instead";
        }
        else
        {
            EXPECT_EQ (moved, (std::set<int> { 6 }));
        }
    }
}

TEST (Generators, EvolveGrooveMakesOneChangePerTrack)
{
    for (int seed = 0; seed < 40; ++seed)
    {
        Sequence s;
        s.tracks = 4;
        // A full track has no free neighbour to move a hit to, which forces a velocity change.
        // Values of 90 and 110 cover both sides of the 96 threshold, becoming 99 or 101.
        for (int p = 0; p < 16; ++p)
            s.writeStep (2, p) = Step { true, (std::uint8_t) (90 + p % 2 * 20) };
        s.writeStep (3, 9) = Step { true, 77, 50, 3, 2, 64, 3 };
        s.regions[0] = std::make_shared<const AudioRegion>();
        s.writeStep (0, 6).on = true;
        const auto before = s;

        juce::Random random (seed);
        evolveGroove (s, random);

        int changed = 0;
        for (int p = 0; p < 16; ++p)
            if (s.step (2, p) != before.step (2, p))
            {
                ++changed;
                const auto delta = (int) s.step (2, p).vel - (int) before.step (2, p).vel;
                EXPECT_EQ (delta, before.step (2, p).vel < 96 ? 9 : -9);
            }
        EXPECT_EQ (changed, 1) << "a full track can only change one velocity";

        const auto moved = hits (s, 3, 16);
        ASSERT_EQ (moved.size(), 1u);
        const auto at = *moved.begin();
        // Downbeats are protected on the first two tracks only, so here 8 is as good as 10.
        EXPECT_TRUE (at == 8 || at == 10);
        EXPECT_EQ (s.step (3, at), before.step (3, 9)) << "the whole step moves";

        EXPECT_EQ (hits (s, 0, 16), (std::set<int> { 6 })) << "audio tracks are skipped";
    }
}

TEST (Generators, EvolveGrooveWorksWithinTheRangeAndCycle)
{
    for (int seed = 0; seed < 20; ++seed)
    {
        Sequence s;
        s.tracks = 3;
        s.setLength (32);
        s.rangeStart = 16;
        s.rangeEnd = 24;
        s.cycle[2] = 4;
        s.writeStep (2, 1) = Step { true, 100 };
        s.writeStep (2, 17) = Step { true, 100 }; // outside the range only through the cycle

        juce::Random random (seed);
        evolveGroove (s, random);

        // With cycle 4 the track works on positions 16..19, which are slots 0..3.
        const auto moved = hits (s, 2, 4);
        EXPECT_EQ (moved.size(), 1u);
        // The hit in slot 1 moves one slot either way inside the cycle. This is the third track,
        // so slot 0 is open to it.
        EXPECT_TRUE (moved == std::set<int> { 0 } || moved == std::set<int> { 2 });
    }
}
