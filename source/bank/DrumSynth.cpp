#include "DrumSynth.h"

#include "Bank.h"
#include "Normalisation.h"

#include <algorithm>
#include <cmath>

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

    constexpr double pitches[roles] = { 51, 172, 4250, 730, 97, 486, 166, 3200, 2900, 1270, 536, 310 };     // Hz
    constexpr double tails[roles] = { 0.21, 0.105, 0.038, 0.045, 0.23, 0.22, 0.11, 0.21, 0.062, 0.047, 0.31, 0.17 }; // s
    constexpr int families[roles] = { 0, 1, 2, 3, 4, 5, 6, 2, 7, 8, 9, 12 };

    double decayTime (int colour, int role) { return tails[role] * colourTable[colour].length; }

    // The role's raw voice from the oscillator phase, the noise pair and the time.
    double voice (int role, const Colour& p, double phi, double psi, double l, double d, double t, double env)
    {
        const auto s = std::sin (phi);
        switch (role)
        {
            case kick:      return std::tanh ((p.grit + 1.15) * s) + 0.15 * std::sin (2.0 * phi) * std::exp (-t / 0.034);
            case snare:     return 0.24 * d + (p.grit + 0.65) * l + 0.55 * s * std::exp (-t / 0.06);
            case closedHat:
            case openHat:   return 0.45 * d + 0.25 * std::sin (1.72 * phi) * std::sin (2.31 * phi) + 0.17 * std::sin (1.34 * phi);
            case rim:       return 0.5 * s + 0.37 * std::sin (1.64 * phi) + 0.25 * std::sin (2.43 * phi);
            case lowTom:    return s + 0.23 * std::sin (1.53 * phi) * std::exp (-t / 0.09);
            case metalHit:
            case bell:      return 0.55 * s + 0.28 * std::sin (2.71 * phi) + 0.24 * std::sin ((0.22 * p.ratio + 3.52) * phi);
            case clap:
            {
                // Three quick bursts, then a tail.
                const auto g = t < 0.038 ? std::min (1.7, 0.55 + 1.5 * std::exp (-std::fmod (t, 0.012) / 0.004)) : 0.55;
                return g * l;
            }
            case shaker:    return (0.8 + 0.18 * std::sin (0.12 * phi)) * (1.0 - std::exp (-t / 0.009)) * d;
            case clave:     return 0.74 * s + 0.28 * std::sin (1.4 * phi) * std::exp (-t / 0.025);
            case zap:       return std::sin (phi + 0.85 * std::sin (psi) * env);
            default:        return 0.0;
        }
    }
} // namespace

int length (int style, int colour, int role)
{
    juce::ignoreUnused (style);
    return (int) std::floor ((6.0 * decayTime (colour, role) + 0.03) * rate);
}

std::vector<float> render (int style, int colour, int role)
{
    const auto& p = colourTable[colour];
    const auto f0 = pitches[role] * p.pitch;
    const auto T = decayTime (colour, role);
    const auto N = length (style, colour, role);

    const auto D = role == kick ? 3.7 : role == zap ? 5.2 : 0.26; // sweep depth
    const auto tau = role == zap ? 0.064 : 0.022;                 // sweep time, s
    const auto noisy = role == closedHat || role == openHat || role == shaker;
    const auto a = noisy ? 0.58 : 0.33; // FM mix weights of style 1
    const auto b = noisy ? 0.32 : 0.76;
    const auto q = style == 1 ? p.ratio + 1.41 : 1.13; // FM ratio
    const auto k = 0.46 * p.grit + 0.12;               // noise low-pass coefficient
    const auto L = 0.24 * p.grit + 0.13;               // click level
    const auto H = colour + 3;                         // style 2: hold period, samples
    const auto F = 6.0 * colour + 19.0;                // style 2: modulation frequency, Hz

    juce::Random random (3401 + 137 * style + colour + 31 * role);

    double phi = 0.0, psi = 0.0, l = 0.0, previous = 0.0, held = 0.0;
    std::vector<float> out ((size_t) N);

    for (int i = 0; i < N; ++i)
    {
        const auto t = i / rate;
        const auto env = std::exp (-t / T);
        const auto w = 2.0 * random.nextFloat() - 1.0; // white noise
        const auto pe = std::exp (-t / tau);

        l += (w - l) * k;
        const auto d = w - previous; // first difference: bright noise
        previous = w;

        phi += (1.0 + p.sweep * D * pe) * twoPi * f0 / rate; // starts higher, falls to f0
        psi += q * twoPi * f0 / rate;

        const auto click = std::exp (-t / 0.004);
        const auto x = voice (role, p, phi, psi, l, d, t, env);

        double y = x;
        if (style == 1)
        {
            y = a * x + b * std::sin (phi + std::exp (-t / (0.66 * T)) * (2.6 * p.grit + 1.1) * std::sin (psi));
        }
        else if (style == 2)
        {
            if (i % H == 0)
                held = p.grit * l + std::sin (2.0 * std::sin (0.73 * psi) + p.ratio * phi);
            y = 0.26 * std::sin ((env + 1.37) * phi)
              + 0.65 * held * (0.52 + 0.48 * std::cos (twoPi * F * t + 2.5 * std::sin (39.0 * t)))
              + 0.37 * x;
        }

        // A 0.65 ms fade-in, then soft saturation.
        out[(size_t) i] = (float) (std::min (1.0, t / 0.00065) * std::tanh ((0.65 * p.grit + 1.0) * (env * y + L * click * d)));
    }

    // Linear fade-out over the last 100 samples: the last one times 0, the one before times 0.01...
    const auto fade = std::min (N, 100);
    for (int j = 0; j < fade; ++j)
    {
        auto& s = out[(size_t) (N - 1 - j)];
        s = (float) ((double) s * (j * 0.01));
    }

    normalise (out);
    return out;
}

Sound makeSound (int index)
{
    const auto style = index / (colours * roles);
    const auto colour = (index / roles) % colours;
    const auto role = index % roles;

    Sound sound;
    sound.name = juce::String (colourNames[style][colour]) + " " + Bank::roles[(size_t) role];
    sound.category = categories[style];
    sound.samples.push_back (render (style, colour, role));
    sound.family = families[role];
    sound.collection = juce::String ("Original / ") + categories[style];
    sound.layers = false;
    return sound;
}

} // namespace kelvo::DrumSynth
