#pragma once

#include "bank/Samples.h"
#include "core/VoiceGroups.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelvo
{
/** One sounding sample of the bank: a mono variant read with linear interpolation under an
    exponential envelope. A voice holds its note until the gate runs out, then releases. */
struct Voice
{
    /** Below this envelope level a voice is finished. */
    static constexpr double endLevel = 5e-5;

    const Samples* sample = nullptr; // variant being played; null when the slot is free
    double position = 0.0;                       // in source samples
    double rate = 1.0;                           // source samples per output sample
    double level = 1.0;                          // envelope
    double decay = 1.0;                          // per-sample multiplier of level
    float gain = 0.0f;
    int gate = 0;                                // output samples left before the release
    int track = 0;
    int note = -1;                               // the MIDI note that can release it, -1 for none
    bool pad = false;                            // started by a pad: may play beyond the track count

    bool isFree() const noexcept { return sample == nullptr; }

    void free() noexcept
    {
        sample = nullptr;
        position = 0.0;
        rate = 1.0;
        level = 1.0;
        decay = 1.0;
        gain = 0.0f;
        gate = 0;
        track = 0;
        note = -1;
        pad = false;
    }

    /** Loudness used to pick the voice to steal. */
    double loudness() const noexcept { return (double) gain * level; }

    /** Adds `count` samples into `out`; frees the slot when the sample or the envelope ends.
        `release` is the per-sample multiplier applied once the gate has run out. */
    void render (float* out, int count, double release) noexcept
    {
        if (sample->floats != nullptr)
        {
            renderFrom (sample->floats, 0, (int) sample->size(), 1.0, out, count, release);
            return;
        }

        // 16-bit values: the stretch that this call can reach is widened to floats first, in one
        // pass the compiler vectorises, so that the loop below reads floats as for a float sample.
        const auto unit = (double) *sample->gain;
        const auto reach = position + rate * (double) count + 2.0;
        // Whole indices from (int) position to (int) reach: one more than the distance, at most.
        if (position >= 0.0 && reach - position < (double) (widened - 1))
        {
            const auto first = (int) position;
            const auto last = std::min ((int) reach, (int) sample->size() - 1);
            std::array<float, widened> floats;
            const auto* x = sample->shorts + first;
            for (int i = 0; i <= last - first; ++i)
                floats[(size_t) i] = (float) x[i];
            renderFrom (floats.data(), first, last + 1, unit, out, count, release);
        }
        else
        {
            renderFrom (sample->shorts, 0, (int) sample->size(), unit, out, count, release);
        }
    }

private:
    /** Samples of a 16-bit variant widened to floats per call at most (enough for rates up to 8
        in a sub-block of 256 samples; beyond that the loop reads the 16-bit values directly). */
    static constexpr int widened = 2048;

    /** The rendering loop over either form of samples: floats, or 16-bit values whose step is
        worth `unit` (folded into the gain). `x` holds the variant's samples from index `origin` up
        to index `held`, exclusive. */
    template <typename Value>
    void renderFrom (const Value* x, int origin, int held, double unit, float* out, int count, double release) noexcept
    {
        const auto limit = (double) sample->size() - 1.0; // the last sample can only be interpolated to
        const auto step = rate;
        const auto amp = (double) gain * unit;
        auto pos = position;
        auto env = level;
        auto g = gate;

        // In stretches of constant envelope rule: first while the gate is open, then released.
        for (int i = 0; i < count;)
        {
            const auto multiplier = g > 0 ? decay : decay * release;
            const auto stretch = g > 0 ? std::min (count - i, g) : count - i;
            const auto end = i + stretch;

            while (i < end)
            {
                i = VoiceGroups::render (x, origin, held, limit, endLevel, step, multiplier, amp, pos, env, out, i, end);

                // Where groups stop (the variant's end, the end level, a power of two in the
                // position, the stretch's last samples), a few samples one by one, then groups again.
                for (const auto single = std::min (end, i + VoiceGroups::lanes); i < single; ++i)
                {
                    if (! (pos >= 0.0 && pos < limit) || env < endLevel)
                    {
                        free();
                        return;
                    }

                    const auto index = (int) pos;
                    const auto frac = (float) (pos - (double) index);
                    const auto a = (float) x[index - origin];
                    out[i] += (a + ((float) x[index - origin + 1] - a) * frac) * (float) (amp * env);
                    pos += step;
                    env *= multiplier;
                }
            }

            if (g > 0)
                g -= stretch;
        }

        position = pos;
        level = env;
        gate = g;
    }
};

} // namespace kelvo
