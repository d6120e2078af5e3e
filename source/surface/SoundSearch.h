#pragma once

#include "bank/Bank.h"

namespace kelvo::soundSearch
{
/** Lower case, "drum & bass" as "dnb", then letters and digits only: spaces and punctuation drop
    out, so a search term matches across word boundaries. */
juce::String normalised (const juce::String& text);

/** The search box's text as normalised terms, split at single spaces. */
juce::StringArray terms (const juce::String& searchText);

/** True when every term occurs in the sound's name, collection and identification; a term that
    normalises to nothing (such as "&") matches every sound. */
bool matches (const Sound& sound, const juce::StringArray& terms);

} // namespace kelvo::soundSearch
