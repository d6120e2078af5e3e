#pragma once

// The sounds that kits are chosen from: the synthesised sounds, which every bank has, and the
// entries of the library's catalogues when the build has them.

#include "Dice.h"
#include "Styles.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace grooves
{
struct SoundInfo
{
    juce::String name;
    int family = 0;
    juce::String text; // name and collection, lower case, for matching words
};

/** The synthesised sounds followed by the entries of acoustic.json, expansion.json and
    design.json in `catalogues` (when given and present), the first of each name only, as the bank
    indexes them. `recorded` counts the catalogue entries read. */
std::vector<SoundInfo> loadSoundLibrary (const juce::File* catalogues, int& recorded);

const RoleInfo& infoOf (Role role);

class KitChooser
{
public:
    explicit KitChooser (const std::vector<SoundInfo>& sounds) : pool (sounds)
    {
        for (const auto& s : pool)
            familyCounts[s.family]++;
    }

    /** One sound per part: the part's family (or its fallback when the library has none),
        preferring the role's name hint, the flavour's words and the maker of the kick, and
        avoiding repeats within the kit. Ties are broken by the groove's own dice. */
    juce::StringArray choose (const std::vector<Part>& parts, const Flavour& flavour, Dice& dice) const;

private:
    const std::vector<SoundInfo>& pool;
    std::map<int, int> familyCounts;
};

} // namespace grooves
