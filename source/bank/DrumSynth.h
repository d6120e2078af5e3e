#pragma once

#include <JuceHeaders.h>

#include <vector>

namespace kelvo
{
struct Sound;

/** The drum synthesiser of the "Original" collection: 12 roles (Bank::roles) in 8 colours and
    3 styles (0 plain, 1 FM, 2 FX with sample-and-hold), 288 sounds in all, rendered
    deterministically at 32 kHz in double precision. */
namespace DrumSynth
{
    constexpr int styles = 3;
    constexpr int colours = 8;
    constexpr int roles = 12;
    constexpr int soundCount = styles * colours * roles;

    /** The sound's length in samples: floor ((6 T + 0.03) x 32000) for its decay time T. */
    int length (int style, int colour, int role);

    /** Renders one sound, faded in and out and normalised like every bank sound. */
    std::vector<float> render (int style, int colour, int role);

    /** The catalogue entry of sound `index` (96 style + 12 colour + role), samples included. */
    Sound makeSound (int index);
} // namespace DrumSynth

} // namespace kelvo
