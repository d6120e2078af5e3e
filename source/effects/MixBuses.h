#pragma once

#include <array>
#include <cstring>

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

/** The buses that every track's strip feeds during one sub-block: the dry mix, the six sends
    (in the order of `params::sendIds`) and the drive-to-room bus (drive send x room send). The
    send effects and the master stage read them after the tracks of the sub-block are mixed. */
struct MixBuses
{
    static constexpr int maxLength = 256;
    static constexpr int sendCount = BusInput::sendCount;
    enum Send { drive, room, echo, crush, delay, reverb };

    using Stereo = std::array<std::array<float, maxLength>, 2>;

    Stereo dry {};
    std::array<Stereo, sendCount> sends {};
    Stereo driveToRoom {};

    /** Which buses received signal in this sub-block (silent buses can be skipped). */
    bool dryUsed = false;
    std::array<bool, sendCount> sendUsed {};
    bool driveToRoomUsed = false;

    /** True when any bus received signal in this sub-block. */
    bool anyUsed() const noexcept
    {
        for (bool used : sendUsed)
            if (used)
                return true;
        return dryUsed || driveToRoomUsed;
    }

    /** The buses as the effects chain reads them: silent buses as null pairs. */
    BusInput input() const noexcept
    {
        auto pair = [] (const Stereo& bus, bool used)
        {
            return used ? BusInput::Pair { bus[0].data(), bus[1].data() } : BusInput::Pair {};
        };

        BusInput in;
        in.dry = pair (dry, dryUsed);
        for (int s = 0; s < sendCount; ++s)
            in.sends[(size_t) s] = pair (sends[(size_t) s], sendUsed[(size_t) s]);
        in.driveToRoom = pair (driveToRoom, driveToRoomUsed);
        return in;
    }

    /** Zeroes every bus that was used (whole buses: the last sub-block may have been longer). */
    void clear() noexcept
    {
        auto wipe = [] (Stereo& bus, bool& used)
        {
            if (! used)
                return;
            std::memset (bus[0].data(), 0, sizeof (bus[0]));
            std::memset (bus[1].data(), 0, sizeof (bus[1]));
            used = false;
        };

        wipe (dry, dryUsed);
        for (int s = 0; s < sendCount; ++s)
            wipe (sends[(size_t) s], sendUsed[(size_t) s]);
        wipe (driveToRoom, driveToRoomUsed);
    }
};

} // namespace kelvo
