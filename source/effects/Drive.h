#pragma once

#include "effects/MixBuses.h"
#include "effects/FastTanh.h"
#include "effects/StateFloor.h"

#include <cmath>

namespace kelvo
{
/** The drive: a tanh saturation followed by a one-pole tone filter, run twice per channel — once
    for the drive send and once for the drive-to-room bus — so the room can take its share of the
    driven signal. The outputs are the changes the drive makes (driven minus clean); the caller
    scales them by the drive mix. The filter states fall to exact zero after the input stops. */
class Drive
{
public:
    /** Drive and tone in percent; per block, without ramps. */
    void set (float drivePercent, float tonePercent, double sampleRate) noexcept
    {
        gain = 1.0f + 0.095f * drivePercent;
        level = 1.0f / std::sqrt (gain);
        const double t = tonePercent / 100.0;
        const double cutoffHz = 320.0 + 17700.0 * t * t;
        coefficient = (float) (1.0 - std::exp (-2.0 * 3.141592653589793 * cutoffHz / sampleRate));
    }

    void reset() noexcept { sendLeft = sendRight = roomLeft = roomRight = 0.0f; }

    /** True when every filter state has died away (below 1e-14). */
    bool isQuiet() const noexcept
    {
        constexpr float floor = 1.0e-14f;
        return std::abs (sendLeft) < floor && std::abs (sendRight) < floor
            && std::abs (roomLeft) < floor && std::abs (roomRight) < floor;
    }

    /** The saturation of `count` samples, tanh (k x) / sqrt (k), computed ahead of the
        per-sample filter so the loop vectorises. */
    void shape (const float* in, float* out, int count) const noexcept
    {
        for (int i = 0; i < count; ++i)
            out[i] = fastTanh (gain * in[i]) * level;
    }

    /** One sample: `send` is the drive send, `toRoom` the drive-to-room bus, `shaped` and
        `shapedToRoom` their saturations from `shape`. */
    void process (StereoSample send, StereoSample toRoom, StereoSample shaped, StereoSample shapedToRoom,
                  StereoSample& change, StereoSample& roomChange) noexcept
    {
        sendLeft = settled (sendLeft + (shaped.left - sendLeft) * coefficient);
        sendRight = settled (sendRight + (shaped.right - sendRight) * coefficient);
        roomLeft = settled (roomLeft + (shapedToRoom.left - roomLeft) * coefficient);
        roomRight = settled (roomRight + (shapedToRoom.right - roomRight) * coefficient);

        change = { sendLeft - send.left, sendRight - send.right };
        roomChange = { roomLeft - toRoom.left, roomRight - toRoom.right };
    }

    /** One sample straight from the buses (shaping included). */
    void process (StereoSample send, StereoSample toRoom, StereoSample& change, StereoSample& roomChange) noexcept
    {
        const auto shapeOne = [this] (float x) { return fastTanh (gain * x) * level; };
        process (send, toRoom, { shapeOne (send.left), shapeOne (send.right) },
                 { shapeOne (toRoom.left), shapeOne (toRoom.right) }, change, roomChange);
    }

private:

    float gain = 1.0f, level = 1.0f, coefficient = 1.0f;
    float sendLeft = 0.0f, sendRight = 0.0f, roomLeft = 0.0f, roomRight = 0.0f;
};

} // namespace kelvo
