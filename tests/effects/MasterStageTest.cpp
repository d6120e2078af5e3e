/*
 * Drives the master stage directly with hits, silence and constants, and once through the whole
 * chain, to pin the soft clipper's curve and ceiling, the range of the punch gain, and the order
 * of punch, preview and master gain. The stage is prepared first, then given its settings, then
 * run block by block. Output is compared with input sample by sample, so the input levels are
 * chosen to keep the clipper out of the way where only a gain is measured.
 */
#include "EffectsHarness.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
constexpr double rate = 48000.0;

/** Drum-like hits every 100 ms, mono, through the master stage at 0 dB and the given punch. */
struct PunchRun
{
    std::vector<float> in, out;
};

// At the default level a sample of 0.25 under the highest punch gain, 2.35, gives 0.5875. That is
// below 0.8, where the clipper starts to bend, so output over input is the punch gain alone.
PunchRun runPunch (float punchPercent, float level = 0.25f)
{
    MasterStage stage;
    stage.prepare (rate);
    stage.set (0.0f, punchPercent);

    PunchRun run;
    for (int i = 0; i < 48000; ++i)
        run.in.push_back (hitSample (i % 4800, rate, level, 0.02).left);
    run.out.resize (run.in.size());
    std::vector<float> right (run.in.size());

    // 48000 is not a multiple of 256, so the last block holds only 128 samples.
    for (size_t start = 0; start < run.in.size(); start += 256)
    {
        const int n = (int) std::min<size_t> (256, run.in.size() - start);
        stage.process (run.in.data() + start, run.in.data() + start, nullptr, run.out.data() + start,
                       right.data() + start, n);
    }
    return run;
}
}

TEST (SoftClip, FullScaleComesOutAtAboutNinetyFivePercent)
{
    // By the curve 0.8 + 0.199 x tanh ((x - 0.8) / 0.199), full scale gives 0.8 + 0.199 x tanh
    // (1.005), which is about 0.952.
    EXPECT_NEAR (MasterStage::softClip (1.0f), 0.952f, 0.001f);
    EXPECT_NEAR (MasterStage::softClip (-1.0f), -0.952f, 0.001f);
}

TEST (SoftClip, LeavesQuietSamplesAndNeverExceedsTheCeiling)
{
    for (float x : { 0.0f, 0.1f, -0.5f, 0.8f, -0.8f })
        EXPECT_EQ (MasterStage::softClip (x), x);

    float previous = 0.0f;
    for (float x = 0.0f; x < 1000.0f; x = x * 1.01f + 0.001f)
    {
        const float y = MasterStage::softClip (x);
        EXPECT_LE (y, 0.999f) << x;
        EXPECT_GE (y, previous) << "rises monotonically at " << x;
        EXPECT_EQ (MasterStage::softClip (-x), -y);
        previous = y;
    }
    // The ceiling is 0.8 + 0.199 = 0.999, so even infinity must come out finite.
    EXPECT_LE (MasterStage::softClip (std::numeric_limits<float>::infinity()), 0.999f);
}

TEST (SoftClip, TheChainOutputStaysBelowTheCeilingWhateverTheInput)
{
    EffectSettings s; // every effect at its default
    s.master = 6.0f;
    s.punch = 100.0f;
    const auto passage = trackPassage (9600, rate, { 1, 1, 1, 1, 1, 1 }, 40.0f, 1000);

    EffectsChain chain;
    chain.prepare (rate, 256);
    const auto out = render (chain, passage, s, 124.0);
    EXPECT_LE (peak (out.left), 0.999f);
    EXPECT_LE (peak (out.right), 0.999f);
    // Shows that the input really pushes the clipper, without which the two ceiling checks would
    // prove little.
    EXPECT_GT (peak (out.left), 0.99f);
}

TEST (Punch, GainStaysWithinItsBoundsAndZeroLeavesTransientsUntouched)
{
    struct Case { float punch; float lowest; float highest; };
    // The bounds are 1 + 1.35 x punch for positive settings and 1 - 0.9 x its size for negative
    // ones: 50 gives 1.675 and -50 gives 0.55.
    const Case cases[] {
        { 0.0f, 1.0f, 1.0f },
        { 100.0f, 1.0f, 2.35f },
        { 50.0f, 1.0f, 1.675f },
        { -50.0f, 0.55f, 1.0f },
        { -100.0f, 0.1f, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto run = runPunch (c.punch);
        float lowest = 10.0f, highest = 0.0f;
        for (size_t i = 0; i < run.in.size(); ++i)
        {
            // Near-zero samples are left out because dividing by them would give rounding noise or
            // a division by zero.
            if (std::abs (run.in[i]) < 1.0e-4f)
                continue;
            const float ratio = run.out[i] / run.in[i];
            lowest = std::min (lowest, ratio);
            highest = std::max (highest, ratio);
        }

        EXPECT_GE (lowest, c.lowest - 1.0e-6f) << c.punch;
        EXPECT_LE (highest, c.highest + 1.0e-6f) << c.punch;

        // Staying within bounds would also hold for a stage that does nothing, so the gain must
        // visibly move: above 1.15 for a punch of 50, below 0.85 for -50.
        if (c.punch == 0.0f)
            EXPECT_EQ (largestDifference (run.in, run.out), 0.0f);
        else if (c.punch > 0.0f)
            EXPECT_GT (highest, 1.0f + 0.3f * c.punch / 100.0f) << "attacks are lifted";
        else
            EXPECT_LT (lowest, 1.0f + 0.3f * c.punch / 100.0f) << "attacks are softened";
    }
}

TEST (MasterStage, PreviewIsAddedAfterThePunchAndBeforeTheMasterGain)
{
    MasterStage stage;
    stage.prepare (rate);
    stage.set (-6.0f, -100.0f);

    // With silent main inputs the punch followers stay at zero and the gain at 1. If the preview
    // went through the punch, the setting of -100 would pull its onset down.
    std::vector<float> silence (256, 0.0f), preview (256, 0.3f), left (256), right (256);
    stage.process (silence.data(), silence.data(), preview.data(), left.data(), right.data(), 256);

    const float gain = std::pow (10.0f, -6.0f / 20.0f);
    for (int i = 0; i < 256; ++i)
    {
        EXPECT_FLOAT_EQ (left[(size_t) i], 0.3f * gain);
        EXPECT_FLOAT_EQ (right[(size_t) i], 0.3f * gain);
    }
}

TEST (MasterStage, MasterAtMinusOneHundredIsSilence)
{
    MasterStage stage;
    stage.prepare (rate);
    stage.set (-100.0f, 0.0f);
    // A literal -100 dB gain would still let about 0.000014 of these inputs through; the peak must
    // be exactly zero.
    std::vector<float> loud (64, 0.7f), left (64), right (64);
    stage.process (loud.data(), loud.data(), loud.data(), left.data(), right.data(), 64);
    EXPECT_EQ (peak (left), 0.0f);
}
