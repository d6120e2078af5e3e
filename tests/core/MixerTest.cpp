/*
 * Checks how tracks are mixed to stereo: which are audible under mute and solo, how pan and gain
 * changes reach the output, how long the reported tail is and how the level meter moves.
 * Parameters are set through the processor and show in the blocks rendered afterwards, so the
 * order of setParam, hit and render matters. A one-sample render often comes before a hit, which
 * puts the first sample of the note at index 1. Expected samples are products of sound level, pan
 * gain and master gain, followed over time by an envelope and a ramp where needed.
 */
#include "PlaybackRig.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
    // -3 dB as a linear factor, about 0.708, which the expected output samples include.
    const float masterGain = std::pow (10.0f, -3.0f / 20.0f);

    /** A rig holding one long note on track `track` (velocity 127) from its first block. */
    struct NoteRig : Rig
    {
        explicit NoteRig (int track = 0)
        {
            edit ([] (Sequence& s) { for (auto& lane : s.lanes) lane = TestSounds::quiet; });
            render (1);
            // The gate is ten seconds, longer than any render made with this rig, so the note does
            // not end during a test.
            processor->hit (track, 60, 127, 48000 * 10, false, false);
        }
    };
}

TEST (Mixer, MuteAndSoloDecideWhichTracksSound)
{
    // Track numbers in the cases are zero-based, while the parameter ids count from 1: a 5 here
    // sets "solo6", which lies beyond the four tracks asked for and so must not silence them.
    struct Case { const char* name; std::vector<int> muted, soloed; std::vector<bool> audible; };
    const std::vector<Case> cases {
        { "nothing set", {}, {}, { true, true, true, true } },
        { "one muted", { 1 }, {}, { true, false, true, true } },
        { "one soloed", {}, { 2 }, { false, false, true, false } },
        { "mute wins over solo", { 2 }, { 2, 3 }, { false, false, false, true } },
        { "solo beyond the count is ignored", {}, { 5 }, { true, true, true, true } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        for (auto t : c.muted)
            rig.processor->setParam ("mute" + juce::String (t + 1), 1.0f);
        for (auto t : c.soloed)
            rig.processor->setParam ("solo" + juce::String (t + 1), 1.0f);

        const auto audible = rig.processor->audibleTracks (4);
        for (size_t t = 0; t < 4; ++t)
            EXPECT_EQ (audible[t], c.audible[t]) << "track " << t;
        // The result can be longer than the track count; entries past it must read as not audible.
        for (size_t t = 4; t < audible.size(); ++t)
            EXPECT_FALSE (audible[t]);
    }
}

TEST (Mixer, PanSplitsAMonoVoiceByPowerAndTheFirstBlockDoesNotRamp)
{
    // Default pans of tracks 1..6: 0, 0, -18, 18, -11, 27.
    const std::vector<float> pans { 0.0f, 0.0f, -18.0f, 18.0f, -11.0f, 27.0f };
    for (int t = 0; t < 6; ++t)
    {
        SCOPED_TRACE (t);
        Rig rig;
        rig.edit ([] (Sequence& s) { for (auto& lane : s.lanes) lane = TestSounds::quiet; });
        // A volume of 0 dB takes the track's own level out of the product, leaving pan and master
        // gain.
        rig.processor->setParam ("volume" + juce::String (t + 1), 0.0f);
        rig.render (1);
        rig.processor->hit (t, 60, 127, 48000, false, false);
        rig.render (256, 256);

        const auto p = pans[(size_t) t] / 100.0f;
        // The squares of the two pan gains add up to 2, so power stays constant and a centred
        // track has gain 1 on both sides. Track 4 at 18 gives 0.3 * 0.9055 * 0.708 = 0.192 left
        // and 0.3 * 1.0863 * 0.708 = 0.231 right.
        EXPECT_NEAR (rig.left[1], 0.3f * std::sqrt (1.0f - p) * masterGain, 1e-5);
        EXPECT_NEAR (rig.right[1], 0.3f * std::sqrt (1.0f + p) * masterGain, 1e-5);
    }
}

TEST (Mixer, ChangesRampOverSixMilliseconds)
{
    struct Case { const char* id; float value; float leftEnd, rightEnd; };
    const std::vector<Case> cases {
        { "mute1", 1.0f, 0.0f, 0.0f },
        { "pan1", 100.0f, 0.0f, std::sqrt (2.0f) },
        { "pan1", -100.0f, std::sqrt (2.0f), 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
        NoteRig rig;
        rig.render (512, 512);
        // Track 1 is centred before the change, so this left sample is also the starting level for
        // the right channel.
        const auto base = rig.left.back();
        // The sound's own decay per sample, with a time constant of about 3.09 s. It lowers the
        // level by some 0.35% over 512 samples, which the tight tolerance below would otherwise
        // report as an error.
        const auto decay = std::exp (-1.0 / ((5.0 * std::pow (0.88, 3.8) + 0.012) * 48000.0));
        rig.processor->setParam (c.id, c.value);
        rig.render (512, 512);

        const auto ramp = 288; // 6 ms at 48 kHz
        for (int i : { 0, 143, 287, 300, 511 })
        {
            // The gain moves linearly: index 143 is halfway (144 / 288), 287 reaches the end, and
            // 300 and 511 check that it stays there. For pan 100 the halfway factors are 0.5 left
            // and 1.207 right.
            const auto x = std::min (1.0f, (float) (i + 1) / ramp);
            const auto at = (size_t) (513 + i);
            const auto envelope = (float) std::pow (decay, i + 1);
            EXPECT_NEAR (rig.left[at], base * envelope * (1.0f + (c.leftEnd - 1.0f) * x), 2e-5) << i;
            EXPECT_NEAR (rig.right[at], base * envelope * (1.0f + (c.rightEnd - 1.0f) * x), 2e-5) << i;
        }
    }
}

TEST (Mixer, SoloSilencesPadsBeyondTheTracks)
{
    Rig rig;
    rig.processor->setParam ("solo2", 1.0f);
    rig.render (64);
    rig.processor->playPad (10, 100); // track 11 does not exist: a pad voice
    rig.processor->playPad (1, 100);
    rig.render (64);
    // A silenced voice still takes a slot, so both hits count here.
    EXPECT_EQ (rig.processor->activeVoiceSlots(), 2);
    EXPECT_GT (rig.left[64], 0.0f);

    rig.processor->setParam ("solo2", 0.0f);
    rig.processor->setParam ("mute2", 1.0f);
    // Long enough for the 288-sample ramp to finish and for the earlier voices to end; the last
    // sample could not be exactly zero otherwise.
    rig.render (1000);
    rig.processor->playPad (1, 100);
    rig.render (64);
    EXPECT_EQ (rig.left.back(), 0.0f);
}

TEST (Mixer, TailCoversEchoDelayAndHall)
{
    struct Case { const char* name; std::vector<std::pair<const char*, float>> settings; double seconds; };
    // An echo or delay lasts until its feedback has fallen to 0.001, or -60 dB. At 85% that takes
    // ln 0.001 / ln 0.85 = 42.5 repeats plus the first one, so 3 s gives about 130.5 s and 1.6 s
    // gives about 69.6 s. Seven seconds is the floor in these cases, and an effect that is off or
    // has no return adds nothing.
    const std::vector<Case> cases {
        { "defaults", {}, 7.0 },
        { "short echo", { { "toEcho1", 50.0f } }, 7.0 },
        { "long echo", { { "toEcho1", 50.0f }, { "echoTime", 8.0f }, { "echoFeedback", 85.0f }, { "bpm", 40.0f } },
          3.0 * (1.0 + std::log (0.001) / std::log (0.85)) },
        { "echo switched off", { { "toEcho1", 50.0f }, { "echoTime", 8.0f }, { "echoFeedback", 85.0f }, { "bpm", 40.0f }, { "echoOn", 0.0f } }, 7.0 },
        { "long delay", { { "toDelay9", 1.0f }, { "delayMs", 1600.0f }, { "delayFeedback", 85.0f } },
          1.6 * (1.0 + std::log (0.001) / std::log (0.85)) },
        { "no feedback", { { "toDelay9", 1.0f }, { "delayMs", 1600.0f }, { "delayFeedback", 0.0f } }, 7.0 },
        { "hall", { { "toReverb256", 1.0f } }, 15.0 },
        { "hall without return", { { "toReverb256", 1.0f }, { "hallMix", 0.0f } }, 7.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        for (const auto& [id, value] : c.settings)
            rig.processor->setParam (id, value);
        EXPECT_NEAR (rig.processor->getTailLengthSeconds(), c.seconds, 1e-3);
    }
}

TEST (Mixer, LevelsFollowTheOutputPeakAndFall)
{
    NoteRig rig;
    rig.render (512, 512);
    const auto peak = rig.left[1]; // the note starts after the first sample
    EXPECT_NEAR (rig.processor->levelLeft.load(), peak, 1e-6);

    rig.processor->setParam ("mute1", 1.0f); // the first block after this still peaks at about the same
    rig.render (2048, 512);
    // Fall of the meter over one block, about 0.945. Four blocks are rendered and the first still
    // peaks near the old level, so three falls remain: 0.845 of the peak.
    const auto fall = std::exp (-512.0 / (48000.0 * 0.19));
    EXPECT_NEAR (rig.processor->levelLeft.load(), peak * std::pow (fall, 3), 0.02);
}
