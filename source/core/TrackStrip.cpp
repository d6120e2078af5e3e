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

    std::array<float, MixBuses::maxLength> outL, outR;

    // Pan and gate: cross-feed first, then the gains.
    for (int i = 0; i < count; ++i)
    {
        const auto m = mono != nullptr ? mono[i] : 0.0f;
        const auto l = clipLeft != nullptr ? m + clipLeft[i] : m;
        const auto r = clipRight != nullptr ? m + clipRight[i] : m;
        const auto g = gate.next();
        const auto c = cross.next() * (l - r);
        outL[(size_t) i] = (l - c) * g * left.next();
        outR[(size_t) i] = (r + c) * g * right.next();
    }

    auto add = [count] (MixBuses::Stereo& bus, const std::array<float, MixBuses::maxLength>& inL,
                        const std::array<float, MixBuses::maxLength>& inR)
    {
        for (int i = 0; i < count; ++i)
        {
            bus[0][(size_t) i] += inL[(size_t) i];
            bus[1][(size_t) i] += inR[(size_t) i];
        }
    };

    add (buses.dry, outL, outR);
    buses.dryUsed = true;

    auto sendsSomething = [] (const Ramp& r) { return r.isRunning() || r.current != 0.0f; };

    // Drive and room together, since the drive-to-room bus needs both levels per sample.
    auto& drive = sends[MixBuses::drive];
    auto& room = sends[MixBuses::room];
    if (sendsSomething (drive) || sendsSomething (room))
    {
        auto& driveBus = buses.sends[MixBuses::drive];
        auto& roomBus = buses.sends[MixBuses::room];
        for (int i = 0; i < count; ++i)
        {
            const auto d = drive.next();
            const auto r = room.next();
            const auto u = (size_t) i;
            driveBus[0][u] += outL[u] * d;
            driveBus[1][u] += outR[u] * d;
            roomBus[0][u] += outL[u] * r;
            roomBus[1][u] += outR[u] * r;
            buses.driveToRoom[0][u] += outL[u] * d * r;
            buses.driveToRoom[1][u] += outR[u] * d * r;
        }
        buses.sendUsed[MixBuses::drive] = buses.sendUsed[MixBuses::room] = buses.driveToRoomUsed = true;
    }

    for (int s = MixBuses::echo; s < MixBuses::sendCount; ++s)
    {
        auto& level = sends[(size_t) s];
        if (! sendsSomething (level))
            continue;

        auto& bus = buses.sends[(size_t) s];
        for (int i = 0; i < count; ++i)
        {
            const auto v = level.next();
            bus[0][(size_t) i] += outL[(size_t) i] * v;
            bus[1][(size_t) i] += outR[(size_t) i] * v;
        }
        buses.sendUsed[(size_t) s] = true;
    }
}

} // namespace kelvo
