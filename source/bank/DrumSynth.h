#pragma once

#include <JuceHeaders.h>

#include <array>
#include <vector>

namespace kelvo
{
struct Sound;

/** The drum synthesiser of the "Original" collection: 12 roles (Bank::roles) in 8 colours and
    3 styles (0 plain, 1 FM, 2 FX with sample-and-hold), 288 sounds in all, rendered
    deterministically at 32 kHz in double precision. Sound index = 96 style + 12 colour + role. */
namespace DrumSynth
{
    constexpr int styles = 3;
    constexpr int colours = 8;
    constexpr int roles = 12;
    constexpr int soundCount = styles * colours * roles;

    /** The length in samples of the colour's role (the same in every style):
        floor ((6 T + 0.03) x 32000) for its decay time T. */
    int length (int colour, int role);

    /** Renders the colour's role in all three styles at once (they share their oscillator and
        envelopes), each faded in and out and normalised like every bank sound. */
    std::array<std::vector<float>, styles> render (int colour, int role);

    /** The catalogue entry of one sound (name, category, collection, family), without samples. */
    Sound describe (int style, int colour, int role);

    /** The catalogue entries of the colour's role in the three styles, samples included. */
    std::array<Sound, styles> makeSounds (int colour, int role);

    /** Frees the envelope tables that every rendering shares (some 14 MB), once no more sounds are
        to be made; a later rendering builds them again. Any thread. */
    void releaseSharedTables();
} // namespace DrumSynth

} // namespace kelvo
