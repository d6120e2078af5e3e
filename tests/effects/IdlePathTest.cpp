#include "EffectsHarness.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
constexpr double rate = 11025.0; // a low rate keeps the 12-second echo memory quick to wait out
constexpr double silenceSeconds = 22.0;

/** Hits through every send, a long silence with setting changes inside it (ramps, a hall
    change), a second phrase, then silence again. */
Passage phrasesWithSilence()
{
    const int phrase = (int) (0.6 * rate);
    const int silence = (int) (silenceSeconds * rate);
    auto passage = trackPassage (phrase, rate, { 0.8f, 0.7f, 0.6f, 0.5f, 0.6f, 0.7f }, 0.6f, 2205);
    passage.add (trackPassage (phrase, rate, { 1, 0.3f, 1, 1, 0.2f, 1 }, 0.4f, 3000), (size_t) (phrase + silence));
    passage.resize (passage.size() + (size_t) silence);
    return passage;
}

EffectSettings settingsAt (int sample)
{
    EffectSettings s; // every effect on at its default, with a shorter echo tail
    s.echoFeedback = 20.0f;
    s.punch = 45.0f;
    s.tone = 5.0f; // the darkest drive filters decay the slowest
    const double t = sample / rate;
    if (t > 3.0)
        s.master = -1.0f; // a master ramp while the tails still ring
    if (t > 20.5)
        s.hallSize = 60.0f; // the hall runs a little after the change
    if (t > 21.0)
        s.punch = 20.0f; // a punch ramp in the silence
    if (t > 22.0)
    {
        s.echoTime = 5.0f; // time ramps that the idle path must advance alike
        s.delayMs = 410.0f;
        s.size = 80.0f;
        s.tail = 2.0f;
    }
    return s;
}
}

TEST (IdlePath, SkippingSilentSubBlocksSoundsTheSameAsProcessingThem)
{
    const auto passage = phrasesWithSilence();

    for (int blockSize : { 256, 97 })
    {
        EffectsChain skipping, processing;
        skipping.prepare (rate, blockSize);
        processing.prepare (rate, blockSize);

        const auto fast = render (skipping, passage, settingsAt, 124.0, blockSize, true);
        const auto full = render (processing, passage, settingsAt, 124.0, blockSize, false);

        EXPECT_GT (fast.idleSubBlocks, (int) (1.0 * rate / blockSize)) << "the idle path was taken";
        EXPECT_LT (largestDifference (fast.left, full.left), 1.0e-6f) << blockSize;
        EXPECT_LT (largestDifference (fast.right, full.right), 1.0e-6f) << blockSize;
        EXPECT_GT (peak (full.left, passage.size() - (size_t) (silenceSeconds * rate)), 0.05f) << "the second phrase sounds";

        // By the end of the first silence every tail has ended in exact silence, and the chain is
        // back on its idle path.
        const auto secondPhrase = (size_t) ((0.6 + silenceSeconds) * rate);
        const auto lastSecond = secondPhrase - (size_t) rate;
        EXPECT_EQ (peak (full.left, lastSecond, secondPhrase), 0.0f);
        EXPECT_EQ (peak (full.right, lastSecond, secondPhrase), 0.0f);
        for (auto b = lastSecond / (size_t) blockSize + 1; b < secondPhrase / (size_t) blockSize - 1; ++b)
            ASSERT_TRUE (fast.idle[b]) << "sub-block " << b;
    }
}

TEST (IdlePath, TheChainIsIdleOnlyWhenNothingRingsOrMoves)
{
    EffectsChain chain;
    chain.prepare (48000.0, 256);
    EffectSettings s;
    chain.setParameters (s, 124.0);
    EXPECT_TRUE (chain.isIdle()) << "a fresh chain is silent";

    s.master = -10.0f;
    chain.setParameters (s, 124.0);
    EXPECT_FALSE (chain.isIdle()) << "the master ramp runs";
    std::vector<float> l (256), r (256);
    MixBuses silent;
    for (int i = 0; i < 3; ++i)
        chain.process (silent, 256, l.data(), r.data(), nullptr);
    EXPECT_TRUE (chain.isIdle()) << "the 12 ms ramp has ended";

    // One sample into the echo keeps the chain busy for the whole 12-second echo memory.
    std::vector<float> oneLeft (256), oneRight (256);
    oneLeft[5] = 0.2f;
    chain.process (*mixedBuses (oneLeft, oneRight, { 0, 0, 1, 0, 0, 0 }), 256, l.data(), r.data(), nullptr);
    EXPECT_FALSE (chain.isIdle());
    EXPECT_TRUE (chain.sendEffects().isActive());

    // The chain skips over a silent stretch with its output silent.
    EffectsChain quiet;
    quiet.prepare (48000.0, 256);
    quiet.setParameters (EffectSettings {}, 124.0);
    std::fill (l.begin(), l.end(), 1.0f);
    quiet.skipIdle (256, l.data(), r.data());
    EXPECT_EQ (peak (l), 0.0f);
}

TEST (IdlePath, ResetEndsEveryTailAndSoundsLikeAFreshChain)
{
    // A low rate, so the first run can fill the whole 12-second echo buffer quickly.
    constexpr double low = 8000.0;
    EffectsChain used, fresh;
    used.prepare (low, 256);
    fresh.prepare (low, 256);
    EffectSettings busy;
    busy.echoFeedback = 80.0f;
    busy.master = 0.0f;
    render (used, trackPassage ((int) (13.0 * low), low, { 1, 1, 1, 1, 1, 1 }, 0.5f, 4000), busy, 124.0);
    EXPECT_FALSE (used.isIdle());

    used.reset();
    EXPECT_TRUE (used.isIdle());

    const auto passage = trackPassage ((int) (2.0 * low), low, { 1, 1, 1, 1, 1, 1 }, 0.3f, 30000);
    const auto afterReset = render (used, passage, EffectSettings {}, 124.0);
    const auto first = render (fresh, passage, EffectSettings {}, 124.0);
    EXPECT_EQ (largestDifference (afterReset.left, first.left), 0.0f);
    EXPECT_EQ (largestDifference (afterReset.right, first.right), 0.0f);
}
