/*
 * Plays pads and MIDI notes into a running pattern and reads back which steps they became. A hit
 * is queued, consumed by the next rendered block and merged into the pattern when a snapshot is
 * taken, so the tests hit, render and then call snapshot. A step lasts 6,000 samples and the
 * default 16-step loop 96,000, from which the expected positions follow. The final test works on
 * the recording queue directly, without a processor, to check which entries it accepts.
 */
#include "PlaybackRig.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
    /** Steps that are on, as (track, position) pairs. */
    std::vector<std::pair<int, int>> stepsOn (const Sequence& s)
    {
        // Positions run across pages of 16, so 17 is step 1 of page 1. Pairs come out by track and
        // then by position, and the expected lists must use the same order.
        std::vector<std::pair<int, int>> on;
        for (int t = 0; t < s.tracks; ++t)
            for (int k = 0; k < s.length(); ++k)
                if (s.pages.read (k / 16)[(size_t) t][(size_t) (k % 16)].on)
                    on.emplace_back (t, k);
        return on;
    }

    /** Plays pad `pad` once `at` samples into a recording run (blocks of 100 samples). */
    void padAt (Rig& rig, int at, int pad = 0, int velocity = 90)
    {
        // Arming is enough to get the pattern running here, as no test using this helper starts
        // the transport. The pad sounds at the start of the block after it is played, so `at`
        // should be a multiple of 100, and the last render lets the processor consume the hit.
        rig.processor->setRecording (true);
        rig.render (at, 100);
        rig.processor->playPad (pad, velocity);
        rig.render (100, 100);
    }
}

TEST (Pads, PadsOutsideTheSixteenAreIgnoredAndVelocityIsClamped)
{
    Rig rig;
    auto& p = *rig.processor;
    p.playPad (16, 100);
    p.playPad (-1, 100);
    rig.render (64);
    EXPECT_EQ (p.activeVoiceSlots(), 0);

    p.playPad (0, 0);
    p.playPad (3, 500);
    rig.render (64);
    ASSERT_EQ (p.activeVoiceSlots(), 2);
    // Velocity 0 is raised to 1 and 500 lowered to 127. The gain is (velocity / 127) to the power
    // 1.35 times the track level: about 0.00145 * 0.708 = 0.00102 for the first pad, while full
    // velocity leaves the -5 dB level of the fourth.
    EXPECT_NEAR (p.voiceAt (0).gain, std::pow (1.0 / 127.0, 1.35) * std::pow (10.0, -3.0 / 20.0), 1e-7);
    EXPECT_NEAR (p.voiceAt (1).gain, std::pow (10.0, -5.0 / 20.0), 1e-6);
    EXPECT_TRUE (p.voiceAt (0).pad);
    EXPECT_EQ (p.padActivity[0].load(), 1);
    EXPECT_EQ (p.padActivity[3].load(), 1);
}

TEST (Pads, AFullQueueDropsTheNewestHits)
{
    Rig rig;
    rig.edit ([] (Sequence& s) { s.tracks = 16; });
    // Nothing is rendered in between, so the queue fills up. The first 1,024 hits go to pad 0 and
    // the remaining 76 to pad 1, which makes it visible which ones were dropped; dropped hits do
    // not count as pad activity.
    for (int i = 0; i < 1100; ++i)
        rig.processor->playPad (i < 1024 ? 0 : 1, 100);
    rig.render (64);
    EXPECT_EQ (rig.processor->padActivity[0].load(), 1024);
    EXPECT_EQ (rig.processor->padActivity[1].load(), 0);
}

TEST (PadRecording, HitsLandOnTheNearestStepOnset)
{
    struct Case { const char* name; int swing; int at; int step; };
    // Swing delays odd steps by up to half a step: step 1 starts at 9,000 with swing 100 and at
    // 7,500 with 50. The border between two steps is midway between their real onsets, so 4,500 is
    // the tie at swing 100 and goes to the later step. At 95,900 the nearest onset is 96,000,
    // which wraps round to step 0.
    const std::vector<Case> cases {
        { "just after a step", 0, 2900, 0 },
        { "halfway: the later step", 0, 3000, 1 },
        { "just before a step", 0, 5900, 1 },
        { "late in the step before a swung one", 100, 4400, 0 },
        { "halfway to a swung odd step", 100, 4500, 1 },
        { "early for a swung odd step", 50, 6100, 1 },
        { "late after a swung odd step", 50, 7500 + 3600, 2 },
        { "just before the loop end: the first step", 0, 95900, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.edit ([&] (Sequence& s) { s.swing = c.swing; });
        padAt (rig, c.at, 0, 90);

        const auto recorded = rig.processor->snapshot();
        EXPECT_EQ (stepsOn (recorded), (std::vector<std::pair<int, int>> { { 0, c.step } }));
        const auto& step = recorded.step (0, c.step);
        // The velocity comes from the hit; the rest are the values a plain pad hit records, with
        // 60 as the unshifted pitch.
        EXPECT_EQ (step.vel, 90);
        EXPECT_EQ (step.pitch, 60);
        EXPECT_EQ (step.len, 4);
        EXPECT_EQ (step.chance, 100);
    }
}

TEST (PadRecording, PadsBeyondTheTracksAddTracksWithTheirSounds)
{
    Rig rig;
    rig.edit ([] (Sequence& s) { s.tracks = 4; });
    padAt (rig, 6000, 7);

    const auto recorded = rig.processor->snapshot();
    EXPECT_EQ (recorded.tracks, 8);
    // The tracks between the old end and the pad that was hit are filled in as well, each with the
    // sound of its own index.
    for (int t = 4; t < 8; ++t)
        EXPECT_EQ (recorded.lanes[(size_t) t], t);
    EXPECT_EQ (stepsOn (recorded), (std::vector<std::pair<int, int>> { { 7, 1 } }));
}

TEST (PadRecording, MidiNotesRecordAtTheirOwnSample)
{
    Rig rig;
    rig.processor->setRecording (true);
    juce::MidiBuffer midi;
    // Both notes share one block, yet 3,100 is past the midpoint at 3,000 and lands on step 1,
    // while 700 lands on step 0. The channel 10 note picks a track and records pitch 60; the
    // chromatic one keeps its note as the pitch.
    midi.addEvent (juce::MidiMessage::noteOn (10, 42, (juce::uint8) 77), 3100); // track 3
    midi.addEvent (juce::MidiMessage::noteOn (11, 67, (juce::uint8) 50), 700);  // track 1, chromatic
    rig.render (4000, 4000, midi);

    const auto recorded = rig.processor->snapshot();
    EXPECT_EQ (stepsOn (recorded), (std::vector<std::pair<int, int>> { { 0, 0 }, { 2, 1 } }));
    EXPECT_EQ (recorded.step (0, 0).pitch, 67);
    EXPECT_EQ (recorded.step (0, 0).vel, 50);
    EXPECT_EQ (recorded.step (2, 1).pitch, 60);
}

TEST (PadRecording, NothingIsRecordedWhenNotArmedNotPlayingOrOnAnAudioTrack)
{
    struct Case { const char* name; std::function<void (Rig&)> setUp; };
    const std::vector<Case> cases {
        { "not armed", [] (Rig& r) { r.processor->startTransport(); } },
        { "armed but paused", [] (Rig& r) { r.processor->setRecording (true); r.processor->pauseTransport(); } },
        { "audio track", [] (Rig& r)
          {
              // Pad 0 plays track 0, so the audio region has to sit on that track for the case to
              // apply.
              r.edit ([] (Sequence& s) { s.regions[0] = std::make_shared<AudioRegion>(); });
              r.processor->setRecording (true);
          } },
        { "sequence plays MIDI only", [] (Rig& r)
          {
              r.edit ([] (Sequence& s) { s.midiOnly = true; });
              r.processor->setRecording (true);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        c.setUp (rig);
        rig.render (1000, 100);
        rig.processor->playPad (0, 100);
        rig.render (100, 100);
        EXPECT_TRUE (stepsOn (rig.processor->snapshot()).empty());
    }
}

TEST (PadRecording, ARecordedStepDoesNotSoundTwiceInTheSamePass)
{
    Rig rig;
    // Four steps make a loop of 24,000 samples, so the second pass comes round within a short
    // render.
    rig.edit ([] (Sequence& s) { s.setLength (4); });
    padAt (rig, 5500); // belongs to step 1, which starts at 6000
    rig.processor->snapshot(); // merges the hit: the next block picks the step up
    rig.render (30100 - 5600, 100);

    // The pad at 5500; step 1 not again at 6000; but again on the next pass.
    EXPECT_EQ (rig.onsets(), (std::vector<int> { 5500, 24000 + 6000 }));
}

TEST (PadRecording, CycledTracksRecordInsideTheirCycle)
{
    Rig rig;
    rig.edit ([] (Sequence& s) { s.cycle[0] = 3; });
    padAt (rig, 4 * 6000);
    // The hit at 24,000 is pattern position 4, and 4 mod 3 puts it on step 1 of the cycle.
    EXPECT_EQ (stepsOn (rig.processor->snapshot()), (std::vector<std::pair<int, int>> { { 0, 1 } }));
}

TEST (PadRecording, AStructuralChangeDiscardsWhatWasRecordedBefore)
{
    Rig rig;
    padAt (rig, 6000);
    // No snapshot is taken by the test before this, so the hit can still be waiting to be merged
    // when the pattern is replaced.
    rig.pattern(); // like loading a program: replaces the whole pattern
    EXPECT_TRUE (stepsOn (rig.processor->snapshot()).empty());
}

TEST (PadRecording, DrainKeepsOnlyHitsOfItsEpochWithinThePattern)
{
    struct Case { const char* name; int track, position; std::uint32_t epoch; int tracksAfter; bool written; };
    // The pattern is drained with epoch 7, so a hit marked 6 is discarded. Position 16 is one past
    // the last of 16 steps. Track index 9 raises the count to 10, whereas 20 raises it to 16, the
    // number of pads, and is still not written, which is why the track count is checked apart from
    // the result.
    const std::vector<Case> cases {
        { "current epoch", 2, 5, 7, 6, true },
        { "old epoch", 2, 5, 6, 6, false },
        { "beyond the length", 2, 16, 7, 6, false },
        { "pad track 10 adds tracks", 9, 3, 7, 10, true },
        { "track 20 does not exist", 20, 3, 7, 16, false }, // the pad tracks are added all the same
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PadRecording recording;
        Sequence s; // six tracks, 16 steps
        recording.record (c.track, c.position, 61, 33, c.epoch);
        EXPECT_EQ (recording.drain (s, 7), c.written);
        EXPECT_EQ (s.tracks, c.tracksAfter);
        if (c.written)
        {
            EXPECT_TRUE (s.step (c.track, c.position).on);
            EXPECT_EQ (s.step (c.track, c.position).pitch, 61);
            EXPECT_EQ (s.step (c.track, c.position).vel, 33);
        }
        // Draining also removes the hits it rejects, so a second call finds nothing in either kind
        // of case.
        EXPECT_FALSE (recording.drain (s, 7)); // drained once
    }
}
