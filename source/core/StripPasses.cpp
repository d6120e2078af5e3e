/*
 * Does a strip's per-sample arithmetic in plain loops that keep no state between calls. TrackStrip
 * sends a block through them in order: voices and clip are summed, one of the pan loops writes the
 * stereo result, and the adding loops mix it into the buses. The pan loops, sum and product
 * overwrite their outputs, while add and addScaled accumulate, so a bus must hold valid samples
 * beforehand. A count of zero or less touches nothing.
 */
#include "StripPasses.h"

#include "TargetClones.h"

namespace kelvo::StripPasses
{
KELVO_CLONES void pan (const float* __restrict inL, const float* __restrict inR, float cross, float gainL, float gainR,
                       float* __restrict outL, float* __restrict outR, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        // Moving c from one side to the other keeps inL + inR unchanged before the gains. At cross
        // 0.5 both sides become the average: inL 1 and inR 0 give c = 0.5, so 0.5 on each side.
        const auto c = cross * (inL[i] - inR[i]);
        outL[i] = (inL[i] - c) * gainL;
        outR[i] = (inR[i] + c) * gainR;
    }
}

KELVO_CLONES void spread (const float* __restrict in, float gainL, float gainR, float* __restrict outL,
                          float* __restrict outR, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        outL[i] = in[i] * gainL;
        outR[i] = in[i] * gainR;
    }
}

KELVO_CLONES void panRamped (const float* __restrict inL, const float* __restrict inR, const float* __restrict cross,
                             const float* __restrict gate, const float* __restrict left, const float* __restrict right,
                             float* __restrict outL, float* __restrict outR, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const auto c = cross[i] * (inL[i] - inR[i]);
        outL[i] = (inL[i] - c) * gate[i] * left[i];
        outR[i] = (inR[i] + c) * gate[i] * right[i];
    }
}

KELVO_CLONES void sum (const float* __restrict a, const float* __restrict b, float* __restrict out, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        out[i] = a[i] + b[i];
}

// TrackStrip multiplies two level curves with this, not audio: the drive and room sends become one
// curve for addScaled.
KELVO_CLONES void product (const float* __restrict a, const float* __restrict b, float* __restrict out, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        out[i] = a[i] * b[i];
}

KELVO_CLONES void addScaled (float* __restrict busL, float* __restrict busR, const float* __restrict fromL,
                             const float* __restrict fromR, float level, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        busL[i] += fromL[i] * level;
        busR[i] += fromR[i] * level;
    }
}

KELVO_CLONES void addScaled (float* __restrict busL, float* __restrict busR, const float* __restrict fromL,
                             const float* __restrict fromR, const float* __restrict levels, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        busL[i] += fromL[i] * levels[i];
        busR[i] += fromR[i] * levels[i];
    }
}

KELVO_CLONES void add (float* __restrict busL, float* __restrict busR, const float* __restrict fromL,
                       const float* __restrict fromR, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        busL[i] += fromL[i];
        busR[i] += fromR[i];
    }
}

} // namespace kelvo::StripPasses
