/*
 * Reduces sound names and search text to the same plain form, so that matching is a substring test
 * for each term.
 */
#include "SoundSearch.h"

namespace kelvo::soundSearch
{
juce::String normalised (const juce::String& text)
{
    // The phrase is replaced before the filter removes its spaces and "&": "Drum & Bass 2" becomes
    // "dnb2".
    return text.toLowerCase().replace ("drum & bass", "dnb").retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789");
}

juce::StringArray terms (const juce::String& searchText)
{
    juce::StringArray result;
    // Replacing before the split keeps "drum & bass" as one term instead of three.
    result.addTokens (searchText.trim().toLowerCase().replace ("drum & bass", "dnb"), " ", {});
    for (auto& term : result)
        term = normalised (term);
    return result;
}

bool matches (const Sound& sound, const juce::StringArray& terms)
{
    if (terms.isEmpty())
        return true;
    const auto text = normalised (sound.name + " " + sound.collection + " " + sound.identification());
    for (const auto& term : terms)
        if (! text.contains (term))
            return false;
    return true;
}

} // namespace kelvo::soundSearch
