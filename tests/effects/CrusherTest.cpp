/*
 * Feeds samples to the crusher inside SendEffects and checks its hold length, its rounding to
 * levels and its mix in the whole chain. The crusher returns a change to add to the sent signal,
 * not the crushed signal itself, so the tests add the input back to get the held value.
 */
#include "EffectsHarness.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
/** Runs a slow ramp through the crusher alone; returns what it holds per sample. */
std::vector<float> heldValues (SendEffects& crusher, int samples)
{
    std::vector<float> held;
    for (int i = 0; i < samples; ++i)
    {
        // Over 40 holds the ramp climbs 1.8 / 40 = 0.045 per hold, far more than a 16-bit level,
        // so neighbouring holds can't round to the same value.
        const float x = -0.9f + 1.8f * (float) i / (float) samples;
        StereoSample echo, change;
        crusher.process ({}, { x, x }, echo, change);
        held.push_back (x + change.left);
    }
    return held;
}
}

TEST (Crusher, SixteenBitsWithoutHoldIsNearlyTransparent)
{
    SendEffects crusher;
    crusher.prepare (48000.0);
    // The last two arguments are the bits and the hold; the first three set the echo, which gets
    // no input here.
    crusher.set (124.0, 3.0f, 38.0f, 16.0f, 1.0f);
    EXPECT_EQ (crusher.holdSamples(), 1);

    float worst = 0.0f;
    for (int i = 0; i < 4800; ++i)
    {
        const auto x = (float) std::sin (i * 0.0137) * 0.97f;
        StereoSample echo, change;
        crusher.process ({}, { x, -x }, echo, change);
        worst = std::max ({ worst, std::abs (change.left), std::abs (change.right) });
    }
    // 16 bits give 65535 levels either side of 0, so rounding is off by at most half a level; the
    // small extra term allows for float error.
    EXPECT_LE (worst, 0.5f / 65535.0f + 1.0e-7f);
}

TEST (Crusher, HoldIsGivenInSamplesAtFortyEightKilohertz)
{
    struct Case { double rate; float hold; int samples; };
    // The hold scales with rate / 48000, is rounded and is at least 1: 6 at 44100 Hz is 5.51, so
    // 6, while 1 at 22050 Hz is 0.46 and still gives 1.
    const Case cases[] { { 48000.0, 6.0f, 6 }, { 96000.0, 6.0f, 12 }, { 44100.0, 6.0f, 6 },
                         { 22050.0, 1.0f, 1 }, { 96000.0, 32.0f, 64 }, { 24000.0, 3.0f, 2 } };

    for (const auto& c : cases)
    {
        SendEffects crusher;
        crusher.prepare (c.rate);
        crusher.set (124.0, 3.0f, 38.0f, 16.0f, c.hold);
        EXPECT_EQ (crusher.holdSamples(), c.samples) << c.rate << " " << c.hold;

        // The held value changes exactly every `samples` samples.
        const auto held = heldValues (crusher, 40 * c.samples);
        for (size_t i = 1; i < held.size(); ++i)
        {
            if (i % (size_t) c.samples == 0)
                EXPECT_NE (held[i], held[i - 1]) << i;
            else
                EXPECT_EQ (held[i], held[i - 1]) << i;
        }
    }
}

TEST (Crusher, QuantisesToTheLevelsOfItsBitsAndClampsFullScale)
{
    SendEffects crusher;
    crusher.prepare (48000.0);
    crusher.set (124.0, 3.0f, 38.0f, 2.0f, 1.0f); // 3 levels either side of 0

    struct Case { float in, held; };
    // Each input is clamped to ±1, then rounded in thirds: 0.2 * 3 = 0.6 goes to 1, so 1/3, and
    // -0.5 * 3 = -1.5 goes to -2, so -2/3.
    const Case cases[] { { 0.1f, 0.0f }, { 0.2f, 1.0f / 3.0f }, { -0.5f, -2.0f / 3.0f },
                         { 0.9f, 1.0f }, { 1.7f, 1.0f }, { -4.0f, -1.0f } };
    for (const auto& c : cases)
    {
        StereoSample echo, change;
        crusher.process ({}, { c.in, c.in }, echo, change);
        EXPECT_FLOAT_EQ (c.in + change.left, c.held) << c.in;
    }
}

TEST (Crusher, FullMixReplacesTheSentSignalWithTheCrushedOne)
{
    EffectSettings s = dryOnly();
    s.crushMix = 100.0f;
    s.bits = 3.0f;
    s.hold = 4.0f;

    const auto passage = trackPassage (2000, 48000.0, { 0, 0, 0, 1, 0, 0 }, 0.5f);
    EffectsChain chain;
    chain.prepare (48000.0, 256);
    const auto out = render (chain, passage, s, 124.0);

    // Dry minus the clean send plus the held value: only the held (7-level) values remain.
    for (size_t i = 0; i < passage.size(); ++i)
    {
        const float steps = out.left[i] * 7.0f;
        EXPECT_NEAR (steps, std::round (steps), 1.0e-4f) << i;
    }
}
