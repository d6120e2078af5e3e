/*
 * Checks how hits become voices and what those voices then produce. The first tests drive a
 * processor through hit and inspect its voice slots: which slot is taken, which sample, rate,
 * decay and gain a voice starts with, and when it is freed. Those checks rely on hits filling free
 * slots in order while nothing is rendered in between. The last two tests leave the processor out
 * and run a Voice directly, comparing its block output with a second run on float data or with a
 * plain loop written out in the test.
 */
#include "PlaybackRig.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
    /** A rig whose first track holds the long sound, with the pattern picked up. */
    struct HeldRig : Rig
    {
        // Track 1 holds the same sound as track 0, so a test can tell a newer voice by its track
        // alone.
        HeldRig()
        {
            edit ([] (Sequence& s) { s.lanes[0] = TestSounds::held; s.lanes[1] = TestSounds::held; });
            render (1);
        }
    };

    // Ten seconds at 48 kHz, longer than anything these tests render, so the gate doesn't close
    // meanwhile.
    constexpr int longGate = 48000 * 10;
}

// Every slot is filled before one more hit arrives. No audio runs, so the voices still have their
// starting level and velocity alone decides which is quietest. In the third case all velocities
// are 100 and the tie goes to the lowest slot.
TEST (Voices, TheVoiceAfterTheLastFreeSlotReplacesTheQuietest)
{
    struct Case { const char* name; int quietSlot; int quietVelocity; int expectedSlot; };
    const std::vector<Case> cases {
        { "one quiet voice", 200, 20, 200 },
        { "quiet last slot", 511, 1, 511 },
        { "all equal: the first slot", 0, 100, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HeldRig rig;
        auto& p = *rig.processor;
        for (int i = 0; i < Processor::voiceSlots; ++i)
            p.hit (0, 60, i == c.quietSlot ? c.quietVelocity : 100, longGate, false, false);
        ASSERT_EQ (p.activeVoiceSlots(), Processor::voiceSlots);

        p.hit (1, 72, 127, longGate, false, false);
        EXPECT_EQ (p.voiceAt (c.expectedSlot).track, 1);
        // Note 72 doubles the speed and the sound is stored at 32 kHz: 2 * 32000 / 48000 = 1.3333.
        // Together with the track it proves that the slot holds the new voice.
        EXPECT_DOUBLE_EQ (p.voiceAt (c.expectedSlot).rate, 2.0 * 32000.0 / 48000.0);
        EXPECT_EQ (p.activeVoiceSlots(), Processor::voiceSlots);
    }
}

TEST (Voices, StartValuesFollowNoteVelocityAndStrip)
{
    // Expected values, written out by hand: rate is 2^((note - 60 + tune) / 12), so note 48 tuned
    // up by 24 gives 2. The decay time is 5 * (decay / 100)^3.8 + 0.012 seconds. Gain is (velocity
    // / 127)^1.35 times the volume in decibels as a factor, so -60 dB contributes 0.001.
    struct Case { int note; float tune, decay, volume; int velocity; double rate, seconds, gain; };
    const std::vector<Case> cases {
        { 60, 0.0f, 88.0f, -3.0f, 127, 1.0, 5.0 * std::pow (0.88, 3.8) + 0.012, std::pow (10.0, -3.0 / 20.0) },
        { 72, 0.0f, 100.0f, 0.0f, 127, 2.0, 5.012, 1.0 },
        { 72, -12.0f, 5.0f, 0.0f, 64, 1.0, 5.0 * std::pow (0.05, 3.8) + 0.012, std::pow (64.0 / 127.0, 1.35) },
        { 64, 0.0f, 50.0f, -60.0f, 1, std::pow (2.0, 4.0 / 12.0), 5.0 * std::pow (0.5, 3.8) + 0.012,
          std::pow (1.0 / 127.0, 1.35) * 0.001 },
        { 48, 24.0f, 88.0f, 6.0f, 100, 2.0, 5.0 * std::pow (0.88, 3.8) + 0.012,
          std::pow (100.0 / 127.0, 1.35) * std::pow (10.0, 6.0 / 20.0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        HeldRig rig;
        auto& p = *rig.processor;
        p.setParam ("tune1", c.tune);
        p.setParam ("decay1", c.decay);
        p.setParam ("volume1", c.volume);
        p.hit (0, c.note, c.velocity, 1234, true, false);

        const auto& v = p.voiceAt (0);
        EXPECT_NEAR (v.rate, c.rate * 32000.0 / 48000.0, 1e-6);
        // Decay is a factor applied per output sample, chosen so that the level falls to 1/e after
        // the given seconds.
        EXPECT_NEAR (v.decay, std::exp (-1.0 / (c.seconds * 48000.0)), 1e-12);
        EXPECT_NEAR (v.gain, c.gain, 1e-4);
        EXPECT_EQ (v.gate, 1234);
        EXPECT_EQ (v.note, c.note);
        // The envelope starts at exactly one; velocity and volume sit in the gain and leave it
        // alone.
        EXPECT_EQ (v.level, 1.0);
    }
}

TEST (Voices, LayersFollowVelocityAndRoundRobinsRotate)
{
    Rig rig;
    rig.edit ([] (Sequence& s) { s.lanes[0] = TestSounds::layered; s.lanes[1] = TestSounds::robin; });
    rig.render (1);
    auto& p = *rig.processor;
    const auto& bank = rig.sounds->bank->sounds;

    // Velocities on both sides of each border: 42 is the last of the first layer and 43 the first
    // of the second, with 85 and 86 likewise.
    const std::vector<std::pair<int, int>> layers { { 1, 0 }, { 42, 0 }, { 43, 1 }, { 85, 1 }, { 86, 2 }, { 127, 2 } };
    for (int i = 0; i < (int) layers.size(); ++i)
    {
        p.hit (0, 60, layers[(size_t) i].first, 100, false, false);
        EXPECT_EQ (p.voiceAt (i).sample, &bank[TestSounds::layered].samples[(size_t) layers[(size_t) i].second])
            << "velocity " << layers[(size_t) i].first;
    }

    for (int i = 0; i < 4; ++i)
    {
        p.hit (1, 60, 100, 100, false, false);
        // Four hits on the two variants give 0, 1, 0, 1. The hits on the other track before them
        // don't move this rotation.
        EXPECT_EQ (p.voiceAt ((int) layers.size() + i).sample, &bank[TestSounds::robin].samples[(size_t) (i % 2)]);
    }
}

TEST (Voices, VoicesOfRemovedTracksStopButPadVoicesPlayOn)
{
    HeldRig rig;
    auto& p = *rig.processor;
    // The same track is hit twice, differing only in the last argument, which marks a pad's voice.
    // Of the four hits, these two get a slot.
    p.hit (5, 60, 100, longGate, false, false);
    p.hit (5, 60, 100, longGate, false, true);
    p.hit (20, 60, 100, longGate, false, true);  // a pad only exists up to 16
    p.hit (6, 60, 100, longGate, false, false);  // beyond the track count
    EXPECT_EQ (p.activeVoiceSlots(), 2);

    // Track 5 is now beyond the count. Its pattern voice in slot 0 is freed during the render,
    // while the pad's voice in slot 1 stays.
    rig.edit ([] (Sequence& s) { s.tracks = 3; });
    rig.render (64);
    EXPECT_TRUE (p.voiceAt (0).isFree());
    EXPECT_FALSE (p.voiceAt (1).isFree());
    EXPECT_EQ (p.voiceAt (1).track, 5);
}

TEST (Voices, EveryHitStartsANewVoiceWithoutChoking)
{
    HeldRig rig;
    rig.processor->hit (0, 60, 60, longGate, false, false);
    rig.render (100);
    const auto one = rig.left.back();
    rig.processor->hit (0, 60, 60, longGate, false, false);
    rig.render (100);
    // Two overlapping voices add up to about twice one of them. Had the second hit cut off the
    // first, the level would have stayed near one.
    EXPECT_NEAR (rig.left.back(), 2.0f * one, 0.01f);
}

TEST (Voices, SixteenBitSamplesPlayAsTheirFloatsAtEveryReach)
{
    // One sub-block at rates whose reach ends on either side of the stretch widened to floats per
    // call, from positions with and without a fraction: the same output as the float variant.
    std::vector<std::int16_t> shorts (6000);
    std::vector<float> floats (shorts.size());
    // A power of two, so scaling a 16-bit value to float is exact and the two variants hold equal
    // samples.
    const float step = 1.0f / 32768.0f;
    for (size_t i = 0; i < shorts.size(); ++i)
    {
        // 7919 is odd and so shares no factor with 65536: the 6000 values are all different and
        // spread over the whole 16-bit range. Sample 0 is -32768, sample 1 is -24849.
        shorts[i] = (std::int16_t) ((int) (i * 7919 % 65536) - 32768);
        floats[i] = (float) shorts[i] * step;
    }
    const auto asShorts = Samples::view (shorts.data(), (int) shorts.size(), &step);
    const auto asFloats = Samples::view (floats.data(), (int) floats.size());

    constexpr int count = 256;
    for (const double position : { 0.0, 0.9, 17.5 })
        for (const double reach : { 2040.0, 2046.5, 2047.0, 2047.9, 2048.0, 2049.5 })
        {
            SCOPED_TRACE (juce::String (position) + " to " + juce::String (reach));
            // The block advances by reach minus 2 samples. A reach of 2048 gives 2046 / 256 =
            // 7.992 per output sample, and the cases step closely around that value.
            const auto rate = (reach - 2.0) / count;
            std::array<float, count> a {}, b {};
            for (auto [samples, out] : { std::pair { &asShorts, &a }, { &asFloats, &b } })
            {
                // A fresh voice for each variant, since rendering moves its position and level on.
                Voice v;
                v.sample = samples;
                v.position = position;
                v.rate = rate;
                v.gain = 1.0f;
                v.gate = count * 4;
                v.render (out->data(), count, 0.5);
            }
            for (int i = 0; i < count; ++i)
                ASSERT_NEAR (a[(size_t) i], b[(size_t) i], 1e-6f) << i;
        }
}

TEST (Voices, BlocksRenderAsTheSampleBySampleSum)
{
    // A voice rendered in sub-blocks of uneven sizes against the plain per-sample loop: the same
    // positions to the last bit (so the same samples are read and the voice runs out of its
    // variant at the same output sample), levels that may differ in the last bits only.
    std::vector<float> floats (20000);
    for (size_t i = 0; i < floats.size(); ++i)
        floats[i] = std::sin ((float) i * 0.37f) * 0.8f;
    const auto variant = Samples::view (floats.data(), (int) floats.size());

    struct Case
    {
        double rate, start, decay;
        int gate;
    };
    const Case cases[] = {
        { 32000.0 / 48000.0, 0.0, 0.99999, 1 << 30 }, // a variant's own pitch at 48 kHz: sums land next to whole numbers
        { 1.0, 0.0, 0.9999, 5000 },
        { 0.5 * 32000.0 / 44100.0, 0.25, 0.99998, 3001 },
        { 1.4983070768766815, 0.0, 0.999995, 1 << 30 },
        { 7.9, 3.5, 1.0, 1 << 30 },
        { 0.6667, 0.0, 0.9993, 700 }, // ends at the end level
    };
    // Uneven lengths, some very short, make block borders fall at changing places relative to the
    // gate's end and the end of the sound.
    const int sizes[] = { 256, 37, 100, 3, 256, 19 };
    constexpr double release = 0.998;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate, 6) + " from " + juce::String (c.start));
        Voice v;
        v.sample = &variant;
        v.position = c.start;
        v.rate = c.rate;
        v.decay = c.decay;
        v.gain = 0.7f;
        v.gate = c.gate;

        // The reference keeps its own position, level and gate across calls, so an error the voice
        // carries from one block to the next shows up.
        auto pos = c.start, env = 1.0;
        auto gate = c.gate;
        auto ended = false;
        const auto limit = (double) floats.size() - 1.0;
        for (int call = 0; ! ended && call < 4000; ++call)
        {
            const auto count = sizes[(size_t) call % std::size (sizes)];
            std::vector<float> got ((size_t) count, 0.0f), expected ((size_t) count, 0.0f);
            v.render (got.data(), count, release);

            for (int i = 0; i < count; ++i)
            {
                // Tested before reading, because interpolation also needs the next sample: the
                // last usable position lies just below 19999. Output after this point stays zero,
                // so the voice may add nothing to the rest of its block.
                if (! (pos >= 0.0 && pos < limit) || env < Voice::endLevel)
                {
                    ended = true;
                    break;
                }
                const auto index = (int) pos;
                const auto frac = (float) (pos - (double) index);
                const auto a = floats[(size_t) index];
                expected[(size_t) i] = (a + (floats[(size_t) index + 1] - a) * frac) * (float) (0.7 * env);
                // Added once per sample on purpose. Computing start + n * rate would round
                // differently, and the positions are compared for exact equality below.
                pos += c.rate;
                // While the gate counts down only the decay applies; afterwards the release factor
                // multiplies it. With a gate of 3001 the change falls inside a block.
                env *= gate > 0 ? c.decay : c.decay * release;
                if (gate > 0)
                    --gate;
            }

            for (int i = 0; i < count; ++i)
                ASSERT_NEAR (got[(size_t) i], expected[(size_t) i], 1e-6f) << "call " << call << ", sample " << i;
            // The voice must free itself in the very call in which the reference ends, neither
            // earlier nor later.
            ASSERT_EQ (v.isFree(), ended) << "call " << call;
            if (! ended)
            {
                ASSERT_EQ (v.position, pos) << "call " << call;
                ASSERT_NEAR (v.level, env, env * 1e-12) << "call " << call;
            }
        }
        // Fails if the call limit stopped the loop before the voice ran out, in which case its end
        // was not checked.
        EXPECT_TRUE (ended);
    }
}
