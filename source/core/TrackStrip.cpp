/*
 * Turns a track's parameters into ramps and uses them to mix the track's voices and clip into the
 * buses. setTargets aims the ramps; mix then pans the input once into a local stereo block, and
 * both the dry path and the sends read that block, so the sends follow the gate and the pan. Each
 * block should go through either mix or skip, not both, because mix calls skip itself when the
 * track is silent. A bus that receives signal has its used flag set here, and nothing here clears
 * it.
 */
#include "TrackStrip.h"

#include "StripPasses.h"

#include <algorithm>
#include <cmath>

namespace kelvo
{
void TrackStrip::setTargets (const std::array<float, MixBuses::sendCount>& sendPercent, bool audible, float panPercent,
                             int rampLength, bool jump) noexcept
{
    auto set = [rampLength, jump] (Ramp& ramp, float value)
    {
        ramp.setLength (rampLength);
        if (jump)
            ramp.jumpTo (value);
        else
            ramp.setTarget (value);
    };

    for (size_t s = 0; s < sends.size(); ++s)
        set (sends[s], sendPercent[s] * 0.01f);

    // The clamp keeps both square roots real. left² + right² is 2 at every pan: the centre gives
    // gains 1 and 1 with no cross-feed, pan 50 gives about 0.707 and 1.225 with cross 0.25, and
    // pan -100 gives about 1.414 and 0 with cross 0.5, where the left output carries both input
    // channels.
    const auto p = std::clamp (panPercent * 0.01f, -1.0f, 1.0f);
    set (gate, audible ? 1.0f : 0.0f);
    set (left, std::sqrt (1.0f - p));
    set (right, std::sqrt (1.0f + p));
    set (cross, std::abs (p) * 0.5f);
}

bool TrackStrip::isRamping() const noexcept
{
    for (const auto& s : sends)
        if (s.isRamping())
            return true;
    return gate.isRamping() || left.isRamping() || right.isRamping() || cross.isRamping();
}

void TrackStrip::skip (int count) noexcept
{
    for (auto& s : sends)
        s.advance (count);
    gate.advance (count);
    left.advance (count);
    right.advance (count);
    cross.advance (count);
}

void TrackStrip::mix (const float* mono, const float* clipLeft, const float* clipRight, int count, MixBuses& buses,
                      float* dryLeft, float* dryRight) noexcept
{
    // Both tests are needed: a gate at 0 that is starting to open still has to be mixed. The skip
    // keeps the send and pan ramps on time while the track is muted.
    if (! gate.isRamping() && gate.value() == 0.0f)
    {
        skip (count); // muted and settled: nothing reaches any bus
        return;
    }

    using Block = std::array<float, MixBuses::maxLength>;
    // These blocks have a fixed size, so `count` must not exceed MixBuses::maxLength.
    Block outL, outR;
    panned (mono, clipLeft, clipRight, count, outL.data(), outR.data());

    // Both pointers are needed for a separate output; with only one of them, the dry signal goes
    // to the dry bus.
    if (dryLeft != nullptr && dryRight != nullptr)
    {
        StripPasses::add (dryLeft, dryRight, outL.data(), outR.data(), count);
    }
    else
    {
        StripPasses::add (buses.dry[0].data(), buses.dry[1].data(), outL.data(), outR.data(), count);
        buses.dryUsed = true;
    }

    // Each send that sends something: its level, one per sample while its ramp runs.
    std::array<Block, MixBuses::sendCount> ramped;
    // A null entry means that the send's level is constant over this block and is taken from
    // value(); only non-null entries point into `ramped`, which starts uninitialised.
    std::array<const float*, MixBuses::sendCount> levels {};
    std::array<bool, MixBuses::sendCount> active {};
    for (size_t s = 0; s < sends.size(); ++s)
    {
        active[s] = sends[s].isRamping() || sends[s].value() != 0.0f;
        if (active[s] && sends[s].isRamping())
        {
            // Each ramp is filled once and the result kept, because the drive and room curves are
            // read twice below: for their product and for their own buses.
            sends[s].fill (ramped[s].data(), count);
            levels[s] = ramped[s].data();
        }
    }

    auto addSent = [&] (MixBuses::Stereo& bus, const float* perSample, float level)
    {
        if (perSample != nullptr)
            StripPasses::addScaled (bus[0].data(), bus[1].data(), outL.data(), outR.data(), perSample, count);
        else
            StripPasses::addScaled (bus[0].data(), bus[1].data(), outL.data(), outR.data(), level, count);
    };

    // The drive-to-room bus carries the signal scaled by both the drive and the room send.
    const auto drive = (size_t) MixBuses::drive, room = (size_t) MixBuses::room;
    // This comes on top of the drive and room buses, which the last loop still feeds at their own
    // levels. With drive at 0.5 and room at 0.4, the drive-to-room bus gets 0.2.
    if (active[drive] && active[room])
    {
        Block both;
        const float* perSample = nullptr;
        if (levels[drive] != nullptr || levels[room] != nullptr)
        {
            Block driveLevels, roomLevels;
            auto perSampleOf = [count] (const float* ramp, float value, Block& scratch)
            {
                if (ramp != nullptr)
                    return ramp;
                // When only one of the two sends ramps, the constant one is spread over an array
                // so that product can take both.
                std::fill_n (scratch.data(), count, value);
                return (const float*) scratch.data();
            };
            StripPasses::product (perSampleOf (levels[drive], sends[drive].value(), driveLevels),
                                  perSampleOf (levels[room], sends[room].value(), roomLevels), both.data(), count);
            perSample = both.data();
        }
        addSent (buses.driveToRoom, perSample, sends[drive].value() * sends[room].value());
        buses.driveToRoomUsed = true;
    }

    for (size_t s = 0; s < sends.size(); ++s)
    {
        if (! active[s])
            continue;
        addSent (buses.sends[s], levels[s], sends[s].value());
        buses.sendUsed[s] = true;
    }
}

void TrackStrip::panned (const float* mono, const float* clipLeft, const float* clipRight, int count, float* outL,
                         float* outR) noexcept
{
    // The track's stereo input: the voices on both channels, plus the clip's channel.
    std::array<float, MixBuses::maxLength> sumL, sumR;
    // Returns an existing buffer where no sum is needed, so with voices and no clip both channels
    // get the same pointer, which the test for spread below relies on.
    auto input = [mono, count] (const float* clip, std::array<float, MixBuses::maxLength>& sum) -> const float*
    {
        if (clip == nullptr && mono == nullptr)
            std::fill_n (sum.data(), count, 0.0f);
        else if (clip == nullptr)
            return mono;
        else if (mono == nullptr)
            return clip;
        else
            StripPasses::sum (mono, clip, sum.data(), count);
        return sum.data();
    };
    const auto* inL = input (clipLeft, sumL);
    const auto* inR = input (clipRight, sumR);

    // Cross-feed first, then the gains.
    if (gate.isRamping() || left.isRamping() || right.isRamping() || cross.isRamping())
    {
        // One running ramp is enough to fill all four, since panRamped takes an array for each.
        std::array<float, MixBuses::maxLength> g, l, r, x;
        gate.fill (g.data(), count);
        left.fill (l.data(), count);
        right.fill (r.data(), count);
        cross.fill (x.data(), count);
        StripPasses::panRamped (inL, inR, x.data(), g.data(), l.data(), r.data(), outL, outR, count);
    }
    else
    {
        const auto gainL = gate.value() * left.value(), gainR = gate.value() * right.value();
        // Compares addresses, not samples: separate buffers with equal contents go through pan,
        // where the cross-feed then comes to zero.
        if (inL == inR)
            StripPasses::spread (inL, gainL, gainR, outL, outR, count);
        else
            StripPasses::pan (inL, inR, cross.value(), gainL, gainR, outL, outR, count);
    }
}

} // namespace kelvo
