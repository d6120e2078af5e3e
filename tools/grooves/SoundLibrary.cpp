/*
 * Gathers the sounds a kit can use into one pool and picks a sound for each part by scoring.
 * Synthesised sounds enter the pool first and catalogue entries after them, then repeated names
 * are dropped, so a synthesised sound wins over a recorded one of the same name. KitChooser works
 * through the parts in order, and each pick influences later ones through the names already in the
 * kit and the maker of the first kick.
 */
#include "SoundLibrary.h"

#include <set>

namespace grooves
{
namespace
{
    /** The synthesised sounds: style, colour and role as the bank builds them. */
    void addSynthesised (std::vector<SoundInfo>& pool)
    {
        static const char* const colours[3][8] {
            { "Circuit", "Velvet", "Wire", "Ember", "Hollow", "Chrome", "Dust", "Pulse" },
            { "Vector", "Prism", "Ion", "Quartz", "Lattice", "Pixel", "Alloy", "Phase" },
            { "Debris", "Tidal", "Spark", "Fault", "Orbit", "Glass", "Static", "Comet" },
        };
        static const char* const categories[3] { "Analog", "Digital", "FX" };
        static const char* const roles[12] { "Kick", "Snare", "Closed Hat", "Rim", "Low Tom", "Metal Hit",
                                             "Clap", "Open Hat", "Shaker", "Clave", "Bell", "Zap" };
        // Matches roles by position; both hats share family 2. Families 10, 11, 13 and 14 get no
        // synthesised sound, so roles that draw from them rely on their fallback unless a
        // catalogue fills them.
        static const int families[12] { 0, 1, 2, 3, 4, 5, 6, 2, 7, 8, 9, 12 };

        for (int s = 0; s < 3; ++s)
            for (int c = 0; c < 8; ++c)
                for (int r = 0; r < 12; ++r)
                {
                    const auto name = juce::String (colours[s][c]) + " " + roles[r];
                    pool.push_back ({ name, families[r], (name + " Original / " + categories[s]).toLowerCase() });
                }
    }

    /** Appends the entries of one sound catalogue; a missing or unreadable file adds nothing. */
    int addCatalogue (std::vector<SoundInfo>& pool, const juce::File& file)
    {
        const auto parsed = juce::JSON::parse (file.loadFileAsString());
        const auto* items = parsed.getArray();
        if (items == nullptr)
            return 0;

        int added = 0;
        for (const auto& item : *items)
        {
            const auto name = item["name"].toString();
            const auto* files = item["files"].getArray();
            if (name.isEmpty() || files == nullptr || files->isEmpty())
                continue;
            const auto collection = item.hasProperty ("collection") ? item["collection"].toString()
                                                                    : juce::String ("Acoustic / World & orchestra");
            // A missing family reads as 0 and so counts as a kick; numbers out of range are pulled
            // to 0 or 14.
            pool.push_back ({ name, juce::jlimit (0, 14, (int) item["family"]), (name + " " + collection).toLowerCase() });
            ++added;
        }
        return added;
    }

    /** The first sound of each name, as the bank's index keeps it. */
    std::vector<SoundInfo> uniqueByName (const std::vector<SoundInfo>& pool)
    {
        std::vector<SoundInfo> unique;
        std::set<juce::String> seen;
        for (const auto& sound : pool)
            if (seen.insert (sound.name).second)
                unique.push_back (sound);
        return unique;
    }

    // A name without a space is returned whole. "Circuit Low Tom" gives "Circuit".
    juce::String makerOf (const juce::String& name) { return name.upToFirstOccurrenceOf (" ", false, false); }
} // namespace

const RoleInfo& infoOf (Role role)
{
    for (const auto& info : roleTable())
        if (info.role == role)
            return info;
    return roleTable().front();
}

std::vector<SoundInfo> loadSoundLibrary (const juce::File* catalogues, int& recorded)
{
    std::vector<SoundInfo> pool;
    addSynthesised (pool);
    recorded = 0;
    if (catalogues != nullptr)
        for (auto* name : { "acoustic.json", "expansion.json", "design.json" })
            recorded += addCatalogue (pool, catalogues->getChildFile (name));
    return uniqueByName (pool);
}

juce::StringArray KitChooser::choose (const std::vector<Part>& parts, const Flavour& flavour, Dice& dice) const
{
    juce::StringArray kit;
    juce::String maker;

    juce::StringArray words; // lower case, strongest first
    for (auto* word : flavour.words)
        words.add (juce::String (word).toLowerCase());

    for (const auto& part : parts)
    {
        const auto& info = infoOf (part.role);
        const auto hint = juce::String (info.hint).toLowerCase();
        const auto avoid = juce::StringArray::fromTokens (juce::String (info.avoid).toLowerCase(), "|", "");
        auto family = familyCounts.count (info.family) > 0 ? info.family : info.fallbackFamily;
        // -1 opens the whole pool, so even a role with neither family present gets a sound.
        if (familyCounts.count (family) == 0)
            family = -1;

        // Below any reachable score, so the first candidate is always accepted and ties is never
        // empty as long as the pool has sounds.
        int best = -1000;
        std::vector<int> ties;
        for (int i = 0; i < (int) pool.size(); ++i)
        {
            const auto& s = pool[(size_t) i];
            if (family >= 0 && s.family != family)
                continue;

            int score = 0;
            if (hint.isNotEmpty() && s.text.contains (hint))
                score += 8;
            for (const auto& word : avoid)
                if (word.isNotEmpty() && s.text.contains (word))
                    score -= 12;
            for (int w = 0; w < words.size(); ++w)
                if (s.text.contains (words[w]))
                    score += 2 * (words.size() - w);
            if (maker.isNotEmpty() && makerOf (s.name) == maker)
                score += 5;
            // Large enough to pass over the same sound when another fits, but not a ban. Among the
            // synthesised sounds with the Nine-Oh words, Circuit Kick first scores 16; for a
            // second kick it has 16 + 5 - 20 = 1, and Velvet Kick wins with 10.
            if (kit.contains (s.name))
                score -= 20;

            if (score > best)
            {
                // A better score empties the ties before the equality test below adds the sound,
                // so the list holds exactly the sounds at the best score.
                best = score;
                ties.clear();
            }
            if (score == best)
                ties.push_back (i);
        }

        // One draw is made for every part, even with a single candidate.
        const auto& chosen = pool[(size_t) ties[(size_t) dice.below ((int) ties.size())]];
        kit.add (chosen.name);
        if (maker.isEmpty() && part.role == Role::kick)
            maker = makerOf (chosen.name);
    }
    return kit;
}

} // namespace grooves
