#include "ReferenceSynth.h"

#include "bank/Normalisation.h"

#include <algorithm>
#include <cmath>

// The drum synthesiser written as its formulas read, left to right, in double precision with the
// C library's sin, exp and tanh: the rendering the bank's fast synthesiser is checked against.
// Its output was compared once with a separate program written from the formulas (Python, the
// same 48-bit random generator, float rounding where a sample is stored): byte-identical for all
// 9,202,479 samples.
namespace kelvo::referenceSynth
{
using DrumSynth::styles;
using DrumSynth::colours;
using DrumSynth::roles;

namespace
{
    constexpr double rate = 32000.0;
    constexpr double twoPi = 6.283185307179586476925286766559;

    enum Role
    {
        kick, snare, closedHat, rim, lowTom, metalHit, clap, openHat, shaker, clave, bell, zap
    };

    struct Colour
    {
        double pitch, length, grit, sweep, ratio; // p1 to p5
    };

    constexpr Colour colourTable[colours] = {
        { 1.0, 1.0, 0.38, 1.2, 1.4 },     { 0.83, 1.34, 0.16, 0.68, 1.15 }, { 1.21, 0.69, 0.65, 1.65, 2.25 },
        { 0.94, 0.83, 0.85, 1.31, 1.75 }, { 0.74, 1.73, 0.22, 1.04, 2.76 }, { 1.32, 1.11, 0.57, 0.53, 3.12 },
        { 1.08, 0.61, 0.92, 0.79, 1.94 }, { 0.91, 1.51, 0.44, 1.88, 2.46 },
    };

    constexpr double pitches[roles] = { 51, 172, 4250, 730, 97, 486, 166, 3200, 2900, 1270, 536, 310 }; // Hz
    constexpr double tails[roles] = { 0.21, 0.105, 0.038, 0.045, 0.23, 0.22, 0.11, 0.21, 0.062, 0.047, 0.31, 0.17 }; // s

    double decayTime (int colour, int role) { return tails[role] * colourTable[colour].length; }

    /** Envelopes that depend on time alone, shared by every sound, as long as the longest one. */
    struct TimeCurves
    {
        std::vector<double> click, sweep, zapSweep, kickBody, snareBody, tomBody, shakerRise, claveBody, clapGain;
        std::vector<double> wobble[colours]; // style 2: 0.52 + 0.48 cos (2 pi F t + 2.5 sin (39 t)) by colour

        TimeCurves()
        {
            int longest = 0;
            for (int c = 0; c < colours; ++c)
                for (int r = 0; r < roles; ++r)
                    longest = std::max (longest, DrumSynth::length (c, r));

            for (auto* curve : { &click, &sweep, &zapSweep, &kickBody, &snareBody, &tomBody, &shakerRise, &claveBody, &clapGain })
                curve->resize ((size_t) longest);
            for (auto& curve : wobble)
                curve.resize ((size_t) longest);

            for (int i = 0; i < longest; ++i)
            {
                const auto t = i / rate;
                const auto n = (size_t) i;
                click[n] = std::exp (-t / 0.004);
                sweep[n] = std::exp (-t / 0.022);
                zapSweep[n] = std::exp (-t / 0.064);
                kickBody[n] = std::exp (-t / 0.034);
                snareBody[n] = std::exp (-t / 0.06);
                tomBody[n] = std::exp (-t / 0.09);
                shakerRise[n] = 1.0 - std::exp (-t / 0.009);
                claveBody[n] = std::exp (-t / 0.025);
                // Three quick bursts, then a tail.
                clapGain[n] = t < 0.038 ? std::min (1.7, 0.55 + 1.5 * std::exp (-std::fmod (t, 0.012) / 0.004)) : 0.55;

                const auto vibrato = 2.5 * std::sin (39.0 * t);
                for (int c = 0; c < colours; ++c)
                    wobble[c][n] = 0.52 + 0.48 * std::cos (twoPi * (6.0 * c + 19.0) * t + vibrato);
            }
        }
    };

    const TimeCurves& timeCurves()
    {
        static const TimeCurves curves;
        return curves;
    }

    /** White noise, its low-passed version l and its first difference d (bright noise). */
    struct Noise
    {
        explicit Noise (juce::int64 seed) : random (seed) {}

        void next (double k)
        {
            const auto w = 2.0 * random.nextFloat() - 1.0;
            l += (w - l) * k;
            d = w - previous;
            previous = w;
        }

        juce::Random random;
        double l = 0.0, d = 0.0, previous = 0.0;
    };

    void fadeOut (std::vector<float>& samples)
    {
        // Linear over the last 100 samples: the last one times 0, the one before times 0.01...
        const auto n = (int) samples.size();
        for (int j = 0; j < std::min (n, 100); ++j)
        {
            auto& s = samples[(size_t) (n - 1 - j)];
            s = (float) ((double) s * (j * 0.01));
        }
    }
} // namespace

std::array<std::vector<float>, styles> render (int colour, int role)
{
    const auto& curves = timeCurves();
    const auto& p = colourTable[colour];
    const auto f0 = pitches[role] * p.pitch;
    const auto T = decayTime (colour, role);
    const auto N = DrumSynth::length (colour, role);

    const auto D = role == kick ? 3.7 : role == zap ? 5.2 : 0.26; // sweep depth
    const auto& pe = role == zap ? curves.zapSweep : curves.sweep; // sweep envelope
    const auto noisy = role == closedHat || role == openHat || role == shaker;
    const auto a = noisy ? 0.58 : 0.33; // FM mix weights of style 1
    const auto b = noisy ? 0.32 : 0.76;
    const auto fmRatio = p.ratio + 1.41; // style 1; the other styles use 1.13
    const auto k = 0.46 * p.grit + 0.12; // noise low-pass coefficient
    const auto L = 0.24 * p.grit + 0.13; // click level
    const auto drive = 0.65 * p.grit + 1.0;
    const auto H = colour + 3;           // style 2: hold period, samples
    const auto& wobble = curves.wobble[colour]; // style 2: the hold's modulation at 6 c + 19 Hz

    Noise noise[styles] = { Noise (3401 + colour + 31 * role), Noise (3401 + 137 + colour + 31 * role),
                            Noise (3401 + 274 + colour + 31 * role) };

    double phi = 0.0;
    double psi = 0.0;   // styles 0 and 2
    double psiFm = 0.0; // style 1
    double held = 0.0;  // style 2

    std::array<std::vector<float>, styles> out;
    for (auto& o : out)
        o.resize ((size_t) N);

    for (int i = 0; i < N; ++i)
    {
        const auto n = (size_t) i;
        const auto t = i / rate;
        const auto env = std::exp (-t / T);
        for (auto& source : noise)
            source.next (k);

        phi += (1.0 + p.sweep * D * pe[n]) * twoPi * f0 / rate; // starts higher, falls to f0
        psi += 1.13 * twoPi * f0 / rate;
        psiFm += fmRatio * twoPi * f0 / rate;
        const auto s = std::sin (phi);
        const auto sinPsiFm = std::sin (psiFm);

        // The role's voice in each style; only noise, and the zap's modulator, differ by style.
        double x[styles];
        const auto same = [&x] (double v) { x[0] = x[1] = x[2] = v; };
        switch (role)
        {
            case kick:
                same (std::tanh ((p.grit + 1.15) * s) + 0.15 * std::sin (2.0 * phi) * curves.kickBody[n]);
                break;
            case snare:
            {
                const auto body = 0.55 * s * curves.snareBody[n];
                for (int st = 0; st < styles; ++st)
                    x[st] = 0.24 * noise[st].d + (p.grit + 0.65) * noise[st].l + body;
                break;
            }
            case closedHat:
            case openHat:
            {
                const auto ring = 0.25 * std::sin (1.72 * phi) * std::sin (2.31 * phi);
                const auto tone = 0.17 * std::sin (1.34 * phi);
                for (int st = 0; st < styles; ++st)
                    x[st] = 0.45 * noise[st].d + ring + tone;
                break;
            }
            case rim:
                same (0.5 * s + 0.37 * std::sin (1.64 * phi) + 0.25 * std::sin (2.43 * phi));
                break;
            case lowTom:
                same (s + 0.23 * std::sin (1.53 * phi) * curves.tomBody[n]);
                break;
            case metalHit:
            case bell:
                same (0.55 * s + 0.28 * std::sin (2.71 * phi) + 0.24 * std::sin ((0.22 * p.ratio + 3.52) * phi));
                break;
            case clap:
                for (int st = 0; st < styles; ++st)
                    x[st] = curves.clapGain[n] * noise[st].l;
                break;
            case shaker:
            {
                const auto shape = (0.8 + 0.18 * std::sin (0.12 * phi)) * curves.shakerRise[n];
                for (int st = 0; st < styles; ++st)
                    x[st] = shape * noise[st].d;
                break;
            }
            case clave:
                same (0.74 * s + 0.28 * std::sin (1.4 * phi) * curves.claveBody[n]);
                break;
            case zap:
            default:
                x[0] = x[2] = std::sin (phi + 0.85 * std::sin (psi) * env);
                x[1] = std::sin (phi + 0.85 * sinPsiFm * env);
                break;
        }

        // The styles: plain, FM, and FX with a sample-and-hold of noise and a modulated tone.
        double y[styles];
        y[0] = x[0];
        y[1] = a * x[1] + b * std::sin (phi + std::exp (-t / (0.66 * T)) * (2.6 * p.grit + 1.1) * sinPsiFm);
        if (i % H == 0)
            held = p.grit * noise[2].l + std::sin (2.0 * std::sin (0.73 * psi) + p.ratio * phi);
        y[2] = 0.26 * std::sin ((env + 1.37) * phi)
             + 0.65 * held * wobble[n]
             + 0.37 * x[2];

        // A 0.65 ms fade-in, then soft saturation.
        const auto fadeIn = std::min (1.0, t / 0.00065);
        for (int st = 0; st < styles; ++st)
            out[(size_t) st][n] = (float) (fadeIn * std::tanh (drive * (env * y[st] + L * curves.click[n] * noise[st].d)));
    }

    for (auto& o : out)
    {
        fadeOut (o);
        normalise (o);
    }
    return out;
}

} // namespace kelvo::referenceSynth
