/*
 * Synthesises single drum, percussion and effect sounds into mono float buffers at a fixed 32 kHz.
 * Each model sizes its buffer from its decay or length, then runs one loop that shapes oscillators
 * and noise with per-sample envelopes. The functions ending in Modes only build lists of partials
 * for `modal`, while `colour` and `mix` work on finished buffers. Nothing is kept between calls
 * except the caller's Rng, so a sound depends on the draws made before it, and adding or
 * reordering a draw changes the sounds that follow.
 */
#include "Models.h"

#include <algorithm>

namespace kelvo::content::models
{
namespace
{
constexpr double rate = 32000.0;

/** Samples needed for a decay of `seconds` (to -60 dB) plus a little, at most `maxSeconds`. */
size_t lengthFor (double seconds, double maxSeconds = 6.0)
{
    // The extra 20% leaves room after the -60 dB point, so the end is not cut off audibly. With
    // 0.5 s this gives 0.5 * 1.2 + 0.01 = 0.61 s, or about 19520 samples; the clamp keeps the
    // result between 0.02 s and `maxSeconds`.
    return size_t (std::clamp (seconds * 1.2 + 0.01, 0.02, maxSeconds) * rate);
}

double square (double phase) { return phase - std::floor (phase) < 0.5 ? 1.0 : -1.0; }
} // namespace

Audio kick (const Kick& p, Rng& rng)
{
    Audio out (lengthFor (p.decaySeconds));
    const auto amp = decayPerSample (p.decaySeconds, rate);
    // Unlike the amplitude factor, this is a plain time constant: after `sweepSeconds` the bend
    // has fallen to 1/e. The floor of 0.1 ms avoids dividing by zero when no sweep is wanted.
    const auto sweep = std::exp (-1.0 / (std::fmax (p.sweepSeconds, 1e-4) * rate));
    Svf clickFilter;
    clickFilter.set (3000, 0.7, rate);
    double phase = 0, env = 1, bend = 1, clickEnv = 1;
    for (auto& s : out)
    {
        // With the defaults the pitch starts at 160 Hz and after 0.04 s is 50 + 110 * 0.368, about
        // 90 Hz.
        const auto hz = p.endHz + (p.startHz - p.endHz) * bend;
        // Adding up the phase, rather than computing it from the time, keeps the wave continuous
        // while the pitch moves.
        phase += hz / rate;
        auto x = std::sin (2 * pi * phase) * env;
        x += p.click * clickEnv * clickFilter.process (rng.bipolar()).band;
        if (p.drive > 0)
            x = std::tanh (x * (1 + 4 * p.drive)) / std::tanh (1 + 4 * p.drive);
        s = float (x);
        env *= amp;
        bend *= sweep;
        clickEnv *= 0.995;
    }
    return out;
}

Audio snare (const Snare& p, Rng& rng)
{
    Audio out (lengthFor (std::fmax (p.toneDecay, p.noiseDecay)));
    const auto toneAmp = decayPerSample (p.toneDecay, rate);
    const auto noiseAmp = decayPerSample (p.noiseDecay, rate);
    Svf wires, body;
    wires.set (p.noiseHz, 0.8, rate);
    body.set (p.noiseHz * 0.25, 0.7, rate);
    double ph1 = 0, ph2 = 0, te = 1, ne = 1;
    for (auto& s : out)
    {
        // The bend follows the square of the tone's envelope, so the pitch settles faster than the
        // level: 185 Hz starts at 1.4 * 185 = 259 Hz and is back near 185 Hz while the tone still
        // sounds.
        const auto bend = 1.0 + 0.4 * te * te;
        ph1 += p.toneHz * bend / rate;
        ph2 += p.toneHz * 1.62 * bend / rate;
        const auto tone = (std::sin (2 * pi * ph1) + 0.6 * std::sin (2 * pi * ph2)) * te;
        const auto n = rng.bipolar();
        const auto noise = (wires.process (n).band * 1.6 + 0.3 * body.process (n).high) * ne;
        auto x = (1 - p.snappy) * tone + p.snappy * noise * 1.4;
        // There is no division by tanh here as in `kick`, so drive also raises the quiet parts,
        // and it holds the output within 1.
        if (p.drive > 0)
            x = std::tanh (x * (1 + 3 * p.drive));
        s = float (x);
        te *= toneAmp;
        ne *= noiseAmp;
    }
    return out;
}

Audio metal (const Metal& p, Rng& rng)
{
    static constexpr double ratios[] = { 1.0, 1.4471, 1.6170, 1.9265, 2.5028, 2.6637 };
    Audio out (lengthFor (p.decaySeconds + p.attackSeconds));
    const auto amp = decayPerSample (p.decaySeconds, rate);
    Svf band, high, high2;
    band.set (p.bandHz, 1.2, rate);
    high.set (p.highHz, 0.7, rate);
    high2.set (p.highHz, 0.7, rate);
    double phases[6] {};
    for (auto& ph : phases)
        ph = rng.unit();
    double env = 1;
    const auto attack = size_t (p.attackSeconds * rate);
    for (size_t i = 0; i < out.size(); ++i)
    {
        double sum = 0;
        for (int k = 0; k < 6; ++k)
        {
            phases[k] += p.baseHz * ratios[k] / rate;
            sum += square (phases[k]);
        }
        const auto x = (1 - p.noise) * sum / 6 + p.noise * rng.bipolar();
        const auto y = high2.process (high.process (band.process (x).band).high).high;
        // The level is held until the ramp ends and only then decays, which is why the buffer
        // length adds both times. An attack of 0 samples skips the ramp and its division.
        const auto rise = attack > 0 && i < attack ? double (i) / double (attack) : 1.0;
        out[i] = float (y * env * rise * 2.5);
        if (i >= attack)
            env *= amp;
    }
    return out;
}

Audio tom (const Tom& p, Rng& rng)
{
    Audio out (lengthFor (p.decaySeconds));
    const auto amp = decayPerSample (p.decaySeconds, rate);
    const auto amp2 = decayPerSample (p.decaySeconds * 0.4, rate);
    const auto drop = std::exp (-1.0 / (std::fmax (p.dropSeconds, 1e-4) * rate));
    Svf stick;
    stick.set (2500, 0.8, rate);
    double ph = 0, ph2 = 0, env = 1, env2 = 1, bend = 1, stickEnv = 1;
    for (auto& s : out)
    {
        // `dropRatio` is the starting pitch relative to `hz`: 1.5 at 120 Hz starts at 180 Hz, and
        // 1 gives no drop.
        const auto hz = p.hz * (1 + (p.dropRatio - 1) * bend);
        ph += hz / rate;
        ph2 += hz * 1.59 / rate;
        auto x = std::sin (2 * pi * ph) * env + p.mode2 * std::sin (2 * pi * ph2) * env2;
        x += p.noise * stickEnv * stick.process (rng.bipolar()).band * 3;
        s = float (x);
        env *= amp;
        env2 *= amp2;
        bend *= drop;
        stickEnv *= 0.996;
    }
    return out;
}

Audio clap (const Clap& p, Rng& rng)
{
    const auto spacing = size_t (p.spacingMs * rate / 1000);
    // The last of the `bursts` is the start of the tail. Four bursts 11 ms apart give a spacing of
    // 352 samples and a tail from sample 1056, after hits at 0, 352 and 704.
    const auto tailStart = spacing * size_t (std::max (p.bursts - 1, 0));
    Audio out (tailStart + lengthFor (p.tailSeconds));
    Svf band;
    band.set (p.bandHz, p.q, rate);
    const auto burstDecay = decayPerSample (0.012, rate);
    const auto tailDecay = decayPerSample (p.tailSeconds, rate);
    double env = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        // With a spacing of 0, `tailStart` is 0 as well, so the first test fails before the modulo
        // could divide by zero.
        if (i < tailStart && i % spacing == 0)
            env = 1;
        else if (i == tailStart)
            env = 1;
        env *= i < tailStart ? burstDecay : tailDecay;
        out[i] = float (band.process (rng.bipolar()).band * env * 3);
    }
    return out;
}

Audio ping (const Ping& p, Rng& rng)
{
    Audio out (lengthFor (p.decaySeconds * 2));
    const auto amp = decayPerSample (p.decaySeconds, rate);
    const auto amp2 = decayPerSample (p.decaySeconds * 0.6, rate);
    Svf clickFilter;
    clickFilter.set (std::fmin (p.hz * 3, 12000), 0.7, rate);
    double ph = 0, ph2 = 0, env = 1, env2 = 1, clickEnv = 1;
    for (auto& s : out)
    {
        ph += p.hz / rate;
        ph2 += p.hz2 / rate;
        auto x = std::sin (2 * pi * ph) * env + p.mix2 * std::sin (2 * pi * ph2) * env2;
        x += p.click * clickEnv * clickFilter.process (rng.bipolar()).band * 2;
        s = float (x);
        env *= amp;
        env2 *= amp2;
        clickEnv *= 0.9;
    }
    return out;
}

Audio cowbell (const Cowbell& p, Rng& rng)
{
    Audio out (lengthFor (p.decaySeconds));
    Svf band;
    band.set (p.bandHz, 2.5, rate);
    // Two envelopes are added: a fast one for the strike, starting at 1, and a quiet one for the
    // ring, starting at 0.35. Once the fast one has faded, the tail follows `decaySeconds`.
    const auto fast = decayPerSample (p.decaySeconds * 0.15, rate);
    const auto slow = decayPerSample (p.decaySeconds, rate);
    double ph1 = rng.unit(), ph2 = rng.unit(), e1 = 1, e2 = 0.35;
    for (auto& s : out)
    {
        ph1 += p.hz1 / rate;
        ph2 += p.hz2 / rate;
        const auto x = 0.5 * (square (ph1) + square (ph2));
        s = float (band.process (x).band * (e1 + e2) * 1.5);
        e1 *= fast;
        e2 *= slow;
    }
    return out;
}

Audio shaker (const Shaker& p, Rng& rng)
{
    Audio out (size_t ((p.lengthSeconds + 0.05) * rate));
    Svf band;
    band.set (p.bandHz, p.q, rate);
    const auto n = double (out.size());
    // The chance that a grain starts at a given sample: 2000 grains a second make 2000 / 32000,
    // about one sample in 16.
    const auto grainChance = p.grainsPerSecond / rate;
    const auto grainDecay = decayPerSample (0.004, rate);
    double grain = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        // `swell` moves the peak: at 1 the sine peaks half way, while at 0.3 it is shifted by
        // 0.35, so it starts at about 0.8, peaks near t = 0.15 and is silent from t = 0.65.
        const auto t = double (i) / n;
        // A swell towards the middle of the shake, then a fall.
        const auto shape = std::pow (std::sin (pi * std::fmin (1.0, t + (1 - p.swell) * 0.5)), 2.0) * (1 - t);
        if (rng.unit() < grainChance)
            grain = 0.5 + 0.5 * rng.unit();
        grain *= grainDecay;
        out[i] = float (band.process (rng.bipolar() * grain).band * shape * 4);
    }
    return out;
}

Audio fm (const Fm& p, Rng& rng)
{
    Audio out (lengthFor (p.decaySeconds));
    const auto amp = decayPerSample (p.decaySeconds, rate);
    const auto idx = decayPerSample (p.indexDecay, rate);
    const auto drop = std::exp (-1.0 / (std::fmax (p.dropSeconds, 1e-4) * rate));
    double pc = 0, pm = 0, env = 1, ienv = 1, bend = 1;
    for (auto& s : out)
    {
        const auto hz = p.carrierHz * (1 + (p.dropRatio - 1) * bend);
        pm += hz * p.ratio / rate;
        pc += hz / rate;
        auto x = std::sin (2 * pi * pc + p.index * ienv * std::sin (2 * pi * pm)) * env;
        // Noise follows the amplitude, brightest while the modulation index is high.
        x += p.noise * rng.bipolar() * env * (0.4 + 0.6 * ienv);
        s = float (x);
        env *= amp;
        ienv *= idx;
        bend *= drop;
    }
    return out;
}

Audio modal (const Modal& p, Rng& rng)
{
    Audio out (lengthFor (p.decaySeconds));
    // At least one sample, because the strike length is a divisor in the loop.
    const auto strike = size_t (std::fmax (p.strikeSeconds, 1.0 / rate) * rate);
    std::vector<double> phase (p.ratios.size()), env (p.ratios.size(), 1.0), decay (p.ratios.size());
    for (size_t k = 0; k < p.ratios.size(); ++k)
    {
        phase[k] = rng.unit();
        decay[k] = decayPerSample (p.decaySeconds * (k < p.decays.size() ? p.decays[k] : 1.0), rate);
    }
    Svf noiseFilter;
    noiseFilter.set (std::fmin (p.hz * 6, 14000), 0.7, rate);
    for (size_t i = 0; i < out.size(); ++i)
    {
        double x = 0;
        for (size_t k = 0; k < p.ratios.size(); ++k)
        {
            const auto hz = p.hz * p.ratios[k];
            // Partials from 14400 Hz up are left out, since above half the sample rate they would
            // fold back as wrong pitches.
            if (hz >= rate * 0.45)
                continue;
            phase[k] += hz / rate;
            // Higher partials fade faster for a softer strike (brightness below 1).
            const auto g = (k < p.gains.size() ? p.gains[k] : 1.0) * std::pow (p.brightness, double (k));
            x += g * std::sin (2 * pi * phase[k]) * env[k];
            env[k] *= decay[k];
        }
        if (i < strike * 8)
            x += p.noise * noiseFilter.process (rng.bipolar()).band * std::exp (-double (i) / double (strike)) * 4;
        // A short attack ramp keeps the strike from clicking.
        if (i < strike)
            x *= double (i) / double (strike);
        out[i] = float (x);
    }
    return out;
}

Modal skinModes (double hz, double decaySeconds)
{
    // Modal is filled by position here and in the functions below, so its fields must keep their
    // order. These ratios are those of an ideal circular membrane, whose overtones are not
    // harmonic.
    return { hz, decaySeconds, 0.0015, 0.25, 0.85,
             { 1.0, 1.594, 2.136, 2.296, 2.653, 2.918, 3.156, 3.501 },
             { 1.0, 0.6, 0.45, 0.35, 0.3, 0.22, 0.18, 0.12 },
             { 1.0, 0.55, 0.4, 0.35, 0.3, 0.25, 0.2, 0.18 } };
}

Modal barModes (double hz, double decaySeconds)
{
    return { hz, decaySeconds, 0.001, 0.05, 0.9,
             { 1.0, 3.99, 9.95, 15.6 },
             { 1.0, 0.35, 0.12, 0.05 },
             { 1.0, 0.45, 0.2, 0.1 } };
}

Modal woodModes (double hz, double decaySeconds)
{
    return { hz, decaySeconds, 0.0008, 0.15, 0.8,
             { 1.0, 2.76, 5.40, 8.93 },
             { 1.0, 0.5, 0.25, 0.1 },
             { 1.0, 0.5, 0.3, 0.2 } };
}

Modal bellModes (double hz, double decaySeconds)
{
    // The list begins an octave below `hz`, with the longest decay, as a bell's hum note does;
    // `hz` itself is the second partial. `modal` applies brightness by list position, so the order
    // matters.
    return { hz, decaySeconds, 0.0008, 0.04, 0.95,
             { 0.5, 1.0, 1.183, 1.506, 2.0, 2.514, 2.662, 3.011, 4.166 },
             { 0.6, 1.0, 0.7, 0.5, 0.6, 0.35, 0.3, 0.25, 0.15 },
             { 1.6, 1.0, 0.8, 0.6, 0.5, 0.4, 0.35, 0.3, 0.2 } };
}

Modal plateModes (double hz, double decaySeconds, Rng& rng)
{
    Modal m { hz, decaySeconds, 0.0006, 0.3, 0.97, {}, {}, {} };
    for (int k = 0; k < 14; ++k)
    {
        // The random spread grows with k, from 1 to 1.4 for the first partial to 9.19 to 14.79 for
        // the last, so neighbours can swap order.
        m.ratios.push_back (1.0 + k * 0.63 + rng.range (0.0, 0.4) * (k + 1));
        m.gains.push_back (1.0 / (1.0 + 0.25 * k));
        m.decays.push_back (1.0 / (1.0 + 0.12 * k));
    }
    return m;
}

Audio sweep (const Sweep& p, Rng& rng)
{
    Audio out (size_t (p.seconds * rate));
    Svf filter;
    const auto n = double (out.size());
    double ph = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto t = double (i) / n;
        const auto pos = p.rising > 0 ? t : 1 - t;
        // Moves in equal musical steps, which needs both frequencies above zero. From 200 to 8000
        // Hz the half-way point is 200 * sqrt (40), about 1265 Hz. When not rising, the sweep runs
        // from `toHz` to `fromHz`.
        const auto hz = p.fromHz * std::pow (p.toHz / p.fromHz, pos);
        filter.set (hz, p.q, rate);
        ph += hz / rate;
        const auto source = (1 - p.tone) * rng.bipolar() + p.tone * std::sin (2 * pi * ph);
        const auto shape = p.rising > 0 ? std::pow (t, 1.5) * (1 - std::pow (t, 12.0)) : std::pow (1 - t, 2.0);
        out[i] = float (filter.process (source).band * shape * 2 + p.tone * 0.0);
    }
    return out;
}

Audio zap (const Zap& p, Rng&)
{
    Audio out (lengthFor (p.seconds));
    // The factor per sample that reaches `toHz` after `seconds`. The buffer is longer than that,
    // so the clamp in the loop holds the end pitch; it expects `toHz` to be the lower of the two.
    const auto fall = std::pow (p.toHz / p.fromHz, 1.0 / (p.seconds * rate));
    const auto amp = decayPerSample (p.seconds, rate);
    double ph = 0, hz = p.fromHz, env = 1;
    for (auto& s : out)
    {
        ph += hz / rate;
        s = float (((1 - p.square) * std::sin (2 * pi * ph) + p.square * 0.6 * square (ph)) * env);
        hz = std::fmax (hz * fall, p.toHz);
        env *= amp;
    }
    return out;
}

Audio siren (const Siren& p, Rng&)
{
    Audio out (size_t (p.seconds * rate));
    double ph = 0, lfo = 0;
    const auto n = double (out.size());
    Svf soften;
    soften.set (5000, 0.7, rate);
    for (size_t i = 0; i < out.size(); ++i)
    {
        lfo += p.rateHz / rate;
        // A triangle from 0 to 1 and back in each cycle. Because it is used as an exponent, a
        // quarter cycle from 300 towards 1200 Hz is at 600 Hz.
        const auto tri = 1 - std::fabs (2 * (lfo - std::floor (lfo)) - 1);
        const auto hz = p.lowHz * std::pow (p.highHz / p.lowHz, tri);
        ph += hz / rate;
        const auto t = double (i) / n;
        const auto env = std::fmin (1.0, t * 40) * std::fmin (1.0, (1 - t) * 8);
        out[i] = float (soften.process ((1 - p.square) * std::sin (2 * pi * ph) + p.square * 0.5 * square (ph)).low * env);
    }
    return out;
}

Audio impact (const Impact& p, Rng& rng)
{
    Audio out (size_t (p.seconds * rate));
    Svf dark;
    dark.set (400 + 6000 * (1 - p.darkness), 0.6, rate);
    const auto boomAmp = decayPerSample (p.seconds * 0.7, rate);
    const auto noiseAmp = decayPerSample (p.seconds * 0.5, rate);
    double ph = 0, be = 1, ne = 1, bend = 1;
    for (auto& s : out)
    {
        ph += p.boomHz * (1 + 2 * bend) / rate;
        const auto x = std::sin (2 * pi * ph) * be + p.noise * dark.process (rng.bipolar()).low * ne * 2;
        s = float (std::tanh (1.5 * x));
        be *= boomAmp;
        ne *= noiseAmp;
        bend *= 0.9995;
    }
    return out;
}

Audio glitch (const Glitch& p, Rng& rng)
{
    Audio out (size_t (p.seconds * rate));
    // At least 1, since it is used as a modulus. 16000 samples in 12 slices make 1333 each, and
    // the 4 left over start a short extra slice with draws of its own.
    const auto slice = std::max<size_t> (1, out.size() / size_t (std::max (p.slices, 1)));
    double hz = 440, ph = 0, level = 1, crush = 1;
    int kind = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (i % slice == 0)
        {
            kind = rng.below (4);
            hz = 80 * std::pow (2.0, rng.range (0, 6));
            level = rng.range (0.3, 1.0);
            crush = std::pow (2.0, double (rng.below (5) + 1));
        }
        ph += hz / rate;
        double x = 0;
        switch (kind)
        {
            case 0: x = square (ph); break;
            case 1: x = rng.bipolar(); break;
            case 2: x = std::sin (2 * pi * ph); break;
            default: x = 0; break;
        }
        x = std::round (x * crush) / crush;
        // Each slice fades in and out over a few milliseconds, so the cuts do not click.
        const auto inSlice = double (i % slice) / double (slice);
        const auto edge = std::fmin (1.0, std::fmin (double (i % slice) / 64.0, (1 - inSlice) * 20));
        out[i] = float (x * level * edge * 0.7);
    }
    return out;
}

Audio drone (const Drone& p, Rng& rng)
{
    Audio out (size_t (p.seconds * rate));
    Svf band;
    band.set (p.bandHz, 1.5, rate);
    double ph[4] {};
    static constexpr double detune[] = { 1.0, 1.003, 1.5, 2.004 };
    const auto n = double (out.size());
    for (size_t i = 0; i < out.size(); ++i)
    {
        double x = 0;
        for (int k = 0; k < 4; ++k)
        {
            // `beating` spreads the partials further apart as k grows. At 110 Hz and 0.7 the first
            // two are 110 and about 110.48 Hz, which beat roughly once in two seconds.
            ph[k] += p.hz * detune[k] * (1 + p.beating * 0.002 * k) / rate;
            x += std::sin (2 * pi * ph[k]) / (1 + k);
        }
        x += p.noise * band.process (rng.bipolar()).band * 3;
        const auto t = double (i) / n;
        out[i] = float (x * std::fmin (1.0, t * 6) * std::fmin (1.0, (1 - t) * 4) * 0.5);
    }
    return out;
}

// Changes the buffer in place. The low-pass runs before the rate reduction, so `lowpassHz` decides
// how much treble is left to alias there, and the bit reduction comes last so that no later stage
// smooths its steps.
void colour (Audio& audio, const Colour& c)
{
    if (c.drive > 0)
    {
        const auto k = 1 + 6 * c.drive;
        for (auto& s : audio)
            s = float (std::tanh (s * k) / std::tanh (k));
    }
    if (c.lowpassHz > 0)
    {
        Svf low;
        low.set (c.lowpassHz, 0.707, rate);
        for (auto& s : audio)
            s = float (low.process (s).low);
    }
    if (c.rateHz > 0)
    {
        // Sample and hold at the lower rate, as an early sampler without a reconstruction filter.
        double acc = 0, held = 0;
        for (auto& s : audio)
        {
            // At 8000 Hz `acc` grows by 0.25, so every fourth sample is taken. The output is 0
            // until the first one is.
            acc += c.rateHz / rate;
            if (acc >= 1.0)
            {
                acc -= 1.0;
                held = s;
            }
            s = float (held);
        }
    }
    if (c.bits > 0)
    {
        // Steps on each side of zero: 8 bits give 128. They are scaled to the sound's own peak, so
        // a quiet sound keeps the same relative resolution; the tiny starting peak avoids dividing
        // by zero on silence.
        const auto steps = std::pow (2.0, c.bits - 1);
        float peak = 1.0e-9f;
        for (auto s : audio)
            peak = std::max (peak, std::fabs (s));
        for (auto& s : audio)
            s = float (std::round (s / peak * steps) / steps * peak);
    }
}

// `a` is taken by value so that it can grow to the length of `b` and be returned. The sum is not
// limited and can exceed 1.
Audio mix (Audio a, const Audio& b, double gain)
{
    if (b.size() > a.size())
        a.resize (b.size(), 0.0f);
    for (size_t i = 0; i < b.size(); ++i)
        a[i] += float (b[i] * gain);
    return a;
}

} // namespace kelvo::content::models
