#include "DrumSynth.h"

#include "Bank.h"
#include "Normalisation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

// Every value follows its formula in double precision. The three styles of a sound, and all
// sounds at the same time position, share the terms whose inputs are equal; sines, the
// saturation and the decays are computed by the fast forms below, within 1e-12 of the C
// library's.
#if defined (__x86_64__) && defined (__GNUC__) && defined (__ELF__)
 #define KELVO_SYNTH_CLONES __attribute__ ((target_clones ("avx2", "default")))
 #define KELVO_SYNTH_INLINE inline __attribute__ ((always_inline))
#else
 #define KELVO_SYNTH_CLONES
 #define KELVO_SYNTH_INLINE inline
#endif

namespace kelvo::DrumSynth
{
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

    constexpr const char* colourNames[styles][colours] = {
        { "Circuit", "Velvet", "Wire", "Ember", "Hollow", "Chrome", "Dust", "Pulse" },
        { "Vector", "Prism", "Ion", "Quartz", "Lattice", "Pixel", "Alloy", "Phase" },
        { "Debris", "Tidal", "Spark", "Fault", "Orbit", "Glass", "Static", "Comet" },
    };

    constexpr const char* categories[styles] = { "Analog", "Digital", "FX" };

    constexpr double pitches[roles] = { 51, 172, 4250, 730, 97, 486, 166, 3200, 2900, 1270, 536, 310 }; // Hz
    constexpr double tails[roles] = { 0.21, 0.105, 0.038, 0.045, 0.23, 0.22, 0.11, 0.21, 0.062, 0.047, 0.31, 0.17 }; // s
    constexpr int families[roles] = { 0, 1, 2, 3, 4, 5, 6, 2, 7, 8, 9, 12 };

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
                    longest = std::max (longest, length (c, r));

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

    std::mutex curvesLock;
    std::shared_ptr<const TimeCurves> sharedCurves;

    /** The curves, built on first use; a rendering holds them while it runs. */
    std::shared_ptr<const TimeCurves> timeCurves()
    {
        const std::lock_guard<std::mutex> lock (curvesLock);
        if (sharedCurves == nullptr)
            sharedCurves = std::make_shared<const TimeCurves>();
        return sharedCurves;
    }

    /** juce::Random's sequence (the same seed gives the same values), inlined for the per-sample
        pass of the synthesis. */
    struct Generator
    {
        explicit Generator (juce::int64 seedValue) noexcept : seed ((std::uint64_t) seedValue) {}

        /** As juce::Random::nextFloat: [0, 1), 2^-32 steps. */
        float nextFloat() noexcept
        {
            seed = (seed * 0x5deece66dull + 11) & 0xffffffffffffull;
            const auto value = (float) (std::uint32_t) (int) (juce::int64) (seed >> 16);
            const auto result = value * (1.0f / 4294967296.0f); // exact: a power of two
            return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
        }

        std::uint64_t seed;
    };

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

        Generator random;
        double l = 0.0, d = 0.0, previous = 0.0;
    };

    constexpr int blockSize = 256;
    using Block = std::array<double, (size_t) blockSize>;

    /** sin (x) for any x a sound reaches (|x| < 2^20 pi), within about 1e-13, without branches
        so that loops over whole blocks vectorise: x is reduced by the nearest multiple of pi (in
        three parts, so the reduction is exact), then a Taylor polynomial to degree 17. */
    KELVO_SYNTH_INLINE double sine (double x) noexcept
    {
        constexpr long double pi = 3.141592653589793238462643383279502884L;
        constexpr double pi1 = (double) (float) pi;
        constexpr double pi2 = (double) (float) (pi - pi1);
        constexpr double pi3 = (double) (pi - pi1 - pi2);
        constexpr double round = 6755399441055744.0; // 1.5 x 2^52: adding it rounds to an integer
        const auto q = (x * (double) (1.0L / pi) + round) - round;
        const auto r = ((x - q * pi1) - q * pi2) - q * pi3;
        const auto half = (q * 0.5 + round) - round;
        const auto odd = std::abs (q - 2.0 * half); // 1 when q is odd: sin (r + q pi) = -sin r
        const auto r2 = r * r;
        auto poly = 1.0 / 355687428096000.0; // 1/17!
        poly = poly * r2 - 1.0 / 1307674368000.0;
        poly = poly * r2 + 1.0 / 6227020800.0;
        poly = poly * r2 - 1.0 / 39916800.0;
        poly = poly * r2 + 1.0 / 362880.0;
        poly = poly * r2 - 1.0 / 5040.0;
        poly = poly * r2 + 1.0 / 120.0;
        poly = poly * r2 - 1.0 / 6.0;
        const auto sinR = r + r * r2 * poly;
        return sinR * (1.0 - 2.0 * odd);
    }

    /** tanh (x) within about 1e-14, without branches: 1 - 2 / (e^2|x| + 1) with e^2|x| as the
        64th power of a Taylor polynomial (degree 8) of e^(|x| / 32). From |x| = 20 on that power exceeds
        e^40 (or is infinite), and the result is exactly 1, as tanh is in double precision. */
    KELVO_SYNTH_INLINE double hyperbolicTangent (double x) noexcept
    {
        const auto y = std::abs (x) * (1.0 / 32.0);
        auto e = 1.0 / 40320.0; // 1/8!: higher terms change no result by more than 1e-14
        e = e * y + 1.0 / 5040.0;
        e = e * y + 1.0 / 720.0;
        e = e * y + 1.0 / 120.0;
        e = e * y + 1.0 / 24.0;
        e = e * y + 1.0 / 6.0;
        e = e * y + 0.5;
        e = e * y + 1.0;
        e = e * y + 1.0;
        for (int i = 0; i < 6; ++i)
            e *= e;
        return std::copysign (1.0 - 2.0 / (e + 1.0), x);
    }

    /** out[j] = sin (scale x in[j]) over a block; in and out may be the same. */
    KELVO_SYNTH_INLINE void sines (Block& out, const Block& in, double scale, int len) noexcept
    {
        if (scale == 1.0)
            for (int j = 0; j < len; ++j)
                out[(size_t) j] = sine (in[(size_t) j]);
        else
            for (int j = 0; j < len; ++j)
                out[(size_t) j] = sine (scale * in[(size_t) j]);
    }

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

int length (int colour, int role)
{
    return (int) std::floor ((6.0 * decayTime (colour, role) + 0.03) * rate);
}

void releaseSharedTables()
{
    std::shared_ptr<const TimeCurves> last;
    {
        const std::lock_guard<std::mutex> lock (curvesLock);
        last = std::move (sharedCurves);
    }
    // freed here, outside the lock, unless a rendering still holds them
}

/** The synthesis proper. Its block passes vectorise; where the processor has AVX2 they run in a
    copy compiled for it (the same operations in wider registers, so the same values). */
KELVO_SYNTH_CLONES static std::array<std::vector<float>, styles> synthesise (const TimeCurves& curves, int colour, int role)
{
    const auto& p = colourTable[colour];
    const auto f0 = pitches[role] * p.pitch;
    const auto T = decayTime (colour, role);
    const auto N = length (colour, role);

    const auto D = role == kick ? 3.7 : role == zap ? 5.2 : 0.26; // sweep depth
    const auto& pe = role == zap ? curves.zapSweep : curves.sweep; // sweep envelope
    const auto noisy = role == closedHat || role == openHat || role == shaker;
    const auto a = noisy ? 0.58 : 0.33; // FM mix weights of style 1
    const auto b = noisy ? 0.32 : 0.76;
    const auto fmRatio = p.ratio + 1.41; // style 1; the other styles use 1.13
    const auto k = 0.46 * p.grit + 0.12; // noise low-pass coefficient
    const auto L = 0.24 * p.grit + 0.13; // click level
    const auto drive = 0.65 * p.grit + 1.0;
    const auto fmDepth = 2.6 * p.grit + 1.1;
    const auto H = colour + 3;           // style 2: hold period, samples
    const auto& wobble = curves.wobble[colour]; // style 2: the hold's modulation at 6 c + 19 Hz

    Noise noise[styles] = { Noise (3401 + colour + 31 * role), Noise (3401 + 137 + colour + 31 * role),
                            Noise (3401 + 274 + colour + 31 * role) };

    double phi = 0.0;
    double psi = 0.0;   // styles 0 and 2
    double psiFm = 0.0; // style 1
    double held = 0.0;  // style 2
    int untilHold = 1;  // samples until the hold takes its next value

    std::array<std::vector<float>, styles> out;
    for (auto& o : out)
        o.resize ((size_t) N);

    // The sound is rendered in blocks: a short sequential pass advances the phases, the noise and
    // the envelopes (exponential decays as running products, re-anchored at every block), then
    // branch-free passes over whole arrays evaluate the sines and the saturation.
    Block phase, psiFmPhase, env, fmEnv, heldValue, s, sinPsiFm, x[styles], tmp, tmp2;
    Block noiseL[styles], noiseD[styles];
    const auto envStep = std::exp (-1.0 / (rate * T));
    const auto fmEnvStep = std::exp (-1.0 / (rate * 0.66 * T));

    for (int n0 = 0; n0 < N; n0 += blockSize)
    {
        const auto len = std::min (blockSize, N - n0);
        auto e = std::exp (-(n0 / rate) / T);
        auto fe = std::exp (-(n0 / rate) / (0.66 * T));
        for (int j = 0; j < len; ++j)
        {
            const auto n = (size_t) (n0 + j);
            for (int st = 0; st < styles; ++st)
            {
                noise[st].next (k);
                noiseL[st][j] = noise[st].l;
                noiseD[st][j] = noise[st].d;
            }
            phi += (1.0 + p.sweep * D * pe[n]) * twoPi * f0 / rate; // starts higher, falls to f0
            psi += 1.13 * twoPi * f0 / rate;
            psiFm += fmRatio * twoPi * f0 / rate;
            if (--untilHold == 0) // every H samples from the first
            {
                held = p.grit * noise[2].l + sine (2.0 * sine (0.73 * psi) + p.ratio * phi);
                untilHold = H;
            }
            phase[j] = phi;
            psiFmPhase[j] = psiFm;
            env[j] = e;
            fmEnv[j] = fe;
            heldValue[j] = held;
            if (role == zap)
                tmp2[j] = psi;
            e *= envStep;
            fe *= fmEnvStep;
        }

        sines (s, phase, 1.0, len);
        sines (sinPsiFm, psiFmPhase, 1.0, len);

        // The role's voice in each style; only noise, and the zap's modulator, differ by style.
        const auto curve = [n0] (const std::vector<double>& c, int j) { return c[(size_t) (n0 + j)]; };
        auto sameForAll = true;
        switch (role)
        {
            case kick:
                sines (tmp, phase, 2.0, len);
                for (int j = 0; j < len; ++j)
                    x[0][j] = hyperbolicTangent ((p.grit + 1.15) * s[j]) + 0.15 * tmp[j] * curve (curves.kickBody, j);
                break;
            case snare:
                for (int st = 0; st < styles; ++st)
                    for (int j = 0; j < len; ++j)
                        x[st][j] = 0.24 * noiseD[st][j] + (p.grit + 0.65) * noiseL[st][j] + 0.55 * s[j] * curve (curves.snareBody, j);
                sameForAll = false;
                break;
            case closedHat:
            case openHat:
                sines (tmp, phase, 1.72, len);
                sines (tmp2, phase, 2.31, len);
                for (int j = 0; j < len; ++j)
                    tmp[j] = 0.25 * tmp[j] * tmp2[j];
                sines (tmp2, phase, 1.34, len);
                for (int st = 0; st < styles; ++st)
                    for (int j = 0; j < len; ++j)
                        x[st][j] = 0.45 * noiseD[st][j] + tmp[j] + 0.17 * tmp2[j];
                sameForAll = false;
                break;
            case rim:
                sines (tmp, phase, 1.64, len);
                sines (tmp2, phase, 2.43, len);
                for (int j = 0; j < len; ++j)
                    x[0][j] = 0.5 * s[j] + 0.37 * tmp[j] + 0.25 * tmp2[j];
                break;
            case lowTom:
                sines (tmp, phase, 1.53, len);
                for (int j = 0; j < len; ++j)
                    x[0][j] = s[j] + 0.23 * tmp[j] * curve (curves.tomBody, j);
                break;
            case metalHit:
            case bell:
                sines (tmp, phase, 2.71, len);
                sines (tmp2, phase, 0.22 * p.ratio + 3.52, len);
                for (int j = 0; j < len; ++j)
                    x[0][j] = 0.55 * s[j] + 0.28 * tmp[j] + 0.24 * tmp2[j];
                break;
            case clap:
                for (int st = 0; st < styles; ++st)
                    for (int j = 0; j < len; ++j)
                        x[st][j] = curve (curves.clapGain, j) * noiseL[st][j];
                sameForAll = false;
                break;
            case shaker:
                sines (tmp, phase, 0.12, len);
                for (int st = 0; st < styles; ++st)
                    for (int j = 0; j < len; ++j)
                        x[st][j] = (0.8 + 0.18 * tmp[j]) * curve (curves.shakerRise, j) * noiseD[st][j];
                sameForAll = false;
                break;
            case clave:
                sines (tmp, phase, 1.4, len);
                for (int j = 0; j < len; ++j)
                    x[0][j] = 0.74 * s[j] + 0.28 * tmp[j] * curve (curves.claveBody, j);
                break;
            case zap:
            default:
                sines (tmp2, tmp2, 1.0, len); // sin (psi)
                for (int j = 0; j < len; ++j)
                    tmp[j] = phase[j] + 0.85 * tmp2[j] * env[j];
                sines (x[0], tmp, 1.0, len);
                for (int j = 0; j < len; ++j)
                    tmp[j] = phase[j] + 0.85 * sinPsiFm[j] * env[j];
                sines (x[1], tmp, 1.0, len);
                std::copy (x[0].begin(), x[0].begin() + len, x[2].begin());
                sameForAll = false;
                break;
        }
        if (sameForAll)
        {
            std::copy (x[0].begin(), x[0].begin() + len, x[1].begin());
            std::copy (x[0].begin(), x[0].begin() + len, x[2].begin());
        }

        // The styles: plain, FM, and FX with a sample-and-hold of noise and a modulated tone.
        // x[1] and x[2] become y[1] and y[2] in place.
        for (int j = 0; j < len; ++j)
            tmp[j] = phase[j] + fmEnv[j] * fmDepth * sinPsiFm[j];
        sines (tmp, tmp, 1.0, len);
        for (int j = 0; j < len; ++j)
            x[1][j] = a * x[1][j] + b * tmp[j];
        for (int j = 0; j < len; ++j)
            tmp[j] = (env[j] + 1.37) * phase[j];
        sines (tmp, tmp, 1.0, len);
        for (int j = 0; j < len; ++j)
            x[2][j] = 0.26 * tmp[j] + 0.65 * heldValue[j] * curve (wobble, j) + 0.37 * x[2][j];

        // A 0.65 ms fade-in, then soft saturation.
        for (int j = 0; j < len; ++j)
            tmp2[j] = std::min (1.0, ((n0 + j) / rate) / 0.00065);
        for (int st = 0; st < styles; ++st)
        {
            for (int j = 0; j < len; ++j)
                tmp[j] = drive * (env[j] * x[st][j] + L * curve (curves.click, j) * noiseD[st][j]);
            for (int j = 0; j < len; ++j)
                tmp[j] = tmp2[j] * hyperbolicTangent (tmp[j]);
            auto* o = out[(size_t) st].data() + n0;
            for (int j = 0; j < len; ++j)
                o[j] = (float) tmp[j];
        }
    }

    for (auto& o : out)
    {
        fadeOut (o);
        normalise (o);
    }
    return out;
}

std::array<std::vector<float>, styles> render (int colour, int role)
{
    const auto sharedTables = timeCurves();
    return synthesise (*sharedTables, colour, role);
}

Sound describe (int style, int colour, int role)
{
    Sound sound;
    sound.name = juce::String (colourNames[style][colour]) + " " + Bank::roles[(size_t) role];
    sound.category = categories[style];
    sound.family = families[role];
    sound.collection = juce::String ("Original / ") + categories[style];
    sound.layers = false;
    return sound;
}

std::array<Sound, styles> makeSounds (int colour, int role)
{
    auto rendered = render (colour, role);
    std::array<Sound, styles> sounds;
    for (int style = 0; style < styles; ++style)
    {
        sounds[(size_t) style] = describe (style, colour, role);
        sounds[(size_t) style].samples.push_back (std::move (rendered[(size_t) style]));
    }
    return sounds;
}

} // namespace kelvo::DrumSynth
