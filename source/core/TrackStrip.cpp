#include "TrackStrip.h"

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
    if (! gate.isRamping() && gate.value() == 0.0f)
    {
        skip (count); // muted and settled: nothing reaches any bus
        return;
    }

    std::array<float, MixBuses::maxLength> inL, inR, outL, outR;
    for (int i = 0; i < count; ++i)
    {
        const auto m = mono != nullptr ? mono[i] : 0.0f;
        inL[(size_t) i] = clipLeft != nullptr ? m + clipLeft[i] : m;
        inR[(size_t) i] = clipRight != nullptr ? m + clipRight[i] : m;
    }

    // Pan and gate: cross-feed first, then the gains. The ramps are copied to locals so that the
    // stores into the buses cannot make the compiler reload them.
    if (gate.isRamping() || left.isRamping() || right.isRamping() || cross.isRamping())
    {
        auto g = gate, l = left, r = right, x = cross;
        for (int i = 0; i < count; ++i)
        {
            const auto u = (size_t) i;
            const auto gain = g.next();
            const auto c = x.next() * (inL[u] - inR[u]);
            outL[u] = (inL[u] - c) * gain * l.next();
            outR[u] = (inR[u] + c) * gain * r.next();
        }
        gate = g;
        left = l;
        right = r;
        cross = x;
    }
    else
    {
        const auto gl = gate.value() * left.value(), gr = gate.value() * right.value(), x = cross.value();
        for (int i = 0; i < count; ++i)
        {
            const auto u = (size_t) i;
            const auto c = x * (inL[u] - inR[u]);
            outL[u] = (inL[u] - c) * gl;
            outR[u] = (inR[u] + c) * gr;
        }
    }

    auto addScaled = [count] (MixBuses::Stereo& bus, const std::array<float, MixBuses::maxLength>& fromL,
                              const std::array<float, MixBuses::maxLength>& fromR, Ramp& level)
    {
        if (level.isRamping())
        {
            auto ramp = level;
            for (int i = 0; i < count; ++i)
            {
                const auto v = ramp.next();
                bus[0][(size_t) i] += fromL[(size_t) i] * v;
                bus[1][(size_t) i] += fromR[(size_t) i] * v;
            }
            level = ramp;
        }
        else
        {
            const auto v = level.value();
            for (int i = 0; i < count; ++i)
            {
                bus[0][(size_t) i] += fromL[(size_t) i] * v;
                bus[1][(size_t) i] += fromR[(size_t) i] * v;
            }
        }
    };

    auto sendsSomething = [] (const Ramp& r) { return r.isRamping() || r.value() != 0.0f; };

    if (dryLeft != nullptr && dryRight != nullptr)
    {
        for (int i = 0; i < count; ++i)
        {
            dryLeft[i] += outL[(size_t) i];
            dryRight[i] += outR[(size_t) i];
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            buses.dry[0][(size_t) i] += outL[(size_t) i];
            buses.dry[1][(size_t) i] += outR[(size_t) i];
        }
        buses.dryUsed = true;
    }

    // The drive-to-room bus carries the signal scaled by both the drive and the room send.
    auto& drive = sends[MixBuses::drive];
    auto& room = sends[MixBuses::room];
    if (sendsSomething (drive) && sendsSomething (room))
    {
        auto d = drive, r = room;
        for (int i = 0; i < count; ++i)
        {
            const auto both = d.next() * r.next();
            buses.driveToRoom[0][(size_t) i] += outL[(size_t) i] * both;
            buses.driveToRoom[1][(size_t) i] += outR[(size_t) i] * both;
        }
        buses.driveToRoomUsed = true;
    }

    for (int s = 0; s < MixBuses::sendCount; ++s)
    {
        auto& level = sends[(size_t) s];
        if (! sendsSomething (level))
            continue;
        addScaled (buses.sends[(size_t) s], outL, outR, level);
        buses.sendUsed[(size_t) s] = true;
    }
}

} // namespace kelvo
