#pragma once

#include "effects/LinearRamp.h"
#include "effects/Effects.h"

#include <array>

namespace kelvo
{
/** The mixer strip of one track as the audio path sees it: six send levels, the audible gate
    (mute and solo), the pan as left and right gains and a cross-feed that narrows stereo clips
    as the pan moves outwards. Every value is a linear ramp. */
struct TrackStrip
{
    using Ramp = LinearRamp<float>;

    std::array<Ramp, MixBuses::sendCount> sends {};
    Ramp gate, left, right, cross;

    /** New targets from the plain parameter values: sends and pan in percent, audible 0 or 1. */
    void setTargets (const std::array<float, MixBuses::sendCount>& sendPercent, bool audible, float panPercent,
                     int rampLength, bool jump) noexcept;

    bool isRamping() const noexcept;

    /** Advances every ramp by `count` samples without mixing (a track that did not sound). */
    void skip (int count) noexcept;

    /** Mixes `count` samples of this track into the buses: `mono` (the voices, may be null) is
        added to both channels of `clipLeft`/`clipRight` (the audio clip, may be null). With
        `dryLeft`/`dryRight` the dry signal is added there (an output of its own) instead of to
        the dry bus; the sends feed the send buses either way. */
    void mix (const float* mono, const float* clipLeft, const float* clipRight, int count, MixBuses& buses,
              float* dryLeft = nullptr, float* dryRight = nullptr) noexcept;

private:
    /** The track's input through the cross-feed, the pan and the gate into `outL`/`outR`. */
    void panned (const float* mono, const float* clipLeft, const float* clipRight, int count, float* outL,
                 float* outR) noexcept;
};

} // namespace kelvo
