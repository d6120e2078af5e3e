#pragma once

#include "core/EffectsChain.h"

#include <cmath>
#include <functional>
#include <vector>

namespace kelvo::testing
{
/** Every bus at one output sample. */
struct Frame
{
    StereoSample dry, drive, room, echo, crush, delay, reverb, driveToRoom;

    StereoSample& bus (EffectBuses::Bus b) { return (&dry)[(int) b]; }
    const StereoSample& bus (EffectBuses::Bus b) const { return (&dry)[(int) b]; }
};

/** A passage of bus input, one frame per output sample. */
using Passage = std::vector<Frame>;

struct Rendered
{
    std::vector<float> left, right;
    int idleSubBlocks = 0;
};

/** A drum-like test tone: a sharp attack into an exponential decay, with a little stereo. */
inline StereoSample hitSample (int i, double sampleRate, float level = 0.5f, double decaySeconds = 0.08)
{
    const double t = i / sampleRate;
    const double envelope = std::exp (-t / decaySeconds);
    const double tone = std::sin (2.0 * 3.141592653589793 * 110.0 * t) + 0.3 * std::sin (2.0 * 3.141592653589793 * 1770.0 * t);
    return { (float) (level * envelope * tone), (float) (level * envelope * tone * 0.8) };
}

/** `samples` frames of one track playing hits every `spacing` samples, through its sends
    (0..1 in the order drive, room, echo, crush, delay, reverb). */
inline Passage trackPassage (int samples, double sampleRate, std::array<float, 6> sends, float level = 0.5f,
                             int spacing = 1 << 30)
{
    Passage p ((size_t) samples);
    for (int i = 0; i < samples; ++i)
    {
        const auto s = hitSample (i % spacing, sampleRate, level);
        auto& f = p[(size_t) i];
        f.dry = s;
        for (int b = 0; b < 6; ++b)
            f.bus ((EffectBuses::Bus) (EffectBuses::drive + b)) = { s.left * sends[(size_t) b], s.right * sends[(size_t) b] };
        f.driveToRoom = { s.left * sends[0] * sends[1], s.right * sends[0] * sends[1] };
    }
    return p;
}

inline bool frameIsSilent (const Frame& f)
{
    const float* v = &f.dry.left;
    for (int i = 0; i < 16; ++i)
        if (v[i] != 0.0f)
            return false;
    return true;
}

/** Renders `passage` in sub-blocks of `blockSize`, calling `settingsFor` (block start sample)
    before each. With `useIdlePath`, silent sub-blocks take the idle path when the chain allows. */
inline Rendered render (EffectsChain& chain, const Passage& passage,
                        const std::function<EffectSettings (int)>& settingsFor, double tempo,
                        int blockSize = 256, bool useIdlePath = false)
{
    Rendered out;
    out.left.resize (passage.size());
    out.right.resize (passage.size());
    EffectBuses buses;

    for (int start = 0; start < (int) passage.size(); start += blockSize)
    {
        const int n = std::min (blockSize, (int) passage.size() - start);
        chain.setParameters (settingsFor (start), tempo);

        bool silent = true;
        for (int i = 0; i < n && silent; ++i)
            silent = frameIsSilent (passage[(size_t) (start + i)]);

        if (useIdlePath && silent && chain.isIdle())
        {
            chain.skipIdle (n, out.left.data() + start, out.right.data() + start);
            ++out.idleSubBlocks;
            continue;
        }

        for (int b = 0; b < EffectBuses::busCount; ++b)
            for (int i = 0; i < n; ++i)
            {
                const auto& sample = passage[(size_t) (start + i)].bus ((EffectBuses::Bus) b);
                buses.channel ((EffectBuses::Bus) b, 0)[i] = sample.left;
                buses.channel ((EffectBuses::Bus) b, 1)[i] = sample.right;
            }
        chain.process (buses, n, out.left.data() + start, out.right.data() + start, nullptr);
    }
    return out;
}

inline Rendered render (EffectsChain& chain, const Passage& passage, const EffectSettings& settings, double tempo,
                        int blockSize = 256, bool useIdlePath = false)
{
    return render (chain, passage, [settings] (int) { return settings; }, tempo, blockSize, useIdlePath);
}

/** Settings with every effect's return at 0: only the dry mix reaches the master stage. */
inline EffectSettings dryOnly()
{
    EffectSettings s;
    s.driveMix = s.roomMix = s.echoMix = s.crushMix = s.delayMix = s.hallMix = 0.0f;
    s.master = 0.0f;
    return s;
}

inline float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float d = 0.0f;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        d = std::max (d, std::abs (a[i] - b[i]));
    return d;
}

inline float peak (const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX)
{
    float p = 0.0f;
    for (size_t i = from; i < std::min (to, v.size()); ++i)
        p = std::max (p, std::abs (v[i]));
    return p;
}

} // namespace kelvo::testing
