#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelvo
{
/** One sounding sample of the bank: a mono variant read with linear interpolation under an
    exponential envelope. A voice holds its note until the gate runs out, then releases. */
struct Voice
{
    /** Below this envelope level a voice is finished. */
    static constexpr double endLevel = 5e-5;

    const std::vector<float>* sample = nullptr; // variant being played; null when the slot is free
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
        const auto* x = sample->data();
        const auto limit = (double) sample->size() - 1.0; // the last sample can only be interpolated to
        const auto step = rate;
        const auto amp = (double) gain;
        auto pos = position;
        auto env = level;
        auto g = gate;

        // In stretches of constant envelope rule: first while the gate is open, then released.
        for (int i = 0; i < count;)
        {
            const auto multiplier = g > 0 ? decay : decay * release;
            const auto stretch = g > 0 ? std::min (count - i, g) : count - i;
            const auto end = i + stretch;

            // Samples that surely stay inside the sample and above the end level need no checks
            // (worth working out for longer stretches only).
            auto sure = 0.0;
            if (stretch >= 32 && pos >= 0.0 && pos < limit && env >= endLevel)
            {
                sure = std::floor ((limit - pos) / step) - 1.0;
                if (multiplier < 1.0)
                    sure = std::min (sure, std::floor (std::log (endLevel / env) / std::log (multiplier)) - 1.0);
            }
            const auto unchecked = i + (int) std::clamp (sure, 0.0, (double) stretch);

            for (; i < unchecked; ++i)
            {
                const auto index = (int) pos;
                const auto frac = (float) (pos - (double) index);
                const auto a = x[index];
                out[i] += (a + (x[index + 1] - a) * frac) * (float) (amp * env);
                pos += step;
                env *= multiplier;
            }

            for (; i < end; ++i)
            {
                if (! (pos >= 0.0 && pos < limit) || env < endLevel)
                {
                    free();
                    return;
                }

                const auto index = (int) pos;
                const auto frac = (float) (pos - (double) index);
                const auto a = x[index];
                out[i] += (a + (x[index + 1] - a) * frac) * (float) (amp * env);
                pos += step;
                env *= multiplier;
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
