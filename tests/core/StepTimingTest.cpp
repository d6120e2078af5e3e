#include "PlaybackRig.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
    Step on (int repeat = 1, int ms = 0, int chance = 100, int len = 4)
    {
        Step s;
        s.on = true;
        s.repeat = (std::uint8_t) repeat;
        s.ms = (std::int8_t) ms;
        s.chance = (std::uint8_t) chance;
        s.len = (std::uint8_t) len;
        return s;
    }

    struct TimingCase
    {
        const char* name;
        int step;
        int swing;
        Step content;
        std::vector<int> at48k, at44k; // onsets in samples at 120 bpm
    };
    /** Renders `total` samples in blocks whose sizes cycle through `sizes`. */
    void renderInBlocks (Rig& rig, int total, const std::vector<int>& sizes)
    {
        for (size_t i = 0; (int) rig.left.size() < total; ++i)
        {
            const auto size = sizes[i % sizes.size()];
            rig.render (std::min (size, total - (int) rig.left.size()), size);
        }
    }

    /** Every onset is one hit: a hit started twice, a sample apart, shows as a louder click. */
    void expectSingleHits (const Rig& rig)
    {
        const auto onsets = rig.onsets();
        ASSERT_FALSE (onsets.empty());
        const auto single = rig.peak (onsets.front(), 200);
        for (const auto at : onsets)
            EXPECT_NEAR (rig.peak (at, 200), single, 1e-4f) << "at " << at;
    }
}

// At 120 bpm a step is 6,000 samples at 48 kHz and 5,512.5 at 44.1 kHz (a hit on a half sample
// plays on the later one); swing 50 moves odd steps by a quarter step, 10 ms is 480 or 441 samples.
TEST (StepTiming, OnsetsAreSampleAccurateForEveryBlockSize)
{
    const std::vector<TimingCase> cases {
        { "first step", 0, 0, on(), { 0 }, { 0 } },
        { "second step", 1, 0, on(), { 6000 }, { 5513 } },
        { "swung odd step", 1, 50, on(), { 7500 }, { 6891 } },
        { "swung even step", 2, 50, on(), { 12000 }, { 11025 } },
        { "swing and late shift", 1, 50, on (1, 10), { 7980 }, { 7332 } },
        { "early shift", 2, 0, on (1, -10), { 11520 }, { 10584 } },
        { "early shift on step 0 clamps", 0, 0, on (1, -10), { 0 }, { 0 } },
        { "ratchet thirds", 1, 0, on (3), { 6000, 8000, 10000 }, { 5513, 7350, 9188 } },
        { "ratchet on a swung even step", 0, 50, on (2), { 0, 3750 }, { 0, 3445 } },
        { "ratchet on a swung odd step", 1, 50, on (2), { 7500, 9750 }, { 6891, 8958 } },
        { "full swing", 1, 100, on(), { 9000 }, { 8269 } },
    };

    struct Rate { double rate; std::vector<std::vector<int>> blockings; };
    const std::vector<Rate> rates {
        { 48000.0, { { 1 }, { 64 }, { 333 }, { 4096 } } },
        { 44100.0, { { 37 }, { 4095 }, { 7, 1, 300, 4096, 2, 61 } } },
    };

    for (const auto& r : rates)
    {
        for (const auto& c : cases)
        {
            for (const auto& blocks : r.blockings)
            {
                SCOPED_TRACE (juce::String (c.name) + ", " + juce::String (r.rate) + " Hz, blocks "
                              + juce::String (blocks.front()) + (blocks.size() > 1 ? " and others" : ""));
                Rig rig (r.rate, 4096);
                rig.edit ([&] (Sequence& s)
                {
                    s.swing = c.swing;
                    s.writeStep (0, c.step) = c.content;
                });
                rig.processor->startTransport();
                renderInBlocks (rig, (int) (3 * r.rate / 8.0), blocks); // three steps
                EXPECT_EQ (rig.onsets(), r.rate == 48000.0 ? c.at48k : c.at44k);
            }
        }
    }
}

TEST (StepTiming, ChanceIsDeterministicPerTrackAndAbsoluteStep)
{
    for (const int chance : { 0, 50, 100 })
    {
        SCOPED_TRACE (chance);
        std::vector<float> first;

        for (int run = 0; run < 2; ++run)
        {
            Rig rig;
            rig.edit ([&] (Sequence& s)
            {
                for (int k = 0; k < 16; ++k)
                    s.writeStep (0, k) = on (1, 0, chance);
            });
            rig.processor->startTransport();
            rig.render (48 * 6000, 2048); // three passes of the pattern

            std::vector<int> expected;
            for (int k = 0; k < 48; ++k)
                if (chanceRoll (0, k) < chance)
                    expected.push_back (k * 6000);
            EXPECT_EQ (rig.onsets(), expected);

            if (run == 0)
                first = rig.left;
            else
                EXPECT_EQ (rig.left, first);
        }
    }

    // The draw itself, against values worked out by hand from its definition (the export makes
    // the same draw; its tests rely on this one).
    struct Draw { int track; std::int64_t step; int roll; };
    for (const auto& d : { Draw { 0, 0, 94 }, Draw { 0, 1, 96 }, Draw { 0, 15, 88 }, Draw { 1, 0, 10 },
                           Draw { 3, 1039, 67 }, Draw { 255, 2063, 53 }, Draw { 17, (1ll << 32) + 5, 31 },
                           Draw { 5, (1ll << 40) + 123, 13 } })
        EXPECT_EQ (chanceRoll (d.track, d.step), d.roll) << d.track << ", " << d.step;

    // Fresh rolls every pass, and an even spread for 50 percent.
    int fired = 0;
    for (int k = 0; k < 10000; ++k)
        fired += chanceRoll (3, k) < 50 ? 1 : 0;
    EXPECT_NEAR (fired, 5000, 200);
    EXPECT_NE (chanceRoll (0, 5), chanceRoll (1, 5));
}

TEST (StepTiming, CycleRepeatsTheFirstStepsOfATrack)
{
    Rig rig;
    rig.edit ([] (Sequence& s)
    {
        s.writeStep (0, 0) = on();
        s.writeStep (0, 2) = on();
        s.writeStep (0, 7) = on(); // beyond the cycle: never heard
        s.cycle[0] = 3;
    });
    rig.processor->startTransport();
    rig.render (20 * 6000, 512);

    std::vector<int> expected;
    for (int k = 0; k < 20; ++k)
        if ((k % 16) % 3 != 1)
            expected.push_back (k * 6000);
    EXPECT_EQ (rig.onsets(), expected);
}

TEST (StepTiming, LoopRangesWrapThePlayPosition)
{
    // A 32-step pattern with steps 3 and 20 on, played for 40 steps.
    struct Case { const char* name; bool loopBlock; int rangeStart, rangeEnd, bar; std::vector<int> steps; };
    const std::vector<Case> cases {
        { "whole pattern", false, 0, 0, 0, { 3, 20, 35 } },
        { "range 2 to 6", true, 2, 6, 0, { 1, 5, 9, 13, 17, 21, 25, 29, 33, 37 } },
        { "editing block 0", true, 0, 0, 0, { 3, 19, 35 } },
        { "editing block 1", true, 0, 0, 1, { 4, 20, 36 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.edit ([&] (Sequence& s)
        {
            s.setLength (32);
            s.loopBlock = c.loopBlock;
            s.rangeStart = c.rangeStart;
            s.rangeEnd = c.rangeEnd;
            s.bar = c.bar;
            s.writeStep (0, 3) = on();
            s.writeStep (0, 20) = on();
        });
        rig.processor->startTransport();
        rig.render (40 * 6000, 1024);

        std::vector<int> expected;
        for (auto k : c.steps)
            expected.push_back (k * 6000);
        EXPECT_EQ (rig.onsets(), expected);
    }
}

TEST (StepTiming, ALengthOneNoteReleasesAfterOneStep)
{
    Rig rig;
    rig.processor->setParam ("decay1", 100.0f); // a 5 s envelope must not hold the note longer
    rig.edit ([] (Sequence& s)
    {
        s.lanes[0] = TestSounds::held;
        s.writeStep (0, 0) = on (1, 0, 100, 1);
    });
    rig.processor->startTransport();
    rig.render (6000 + 20 * 432, 512);

    const auto held = rig.left[5999];
    ASSERT_GT (held, 0.1f);
    const auto release = std::exp (-1.0 / (48000.0 * 0.009));
    EXPECT_NEAR (rig.left[6000 + 432] / held, std::pow (release, 433), 0.01);
    EXPECT_LT (rig.left[6000 + 10 * 432], held * 1e-4f);
    EXPECT_EQ (rig.left.back(), 0.0f); // the voice ended below the end level
    EXPECT_EQ (rig.processor->activeVoiceSlots(), 0);
}

TEST (StepTiming, StepsFireOncePerPassAcrossBlockEdges)
{
    // Ratchet 8 on every step at 124 bpm over awkward block sizes: every hit exactly once.
    for (const int block : { 1, 333, 4096 })
    {
        SCOPED_TRACE (block);
        Rig rig;
        rig.processor->setParam ("bpm", 124.0f);
        rig.edit ([] (Sequence& s)
        {
            s.setLength (4);
            for (int k = 0; k < 4; ++k)
                s.writeStep (0, k) = on (8);
        });
        rig.processor->startTransport();
        const auto samplesPerStep = 48000.0 * 15.0 / 124.0;
        rig.render ((int) (8 * samplesPerStep) - 200, block);
        EXPECT_EQ (rig.onsets().size(), 64u);
    }
}

TEST (StepTiming, HitsOnHalfSamplesLandOnOneSampleForEveryBlocking)
{
    // At 44.1 kHz and 120 bpm a step is 5,512.5 samples: every odd step falls on a half sample.
    // Each hit sounds once, at the same sample (halves round up) however the blocks are cut,
    // whether the internal clock or the host drives the pattern.
    constexpr double rate = 44100.0, samplesPerStep = rate * 15.0 / 120.0;
    const std::vector<std::vector<int>> blockings { { 32 }, { 37 }, { 64 }, { 441 },
                                                    { 1000, 13, 4096, 1, 2, 555, 64, 3000 } };

    for (const bool host : { false, true })
    {
        for (const auto& sizes : blockings)
        {
            SCOPED_TRACE ((host ? "host, blocks " : "internal, blocks ") + juce::String (sizes.front())
                          + (sizes.size() > 1 ? " and others" : ""));
            FakePlayHead head;
            head.beatsPerMinute = 120.0;
            Rig rig (rate, 4096);
            rig.edit ([] (Sequence& s)
            {
                for (int k = 0; k < 16; ++k)
                    s.writeStep (0, k) = on();
            });
            if (host)
                rig.followHost (head);
            else
                rig.processor->startTransport();

            renderInBlocks (rig, (int) (20 * samplesPerStep), sizes);

            std::vector<int> expected;
            for (int k = 0; k < 20; ++k)
                expected.push_back ((int) std::floor (k * samplesPerStep + 0.5));
            EXPECT_EQ (rig.onsets(), expected);
            expectSingleHits (rig);
        }
    }
}

TEST (StepTiming, HostStepsAtBlockEdgesPlayExactlyOnce)
{
    // A host counting samples at 44.1 kHz and 120 bpm: with 64-sample blocks step 2063 (on a
    // half sample, right at a block edge) used to be dropped, with 32-sample blocks steps 1039
    // and 1103 used to play twice.
    constexpr double rate = 44100.0, samplesPerStep = rate * 15.0 / 120.0;
    struct Case { int block; int step; };

    for (const auto& c : { Case { 64, 2063 }, Case { 32, 1039 }, Case { 32, 1103 } })
    {
        SCOPED_TRACE ("step " + juce::String (c.step) + ", blocks " + juce::String (c.block));
        FakePlayHead head;
        head.beatsPerMinute = 120.0;
        Rig rig (rate, 4096);
        rig.edit ([] (Sequence& s)
        {
            for (int k = 0; k < 16; ++k)
                s.writeStep (0, k) = on();
        });

        // The host starts a block-aligned stretch before the step before.
        const auto start = (std::int64_t) ((c.step - 1) * samplesPerStep) / c.block * c.block;
        rig.followHost (head, start);
        rig.render ((int) ((c.step + 1.5) * samplesPerStep - (double) start), c.block);

        std::vector<int> expected;
        for (int k = c.step - 1; k <= c.step + 1; ++k)
            expected.push_back ((int) (std::floor (k * samplesPerStep + 0.5) - (double) start));
        EXPECT_EQ (rig.onsets(), expected);
        expectSingleHits (rig);
    }
}
