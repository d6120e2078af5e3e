/*
 * Checks the gains, cross-feed and ramps a TrackStrip applies when it mixes mono voices and an
 * optional stereo clip into a MixBuses. Each strip gets its targets through setTargets before mix
 * or skip advances it. The first two tests and the mute check run one block through mixConstant
 * with settled values; the ramp checks set targets twice, first in place, then as a ramp. Results
 * are read either through input(), which gives null for a silent bus, or straight from the bus
 * buffers.
 */
#include "core/TrackStrip.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvo;

namespace
{
    using Sends = std::array<float, MixBuses::sendCount>;

    struct Mixed
    {
        MixBuses buses;
        TrackStrip strip;
    };

    /** One sub-block of a constant mono signal (and optionally a stereo clip) through a settled strip. */
    std::unique_ptr<Mixed> mixConstant (const Sends& sends, bool audible, float pan, float mono,
                                        std::optional<std::pair<float, float>> clip = std::nullopt)
    {
        // Strip and buses share one heap object, so the mixed samples stay readable for as long as
        // the caller keeps the returned pointer.
        auto m = std::make_unique<Mixed>();
        // The final true puts the values in place at once; with a 288-sample ramp instead, a
        // 256-sample block would end before the targets were reached.
        m->strip.setTargets (sends, audible, pan, 288, true);
        std::array<float, 256> voices, left, right;
        voices.fill (mono);
        left.fill (clip ? clip->first : 0.0f);
        right.fill (clip ? clip->second : 0.0f);
        // Null clip pointers mean there is no clip, so the strip sees only the voices.
        m->strip.mix (voices.data(), clip ? left.data() : nullptr, clip ? right.data() : nullptr, 256, m->buses);
        return m;
    }
}

TEST (TrackStrip, SendsScaleThePannedSignalAndDriveToRoomTakesBoth)
{
    struct Case { const char* name; Sends sends; };
    const std::vector<Case> cases {
        { "defaults", { 100, 100, 0, 0, 0, 0 } },
        { "every send", { 50, 25, 10, 20, 30, 40 } },
        { "drive without room", { 80, 0, 0, 0, 0, 100 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto m = mixConstant (c.sends, true, -18.0f, 0.5f);
        // Pan -18 gives p = -0.18 and gains sqrt(1 - p) and sqrt(1 + p). Their squares add up to
        // 2, so the centre has gain 1 on both sides.
        const auto l = 0.5f * std::sqrt (1.18f), r = 0.5f * std::sqrt (0.82f);
        const auto in = m->buses.input();

        ASSERT_NE (in.dry[0], nullptr);
        EXPECT_NEAR (in.dry[0][100], l, 1e-6);
        EXPECT_NEAR (in.dry[1][100], r, 1e-6);

        for (int s = 0; s < MixBuses::sendCount; ++s)
        {
            const auto level = c.sends[(size_t) s] / 100.0f;
            if (level == 0.0f)
            {
                EXPECT_EQ (in.sends[(size_t) s][0], nullptr) << s; // a silent bus is not handed on
                continue;
            }
            // Asserted rather than expected, because the next lines read through the pointer.
            ASSERT_NE (in.sends[(size_t) s][0], nullptr) << s;
            EXPECT_NEAR (in.sends[(size_t) s][0][255], l * level, 1e-6) << s;
            EXPECT_NEAR (in.sends[(size_t) s][1][255], r * level, 1e-6) << s;
        }

        // The direct path from drive to room carries the product of the first two sends: 50% and
        // 25% give 0.125, while 80% and 0% give 0 and leave the bus null.
        const auto both = c.sends[0] / 100.0f * c.sends[1] / 100.0f;
        if (both == 0.0f)
        {
            EXPECT_EQ (in.driveToRoom[0], nullptr);
        }
        else
        {
            ASSERT_NE (in.driveToRoom[0], nullptr);
            EXPECT_NEAR (in.driveToRoom[0][7], l * both, 1e-6);
        }
    }
}

TEST (TrackStrip, CrossFeedNarrowsStereoAndLeavesMonoAlone)
{
    // Cross-feed moves |pan| / 200 of the left-right difference from one side to the other before
    // the pan gains apply. At pan -50 that is 0.25 * 0.4 = 0.1, so 0.6 and 0.2 become 0.5 and 0.3,
    // then scale by sqrt(1.5) and sqrt(0.5).
    struct Case { float pan; float expectedLeft, expectedRight; };
    const float l = 0.6f, r = 0.2f;
    for (const auto& c : { Case { 0.0f, l, r },
                           Case { 100.0f, 0.0f, (r + 0.5f * (l - r)) * std::sqrt (2.0f) },
                           Case { -50.0f, (l - 0.25f * (l - r)) * std::sqrt (1.5f), (r + 0.25f * (l - r)) * std::sqrt (0.5f) } })
    {
        SCOPED_TRACE (c.pan);
        const auto stereo = mixConstant ({}, true, c.pan, 0.0f, std::pair { l, r });
        EXPECT_NEAR (stereo->buses.dry[0][50], c.expectedLeft, 1e-6);
        EXPECT_NEAR (stereo->buses.dry[1][50], c.expectedRight, 1e-6);

        // Equal sides have no difference to move, so only the pan gains remain.
        const auto mono = mixConstant ({}, true, c.pan, 0.5f);
        const auto p = c.pan / 100.0f;
        EXPECT_NEAR (mono->buses.dry[0][50], 0.5f * std::sqrt (1.0f - p), 1e-6);
        EXPECT_NEAR (mono->buses.dry[1][50], 0.5f * std::sqrt (1.0f + p), 1e-6);
    }
}

TEST (TrackStrip, ASettledMuteReachesNoBusAndRampsKeepTime)
{
    // Every send is fully up and the input is 1, so only the mute can keep the buses empty.
    const auto muted = mixConstant ({ 100, 100, 100, 100, 100, 100 }, false, 0.0f, 1.0f);
    const auto in = muted->buses.input();
    EXPECT_EQ (in.dry[0], nullptr);
    for (const auto& send : in.sends)
        EXPECT_EQ (send[0], nullptr);

    // A ramp advanced while silent ends where a mixed one would have.
    TrackStrip mixed, skipped;
    MixBuses buses;
    std::array<float, 256> voices {};
    for (auto* s : { &mixed, &skipped })
    {
        // Settles at the centre first, giving the second call a known start: the right gain ramps
        // from 1 to sqrt(2) over 288 samples.
        s->setTargets ({}, true, 0.0f, 288, true);
        s->setTargets ({}, true, 100.0f, 288, false);
    }
    mixed.mix (voices.data(), nullptr, nullptr, 200, buses);
    skipped.skip (200);
    EXPECT_FLOAT_EQ (mixed.right.value(), skipped.right.value());
    EXPECT_TRUE (mixed.isRamping());
    // 200 mixed plus 88 skipped samples make exactly the 288 of the ramp.
    mixed.skip (88);
    EXPECT_FALSE (mixed.isRamping());
    EXPECT_FLOAT_EQ (mixed.right.value(), std::sqrt (2.0f));
}

TEST (TrackStrip, RampsMixAsTheirValuesStepSampleBySample)
{
    // Every ramp of the strip running at once over a stereo clip with voices on top: the buses
    // hold what the ramps' values sample by sample give.
    TrackStrip strip;
    strip.setTargets ({ 10, 90, 0, 40, 0, 0 }, false, -30.0f, 300, true);
    // 300 samples outlast the 256-sample block, so no ramp settles within it. The gate opens from
    // mute, while the fourth send stays at 40 and the last two at 0.
    strip.setTargets ({ 70, 20, 50, 40, 0, 0 }, true, 60.0f, 300, false);
    // Copied before mixing, so both strips start from the same ramp state.
    auto reference = strip;

    std::array<float, 256> voices, left, right;
    for (int i = 0; i < 256; ++i)
    {
        voices[(size_t) i] = std::sin ((float) i * 0.05f);
        left[(size_t) i] = 0.3f * std::cos ((float) i * 0.11f);
        right[(size_t) i] = -0.2f;
    }
    MixBuses buses;
    strip.mix (voices.data(), left.data(), right.data(), 256, buses);

    for (int i = 0; i < 256; ++i)
    {
        const auto u = (size_t) i;
        const auto inL = voices[u] + left[u], inR = voices[u] + right[u];
        const auto gate = reference.gate.next();
        // The voices add equally to both sides and cancel here, so only the clip's difference is
        // cross-fed.
        const auto c = reference.cross.next() * (inL - inR);
        const auto outL = (inL - c) * gate * reference.left.next();
        const auto outR = (inR + c) * gate * reference.right.next();
        std::array<float, MixBuses::sendCount> send {};
        // Each ramp steps once per sample; the values are kept because drive and room are needed
        // again for the direct path, and a second next() would run ahead.
        for (size_t s = 0; s < send.size(); ++s)
            send[s] = reference.sends[s].next();

        ASSERT_FLOAT_EQ (buses.dry[0][u], outL) << i;
        ASSERT_FLOAT_EQ (buses.dry[1][u], outR) << i;
        ASSERT_FLOAT_EQ (buses.driveToRoom[0][u], outL * send[MixBuses::drive] * send[MixBuses::room]) << i;
        for (size_t s = 0; s < send.size(); ++s)
            ASSERT_FLOAT_EQ (buses.sends[s][1][u], outR * send[s]) << i << " send " << s;
    }
    EXPECT_TRUE (buses.sendUsed[MixBuses::echo]);
    EXPECT_FALSE (buses.sendUsed[MixBuses::delay]);
    // Compared exactly: a block mix must leave the ramps on the same value as 256 single steps.
    EXPECT_EQ (strip.left.value(), reference.left.value());
    EXPECT_EQ (strip.sends[MixBuses::room].value(), reference.sends[MixBuses::room].value());
}
