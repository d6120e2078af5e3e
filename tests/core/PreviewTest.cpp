/*
 * Checks the ways to hear something outside the pattern: single hits, browser sounds and a whole
 * second processor as a groove audition. The tests ask for a preview between render calls, so it
 * takes effect in the next block, and compare the recorded samples with levels worked out from the
 * flat test sounds. Most expected levels carry a factor 0.5 and minus3dB, about 0.708.
 */
#include "PlaybackRig.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
    const float minus3dB = std::pow (10.0f, -3.0f / 20.0f);
}

TEST (Preview, TheLatestHitPlaysAtTheNextBlockWithATwoSecondGate)
{
    Rig rig;
    rig.edit ([] (Sequence& s) { for (auto& lane : s.lanes) lane = TestSounds::held; });
    // This single-sample block picks up the lane edit before the previews are requested; the next
    // render then starts at index 1 of the recording.
    rig.render (1);
    auto& p = *rig.processor;
    p.preview (2, 60, 100);
    p.preview (1, 72, 90); // replaces the hit not yet played
    rig.render (10, 10);

    ASSERT_EQ (p.activeVoiceSlots(), 1);
    EXPECT_EQ (p.voiceAt (0).track, 1);
    // Note 72 is an octave above 60, hence the factor 2; 32000 / 48000 converts the sound's rate
    // to the output's, giving about 1.333.
    EXPECT_DOUBLE_EQ (p.voiceAt (0).rate, 2.0 * 32000.0 / 48000.0);
    EXPECT_EQ (p.voiceAt (0).gate, 2 * 48000 - 10);
    EXPECT_EQ (p.padActivity[1].load(), 0); // previews do not flash pads
}

TEST (Preview, OnlyTheLastSoundOfABlockPlaysAndItFadesIn)
{
    Rig rig;
    rig.render (1);
    EXPECT_EQ (rig.processor->previewSound (TestSounds::count + 1000), (int) rig.sounds->bank->sounds.size());
    rig.processor->previewSound (TestSounds::held);
    rig.processor->previewSound (TestSounds::quiet);
    rig.render (512, 512);

    const auto fadeLength = 240; // 5 ms
    for (int i : { 0, 119, 239, 300 })
    {
        // The ramp reaches 1 at i = 239: at i = 119 it is 120 / 240 = 0.5, so the 0.3 sound is
        // expected at about 0.053.
        const auto x = std::min (1.0f, (float) (i + 1) / fadeLength);
        EXPECT_NEAR (rig.left[(size_t) (1 + i)], x * 0.3f * 0.5f * minus3dB, 1e-5) << i;
    }

    // A new sound crossfades from the one playing.
    rig.processor->previewSound (TestSounds::held);
    rig.render (512, 512);
    EXPECT_NEAR (rig.left[513 + 119], (0.5f * 0.3f + 0.5f * 1.0f) * 0.5f * minus3dB, 1e-3);
    EXPECT_NEAR (rig.left[513 + 400], 1.0f * 0.5f * minus3dB, 1e-5);
}

TEST (Preview, TheGrooveAuditionReplacesTheOutputAtNoMoreThanItsOwnLevel)
{
    struct Case { float masterDb; float scale; };
    for (const auto& c : { Case { 6.0f, 1.0f }, Case { 0.0f, 1.0f }, Case { -12.0f, std::pow (10.0f, -12.0f / 20.0f) } })
    {
        SCOPED_TRACE (c.masterDb);
        // Each Rig swaps its own sounds into the one shared bank. Locals die in reverse order, so
        // the swaps unwind one by one and the real catalogue is back at the end.
        Rig main, audition, reference;
        for (auto* r : { &audition, &reference })
        {
            r->edit ([] (Sequence& s) { s.lanes[0] = TestSounds::quiet; s.writeStep (0, 0).on = true; });
            r->processor->prepareToPlay (48000.0, 256);
            r->processor->startTransport();
        }
        main.processor->setParam ("master", c.masterDb);
        main.processor->prepareToPlay (48000.0, 512);
        main.edit ([] (Sequence& s) { s.lanes[0] = TestSounds::held; s.writeStep (0, 0).on = true; });
        main.processor->startTransport();

        main.processor->setGroovePreview (audition.processor.get());
        main.render (4096, 512);
        reference.render (4096, 256);

        // After the 4 ms fade the main pattern is gone and the audition plays at its own level or lower.
        for (int i : { 400, 1000, 4000 })
            EXPECT_NEAR (main.left[(size_t) i], reference.left[(size_t) i] * c.scale, 1e-5) << i;

        // Stopping the audition fades back to the own output.
        main.processor->setGroovePreview (nullptr);
        main.render (1024, 512);
        EXPECT_GT (main.left[4096 + 1000], 0.1f);
    }
}

TEST (Preview, AnAuditionAtAnotherRateOrAnOfflineRenderIsNotPlayed)
{
    for (const bool offline : { false, true })
    {
        Rig main, audition;
        audition.edit ([] (Sequence& s) { s.writeStep (0, 0).on = true; });
        // The offline case keeps the matching 48000 rate, so that only the non-realtime flag can
        // be what rules the audition out.
        audition.processor->prepareToPlay (offline ? 48000.0 : 44100.0, 256);
        audition.processor->startTransport();
        main.processor->setNonRealtime (offline);

        main.processor->setGroovePreview (audition.processor.get());
        main.render (2048, 512);
        EXPECT_TRUE (main.onsets().empty()); // the own (silent) output stays
        // Clears the pointer while its target still exists: `audition` is declared last and so is
        // destroyed before `main`.
        main.processor->setGroovePreview (nullptr);
    }
}
