/*
 * Drives the Hall and Room reverbs with short bursts, silence and single samples, and checks how
 * long they run and how their tails fall. Both work in place, so the buffers handed in as input
 * hold the output afterwards, and a test that needs silence again has to refill them. The Hall
 * tests count blocks until isActive() turns false. The Room tests compare levels inside one long
 * buffer, or compare two rooms sample by sample.
 */
#include "EffectsHarness.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

TEST (Hall, KeepsRunningUntilItsOutputHasBeenSilentForHalfASecond)
{
    juce::ScopedNoDenormals noDenormals; // as on the audio thread
    constexpr double rate = 48000.0;
    constexpr int block = 256;

    Hall hall;
    hall.prepare (rate);
    EXPECT_FALSE (hall.isActive());

    std::vector<float> peaks; // per sub-block, while the hall runs
    std::vector<float> left (block), right (block);
    int blocks = 0;
    const int burstBlocks = 20;
    // The limit is 40 seconds of audio, 7500 blocks, so a hall that never stops ends the loop and
    // fails the assertion below instead of hanging. The burst fills the first 20 blocks, 5120
    // samples or about 107 ms.
    for (; blocks < 40 * (int) rate / block; ++blocks)
    {
        for (int i = 0; i < block; ++i)
        {
            const auto s = blocks < burstBlocks ? hitSample (blocks * block + i, rate, 0.5f, 0.05) : StereoSample {};
            left[(size_t) i] = s.left;
            right[(size_t) i] = s.right;
        }
        hall.process (left.data(), right.data(), block);
        // Pushed before the loop can break, so the block in which the hall stops is counted too
        // and the size of peaks is the stop position.
        peaks.push_back (std::max (peak (left), peak (right)));
        if (blocks >= burstBlocks && ! hall.isActive())
            break;
    }
    ASSERT_FALSE (hall.isActive()) << "the tail ends";

    // The stop came exactly when half a second of silent output had passed.
    const int needed = (int) std::ceil (0.5 * rate / block);
    const int stop = (int) peaks.size();
    // Half a second is 24000 samples, or 93.75 blocks, rounded up to 94. The last 94 blocks must
    // be silent and the one before them must not be, which pins the stop to a single block.
    for (int b = stop - needed; b < stop; ++b)
        EXPECT_LE (peaks[(size_t) b], Hall::silenceLevel) << b;
    EXPECT_GT (peaks[(size_t) (stop - needed - 1)], Hall::silenceLevel);
    EXPECT_GT (stop - burstBlocks, needed) << "there was an audible tail first";

    // A finished hall is silent, even when a setting change makes it run again; new input wakes it.
    hall.set (100.0f, 0.0f);
    // Four blocks are 1024 samples, more than the 481 a setting change keeps the hall running at
    // this rate, so it has stopped again by the end.
    for (int b = 0; b < 4; ++b)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        hall.process (left.data(), right.data(), block);
        EXPECT_EQ (std::max (peak (left), peak (right)), 0.0f);
    }
    EXPECT_FALSE (hall.isActive());
    // One non-zero sample in one channel is enough; the rest of both buffers is still zero from
    // the loop above.
    left[10] = 0.5f;
    hall.process (left.data(), right.data(), block);
    EXPECT_TRUE (hall.isActive());
}

TEST (Hall, ASettingChangeKeepsItRunningForTenMilliseconds)
{
    struct Case { double rate; int blocksActive; };
    // At 48 kHz that is 481 samples, which needs two blocks of 256. At 96 kHz it is 961, which
    // three blocks (768) do not cover, so four are needed.
    const Case cases[] { { 48000.0, 2 }, { 44100.0, 2 }, { 96000.0, 4 } }; // ceil(0.01 x rate) + 1 samples

    for (const auto& c : cases)
    {
        Hall hall;
        hall.prepare (c.rate);
        // These are the values the hall already has after prepare(), so setting them must not
        // start it.
        hall.set (72.0f, 42.0f);
        EXPECT_FALSE (hall.isActive()) << "unchanged settings";

        hall.set (30.0f, 42.0f);
        std::vector<float> left (256, 0.0f), right (256, 0.0f);
        int blocks = 0;
        while (hall.isActive() && blocks < 100)
        {
            hall.process (left.data(), right.data(), 256);
            ++blocks;
        }
        EXPECT_EQ (blocks, c.blocksActive) << c.rate;
        EXPECT_EQ (peak (left), 0.0f);
    }
}

TEST (Room, RingsOnAfterItsInputAndFallsBySixtyDecibelsInItsDecayTime)
{
    juce::ScopedNoDenormals noDenormals;
    constexpr double rate = 48000.0;

    for (float decay : { 0.5f, 1.15f, 2.5f })
    {
        Room room;
        room.prepare (rate);
        room.set (55.0f, decay, true);

        // A low tone burst (the damping filter barely touches it), then silence.
        const int total = (int) ((decay + 0.6) * rate);
        // The late window ends 0.3 s after the decay time, so the 0.6 s added to the total keeps
        // it inside the buffers.
        std::vector<float> left ((size_t) total, 0.0f), right ((size_t) total, 0.0f);
        for (int i = 0; i < 2400; ++i)
            left[(size_t) i] = right[(size_t) i] = 0.5f * (float) std::sin (2.0 * 3.141592653589793 * 60.0 * i / rate);

        for (int start = 0; start < total; start += 256)
            room.processStereo (left.data() + start, right.data() + start, std::min (256, total - start));

        const auto windowLevel = [&] (double seconds)
        {
            // A window is 4800 samples, 100 ms or six cycles of the 60 Hz tone, so its peak does
            // not depend on the phase it starts in.
            const auto from = (size_t) (seconds * rate);
            return std::max (peak (left, from, from + 4800), peak (right, from, from + 4800));
        };

        // The burst ends at 50 ms, so at 0.2 s the input is long silent and the level comes from
        // the room alone. The two windows lie exactly one decay time apart.
        const float early = windowLevel (0.2);
        const float late = windowLevel (0.2 + decay);
        ASSERT_GT (early, 1.0e-3f) << decay;
        // A late peak of a thousandth of the early one gives -60 dB. The assertion above also
        // keeps the division away from zero.
        const float fallDb = 20.0f * std::log10 (late / early);
        EXPECT_NEAR (fallDb, -60.0f, 8.0f) << "decay " << decay;
    }
}

TEST (Room, AdvancingEmptyMatchesProcessingSilence)
{
    Room a, b;
    a.prepare (44100.0);
    b.prepare (44100.0);
    a.set (90.0f, 3.0f, false); // ramps running while silent
    b.set (90.0f, 3.0f, false);

    std::vector<float> silentLeft (256, 0.0f), silentRight (256, 0.0f);
    for (int i = 0; i < 30; ++i)
    {
        a.processStereo (silentLeft.data(), silentRight.data(), 256);
        b.advanceEmpty (256);
    }

    std::vector<float> la (4096, 0.0f), ra (4096, 0.0f);
    la[0] = ra[0] = 1.0f;
    auto lb = la, rb = ra;
    for (int start = 0; start < 4096; start += 256)
    {
        a.processStereo (la.data() + start, ra.data() + start, 256);
        b.processStereo (lb.data() + start, rb.data() + start, 256);
    }
    // The comparison is exact, so advanceEmpty() has to move the ramps by the very same steps as
    // processing does. 30 blocks of 256 are 7680 samples, about 174 ms.
    EXPECT_EQ (largestDifference (la, lb), 0.0f);
    EXPECT_EQ (largestDifference (ra, rb), 0.0f);
    // Two silent outputs would also be equal, so the impulse must be heard.
    EXPECT_GT (peak (la), 0.01f);
}
