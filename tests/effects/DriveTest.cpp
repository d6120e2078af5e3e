/*
 * Measures the Drive effect through the change it returns, which is added to the input to get the
 * driven signal. One helper takes the peak of a driven sine, from which the tests check the
 * saturation level and the low pass; the last test compares the send and room paths sample by
 * sample.
 */
#include "EffectsHarness.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
constexpr double rate = 48000.0;

/** The driven (filtered) signal's peak over the second half of a sine burst. */
float drivenPeak (float drive, float tone, double hz, float amplitude)
{
    Drive d;
    d.set (drive, tone, rate);
    float p = 0.0f;
    for (int i = 0; i < 9600; ++i)
    {
        const auto x = (float) (amplitude * std::sin (2.0 * 3.141592653589793 * hz * i / rate));
        StereoSample change, roomChange;
        d.process ({ x, x }, { x, x }, change, roomChange);
        // The first 4800 samples (0.1 s) are left out so that the filter's start-up doesn't count
        // towards the peak.
        if (i >= 4800)
            p = std::max (p, std::abs (change.left + x));
    }
    return p;
}
}

TEST (Drive, SaturatesTowardsItsLevelForTheDriveAmount)
{
    for (float drive : { 0.0f, 22.0f, 60.0f, 100.0f })
    {
        // k runs from 1 at drive 0 to 10.5 at drive 100. As tanh stays below 1, the peak can't
        // pass 1 / sqrt (k), about 0.31 at full drive.
        const float k = 1.0f + 0.095f * drive;
        const float p = drivenPeak (drive, 100.0f, 100.0, 1.0f);
        EXPECT_LE (p, 1.0f / std::sqrt (k) + 1.0e-5f) << drive;
        EXPECT_GT (p, 0.7f * std::tanh (k) / std::sqrt (k)) << drive;
    }
}

TEST (Drive, ToneSetsTheCutOffOfItsLowPass)
{
    struct Case { float tone; double hz; float lowestDb; float highestDb; };
    // The cut-offs fit 320 + 17700 * (tone / 100)^2: tone 50 gives 320 + 4425 = 4745 Hz. At tone
    // 0, 5000 Hz lies 15.6 times above the cut-off, about -24 dB for a first-order slope.
    const Case cases[] {
        { 100.0f, 5000.0, -1.5f, 0.1f },  // cut-off 18,020 Hz
        { 0.0f, 5000.0, -26.0f, -21.0f }, // cut-off 320 Hz
        { 0.0f, 100.0, -1.5f, 0.1f },
        { 50.0f, 4745.0, -3.6f, -2.4f },  // at the cut-off (4,745 Hz)
    };

    for (const auto& c : cases)
    {
        const float amplitude = 0.01f; // small enough for the saturation to be linear
        const float db = 20.0f * std::log10 (drivenPeak (0.0f, c.tone, c.hz, amplitude) / amplitude);
        EXPECT_GE (db, c.lowestDb) << c.tone << " " << c.hz;
        EXPECT_LE (db, c.highestDb) << c.tone << " " << c.hz;
    }
}

TEST (Drive, TheRoomPathIsDrivenLikeTheSendButKeepsItsOwnState)
{
    Drive d;
    d.set (60.0f, 40.0f, rate);
    for (int i = 0; i < 2000; ++i)
    {
        const auto x = (float) std::sin (i * 0.01);
        StereoSample change, roomChange;
        d.process ({ x, -x }, { x, -x }, change, roomChange);
        ASSERT_EQ (change.left, roomChange.left);
        ASSERT_EQ (change.right, roomChange.right);
    }

    // Silence on the send leaves the room path driven by its own input.
    StereoSample change, roomChange;
    // Both paths have the same history here, so a room path that reused the send's result would
    // give equal changes.
    d.process ({}, { 0.5f, 0.5f }, change, roomChange);
    EXPECT_NE (change.left, roomChange.left);
}
