#pragma once

#include "Sequence.h"

#include <array>
#include <vector>

namespace kelvo
{
/** A built-in groove: a style name, a tempo and six short text lanes for tracks 0..5, one
    character per step: "X" accent, "x" hit, "g" ghost note, "." rest. A lane shorter than the
    pattern repeats. */
struct Groove
{
    juce::String name;
    int bpm = 120;
    std::array<juce::String, 6> lanes;
};

/** The 13 built-in grooves, built once. */
const std::vector<Groove>& grooves();

/** Writes built-in groove `groove` (clamped to 0..12) into tracks 0..5 over the whole pattern
    length, block by block. The cycle lengths of the tracks are not applied; tracks 6 and up and
    positions beyond the length are left alone. */
void fillBars (Sequence& sequence, int groove);

} // namespace kelvo
