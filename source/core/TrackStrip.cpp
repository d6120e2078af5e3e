#include "TrackStrip.h"

#include <algorithm>
#include <cmath>

namespace kelvo
{
void TrackStrip::setTargets (const std::array<float, MixBuses::sendCount>& sendPercent, bool audible, float panPercent,
                             int rampLength, bool jump) noexcept
{
    for (size_t s = 0; s < sends.size(); ++s)
        sends[s].setTarget (sendPercent[s] * 0.01f, rampLength, jump);

    const auto p = std::clamp (panPercent * 0.01f, -1.0f, 1.0f);
    gate.setTarget (audible ? 1.0f : 0.0f, rampLength, jump);
    left.setTarget (std::sqrt (1.0f - p), rampLength, jump);
    right.setTarget (std::sqrt (1.0f + p), rampLength, jump);
    cross.setTarget (std::abs (p) * 0.5f, rampLength, jump);
}

bool TrackStrip::isRamping() const noexcept
{
    for (const auto& s : sends)
        if (s.isRunning())
            return true;
    return gate.isRunning() || left.isRunning() || right.isRunning() || cross.isRunning();
}

void TrackStrip::skip (int count) noexcept
{
    for (auto& s : sends)
        s.skip (count);
    gate.skip (count);
    left.skip (count);
    right.skip (count);
    cross.skip (count);
}

void TrackStrip::mix (const float* mono, const float* clipLeft, const float* clipRight, int count, MixBuses& buses) noexcept
{
    if (! gate.isRunning() && gate.current == 0.0f)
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
    if (gate.isRunning() || left.isRunning() || right.isRunning() || cross.isRunning())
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
        const auto gl = gate.current * left.current, gr = gate.current * right.current, x = cross.current;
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
        if (level.isRunning())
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
            const auto v = level.current;
            for (int i = 0; i < count; ++i)
            {
                bus[0][(size_t) i] += fromL[(size_t) i] * v;
                bus[1][(size_t) i] += fromR[(size_t) i] * v;
            }
        }
    };

    auto sendsSomething = [] (const Ramp& r) { return r.isRunning() || r.current != 0.0f; };

    for (int i = 0; i < count; ++i)
    {
        buses.dry[0][(size_t) i] += outL[(size_t) i];
        buses.dry[1][(size_t) i] += outR[(size_t) i];
    }
    buses.dryUsed = true;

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
