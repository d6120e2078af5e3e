#pragma once

#include <JuceHeaders.h>

namespace kelvo
{
/** An integer property of a stored tree, or `fallback` when it is missing (or not a number).
    Converts like juce::var, except that values beyond the int range saturate instead of
    wrapping, so that clamping afterwards gives the nearer end of the range. */
int readInt (const juce::ValueTree& tree, const juce::Identifier& id, int fallback);

/** readInt, clamped into lo..hi. */
int readInt (const juce::ValueTree& tree, const juce::Identifier& id, int fallback, int lo, int hi);

} // namespace kelvo
