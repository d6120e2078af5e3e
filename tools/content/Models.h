#pragma once

#include "Dsp.h"

#include <vector>

namespace kelvo::content::models
{
using Audio = std::vector<float>;

/** Bridged-T style kick: a sine whose pitch falls exponentially from `startHz` to `endHz`, with an
    amplitude decay, a click of filtered noise and optional tanh drive. */
struct Kick { double startHz = 160, endHz = 50, sweepSeconds = 0.04, decaySeconds = 0.5, click = 0.3, drive = 0; };
Audio kick (const Kick&, Rng&);

/** Two damped tone oscillators plus band-passed noise (the snares' wires). */
struct Snare { double toneHz = 185, toneDecay = 0.12, noiseDecay = 0.2, snappy = 0.6, noiseHz = 4500, drive = 0; };
Audio snare (const Snare&, Rng&);

/** Six detuned square oscillators (metallic), band-passed and high-passed, or plain noise when
    `noise` is 1; the hats and cymbals of analogue machines. */
struct Metal { double baseHz = 330, decaySeconds = 0.08, bandHz = 8000, highHz = 6000, noise = 0.3, attackSeconds = 0; };
Audio metal (const Metal&, Rng&);

/** Tom or conga: a sine with a small pitch drop, a short noise stick and a second mode. */
struct Tom { double hz = 120, dropRatio = 1.5, dropSeconds = 0.05, decaySeconds = 0.35, noise = 0.15, mode2 = 0.2; };
Audio tom (const Tom&, Rng&);

/** Hand clap: several short bursts of band-passed noise and a longer reverberant tail. */
struct Clap { int bursts = 4, spacingMs = 11; double bandHz = 1200, q = 1.2, tailSeconds = 0.2; };
Audio clap (const Clap&, Rng&);

/** Short resonant pings: rim shots, claves, woodblocks (a damped resonator struck by a click). */
struct Ping { double hz = 1700, decaySeconds = 0.03, hz2 = 0, mix2 = 0, click = 0.5; };
Audio ping (const Ping&, Rng&);

/** Cowbell: two square waves through a band-pass, with a fast then slow decay. */
struct Cowbell { double hz1 = 540, hz2 = 800, decaySeconds = 0.35, bandHz = 2600; };
Audio cowbell (const Cowbell&, Rng&);

/** Shakers, maracas and cabasas: a cloud of short noise grains under an envelope. */
struct Shaker { double lengthSeconds = 0.12, bandHz = 6000, q = 1.0, grainsPerSecond = 2000, swell = 0.3; };
Audio shaker (const Shaker&, Rng&);

/** Two-operator FM percussion: carrier and modulator with their own decays and a pitch drop. */
struct Fm { double carrierHz = 200, ratio = 1.4, index = 3, indexDecay = 0.08, decaySeconds = 0.4, dropRatio = 1.0, dropSeconds = 0.02, noise = 0; };
Audio fm (const Fm&, Rng&);

/** Modal synthesis: a bank of exponentially decaying partials struck by a short excitation.
    `ratios`, `gains` and `decays` describe the partials (decays relative to `decaySeconds`). */
struct Modal
{
    double hz = 400, decaySeconds = 1.0, strikeSeconds = 0.002, noise = 0.05, brightness = 1.0;
    std::vector<double> ratios, gains, decays;
};
Audio modal (const Modal&, Rng&);

/** The modes of common physical objects, for `Modal`. */
Modal skinModes (double hz, double decaySeconds);
Modal barModes (double hz, double decaySeconds);
Modal woodModes (double hz, double decaySeconds);
Modal bellModes (double hz, double decaySeconds);
Modal plateModes (double hz, double decaySeconds, Rng&);

/** Textures and effects: sweeps of noise or tone, impacts, glitches, zaps and sirens. */
struct Sweep { double seconds = 1.5, fromHz = 200, toHz = 8000, q = 4, tone = 0, rising = 1; };
Audio sweep (const Sweep&, Rng&);
struct Zap { double fromHz = 3000, toHz = 60, seconds = 0.15, square = 0; };
Audio zap (const Zap&, Rng&);
struct Siren { double seconds = 1.6, lowHz = 300, highHz = 1200, rateHz = 1.5, square = 1; };
Audio siren (const Siren&, Rng&);
struct Impact { double seconds = 2.0, boomHz = 45, noise = 0.6, darkness = 0.5; };
Audio impact (const Impact&, Rng&);
struct Glitch { double seconds = 0.5; int slices = 12; };
Audio glitch (const Glitch&, Rng&);
struct Drone { double seconds = 3.5, hz = 110, beating = 0.7, noise = 0.3, bandHz = 1500; };
Audio drone (const Drone&, Rng&);

/** Colouring applied after a model: gentle tanh drive, a low-pass, and the reduced bit depth and
    sample rate of early samplers (bits 0 or rateHz 0 leave that stage out). */
struct Colour { double drive = 0, lowpassHz = 0, bits = 0, rateHz = 0; };
void colour (Audio&, const Colour&);

/** Sum of two sounds, `b` scaled by `gain`. */
Audio mix (Audio a, const Audio& b, double gain);

} // namespace kelvo::content::models
