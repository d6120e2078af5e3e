#pragma once

#include <algorithm>
#include <array>

namespace kelvo
{
struct StereoSample
{
    float left = 0.0f, right = 0.0f;
};

/** The buses of one sub-block as the effects chain reads them: the dry mix, the six sends (in the
    order drive, room, echo, crush, delay, reverb) and the drive-to-room bus (each track's signal
    times its drive send times its room send). Each is a pair of channel pointers (left, right)
    to at least the sub-block's length of samples; a null pair is a silent bus. */
struct BusInput
{
    enum Send { drive, room, echo, crush, delay, reverb, sendCount };
    using Pair = std::array<const float*, 2>;

    Pair dry {};
    std::array<Pair, sendCount> sends {};
    Pair driveToRoom {};
};

/** Storage for the buses of one sub-block, filled track by track and read through `input()`. */
class EffectBuses
{
public:
    static constexpr int capacity = 256;
    enum Bus { dry, drive, room, echo, crush, delay, reverb, driveToRoom, busCount };

    /** Silences the first `count` samples of every bus. */
    void clear (int count) noexcept
    {
        const auto n = (size_t) std::clamp (count, 0, capacity);
        for (auto& bus : samples)
            for (auto& channel : bus)
                std::fill_n (channel.begin(), n, 0.0f);
    }

    /** Adds one track's mixed sample (after its pan, gain and gate) at `index`, with its six send
        levels (0..1, in the order drive, room, echo, crush, delay, reverb). */
    void add (int index, float left, float right, const float* sendLevels) noexcept
    {
        const auto i = (size_t) index;
        samples[dry][0][i] += left;
        samples[dry][1][i] += right;
        for (int s = 0; s < 6; ++s)
        {
            samples[(size_t) (drive + s)][0][i] += left * sendLevels[s];
            samples[(size_t) (drive + s)][1][i] += right * sendLevels[s];
        }
        const float toRoom = sendLevels[0] * sendLevels[1];
        samples[driveToRoom][0][i] += left * toRoom;
        samples[driveToRoom][1][i] += right * toRoom;
    }

    float* channel (Bus bus, int ch) noexcept { return samples[(size_t) bus][(size_t) ch].data(); }
    const float* channel (Bus bus, int ch) const noexcept { return samples[(size_t) bus][(size_t) ch].data(); }

    BusInput input() const noexcept
    {
        BusInput in;
        in.dry = { channel (dry, 0), channel (dry, 1) };
        for (int s = 0; s < BusInput::sendCount; ++s)
            in.sends[(size_t) s] = { channel ((Bus) (drive + s), 0), channel ((Bus) (drive + s), 1) };
        in.driveToRoom = { channel (driveToRoom, 0), channel (driveToRoom, 1) };
        return in;
    }

private:
    std::array<std::array<std::array<float, capacity>, 2>, busCount> samples {};
};

} // namespace kelvo
