#pragma once

namespace kelvo
{
/** The loops of a track's strip, each one pass over a sub-block that the compiler vectorises
    (with an AVX2 copy where the processor has it). Outputs never overlap the inputs. */
namespace StripPasses
{
    /** outL = (inL - c) * gainL, outR = (inR + c) * gainR, where c = cross * (inL - inR). The two
        inputs may be the same samples (a mono signal). */
    void pan (const float* inL, const float* inR, float cross, float gainL, float gainR,
              float* outL, float* outR, int count) noexcept;

    /** pan for a mono input (inL = inR, where the cross-feed adds nothing): outL = in * gainL,
        outR = in * gainR. */
    void spread (const float* in, float gainL, float gainR, float* outL, float* outR, int count) noexcept;

    /** pan with a value per sample: outL = (inL - c) * gate * left, outR = (inR + c) * gate
        * right, where c = cross * (inL - inR). */
    void panRamped (const float* inL, const float* inR, const float* cross, const float* gate,
                    const float* left, const float* right, float* outL, float* outR, int count) noexcept;

    /** out = a + b. */
    void sum (const float* a, const float* b, float* out, int count) noexcept;

    /** out = a * b. */
    void product (const float* a, const float* b, float* out, int count) noexcept;

    /** Both channels of a stereo bus: busL += fromL * level, busR += fromR * level. */
    void addScaled (float* busL, float* busR, const float* fromL, const float* fromR, float level, int count) noexcept;

    /** The same with a level per sample. */
    void addScaled (float* busL, float* busR, const float* fromL, const float* fromR, const float* levels,
                    int count) noexcept;

    /** busL += fromL, busR += fromR. */
    void add (float* busL, float* busR, const float* fromL, const float* fromR, int count) noexcept;
}

} // namespace kelvo
