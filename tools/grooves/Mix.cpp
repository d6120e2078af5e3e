/*
 * Turns a style's parts and chosen kit into a flat list of named mix settings. Each part takes its
 * base values from the role table and gets channel settings numbered from 1; the genre then
 * decides on extra sends and on a few settings for the whole mix. The kit must be in the same
 * order as the parts, since both are read with one index, and the dice are drawn in part order.
 */
#include "GrooveBuilder.h"
#include "SoundLibrary.h"

#include <map>

namespace grooves
{
namespace
{
    bool isTom (Role r) { return r == Role::lowTom || r == Role::midTom || r == Role::highTom; }

    bool isSpacious (const juce::String& genre)
    {
        // Except for the ambient test, these are exact, case-sensitive matches with the genre
        // names in the style table.
        return genre.containsIgnoreCase ("ambient") || genre == "Field & Atmosphere" || genre == "Experimental"
            || genre == "Orchestral" || genre == "Cinematic" || genre == "Dub Techno" || genre == "Downtempo"
            || genre == "Trip Hop";
    }
    bool isDub (const juce::String& genre) { return genre == "Dub Techno" || genre == "Reggae" || genre == "Dubstep"; }
    bool isHard (const juce::String& genre)
    {
        return genre == "Hard Techno" || genre == "Industrial Techno" || genre == "Hardcore" || genre == "Rave"
            || genre == "Big Beat";
    }
} // namespace

std::vector<std::pair<juce::String, float>> mixFor (const Style& style, const std::vector<Part>& parts,
                                                   const juce::StringArray& kit, Dice& dice)
{
    std::vector<std::pair<juce::String, float>> mix;
    const juce::String genre (style.genre);
    std::map<Role, int> seen;

    for (size_t t = 0; t < parts.size(); ++t)
    {
        const auto n = juce::String ((int) t + 1);
        const auto& info = infoOf (parts[t].role);
        // Postfix, so the first part of a role gets 0 and the second gets 1.
        const auto repeat = seen[parts[t].role]++;

        // A doubled part (a second snare for ghosts, a second kick) sits lower and wider.
        mix.emplace_back ("volume" + n, info.volume - 3.0f * (float) repeat + 0.5f * (float) dice.between (-2, 2));
        mix.emplace_back ("decay" + n, info.decay);
        mix.emplace_back ("pan" + n, repeat % 2 == 1 ? -info.pan : info.pan);

        const auto hint = juce::String (info.hint);
        // The synthesised toms are all low ones, so a mid or high tom role may be playing a "Low
        // Tom"; raising its tune by 3 or 7 keeps the toms apart.
        if (isTom (parts[t].role) && hint.isNotEmpty() && ! kit[(int) t].contains (hint))
            mix.emplace_back ("tune" + n, parts[t].role == Role::highTom ? 7.0f : parts[t].role == Role::midTom ? 3.0f : 0.0f);

        if (isSpacious (genre) && (parts[t].role == Role::texture || parts[t].role == Role::bell
                                   || parts[t].role == Role::tuned || parts[t].role == Role::snare))
            mix.emplace_back ("toReverb" + n, (float) dice.between (22, 44));
        if (isSpacious (genre) && (parts[t].role == Role::shaker || parts[t].role == Role::rim))
            mix.emplace_back ("toDelay" + n, (float) dice.between (14, 30));
        // Dub Techno is in both lists, so its rim gets a delay send and an echo send.
        if (isDub (genre) && (parts[t].role == Role::rim || parts[t].role == Role::snare || parts[t].role == Role::clap))
            mix.emplace_back ("toEcho" + n, (float) dice.between (36, 56));
        if (isHard (genre) && (parts[t].role == Role::metal || parts[t].role == Role::texture))
            mix.emplace_back ("toCrush" + n, (float) dice.between (20, 40));
    }

    if (isDub (genre))
    {
        mix.emplace_back ("echoTime", 3.0f);
        mix.emplace_back ("echoFeedback", (float) dice.between (44, 58));
        mix.emplace_back ("echoMix", 42.0f);
    }
    if (isHard (genre))
        mix.emplace_back ("master", -4.0f);
    return mix;
}

} // namespace grooves
