#include "PlaybackRig.h"

#include <gtest/gtest.h>

// The processor under the LV2 wrapper, whose play head reports the host's transport only in the
// blocks where the host sent a time:Position, and a quarter-note position only when that
// position held time:beat.

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
    using Info = juce::AudioPlayHead::PositionInfo;

    /** What the LV2 wrapper's play head shows: the host's report of this block, if any. */
    struct WrapperHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> report;
        juce::Optional<PositionInfo> getPosition() const override { return report; }
    };

    /** What Ardour and jalv send: frame, speed and, with a tempo, bar and meter; never the beat. */
    Info changed (std::int64_t frame, bool rolling, std::optional<double> bpm = 100.0)
    {
        Info info;
        info.setTimeInSamples (frame);
        info.setTimeInSeconds ((double) frame / 48000.0);
        info.setIsPlaying (rolling);
        if (bpm)
        {
            info.setBpm (*bpm);
            info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
            info.setBarCount ((std::int64_t) ((double) frame * *bpm / (60.0 * 48000.0) / 4.0));
        }
        return info;
    }

    struct MadeForLv2
    {
        MadeForLv2() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2); }
    };

    /** A rig whose processor runs under the LV2 wrapper, a click on every step of track 0 and the
        internal tempo at 120. `send` hands a report to the next block only, as the wrapper does. */
    struct Lv2Rig : MadeForLv2, Rig
    {
        WrapperHead head;
        std::optional<Info> next;

        Lv2Rig()
        {
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            edit ([] (Sequence& s)
            {
                s.host = true;
                for (int k = 0; k < 16; ++k)
                    s.writeStep (0, k).on = true;
            });
            processor->setPlayHead (&head);
            beforeBlock = [this] (int)
            {
                head.report = next ? juce::Optional<Info> (*next) : juce::nullopt;
                next.reset();
            };
        }

        ~Lv2Rig() { processor->setPlayHead (nullptr); }

        void send (const Info& report) { next = report; }
    };

    /** Onsets match when each is within a sample of its expected place (rounding is the clock's). */
    void expectOnsets (const std::vector<int>& actual, const std::vector<int>& expected)
    {
        ASSERT_EQ (actual.size(), expected.size()) << ::testing::PrintToString (actual);
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR (actual[i], expected[i], 1) << "onset " << i << " of " << ::testing::PrintToString (actual);
    }
}

TEST (Lv2Transport, KeepsTheHostsLastReportAndMovesItOn)
{
    // At 100 bpm a step is 7,200 samples; at the internal 120, 6,000.
    struct Case { const char* name; Info report; std::vector<int> onsets; };
    Info beatOnce;
    beatOnce.setPpqPosition (1.0);
    beatOnce.setBpm (100.0);
    beatOnce.setIsPlaying (true);

    const std::vector<Case> cases {
        { "from frame 0", changed (0, true), { 0, 7200, 14400, 21600, 28800 } },
        { "relocated halfway into step 8", changed (61200, true), { 3600, 10800, 18000, 25200 } },
        { "no tempo: the internal one", changed (0, true, std::nullopt), { 0, 6000, 12000, 18000, 24000 } },
        { "the beat given once", beatOnce, { 0, 7200, 14400, 21600, 28800 } },
        { "stopped", changed (0, false), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Lv2Rig rig;
        rig.send (c.report);
        rig.render (30000, 500);
        expectOnsets (rig.onsets(), c.onsets);
        EXPECT_TRUE (rig.processor->hostSynced.load());
    }
}

TEST (Lv2Transport, FollowsStopRestartTempoChangesAndRelocations)
{
    Lv2Rig rig;
    rig.send (changed (0, true));
    rig.render (20000, 500);
    expectOnsets (rig.onsets(), { 0, 7200, 14400 });

    rig.send (changed (20000, false)); // stop: the host stays at frame 20000
    rig.render (10000, 500);
    EXPECT_TRUE (rig.onsets (20000).empty());

    rig.send (changed (20000, true)); // rolls on from there: step 3 at frame 21600
    rig.render (10000, 500);
    expectOnsets (rig.onsets (30000), { 31600, 38800 });

    // At frame 30000 (step 4 + 1/6) the tempo goes to 150 (4,800 a step): step 5 is 4,000 away.
    // Taken for a relocation, the frame would place it at step 6.25.
    rig.send (changed (30000, true, 150.0));
    rig.render (10000, 500);
    expectOnsets (rig.onsets (40000), { 44000, 48800 });

    rig.send (changed (0, true, 150.0)); // a loop back to the start
    rig.render (5000, 500);
    expectOnsets (rig.onsets (50000), { 50000, 54800 });
}

TEST (Lv2Transport, ATempoChangeInsideABlockCarriesThePositionOn)
{
    // Ardour reports a tempo change at its place inside the block; the wrapper hands it over at
    // the block start. At frame 21600 (step 3 at 100 bpm) the tempo goes to 120.
    Lv2Rig rig;
    rig.send (changed (0, true));
    rig.render (21400, 535);
    rig.send (changed (21600, true, 120.0));
    rig.render (20000, 535);
    expectOnsets (rig.onsets(), { 0, 7200, 14400, 21600, 27600, 33600, 39600 });
}

TEST (Lv2Transport, ANewTempoForTheWholeSessionPlacesThePositionAnew)
{
    // The host stays at its frame and reports a new tempo (150: 4,800 samples a step) whose bar is
    // the frame's at that tempo, or, stopped, no telling bar: the frame places the position.
    struct Case { const char* name; std::int64_t frame; bool rolling; int firstOnset; };
    for (const auto& c : { Case { "stopped", 20000, false, 4000 },       // step 4 + 1/6 at 150 (not 2 + 7/9)
                           Case { "rolling, bar 2", 200000, true, 1600 } }) // step 41 + 2/3 (not 27 + 7/9)
    {
        SCOPED_TRACE (c.name);
        Lv2Rig rig;
        rig.send (changed (c.frame, false));
        rig.render (1000, 500);
        rig.send (changed (c.frame, c.rolling, 150.0));
        rig.render (1000, 500);
        if (! c.rolling)
            rig.send (changed (c.frame, true, 150.0));
        rig.render (6000, 500);
        EXPECT_NEAR (rig.onsets().at (0), (c.rolling ? 1000 : 2000) + c.firstOnset, 1);
    }
}

TEST (Lv2Transport, TheTransportMovesOnWhileBypassed)
{
    Lv2Rig rig;
    rig.send (changed (0, true));
    rig.render (10000, 500);

    juce::AudioBuffer<float> buffer (2, 500);
    juce::MidiBuffer midi;
    for (int done = 0; done < 10000; done += 500)
        rig.processor->processBlockBypassed (buffer, midi);
    rig.left.resize (20000, 0.0f);
    rig.right.resize (20000, 0.0f);

    rig.render (20000, 500);
    expectOnsets (rig.onsets (20000), { 21600, 28800, 36000 });
}

TEST (Lv2Transport, OtherWrappersReadTheHostDirectly)
{
    // A VST3 host reports on every block; without a report the clock is the internal one.
    Rig rig;
    WrapperHead head;
    rig.edit ([] (Sequence& s)
    {
        s.host = true;
        s.writeStep (0, 0).on = true;
    });
    rig.processor->setPlayHead (&head);
    head.report = changed (0, true);
    rig.render (1000, 500);
    EXPECT_FALSE (rig.processor->hostSynced.load()); // no beat: not a position this clock reads
    rig.processor->setPlayHead (nullptr);
}
