#pragma once

// One catalogue entry's pattern: the style's parts written out to the groove's length, varied,
// filled and given its micro-timing, ratchets and pitches; and the entry's mix.

#include "Dice.h"
#include "Styles.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace grooves
{
struct Variation
{
    bool twoBars = false;   // a second bar with its own small changes
    bool fill = false;      // a fill leads back into the top of the loop
    bool embellish = false; // extra ghost notes and hat rolls
    bool breakdown = false; // the kick drops out for the first half of the second bar
    int tempoShift = 0;     // -2..2, a step through the style's tempo range
    int swingShift = 0;
    int layer = 0;          // later rounds of a bank: percussion answers displaced, fewer layers
};

struct Row
{
    int track, step, ms, repeat, pitch;
};

struct Entry
{
    juce::String name, bank, genre, kit;
    int bpm = 120;
    int swing = 0;
    juce::StringArray sounds;
    std::vector<std::vector<int>> lanes;
    std::vector<Row> phrasing;
    std::vector<std::pair<juce::String, float>> mix;
};

/** Writes the lanes and phrasing of `entry` from the parts of `style`. */
void buildGroove (const Style& style, const std::vector<Part>& parts, const Variation& variation, Dice& dice,
                  Entry& entry);

/** A mix for the entry's tracks: level, decay and pan by role, sends by genre. */
std::vector<std::pair<juce::String, float>> mixFor (const Style& style, const std::vector<Part>& parts,
                                                   const juce::StringArray& kit, Dice& dice);

} // namespace grooves
