#pragma once

#include <algorithm>
#include <array>

namespace kelvo
{
struct StereoSample
{
    float left = 0.0f, right = 0.0f;
};

/** One output sample of every bus the tracks feed: the dry mix, the six sends, and the drive
    send's share that also goes to the room (a track's signal times its drive send times its room
    send). 64 bytes, so a frame is one cache line. */
struct BusFrame
{
    StereoSample dry, drive, room, echo, crush, delay, reverb, driveToRoom;
};

/** The buses of one sub-block, accumulated by the tracks and read by the effects chain. */
class EffectBuses
{
public:
    static constexpr int capacity = 256;

    /** Silences the first `count` frames. */
    void clear (int count) noexcept
    {
        std::fill_n (frames.begin(), std::clamp (count, 0, capacity), BusFrame {});
    }

    /** Adds one track's mixed sample (after its pan, gain and gate) at `index`, with its six send
        levels (0..1, in the order drive, room, echo, crush, delay, reverb). */
    void add (int index, float left, float right, const float* sendLevels) noexcept
    {
        auto& f = frames[(size_t) index];
        f.dry.left += left;
        f.dry.right += right;

        StereoSample* sends[] = { &f.drive, &f.room, &f.echo, &f.crush, &f.delay, &f.reverb };
        for (int s = 0; s < 6; ++s)
        {
            sends[s]->left += left * sendLevels[s];
            sends[s]->right += right * sendLevels[s];
        }

        const float driveToRoom = sendLevels[0] * sendLevels[1];
        f.driveToRoom.left += left * driveToRoom;
        f.driveToRoom.right += right * driveToRoom;
    }

    BusFrame& operator[] (int index) noexcept { return frames[(size_t) index]; }
    const BusFrame& operator[] (int index) const noexcept { return frames[(size_t) index]; }

private:
    std::array<BusFrame, capacity> frames {};
};

} // namespace kelvo
