#include "Processor.h"

namespace kelvo
{
namespace
{
    /** Mute and solo over the first `count` tracks: with any solo, only soloed, unmuted tracks
        sound (mute wins); otherwise every unmuted track. */
    template <typename Read>
    void audibleUnder (int count, Read&& read, std::array<bool, limits::tracks>& out) noexcept
    {
        bool anySolo = false;
        for (int t = 0; t < count; ++t)
            anySolo = anySolo || read (t, params::solo) > 0.5f;

        for (int t = 0; t < limits::tracks; ++t)
        {
            const bool muted = read (t, params::mute) > 0.5f;
            const bool soloed = t < count && read (t, params::solo) > 0.5f;
            out[(size_t) t] = ! muted && (anySolo ? soloed : true);
        }
    }
}

std::array<bool, limits::tracks> Processor::audibleTracks (int count) const noexcept
{
    count = juce::jlimit (0, limits::tracks, count);
    std::array<bool, limits::tracks> result {};
    audibleUnder (count, [this] (int t, params::TrackParam p) { return param (t, p); }, result);
    for (int t = count; t < limits::tracks; ++t)
        result[(size_t) t] = false;
    return result;
}

void Processor::updateAudible() noexcept
{
    audibleUnder (juce::jlimit (0, limits::tracks, live.tracks),
                  [this] (int t, params::TrackParam p) { return param (t, p); }, audible);
}

void Processor::updateStripTargets() noexcept
{
    stripCount = std::max (limits::pads, juce::jlimit (0, limits::tracks, live.tracks));

    for (int t = 0; t < stripCount; ++t)
    {
        const std::array<float, MixBuses::sendCount> sends { param (t, params::toDrive), param (t, params::toRoom),
                                                             param (t, params::toEcho), param (t, params::toCrush),
                                                             param (t, params::toDelay), param (t, params::toReverb) };
        strips[(size_t) t].setTargets (sends, audible[(size_t) t], param (t, params::pan), rampLength, rampsJump);
    }

    rampsJump = false;
}

/** Every track that sounded in this sub-block goes through its strip into the buses; the ramps
    of the others advance as if they had. */
void Processor::mixTracks (juce::AudioBuffer<float>& buffer, int start, int length) noexcept
{
    for (int i = 0; i < soundingCount; ++i)
    {
        const auto t = soundingTracks[(size_t) i];
        const auto offset = (size_t) t * subBlockLength;
        const bool clip = clipSounding[(size_t) t];

        // A track on an output of its own leaves the main mix there; one whose output is off
        // stays in the main mix.
        float* dryLeft = nullptr;
        float* dryRight = nullptr;
        if (const auto channel = outputChannel (t); channel > 0)
        {
            dryLeft = buffer.getWritePointer (channel, start);
            dryRight = buffer.getWritePointer (channel + 1, start);
        }

        strips[(size_t) t].mix (voiceSums.data() + offset,
                                clip ? clipSumsLeft.data() + offset : nullptr,
                                clip ? clipSumsRight.data() + offset : nullptr,
                                length, buses, dryLeft, dryRight);
    }

    for (int t = 0; t < stripCount; ++t)
        if (! sounding[(size_t) t])
            strips[(size_t) t].skip (length);

    for (int i = 0; i < soundingCount; ++i)
    {
        const auto t = (size_t) soundingTracks[(size_t) i];
        sounding[t] = false;
        clipSounding[t] = false;
    }
    soundingCount = 0;
}

} // namespace kelvo
