#pragma once

#include "core/TrackStrip.h"
#include "effects/Effects.h"

#include <cmath>
#include <functional>
#include <vector>

namespace kelvo::testing
{
/** One track of a test passage: a stereo signal that its mixer strip takes as an audio clip (pan
    centre, so it reaches the dry bus unchanged), with its six send levels (0..1, in the order
    drive, room, echo, crush, delay, reverb). */
struct Track
{
    std::vector<float> left, right;
    std::array<float, 6> sends {};
};

/** Tracks played together; the buses are filled from them through the tracks' strips, as the
    processor fills them. */
struct Passage
{
    std::vector<Track> tracks;

    size_t size() const
    {
        size_t n = 0;
        for (const auto& t : tracks)
            n = std::max (n, t.left.size());
        return n;
    }

    /** Pads or cuts every track to `samples`. */
    void resize (size_t samples)
    {
        for (auto& t : tracks)
        {
            t.left.resize (samples, 0.0f);
            t.right.resize (samples, 0.0f);
        }
    }

    /** Adds the tracks of `other`, starting `at` samples in. */
    void add (Passage other, size_t at = 0)
    {
        for (auto& t : other.tracks)
        {
            t.left.insert (t.left.begin(), at, 0.0f);
            t.right.insert (t.right.begin(), at, 0.0f);
            tracks.push_back (std::move (t));
        }
    }

    /** The dry mix at sample `i`. */
    StereoSample dry (size_t i) const
    {
        StereoSample s;
        for (const auto& t : tracks)
            if (i < t.left.size())
            {
                s.left += t.left[i];
                s.right += t.right[i];
            }
        return s;
    }
};

struct Rendered
{
    std::vector<float> left, right;
    int idleSubBlocks = 0;
    std::vector<bool> idle; // per sub-block: whether it took the idle path
};

/** A drum-like test tone: a sharp attack into an exponential decay, with a little stereo. */
inline StereoSample hitSample (int i, double sampleRate, float level = 0.5f, double decaySeconds = 0.08)
{
    const double t = i / sampleRate;
    const double envelope = std::exp (-t / decaySeconds);
    const double tone = std::sin (2.0 * 3.141592653589793 * 110.0 * t) + 0.3 * std::sin (2.0 * 3.141592653589793 * 1770.0 * t);
    return { (float) (level * envelope * tone), (float) (level * envelope * tone * 0.8) };
}

/** `samples` samples of one track playing hits every `spacing` samples through `sends`. */
inline Passage trackPassage (int samples, double sampleRate, std::array<float, 6> sends, float level = 0.5f,
                             int spacing = 1 << 30)
{
    Track t;
    t.sends = sends;
    for (int i = 0; i < samples; ++i)
    {
        const auto s = hitSample (i % spacing, sampleRate, level);
        t.left.push_back (s.left);
        t.right.push_back (s.right);
    }
    return { { t } };
}

/** One track of `samples` samples holding a single sample `first` at its start. */
inline Passage impulsePassage (int samples, StereoSample first, std::array<float, 6> sends)
{
    Track t;
    t.sends = sends;
    t.left.assign ((size_t) samples, 0.0f);
    t.right.assign ((size_t) samples, 0.0f);
    t.left[0] = first.left;
    t.right[0] = first.right;
    return { { t } };
}

/** A strip that mixes a track at its send levels, settled. */
inline TrackStrip stripFor (const std::array<float, 6>& sends)
{
    std::array<float, MixBuses::sendCount> percent {};
    for (size_t s = 0; s < percent.size(); ++s)
        percent[s] = sends[s] * 100.0f;
    TrackStrip strip;
    strip.setTargets (percent, true, 0.0f, 0, true);
    return strip;
}

/** Mixes `count` samples of every track from `start` into `buses` (cleared first); a track whose
    samples there are all zero is skipped, as a track without sounding voices is. */
inline void mixInto (MixBuses& buses, std::vector<TrackStrip>& strips, const Passage& passage, int start, int count)
{
    buses.clear();
    for (size_t t = 0; t < passage.tracks.size(); ++t)
    {
        const auto& track = passage.tracks[t];
        bool sounding = false;
        for (int i = start; i < start + count && i < (int) track.left.size() && ! sounding; ++i)
            sounding = track.left[(size_t) i] != 0.0f || track.right[(size_t) i] != 0.0f;

        if (sounding)
            strips[t].mix (nullptr, track.left.data() + start, track.right.data() + start, count, buses);
        else
            strips[t].skip (count);
    }
}

/** Buses holding one sub-block of `count` samples of one track's signal through `sends`. */
inline std::unique_ptr<MixBuses> mixedBuses (const std::vector<float>& left, const std::vector<float>& right,
                                             const std::array<float, 6>& sends)
{
    auto buses = std::make_unique<MixBuses>();
    std::vector<TrackStrip> strips { stripFor (sends) };
    mixInto (*buses, strips, { { Track { left, right, sends } } }, 0, (int) left.size());
    return buses;
}

/** Renders `passage` in sub-blocks of `blockSize`, calling `settingsFor` (block start sample)
    before each. With `useIdlePath`, sub-blocks in which no bus got signal take the idle path when
    the chain allows, as in the processor. */
inline Rendered render (EffectsChain& chain, const Passage& passage,
                        const std::function<EffectSettings (int)>& settingsFor, double tempo,
                        int blockSize = 256, bool useIdlePath = false)
{
    auto length = passage.size();
    auto padded = passage;
    padded.resize (length);

    Rendered out;
    out.left.resize (length);
    out.right.resize (length);
    auto buses = std::make_unique<MixBuses>();
    std::vector<TrackStrip> strips;
    for (const auto& t : padded.tracks)
        strips.push_back (stripFor (t.sends));

    for (int start = 0; start < (int) length; start += blockSize)
    {
        const int n = std::min (blockSize, (int) length - start);
        chain.setParameters (settingsFor (start), tempo);
        mixInto (*buses, strips, padded, start, n);

        if (useIdlePath && ! buses->anyUsed() && chain.isIdle())
        {
            chain.skipIdle (n, out.left.data() + start, out.right.data() + start);
            ++out.idleSubBlocks;
            out.idle.push_back (true);
            continue;
        }
        out.idle.push_back (false);
        chain.process (buses->input(), n, out.left.data() + start, out.right.data() + start, nullptr);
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
