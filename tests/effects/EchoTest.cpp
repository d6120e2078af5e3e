/*
 * Sends single impulses through the echo and the stereo delay and looks for the repeats at exact
 * sample positions, with silence between them. Further tests use SendEffects directly to check how
 * the echo time is limited by its buffer and how long the echo reports itself active after its
 * input stops.
 */
#include "EffectsHarness.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

TEST (Echo, LengthFollowsTheTempoInSixteenths)
{
    struct Case { double tempo; float sixteenths; double rate; int samples; };
    // A sixteenth lasts 15 / tempo seconds: at tempo 120 that is 0.125 s, so three take 0.375 s,
    // or 18000 samples at 48000 Hz.
    const Case cases[] {
        { 120.0, 3.0f, 48000.0, 18000 },
        { 60.0, 8.0f, 48000.0, 96000 },
        { 150.0, 4.0f, 96000.0, 38400 },
        { 10.0, 8.0f, 48000.0, 576000 }, // 12 seconds: the longest echo the slowest tempo makes
    };

    for (const auto& c : cases)
    {
        EffectSettings s = dryOnly();
        s.echoMix = 100.0f;
        s.echoFeedback = 50.0f;
        s.echoTime = c.sixteenths;

        // One impulse on the left of a track that sends only to the echo.
        const auto passage = impulsePassage (2 * c.samples + 10, { 0.5f, 0.0f }, { 0, 0, 1, 0, 0, 0 });

        EffectsChain chain;
        chain.prepare (c.rate, 256);
        const auto out = render (chain, passage, s, c.tempo);
        EXPECT_DOUBLE_EQ (chain.sendEffects().echoTimeSamples(), (double) c.samples);

        const auto first = (size_t) c.samples;
        EXPECT_FLOAT_EQ (out.left[0], 0.5f) << "the dry impulse";
        EXPECT_FLOAT_EQ (out.left[first], 0.5f);
        // peak() leaves out its end index, so this covers the gap between the dry impulse and the
        // first repeat without touching either.
        EXPECT_EQ (peak (out.left, 1, first), 0.0f);
        EXPECT_EQ (peak (out.right, 0, 2 * first), 0.0f);

        // Ping-pong: the repeat crosses to the other side, at half the level.
        EXPECT_FLOAT_EQ (out.right[2 * first], 0.25f);
        EXPECT_EQ (peak (out.left, first + 1, 2 * first + 10), 0.0f);
    }
}

TEST (Echo, TimeIsClampedToTheTwelveSecondBuffer)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SendEffects echo;
        echo.prepare (rate);
        EXPECT_EQ (echo.bufferLength(), (int) std::ceil (12.0 * rate) + 4);

        // Tempo 10 with 8 sixteenths is exactly 12 seconds, which still fits unclamped.
        echo.set (10.0, 8.0f, 38.0f, 7.0f, 6.0f);
        EXPECT_DOUBLE_EQ (echo.echoTimeSamples(), 12.0 * rate);

        // Tempo 5 would need 24 seconds and tempo 0 has no finite length; both end at the same
        // limit, two samples short of the buffer.
        for (double tempo : { 5.0, 1.0, 0.0 })
        {
            echo.set (tempo, 8.0f, 38.0f, 7.0f, 6.0f);
            EXPECT_DOUBLE_EQ (echo.echoTimeSamples(), (double) (echo.bufferLength() - 2)) << tempo;
        }

        echo.set (600.0, 1.0f, 38.0f, 7.0f, 6.0f);
        // A sixteenth at tempo 600 is 0.025 s. At 44100 Hz that is 1102.5 samples, so the echo
        // time must keep its fraction.
        EXPECT_DOUBLE_EQ (echo.echoTimeSamples(), rate / 40.0);
    }
}

TEST (Echo, StaysActiveForOneBufferAfterItsLastAudibleWrite)
{
    constexpr double rate = 8000.0; // a short buffer keeps the test quick
    SendEffects echo;
    echo.prepare (rate);
    echo.set (120.0, 1.0f, 0.0f, 16.0f, 1.0f);

    StereoSample e, c;
    EXPECT_FALSE (echo.isActive());
    echo.process ({ 0.5f, 0.0f }, {}, e, c);
    EXPECT_TRUE (echo.isActive());

    // With no feedback the only audible write is the impulse itself.
    int samples = 1;
    // The upper limit ends the loop even if the echo never goes idle.
    while (echo.isActive() && samples < 10 * echo.bufferLength())
    {
        echo.process ({}, {}, e, c);
        ++samples;
    }
    // The count includes the impulse, so the echo stays active through one full buffer of silent
    // calls (96004 at this rate), although the echo time itself is just 1000 samples.
    EXPECT_EQ (samples, echo.bufferLength() + 1);
}

TEST (StereoDelay, RightRepeatsComeAtPointEightyThreeOfTheLeftTime)
{
    struct Case { float milliseconds; double rate; int left; int right; };
    // The left time is milliseconds * rate / 1000 and the right is 0.83 of that, rounded down: 480
    // * 0.83 = 398.4 gives 398.
    const Case cases[] { { 100.0f, 48000.0, 4800, 3984 }, { 1000.0f, 44100.0, 44100, 36603 }, { 5.0f, 96000.0, 480, 398 } };

    for (const auto& c : cases)
    {
        EffectSettings s = dryOnly();
        s.delayMix = 100.0f;
        s.delayFeedback = 50.0f;
        s.delayMs = c.milliseconds;

        const auto passage = impulsePassage (2 * c.left + 10, { 0.5f, 0.5f }, { 0, 0, 0, 0, 1, 0 });
        EffectsChain chain;
        chain.prepare (c.rate, 256);
        const auto out = render (chain, passage, s, 124.0);

        EXPECT_FLOAT_EQ (out.left[(size_t) c.left], 0.5f) << c.milliseconds;
        EXPECT_FLOAT_EQ (out.left[(size_t) (2 * c.left)], 0.25f) << "feedback on the same side";
        EXPECT_EQ (peak (out.left, 1, (size_t) c.left), 0.0f) << "after the dry impulse";

        // The right time is rarely a whole number of samples: the repeat is spread over the two
        // neighbours by interpolation.
        const double exact = 0.83 * c.left;
        const auto before = (size_t) std::floor (exact);
        // At 398.4 samples the 0.5 repeat splits into about 0.3 and 0.2, so the sum is checked
        // rather than either sample.
        EXPECT_NEAR (out.right[before] + out.right[before + 1], 0.5f, 1.0e-5f) << c.milliseconds;
        EXPECT_EQ ((int) before, c.right);
        EXPECT_EQ (peak (out.right, 1, before), 0.0f);
    }
}
