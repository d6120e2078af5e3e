#include "PlaybackRig.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
    /** A rig following a fake host that starts at `quarters` and moves on at its tempo. */
    struct HostRig : Rig
    {
        FakePlayHead head;
        double startQuarters = 0.0;

        explicit HostRig (double quarters, std::optional<double> bpm = 120.0, bool hostPlaying = true)
            : startQuarters (quarters)
        {
            head.beatsPerMinute = bpm;
            head.isPlaying = hostPlaying;
            edit ([] (Sequence& s)
            {
                s.host = true;
                for (int k = 0; k < 16; ++k)
                    s.writeStep (0, k).on = true;
            });
            processor->setPlayHead (&head);
            beforeBlock = [this] (int done)
            {
                const auto tempo = head.beatsPerMinute.value_or (120.0);
                head.quarterNotes = startQuarters + (head.isPlaying ? done / (48000.0 * 60.0 / tempo) : 0.0);
            };
        }

        ~HostRig() { processor->setPlayHead (nullptr); }
    };
}

TEST (HostClock, FollowsTheHostsPositionTempoAndPlayState)
{
    struct Case { const char* name; double quarters; std::optional<double> bpm; bool hostPlaying; std::vector<int> onsets; float tempo; };
    const std::vector<Case> cases {
        { "from quarter 1 at 120", 1.0, 120.0, true, { 0, 6000, 12000 }, 120.0f },
        { "halfway into a step", 1.125, 120.0, true, { 3000, 9000 }, 120.0f },
        { "at 60", 1.0, 60.0, true, { 0, 12000 }, 60.0f },
        { "no tempo: the internal one", 1.0, std::nullopt, true, { 0, 6000, 12000 }, 120.0f },
        { "stopped host", 1.0, 120.0, false, {}, 120.0f },
        { "pre-roll", -0.5, 120.0, true, { 12000 }, 120.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HostRig rig (c.quarters, c.bpm, c.hostPlaying);
        rig.render (15000, 500);
        EXPECT_EQ (rig.onsets(), c.onsets);
        EXPECT_TRUE (rig.processor->hostSynced.load());
        EXPECT_EQ (rig.processor->tempo.load(), c.tempo);
        if (! c.hostPlaying)
        {
            EXPECT_EQ (rig.processor->playhead.load(), -1.0f);
        }
    }
}

TEST (HostClock, TempoIsClampedAndNonsenseIgnored)
{
    struct Case { double bpm; float expected; };
    for (const auto& c : { Case { 1000.0, 600.0f }, Case { 2.0, 10.0f }, Case { std::nan (""), 120.0f },
                           Case { std::numeric_limits<double>::infinity(), 120.0f } })
    {
        HostRig rig (0.0, c.bpm);
        rig.beforeBlock = nullptr;
        rig.head.quarterNotes = 0.0;
        rig.render (256, 256);
        EXPECT_EQ (rig.processor->tempo.load(), c.expected) << c.bpm;
    }

    HostRig rig (0.0);
    rig.beforeBlock = nullptr;
    rig.head.quarterNotes = std::nan ("");
    rig.render (256, 256);
    EXPECT_FALSE (rig.processor->hostSynced.load());
}

TEST (HostClock, LosingTheHostPositionRewindsTheInternalClock)
{
    HostRig rig (2.0);
    rig.processor->startTransport();
    rig.render (3000, 500);
    ASSERT_TRUE (rig.processor->hostSynced.load());
    ASSERT_NEAR (rig.processor->playhead.load(), 8.0f + 2500.0f / 6000.0f, 1e-3);

    rig.beforeBlock = [&] (int) { rig.head.quarterNotes.reset(); };
    rig.render (6500, 500);
    EXPECT_FALSE (rig.processor->hostSynced.load());
    EXPECT_EQ (rig.onsets (3000), (std::vector<int> { 3000, 9000 })); // step 0 right away, then step 1
}

TEST (HostClock, SequencesThatIgnoreTheHostRunOnTheInternalClock)
{
    HostRig rig (5.0);
    rig.edit ([] (Sequence& s) { s.host = false; });
    rig.render (7000, 500);
    EXPECT_TRUE (rig.onsets().empty()); // internal transport stopped
    EXPECT_FALSE (rig.processor->hostSynced.load());

    rig.processor->startTransport();
    rig.render (7000, 500);
    EXPECT_EQ (rig.onsets (7000), (std::vector<int> { 7000, 13000 }));
}

TEST (InternalClock, PauseKeepsThePositionAndStopRewinds)
{
    Rig rig;
    rig.edit ([] (Sequence& s)
    {
        for (int k = 0; k < 16; ++k)
            s.writeStep (0, k).on = true;
    });
    auto& p = *rig.processor;

    p.startTransport();
    rig.render (15000, 500);
    EXPECT_NEAR (p.playhead.load(), 14500.0f / 6000.0f, 1e-4);
    EXPECT_EQ (p.currentStep.load(), 2);

    p.pauseTransport();
    rig.render (6000, 500);
    EXPECT_NEAR (p.playhead.load(), 2.5f, 1e-4); // paused: shows where it stands
    EXPECT_EQ (p.currentStep.load(), -1);

    p.startTransport();
    rig.render (6000, 500);
    EXPECT_EQ (rig.onsets (15000), (std::vector<int> { 21000 + 3000 })); // step 3 half a step after resuming

    p.stopTransport();
    rig.render (1000, 500);
    EXPECT_EQ (p.playhead.load(), -1.0f);

    p.startTransport();
    rig.render (1000, 500);
    EXPECT_EQ (rig.onsets (28000), (std::vector<int> { 28000 })); // from step 0 again
}

TEST (InternalClock, PlayheadWrapsInsideTheLoopRange)
{
    Rig rig;
    rig.edit ([] (Sequence& s)
    {
        s.setLength (32);
        s.loopBlock = true;
        s.rangeStart = 20;
        s.rangeEnd = 24;
    });
    rig.processor->startTransport();
    rig.render (6 * 6000, 6000);
    // The last block started at step 5 of the run: 20 + (5 mod 4).
    EXPECT_FLOAT_EQ (rig.processor->playhead.load(), 21.0f);
    EXPECT_EQ (rig.processor->currentStep.load(), 5);
}

TEST (HostClock, ADawLoopPlaysAnEarlyFirstStepOncePerPass)
{
    // Step 0 is 10 ms early and step 8 on time; the host loops one bar of the 16-step pattern.
    // Like the internal loop, step 0 sounds at the start of the first pass (it cannot sound
    // before the host starts) and 10 ms before every later pass, never again after the jump back.
    constexpr double rate = 44100.0;
    constexpr int bar = 88200, early = 441;
    struct Case { const char* name; std::int64_t loopStart; int block; bool told = false; };
    const std::vector<Case> cases {
        { "loop from 0, blocks end at the loop end", 0, 441 },
        { "loop from 0, the loop end inside a block", 0, 512 },
        { "loop over bar 2", bar, 512 },
        { "loop over bar 2 in odd blocks", bar, 333 },
        { "loop from 0 told, blocks end at the loop end", 0, 441, true },
        { "loop from 0 told, the loop end inside a block", 0, 512, true },
        { "loop over bar 2 told, in odd blocks", bar, 333, true },
        { "loop over bar 2 told, in tiny blocks", bar, 7, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakePlayHead head;
        head.beatsPerMinute = 120.0;
        Rig rig (rate, 4096);
        rig.edit ([] (Sequence& s)
        {
            s.writeStep (0, 0).on = true;
            s.writeStep (0, 0).ms = -10;
            s.writeStep (0, 8).on = true;
        });
        if (c.told)
            head.loop = juce::AudioPlayHead::LoopPoints { (double) c.loopStart / 22050.0, (double) (c.loopStart + bar) / 22050.0 };
        rig.followHost (head, c.loopStart, bar);
        rig.render (3 * bar, c.block);

        EXPECT_EQ (rig.onsets(), (std::vector<int> { 0, bar / 2, bar - early, bar + bar / 2,
                                                     2 * bar - early, 2 * bar + bar / 2, 3 * bar - early }));
    }
}

TEST (HostClock, ADawLoopLetsTheLastStepFinishAfterTheJumpBack)
{
    // The last step's third ratchet hit, 45 ms late, falls just past the end of the host's loop.
    // As in the internal loop it sounds at the start of the next pass, where it falls.
    constexpr double rate = 44100.0, samplesPerStep = rate * 15.0 / 120.0;
    constexpr int bar = 88200;

    struct Case { int block; bool told; };
    for (const auto [block, told] : { Case { 441, false }, Case { 512, false }, Case { 441, true }, Case { 512, true } })
    {
        SCOPED_TRACE (juce::String (block) + (told ? ", loop told" : ""));
        FakePlayHead head;
        head.beatsPerMinute = 120.0;
        if (told)
            head.loop = juce::AudioPlayHead::LoopPoints { 0.0, 4.0 };
        Rig rig (rate, 4096);
        rig.edit ([] (Sequence& s)
        {
            auto& step = s.writeStep (0, 15);
            step.on = true;
            step.repeat = 3;
            step.ms = 45;
        });
        rig.followHost (head, 0, bar);
        rig.render (3 * bar + 1000, block);

        std::vector<int> expected;
        for (int pass = 0; pass < 3; ++pass)
            for (int m = 0; m < 3; ++m)
                expected.push_back (pass * bar + (int) std::floor ((15.0 + m / 3.0 + 45.0 * 120.0 / 15000.0) * samplesPerStep + 0.5));
        EXPECT_EQ (rig.onsets(), expected);
    }
}

namespace
{
    struct TickLoop
    {
        const char* name;
        double rate;
        double from, to;       // the host's loop, in seconds at 120 bpm
        std::vector<int> cycles; // the host's cycle sizes, in turn
        bool splits;           // the host cuts a cycle at the loop end (else the jump shows in the next cycle)
        bool tells;            // the host says that it loops, and where
    };

    /** Plays `passes` passes of a host's loop at 120 bpm whose positions are rounded to 1/1920
        quarter note, as a host that counts musical ticks gives them. */
    void playTickLoop (Rig& rig, FakePlayHead& head, const TickLoop& c, int passes)
    {
        const auto samplesPerQuarter = c.rate * 0.5;
        const auto loopStart = (std::int64_t) std::llround (c.from * c.rate);
        const auto length = (std::int64_t) std::llround (c.to * c.rate) - loopStart;
        const auto total = passes * length;

        head.beatsPerMinute = 120.0;
        if (c.tells)
            head.loop = juce::AudioPlayHead::LoopPoints { c.from * 2.0, c.to * 2.0 };
        rig.edit ([] (Sequence& s) { s.host = true; });
        rig.processor->setPlayHead (&head);
        rig.beforeBlock = nullptr;

        std::int64_t done = 0;
        for (size_t b = 0; done < total; ++b)
        {
            auto cycle = std::min<std::int64_t> (c.cycles[b % c.cycles.size()], total - done);
            while (cycle > 0)
            {
                const auto inLoop = done % length;
                const auto n = c.splits ? std::min (cycle, length - inLoop) : cycle;
                head.quarterNotes = std::round ((double) (loopStart + inLoop) / samplesPerQuarter * 1920.0) / 1920.0;
                rig.render ((int) n, (int) n);
                done += n;
                cycle -= n;
            }
        }
        rig.processor->setPlayHead (nullptr);
    }
}

TEST (HostClock, ALoopWithRoundedHostPositionsPlaysEveryStepOncePerPass)
{
    // Every step on, looped by a host whose positions are off by up to half a tick (6.25 samples
    // at 48 kHz): the step at the loop end used to sound just before the jump back, on top of
    // the loop's first step after it.
    std::vector<int> changing;
    juce::Random random (25);
    for (int i = 0; i < 61; ++i)
        changing.push_back (i % 3 == 0 ? 1 + random.nextInt (16) : 1 + random.nextInt (4096));

    const std::vector<TickLoop> cases {
        { "0-1.5 s, 48 kHz, 1024", 48000.0, 0.0, 1.5, { 1024 }, true, true },
        { "0-2 s, 48 kHz, 1024, loop not told", 48000.0, 0.0, 2.0, { 1024 }, true, false },
        { "0-2 s, 48 kHz, 256", 48000.0, 0.0, 2.0, { 256 }, true, true },
        { "0-3 s, 48 kHz, 1024", 48000.0, 0.0, 3.0, { 1024 }, true, true },
        { "0.3-1.9 s, 48 kHz, 1024", 48000.0, 0.3, 1.9, { 1024 }, true, true },
        { "0-1.5 s, 44.1 kHz, 1024, loop not told", 44100.0, 0.0, 1.5, { 1024 }, true, false },
        { "0-2 s, 44.1 kHz, changing", 44100.0, 0.0, 2.0, changing, true, true },
        { "0-3 s, 44.1 kHz, 4096, unsplit", 44100.0, 0.0, 3.0, { 4096 }, false, true },
        { "0-2 s, 48 kHz, 333, unsplit, loop not told", 48000.0, 0.0, 2.0, { 333 }, false, false },
        { "0.3-1.9 s, 44.1 kHz, changing, unsplit", 44100.0, 0.3, 1.9, changing, false, true },
        { "0-0.5 s, 48 kHz, 1", 48000.0, 0.0, 0.5, { 1 }, true, true },
    };

    constexpr int passes = 4;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakePlayHead head;
        Rig rig (c.rate, 4096);
        rig.edit ([] (Sequence& s)
        {
            for (int k = 0; k < 16; ++k)
                s.writeStep (0, k).on = true;
        });
        playTickLoop (rig, head, c, passes);

        const auto samplesPerStep = c.rate / 8.0;
        const auto loopStart = (std::int64_t) std::llround (c.from * c.rate);
        const auto length = (int) (std::llround (c.to * c.rate) - loopStart);
        std::vector<int> expected;
        for (int pass = 0; pass < passes; ++pass)
            for (auto k = (int) std::ceil (c.from * 8.0); k < c.to * 8.0; ++k)
                expected.push_back (pass * length + (int) (std::floor (k * samplesPerStep + 0.5) - (double) loopStart));
        const auto onsets = rig.onsets();
        if (! c.splits && ! c.tells)
        {
            // The jump shows only in a rounded position, so the new pass's line may sit a
            // fraction of a tick off: every step once, near its place.
            // (The next pass's first step, when the line sits early, ends the render.)
            const auto slack = 0.5 * c.rate / 1920.0;
            auto heard = onsets;
            heard.erase (std::remove_if (heard.begin(), heard.end(), [&] (int at) { return at >= passes * length - slack; }), heard.end());
            ASSERT_EQ (heard.size(), expected.size());
            for (size_t i = 0; i < heard.size(); ++i)
                EXPECT_NEAR (heard[i], expected[i], slack) << i;
            continue;
        }
        EXPECT_EQ (onsets, expected);

        float worst = 0.0f;
        for (int pass = 1; pass < passes; ++pass)
            for (int i = 0; i < length; ++i)
                worst = std::max ({ worst, std::abs (rig.left[(size_t) (pass * length + i)] - rig.left[(size_t) i]),
                                    std::abs (rig.right[(size_t) (pass * length + i)] - rig.right[(size_t) i]) });
        EXPECT_LE (worst, 1e-6f);
    }
}
