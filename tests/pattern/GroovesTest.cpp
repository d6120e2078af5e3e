#include "pattern/Pattern.h"

#include <gtest/gtest.h>

using namespace kelvo;

namespace
{
/** The step a groove character turns into, before the per-groove special cases. */
Step expectedStep (char c, int slot, int lane)
{
    Step s;
    s.on = c != '.';
    s.vel = (std::uint8_t) (c == 'X' ? 116 : c == 'g' ? 51 : 88 + (3 * slot + 7 * lane) % 12);
    if (c == 'g')
        s.ms = 6;
    return s;
}
} // namespace

TEST (Grooves, TableHoldsThirteenGroovesOfSixLanes)
{
    const auto& table = grooves();
    ASSERT_EQ (table.size(), 13u);
    EXPECT_EQ (table[0].name, "Four on the Floor");
    EXPECT_EQ (table[10].bpm, 74);
    EXPECT_EQ (table[12].lanes[0].length(), 32);
    for (const auto& g : table)
        for (const auto& lane : g.lanes)
            EXPECT_TRUE (lane.length() == 16 || lane.length() == 32) << g.name;
}

TEST (Grooves, FillBarsWritesEveryCharacterAsItsStep)
{
    // Groove 0 has no special cases: every step follows the character rule.
    Sequence s;
    fillBars (s, 0);
    for (int lane = 0; lane < 6; ++lane)
        for (int p = 0; p < 16; ++p)
        {
            const auto& text = grooves()[0].lanes[(size_t) lane];
            EXPECT_EQ (s.step (lane, p), expectedStep ((char) text[p % text.length()], p, lane)) << lane << " " << p;
        }
}

TEST (Grooves, FillBarsOnTwentyStepsStopsAtTheLengthAndLeavesOtherTracks)
{
    Sequence s;
    s.tracks = 8;
    s.setLength (20);
    s.writeStep (0, 25).on = true; // hidden beyond the length
    s.writeStep (6, 3).on = true;  // a track the groove does not own
    s.cycle[1] = 3;                // fillBars ignores cycles

    fillBars (s, 12);

    const auto& lanes = grooves()[12].lanes;
    for (int p = 16; p < 20; ++p)
        EXPECT_EQ (s.step (0, p), expectedStep ((char) lanes[0][p], p - 16, 0)) << p;

    const auto raw = [&] (int track, int p) { return s.pages.read (p / 16)[(size_t) track][(size_t) (p % 16)]; };
    for (int p = 0; p < 20; ++p)
        EXPECT_EQ (raw (1, p), expectedStep ((char) lanes[1][p], p % 16, 1)) << "written without the cycle at " << p;

    EXPECT_TRUE (s.step (0, 25).on);
    EXPECT_EQ (raw (0, 20), Step {});
    EXPECT_TRUE (s.step (6, 3).on);
    EXPECT_EQ (s.pages.slots[2], nullptr);
}

TEST (Grooves, FillBarsAppliesEachGroovesFeel)
{
    struct Case
    {
        int groove, lane, slot;
        int ms, repeat, pitch;
    };
    const Case cases[] {
        { 2, 2, 2, 5, 1, 60 },  // late swung sixteenth on a hit
        { 2, 2, 14, 5, 1, 60 }, // replaces the ghost's +6
        { 4, 2, 2, 5, 1, 60 },  // also on a rest
        { 4, 2, 1, 6, 1, 60 },  // an ordinary ghost
        { 2, 1, 4, 11, 1, 60 }, // late backbeat
        { 2, 1, 11, 6, 1, 60 }, // ghost, not an accent
        { 10, 1, 8, 7, 1, 60 },
        { 5, 2, 12, 6, 3, 57 },  // a ghost that also rolls
        { 11, 1, 15, 0, 3, 60 },
        { 0, 2, 2, 0, 1, 60 },  // the same slot without a special case
    };

    for (const auto& c : cases)
    {
        Sequence s;
        fillBars (s, c.groove);
        const auto& step = s.step (c.lane, c.slot);
        EXPECT_EQ (step.ms, c.ms) << "groove " << c.groove << " lane " << c.lane << " slot " << c.slot;
        EXPECT_EQ (step.repeat, c.repeat) << "groove " << c.groove;
        EXPECT_EQ (step.pitch, c.pitch) << "groove " << c.groove;
    }
}

TEST (Grooves, FillBarsClampsTheGrooveNumber)
{
    Sequence clamped, last;
    fillBars (clamped, 40);
    fillBars (last, 12);
    for (int lane = 0; lane < 6; ++lane)
        for (int p = 0; p < 16; ++p)
            EXPECT_EQ (clamped.step (lane, p), last.step (lane, p));

    Sequence low, first;
    fillBars (low, -4);
    fillBars (first, 0);
    EXPECT_EQ (low.step (0, 0), first.step (0, 0));
}
