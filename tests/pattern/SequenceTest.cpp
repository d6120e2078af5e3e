/*
 * Exercises the in-memory pattern: steps kept in shared pages of 16, and the limits on length,
 * cycle and title. Reads through step() yield a blank step where no page exists, while writes
 * through writeStep() or the non-const page index make the page exclusive to its sequence and give
 * it a new stamp. Stamps come from one process-wide counter, so the tests compare them with
 * earlier values instead of fixed numbers.
 */
#include "pattern/Pattern.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace kelvo;

TEST (Sequence, FreshSequenceReadsDefaultStepsWithoutAllocating)
{
    const Sequence s;
    EXPECT_EQ (s.tracks, 6);
    EXPECT_EQ (s.length(), 16);
    EXPECT_TRUE (s.host);
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ (s.lanes[(size_t) t], t);

    // Track 255 and position 1023 lie far outside the default 6 tracks and 16 steps, yet reading
    // there must still yield the blank step.
    for (int t : { 0, 5, 255 })
        for (int p : { 0, 15, 1023 })
        {
            const auto& step = s.step (t, p);
            EXPECT_EQ (step, Step {});
            EXPECT_FALSE (step.on);
            EXPECT_EQ (step.vel, 100);
            EXPECT_EQ (step.chance, 100);
            EXPECT_EQ (step.ms, 0);
            EXPECT_EQ (step.repeat, 1);
            EXPECT_EQ (step.pitch, 60);
            EXPECT_EQ (step.len, 4);
        }

    for (size_t i = 0; i < limits::pages; ++i)
    {
        EXPECT_EQ (s.pages.slots[i], nullptr) << "reading must not allocate";
        EXPECT_EQ (s.pages.stamps[i], 0u);
    }
}

TEST (Sequence, WritingACopyLeavesTheOriginalAndStampsFreshly)
{
    Sequence a;
    a.writeStep (2, 3).on = true;
    const auto stampA = a.pages.stamps[0];
    const auto* pageA = a.pages.slots[0].get();

    Sequence b = a;
    EXPECT_EQ (b.pages.slots[0].get(), pageA) << "copies share pages";

    const auto before = PatternPages::nextGeneration.load();
    b.writeStep (2, 4).vel = 7;

    EXPECT_NE (b.pages.slots[0].get(), pageA);
    EXPECT_GT (b.pages.stamps[0], before);
    EXPECT_EQ (a.pages.stamps[0], stampA);
    EXPECT_EQ (a.step (2, 4).vel, 100);
    EXPECT_EQ (b.step (2, 4).vel, 7);
    EXPECT_TRUE (b.step (2, 3).on) << "the copy keeps the shared content";

    // An exclusively owned page is written in place but still gets a new stamp.
    const auto* owned = b.pages.slots[0].get();
    const auto stampB = b.pages.stamps[0];
    b.writeStep (0, 0).on = true;
    EXPECT_EQ (b.pages.slots[0].get(), owned);
    EXPECT_GT (b.pages.stamps[0], stampB);
}

TEST (Sequence, PageAliasingTheEmptyPageIsCopiedBeforeWriting)
{
    Sequence s;
    // The aliasing constructor with an empty owner gives a non-null pointer that owns nothing and
    // has a use count of 0. A write that only looked for other owners would change the static
    // blank page, and with it every unallocated page.
    s.pages.slots[3] = std::shared_ptr<Page> (std::shared_ptr<Page>(), const_cast<Page*> (&PatternPages::empty));
    s.pages[3][1][2].on = true;
    EXPECT_NE (s.pages.slots[3].get(), &PatternPages::empty);
    EXPECT_FALSE (PatternPages::empty[1][2].on);
    EXPECT_TRUE (s.step (1, 3 * 16 + 2).on);
}

TEST (Sequence, LengthRule)
{
    struct Case { int steps, count, lastBarSteps, length; };
    // 17 steps are one full bar plus one step, so count is 2 and lastBarSteps is 1. 5000 is
    // limited to 64 bars of 16, which is 1024, and zero or negative lengths become 1.
    for (const auto c : { Case { 0, 1, 1, 1 }, Case { 1, 1, 1, 1 }, Case { 16, 1, 16, 16 }, Case { 17, 2, 1, 17 },
                          Case { 20, 2, 4, 20 }, Case { 1024, 64, 16, 1024 }, Case { 5000, 64, 16, 1024 },
                          Case { -3, 1, 1, 1 } })
    {
        Sequence s;
        s.setLength (c.steps);
        EXPECT_EQ (s.count, c.count) << c.steps;
        EXPECT_EQ (s.lastBarSteps, c.lastBarSteps) << c.steps;
        EXPECT_EQ (s.length(), c.length) << c.steps;
    }
}

TEST (Sequence, ShorteningKeepsHiddenStepsAndPullsBarAndRangeIn)
{
    Sequence s;
    s.setLength (64);
    s.bar = 3;
    s.rangeStart = 40;
    s.rangeEnd = 60;
    s.writeStep (0, 40).on = true;
    s.writeStep (1, 63).on = true;

    // 20 steps make two bars, so bar 3 falls back to index 1, and both range ends stop at 20. The
    // steps at 40 and 63 only become hidden.
    s.setLength (20);
    EXPECT_EQ (s.bar, 1);
    EXPECT_EQ (s.rangeStart, 20);
    EXPECT_EQ (s.rangeEnd, 20);

    s.setLength (64);
    EXPECT_TRUE (s.step (0, 40).on);
    EXPECT_TRUE (s.step (1, 63).on);
}

TEST (Sequence, CycleFoldsPositions)
{
    Sequence s;
    s.setLength (64);
    s.cycle[2] = 5;
    s.writeStep (2, 10).vel = 33; // written at position 0
    // With a cycle of 5 these positions all fold to 0, as 60 % 5 = 0, while position 11 folds to 1
    // and stays blank.
    for (int p : { 0, 5, 10, 15, 60 })
        EXPECT_EQ (s.step (2, p).vel, 33) << p;
    EXPECT_EQ (s.pages.read (0)[2][0].vel, 33);
    EXPECT_EQ (s.step (2, 11).vel, 100);
    EXPECT_EQ (s.step (1, 10).vel, 100) << "other tracks are not folded";
}

TEST (Sequence, ZeroTracksAndTitles)
{
    Sequence s;
    s.tracks = 0;
    EXPECT_EQ (s.length(), 16);

    s.setTitle ("Empty pattern");
    EXPECT_EQ (s.getTitle(), "Empty pattern");

    // 200 two-byte characters: the title stops at a character boundary below 256 bytes.
    juce::String longTitle;
    for (int i = 0; i < 200; ++i)
        longTitle << juce::String::charToString ((juce::juce_wchar) 0x00E9);
    s.setTitle (longTitle);
    // 127 characters take 254 bytes; one more would need 256 and leave no room for the terminator.
    EXPECT_EQ (s.getTitle().length(), 127);
    EXPECT_EQ (std::strlen (s.title.data()), 254u);
}

TEST (Sequence, StampsAreUniqueAcrossThreads)
{
    constexpr int perThread = 2000;
    std::vector<std::vector<std::uint64_t>> seen (4);
    std::vector<std::thread> threads;
    for (auto& out : seen)
        threads.emplace_back ([&out]
        {
            Sequence s;
            for (int i = 0; i < perThread; ++i)
            {
                // Merely indexing a non-const page counts as a write and draws a stamp, so each
                // round takes one from the shared counter even when the page is already owned.
                s.pages[i % limits::pages];
                out.push_back (s.pages.stamps[(size_t) (i % limits::pages)]);
            }
        });
    for (auto& t : threads)
        t.join();

    // The set drops duplicates, so its size reaches 8000 only if no two threads ever drew the same
    // stamp.
    std::set<std::uint64_t> all;
    for (const auto& out : seen)
        all.insert (out.begin(), out.end());
    EXPECT_EQ (all.size(), (size_t) (4 * perThread));
}
