/*
 * Renders the same passage through several freshly prepared chains that differ in one setting, and
 * compares their outputs to isolate what that setting contributes. This covers the dry path
 * through gain and clipper, the on switches, the ramp of a mix change, and buses that are absent.
 * A separate chain is needed for each run because delay lines, filters and ramps carry state from
 * block to block. Exact equality is demanded where two settings must have the same effect, and a
 * small tolerance where a formula is checked.
 */
#include "EffectsHarness.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
constexpr double rate = 48000.0;
// Full sends to the drive and the room, nothing to the echo, crusher, delay and hall, in that
// index order.
constexpr std::array<float, 6> defaultSends { 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
}

TEST (EffectsMix, DefaultSendsWithDriveAndRoomMixesAtZeroGiveTheDryMixThroughGainAndClip)
{
    struct Case { float masterDb; float level; };
    // The cases reach from far below the clipper to deep inside it: 6 dB is a gain of about 1.995,
    // so level 3 scales to about 6, while -60 dB scales by 0.001.
    const Case cases[] { { -3.0f, 0.5f }, { 0.0f, 0.9f }, { 6.0f, 0.8f }, { -60.0f, 1.0f }, { 6.0f, 3.0f } };

    for (const auto& c : cases)
    {
        EffectSettings s; // every other effect at its default return
        s.driveMix = 0.0f;
        s.roomMix = 0.0f;
        s.master = c.masterDb;

        EffectsChain chain;
        chain.prepare (rate, 512);
        const auto passage = trackPassage (4800, rate, defaultSends, c.level, 1200);
        const auto out = render (chain, passage, s, 124.0);

        const float gain = std::pow (10.0f, c.masterDb / 20.0f);
        float worst = 0.0f;
        for (size_t i = 0; i < passage.size(); ++i)
        {
            // The expected value clips after the gain, since swapping the two would let 6 dB push
            // samples past the ceiling.
            worst = std::max (worst, std::abs (out.left[i] - MasterStage::softClip (passage.dry (i).left * gain)));
            worst = std::max (worst, std::abs (out.right[i] - MasterStage::softClip (passage.dry (i).right * gain)));
        }
        EXPECT_LT (worst, 1.0e-6f) << "master " << c.masterDb << " dB, level " << c.level;
    }
}

TEST (EffectsMix, RoomSwitchOffRemovesTheRoomAndTheDryReduction)
{
    EffectSettings withRoom = dryOnly();
    // A mix of 40 percent takes 0.4 x 0.4 = 0.16 off the dry signal, leaving 0.84 of it.
    withRoom.roomMix = 40.0f;
    EffectSettings switchedOff = withRoom;
    switchedOff.roomOn = 0.0f;

    const auto passage = trackPassage (24000, rate, defaultSends, 0.5f, 48000);
    const auto hitEnds = (size_t) (0.9 * rate); // the test hit has decayed to nothing long before

    EffectsChain a, b, c;
    a.prepare (rate, 256);
    b.prepare (rate, 256);
    c.prepare (rate, 256);
    auto longPassage = passage;
    // Grows the passage from 24000 to 43200 + 4800 = 48000 samples, so the comparison runs on well
    // past the original end.
    longPassage.resize (hitEnds + 4800);

    const auto on = render (a, longPassage, withRoom, 124.0);
    const auto off = render (b, longPassage, switchedOff, 124.0);
    const auto dry = render (c, longPassage, dryOnly(), 124.0);

    // Exact equality also rules out a dry reduction left behind by the room mix, which is still 40
    // here.
    EXPECT_EQ (largestDifference (off.left, dry.left), 0.0f);
    EXPECT_EQ (largestDifference (off.right, dry.right), 0.0f);
    EXPECT_GT (largestDifference (on.left, dry.left), 0.01f) << "the room is heard while on";

    // The dry reduction: at the very first samples the room has produced nothing yet, so the room
    // being on shows only as the dry signal taken down by 0.4 x the room mix.
    for (size_t i = 1; i < 200; ++i)
        EXPECT_NEAR (on.left[i], dry.left[i] * (1.0f - 0.4f * 0.4f), 1.0e-6f) << i;
}

TEST (EffectsMix, EachSwitchSilencesItsEffectLikeAZeroMix)
{
    struct Case
    {
        const char* name;
        int send;
        // Pointers to members let one loop set the mix and the switch of whichever effect the row
        // names.
        float EffectSettings::*mix;
        float EffectSettings::*onSwitch;
    };
    const Case cases[] {
        { "drive", 0, &EffectSettings::driveMix, &EffectSettings::driveOn },
        { "room", 1, &EffectSettings::roomMix, &EffectSettings::roomOn },
        { "echo", 2, &EffectSettings::echoMix, &EffectSettings::echoOn },
        { "crush", 3, &EffectSettings::crushMix, &EffectSettings::crushOn },
        { "delay", 4, &EffectSettings::delayMix, &EffectSettings::delayOn },
        { "reverb", 5, &EffectSettings::hallMix, &EffectSettings::reverbOn },
    };

    for (const auto& c : cases)
    {
        std::array<float, 6> sends {};
        sends[(size_t) c.send] = 1.0f;
        const auto passage = trackPassage (24000, rate, sends, 0.6f, 4000);

        EffectSettings on = dryOnly();
        on.*c.mix = 70.0f;
        // Strong drive and coarse quantising make those two effects differ clearly from the clean
        // signal they replace. The settings are shared by all three runs, so they cannot cause a
        // difference between them.
        on.drive = 80.0f;
        on.bits = 3.0f;
        EffectSettings off = on;
        off.*c.onSwitch = 0.0f;
        EffectSettings zero = on;
        zero.*c.mix = 0.0f;

        EffectsChain x, y, z;
        for (auto* chain : { &x, &y, &z })
            chain->prepare (rate, 256);

        const auto heard = render (x, passage, on, 124.0);
        const auto switched = render (y, passage, off, 124.0);
        const auto silenced = render (z, passage, zero, 124.0);

        EXPECT_EQ (largestDifference (switched.left, silenced.left), 0.0f) << c.name;
        EXPECT_EQ (largestDifference (switched.right, silenced.right), 0.0f) << c.name;
        // Without this check a send that never reached its effect would satisfy the two equalities
        // above.
        EXPECT_GT (largestDifference (heard.left, silenced.left), 1.0e-3f) << c.name << " is heard while on";
    }
}

TEST (EffectsMix, AMixChangeRampsOverTwelveMilliseconds)
{
    // The delay's return jumps from 0 to 100 while the delay already rings: its contribution
    // must grow over floor(0.012 x rate) samples, not at once.
    const auto passage = trackPassage (48000, rate, { 0, 0, 0, 0, 1, 0 }, 0.5f, 2000);
    EffectSettings quiet = dryOnly();
    quiet.delayMs = 100.0f;
    EffectSettings loud = quiet;
    loud.delayMix = 100.0f;

    // A whole number of blocks, so the new settings arrive at the start of one. At sample 10240
    // the 4800-sample delay has long begun to sound.
    const int changeAt = 256 * 40;
    EffectsChain a, b;
    a.prepare (rate, 256);
    b.prepare (rate, 256);
    const auto ramped = render (a, passage, [&] (int start) { return start < changeAt ? quiet : loud; }, 124.0);
    const auto full = render (b, passage, loud, 124.0);

    const int rampLength = (int) std::floor (0.012 * rate);
    EffectsChain c;
    c.prepare (rate, 256);
    const auto reference = render (c, passage, quiet, 124.0);

    int checked = 0;
    for (int i = changeAt; i < changeAt + rampLength + 50; i += 37)
    {
        // The mix scales only the delay's return, not what its line stores, so the three runs hold
        // the same echoes. Subtracting the run without a return leaves the delay alone, as long as
        // the clipper is not reached.
        const float wet = full.left[(size_t) i] - reference.left[(size_t) i];
        // Where the delay is nearly silent the quotient below would be mostly rounding error, so
        // the sample is passed over.
        if (std::abs (wet) < 1.0e-3f)
            continue;
        ++checked;
        const float fraction = (ramped.left[(size_t) i] - reference.left[(size_t) i]) / wet;
        // The first changed sample already has one step of 1/576, and step 576 reaches 1. The loop
        // runs 50 samples further to see that the mix then stays there.
        const float expected = std::min (1.0f, (float) (i - changeAt + 1) / (float) rampLength);
        EXPECT_NEAR (fraction, expected, 0.01f) << "sample " << i;
    }
    // Guards against nearly every sample having been skipped as too quiet.
    EXPECT_GT (checked, 5);
}

TEST (EffectsMix, NullBusesReadAsSilence)
{
    const auto passage = trackPassage (4096, rate, { 0, 0, 0, 0, 0, 0 }, 0.5f, 1000);
    EffectsChain a, b;
    a.prepare (rate, 256);
    b.prepare (rate, 256);
    a.setParameters (EffectSettings {}, 124.0);
    b.setParameters (EffectSettings {}, 124.0);

    // The strip hands on only the dry bus; the same mix with every other bus present and silent.
    auto buses = std::make_unique<MixBuses>();
    // The one strip has all its sends at zero.
    std::vector<TrackStrip> strips { stripFor ({}) };
    const std::array<float, MixBuses::maxLength> zeros {};
    std::vector<float> la (256), ra (256), lb (256), rb (256);
    for (int start = 0; start < 4096; start += 256)
    {
        mixInto (*buses, strips, passage, start, 256);
        const auto dryOnlyInput = buses->input();
        // Confirms that the mixer really hands on a null bus; with a buffer of zeros here both
        // chains would get the same kind of input.
        ASSERT_EQ (dryOnlyInput.sends[BusInput::drive][0], nullptr);
        BusInput full;
        full.dry = dryOnlyInput.dry;
        full.driveToRoom = { zeros.data(), zeros.data() };
        for (auto& send : full.sends)
            send = { zeros.data(), zeros.data() };

        a.process (full, 256, la.data(), ra.data(), nullptr);
        b.process (dryOnlyInput, 256, lb.data(), rb.data(), nullptr);
        ASSERT_EQ (largestDifference (la, lb), 0.0f);
        ASSERT_EQ (largestDifference (ra, rb), 0.0f);
    }
    // The buffers hold the last block by now, and it must contain sound, or the equalities could
    // have compared silence with silence.
    EXPECT_GT (peak (la), 0.0f);
}
