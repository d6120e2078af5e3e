#pragma once

#include "bank/DrumSynth.h"

namespace kelvo::referenceSynth
{
/** The colour's role in all three styles, rendered directly from the synthesiser's formulas with
    the C library's functions (slow, exact to the last bit of that library). */
std::array<std::vector<float>, DrumSynth::styles> render (int colour, int role);
} // namespace kelvo::referenceSynth
