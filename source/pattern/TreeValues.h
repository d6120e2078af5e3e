#pragma once

#include <JuceHeaders.h>

namespace kelvo
{
/** An integer property of a stored tree, or `fallback` when it is missing. Converts like
    juce::var: a text reads as its leading integer after white space and an optional sign ("2e1"
    reads 2, "7.9" reads 7, "abc" reads 0), a double is truncated. Values beyond the int range
    saturate instead of wrapping, so that clamping afterwards gives the nearer end of the range. */
int readInt (const juce::ValueTree& tree, const juce::Identifier& id, int fallback);

/** readInt, clamped into lo..hi. */
int readInt (const juce::ValueTree& tree, const juce::Identifier& id, int fallback, int lo, int hi);

} // namespace kelvo
