// Writes the two groove catalogues of the factory programs, "performances.json" (255 grooves in
// twenty preset banks) and "genre-bases.json" (three plain grooves for each of 51 genres), from the
// styles of Styles.h and the sound library's catalogues. Kits are chosen by sound family, so every
// sound name exists in the bank that the same catalogues build. The output depends only on the
// inputs: the same catalogues always give the same bytes.

#include "Styles.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace grooves
{
namespace
{
    //==============================================================================================
    // The sound library

    struct SoundInfo
    {
        juce::String name;
        int family = 0;
        juce::String text; // name and collection, lower case, for matching words
    };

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

    //==============================================================================================
    // Deterministic randomness

    std::uint32_t hashOf (const juce::String& text)
    {
        std::uint32_t h = 2166136261u;
        for (auto* p = text.toRawUTF8(); *p != 0; ++p)
            h = (h ^ (std::uint8_t) *p) * 16777619u;
        return h;
    }

    /** A small generator with a fixed algorithm (splitmix64), so results never depend on the
        standard library. */
    struct Dice
    {
        std::uint64_t state;

        explicit Dice (std::uint32_t seed) : state (seed * 0x9E3779B97F4A7C15ull + 1) {}

        std::uint64_t next()
        {
            auto z = (state += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            return z ^ (z >> 31);
        }

        int below (int n) { return n <= 1 ? 0 : (int) (next() % (std::uint64_t) n); }
        int between (int low, int high) { return low + below (high - low + 1); }
        bool chance (int percent) { return below (100) < percent; }
    };

    //==============================================================================================
    // Kits

    const RoleInfo& infoOf (Role role)
    {
        for (const auto& info : roleTable())
            if (info.role == role)
                return info;
        return roleTable().front();
    }

    juce::String makerOf (const juce::String& name) { return name.upToFirstOccurrenceOf (" ", false, false); }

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
        juce::StringArray choose (const std::vector<Part>& parts, const Flavour& flavour, Dice& dice) const
        {
            juce::StringArray kit;
            juce::String maker;

            for (const auto& part : parts)
            {
                const auto& info = infoOf (part.role);
                auto family = familyCounts.count (info.family) > 0 ? info.family : info.fallbackFamily;
                if (familyCounts.count (family) == 0)
                    family = -1;

                int best = -1000;
                std::vector<int> ties;
                for (int i = 0; i < (int) pool.size(); ++i)
                {
                    const auto& s = pool[(size_t) i];
                    if (family >= 0 && s.family != family)
                        continue;

                    int score = 0;
                    if (*info.hint != 0 && s.text.contains (juce::String (info.hint).toLowerCase()))
                        score += 8;
                    for (const auto& word : juce::StringArray::fromTokens (juce::String (info.avoid).toLowerCase(), "|", ""))
                        if (word.isNotEmpty() && s.text.contains (word))
                            score -= 12;
                    for (size_t w = 0; w < flavour.words.size(); ++w)
                        if (s.text.contains (juce::String (flavour.words[w]).toLowerCase()))
                            score += 2 * (int) (flavour.words.size() - w);
                    if (maker.isNotEmpty() && makerOf (s.name) == maker)
                        score += 5;
                    if (kit.contains (s.name))
                        score -= 20;

                    if (score > best)
                    {
                        best = score;
                        ties.clear();
                    }
                    if (score == best)
                        ties.push_back (i);
                }

                const auto& chosen = pool[(size_t) ties[(size_t) dice.below ((int) ties.size())]];
                kit.add (chosen.name);
                if (maker.isEmpty() && part.role == Role::kick)
                    maker = makerOf (chosen.name);
            }
            return kit;
        }

    private:
        const std::vector<SoundInfo>& pool;
        std::map<int, int> familyCounts;
    };

    //==============================================================================================
    // Grooves

    /** What a catalogue entry adds to its style's basic parts. */
    struct Variation
    {
        bool twoBars = false;   // a second bar with its own small changes
        bool fill = false;      // a fill leads back into the top of the loop
        bool embellish = false; // extra ghost notes and hat rolls
        bool breakdown = false; // the kick drops out for the first half of the second bar
        int tempoShift = 0;     // -2..2, a step through the style's tempo range
        int swingShift = 0;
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

    int velocityOf (char c)
    {
        switch (c)
        {
            case 'X': return 118;
            case 'S': return 114;
            case 'x': case 'r': case 'R': return 100;
            case 'o': return 80;
            case 'g': return 46;
            default: return 0;
        }
    }

    bool isHat (Role r)
    {
        return r == Role::closedHat || r == Role::openHat || r == Role::pedalHat || r == Role::ride
            || r == Role::shaker || r == Role::tambourine;
    }
    bool isBackbeat (Role r) { return r == Role::snare || r == Role::clap; }
    bool isTom (Role r) { return r == Role::lowTom || r == Role::midTom || r == Role::highTom; }
    bool isMelodic (Role r) { return r == Role::tuned || r == Role::bass || r == Role::bell || r == Role::timpani; }

    bool isSpacious (const juce::String& genre)
    {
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

    class GrooveBuilder
    {
    public:
        GrooveBuilder (const Style& s, const std::vector<Part>& p, const Variation& v, Dice& d)
            : style (s), parts (p), variation (v), dice (d)
        {
            for (const auto& part : parts)
                cycle = std::max (cycle, (int) std::strlen (part.hits));
            length = variation.twoBars && cycle <= 16 ? cycle * 2 : cycle;

            lanes.assign (parts.size(), std::vector<int> ((size_t) length, 0));
            ms.assign (parts.size(), std::vector<int> ((size_t) length, 0));
            repeats.assign (parts.size(), std::vector<int> ((size_t) length, 1));
            pitches.assign (parts.size(), std::vector<int> ((size_t) length, 60));
        }

        void build (Entry& entry)
        {
            writeParts();
            if (variation.twoBars && length > cycle)
                varySecondBar();
            if (variation.embellish)
                embellish();
            if (variation.breakdown)
                breakDown();
            if (variation.fill)
                writeFill();
            shapeMelodies();
            shapeTiming();

            entry.lanes = lanes;
            for (int t = 0; t < (int) parts.size(); ++t)
                for (int j = 0; j < length; ++j)
                {
                    const auto m = std::clamp (ms[(size_t) t][(size_t) j], -45, 45);
                    const auto r = repeats[(size_t) t][(size_t) j];
                    const auto p = pitches[(size_t) t][(size_t) j];
                    if (lanes[(size_t) t][(size_t) j] > 0 && (m != 0 || r != 1 || p != 60))
                        entry.phrasing.push_back ({ t, j, m, r, p });
                }
        }

    private:
        const Style& style;
        const std::vector<Part>& parts;
        const Variation& variation;
        Dice& dice;
        int cycle = 1, length = 1;
        std::vector<std::vector<int>> lanes, ms, repeats, pitches;

        int find (Role role) const
        {
            for (size_t t = 0; t < parts.size(); ++t)
                if (parts[t].role == role)
                    return (int) t;
            return -1;
        }

        int& vel (int track, int step) { return lanes[(size_t) track][(size_t) step]; }

        void writeParts()
        {
            const auto jitter = style.feel.velocityJitter;
            for (size_t t = 0; t < parts.size(); ++t)
            {
                const auto* hits = parts[t].hits;
                const auto n = (int) std::strlen (hits);
                for (int j = 0; j < length; ++j)
                {
                    const auto c = hits[j % n];
                    auto v = velocityOf (c);
                    if (v == 0)
                        continue;
                    if (jitter > 0)
                        v += dice.between (-jitter, jitter);
                    if (parts[t].role == Role::crash && length < 24)
                        v = v * 3 / 5; // a loop of one bar: a soft wash, not a crash on every bar
                    lanes[t][(size_t) j] = std::clamp (v, 1, 127);
                    if (c == 'r' || c == 'R')
                        repeats[t][(size_t) j] = c == 'r' ? 2 : 3;
                }
            }
        }

        /** The second bar answers the first: a pushed kick, an open hat before the turn, a
            ghost note leading into the last backbeat. */
        void varySecondBar()
        {
            const auto second = cycle;
            if (const auto kick = find (Role::kick); kick >= 0)
            {
                static const int pushes[] { 14, 10, 7, 3, 11 };
                for (int attempt = 0; attempt < 5; ++attempt)
                {
                    const auto at = second + pushes[(dice.below (5) + attempt) % 5] % cycle;
                    if (at < length && vel (kick, at) == 0)
                    {
                        vel (kick, at) = 92 + dice.below (12);
                        break;
                    }
                }
            }
            if (const auto open = find (Role::openHat); open >= 0 && cycle >= 16)
                vel (open, length - 2) = std::max (vel (open, length - 2), 84);
            if (const auto snare = find (Role::snare); snare >= 0 && cycle >= 16)
                if (vel (snare, length - 5) == 0)
                    vel (snare, length - 5) = 44;
        }

        /** Ghost notes on the snare between the backbeats and a few rolls on the hats. */
        void embellish()
        {
            if (const auto snare = find (Role::snare); snare >= 0)
                for (int j = 1; j < length; j += 2)
                    if (vel (snare, j) == 0 && vel (snare, j - 1) < 90 && dice.chance (style.feel.ghostChance / 2))
                        vel (snare, j) = 36 + dice.below (16);

            const auto hat = find (Role::closedHat) >= 0 ? find (Role::closedHat) : find (Role::shaker);
            if (hat >= 0 && style.feel.ratchetChance > 0)
                for (int j = 0; j < length; ++j)
                    if (vel (hat, j) > 0 && j % 4 != 0 && dice.chance (style.feel.ratchetChance / 3))
                        repeats[(size_t) hat][(size_t) j] = dice.chance (70) ? 2 : (dice.chance (50) ? 3 : 4);
        }

        void breakDown()
        {
            if (const auto kick = find (Role::kick); kick >= 0)
                for (int j = length / 2; j < length / 2 + cycle / 2 && j < length; ++j)
                    vel (kick, j) = 0;
        }

        /** A fill into the loop's top: a snare crescendo, toms running down when the style and
            the kit have them, hats out of the way, the last snare rolled. */
        void writeFill()
        {
            const auto snare = find (Role::snare) >= 0 ? find (Role::snare) : find (Role::clap);
            std::vector<int> toms;
            for (auto role : { Role::highTom, Role::midTom, Role::lowTom, Role::timpani })
                if (find (role) >= 0)
                    toms.push_back (find (role));

            const auto span = std::min (cycle >= 16 ? 4 : 3, length);
            const auto start = length - span;
            for (size_t t = 0; t < parts.size(); ++t)
                if (isHat (parts[t].role))
                    for (int j = start + span / 2; j < length; ++j)
                        lanes[t][(size_t) j] = 0;

            if (style.feel.tomFill && ! toms.empty())
            {
                for (int k = 0; k < span; ++k)
                {
                    const auto tom = toms[(size_t) (k * (int) toms.size() / span)];
                    vel (tom, start + k) = 88 + 8 * k;
                    pitches[(size_t) tom][(size_t) (start + k)] = 64 - 2 * k;
                }
                if (snare >= 0 && start - 2 >= 0)
                {
                    vel (snare, start - 2) = std::max (vel (snare, start - 2), 70);
                    vel (snare, start - 1) = std::max (vel (snare, start - 1), 84);
                }
            }
            else if (snare >= 0)
            {
                for (int k = 0; k < span; ++k)
                    vel (snare, start + k) = 70 + (48 * k) / std::max (1, span - 1);
                repeats[(size_t) snare][(size_t) (length - 1)] = style.feel.ratchetChance > 20 ? 3 : 2;
            }

            if (const auto crash = find (Role::crash); crash >= 0)
                vel (crash, 0) = std::max (vel (crash, 0), 110);
        }

        /** Pitched parts walk a minor pentatonic line; basses stay near the root. */
        void shapeMelodies()
        {
            static const int pentatonic[] { 0, 3, 5, 7, 10, 12 };
            for (size_t t = 0; t < parts.size(); ++t)
            {
                if (! isMelodic (parts[t].role))
                    continue;
                const auto bass = parts[t].role == Role::bass || parts[t].role == Role::timpani;
                int hit = 0;
                for (int j = 0; j < length; ++j)
                {
                    if (lanes[t][(size_t) j] == 0 || pitches[t][(size_t) j] != 60)
                        continue;
                    const auto note = hit++ == 0 ? 0 : bass ? (dice.chance (60) ? 0 : dice.chance (50) ? -5 : 7)
                                                             : pentatonic[dice.below (6)] - (dice.chance (30) ? 12 : 0);
                    pitches[t][(size_t) j] = 60 + note;
                }
            }
        }

        /** The style's pocket: late or early backbeats, pushed hats, human drift on percussion. */
        void shapeTiming()
        {
            const auto& feel = style.feel;
            for (size_t t = 0; t < parts.size(); ++t)
            {
                const auto role = parts[t].role;
                for (int j = 0; j < length; ++j)
                {
                    const auto v = lanes[t][(size_t) j];
                    if (v == 0)
                        continue;
                    auto shift = 0;
                    if (isBackbeat (role) && v >= 90)
                        shift += feel.backbeatMs;
                    if (isHat (role))
                        shift += feel.hatMs;
                    if (feel.timingJitter > 0 && role != Role::kick && ! isBackbeat (role))
                        shift += dice.between (-feel.timingJitter, feel.timingJitter);
                    ms[t][(size_t) j] = shift;
                }
            }
        }
    };

    //==============================================================================================
    // Mixes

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
            const auto repeat = seen[parts[t].role]++;

            // A doubled part (a second snare for ghosts, a second kick) sits lower and wider.
            mix.emplace_back ("volume" + n, info.volume - 3.0f * (float) repeat + 0.5f * (float) dice.between (-2, 2));
            mix.emplace_back ("decay" + n, info.decay);
            mix.emplace_back ("pan" + n, repeat % 2 == 1 ? -info.pan : info.pan);

            const auto hint = juce::String (info.hint);
            if (isTom (parts[t].role) && hint.isNotEmpty() && ! kit[(int) t].contains (hint))
                mix.emplace_back ("tune" + n, parts[t].role == Role::highTom ? 7.0f : parts[t].role == Role::midTom ? 3.0f : 0.0f);

            if (isSpacious (genre) && (parts[t].role == Role::texture || parts[t].role == Role::bell
                                       || parts[t].role == Role::tuned || parts[t].role == Role::snare))
                mix.emplace_back ("toReverb" + n, (float) dice.between (22, 44));
            if (isSpacious (genre) && (parts[t].role == Role::shaker || parts[t].role == Role::rim))
                mix.emplace_back ("toDelay" + n, (float) dice.between (14, 30));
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

    //==============================================================================================
    // The catalogue plan

    const Style& styleNamed (const juce::String& genre)
    {
        for (const auto& s : styleTable())
            if (genre == s.genre)
                return s;
        jassertfalse;
        return styleTable().front();
    }

    /** A preset bank: its names come from pairing its two word lists (4 x 5 distinct pairs), its
        grooves cycle through its styles. */
    struct BankPlan
    {
        const char* bank;
        int count;
        std::vector<const char*> styles;
        std::array<const char*, 4> first;
        std::array<const char*, 5> second;
    };

    const std::vector<BankPlan>& bankPlans()
    {
        static const std::vector<BankPlan> plans {
            { "House", 13, { "House", "Deep House", "Garage House", "Tech House", "Acid House", "Disco" },
              { "Chicago", "Warehouse", "Velvet", "Midnight" }, { "Floor", "Jack", "Glow", "Strut", "Circle" } },
            { "Techno", 13, { "Techno", "Minimal Techno", "Dub Techno", "Industrial Techno" },
              { "Concrete", "Steel", "Motor", "Signal" }, { "Pulse", "Grid", "Tunnel", "Engine", "Drift" } },
            { "Trance", 12, { "Trance", "Psytrance" },
              { "Horizon", "Aurora", "Zenith", "Solar" }, { "Rise", "Gate", "Arc", "Bloom", "Sweep" } },
            { "Breaks", 12, { "Breakbeat", "Big Beat" },
              { "Rubber", "Scratch", "Block", "Crate" }, { "Break", "Rattle", "Bounce", "Cut", "Funk" } },
            { "Bass", 13, { "UK Garage", "Dubstep", "Grime", "Footwork" },
              { "Pressure", "Sub", "Low End", "Wobble" }, { "Shift", "Weight", "Riddim", "Skank", "Step" } },
            { "Hip Hop", 13, { "Boom Bap", "Trap", "Lo-Fi Hip Hop", "Drill" },
              { "Dusty", "Corner", "Stoop", "Golden" }, { "Crates", "Knock", "Nod", "Cipher", "Fader" } },
            { "Organic", 12, { "Afro House", "Organic House" },
              { "Cedar", "River", "Clay", "Moss" }, { "Ritual", "Path", "Circle", "Dance", "Fire" } },
            { "Cinematic", 12, { "Cinematic", "Orchestral", "Marching" },
              { "Titan", "Siege", "Ember", "Colossus" }, { "March", "Impact", "Rise", "Chase", "Omen" } },
            { "Ambient", 12, { "Ambient", "Field & Atmosphere" },
              { "Drifting", "Hollow", "Glass", "Still" }, { "Haze", "Tide", "Veil", "Bloom", "Breath" } },
            { "Downtempo", 13, { "Downtempo", "Trip Hop", "Lo-Fi Hip Hop" },
              { "Smoke", "Slow", "Amber", "Low Light" }, { "Sway", "Lounge", "Drift", "Haze", "Walk" } },
            { "Classic", 13, { "Funk", "Soul", "Disco", "Synth Pop" },
              { "Soul", "Gold", "Funky", "Satin" }, { "Train", "Strut", "Shuffle", "Party", "Groove" } },
            { "Orchestral", 12, { "Orchestral", "Marching", "Cinematic" },
              { "Grand", "Royal", "Heroic", "Solemn" }, { "Procession", "Overture", "Fanfare", "Cortege", "Finale" } },
            { "Acoustic", 13, { "Rock", "Jazz Swing", "Blues Shuffle", "Funk", "Soul" },
              { "Back Porch", "Studio", "Garage", "Smoky" }, { "Session", "Brushes", "Backbeat", "Shuffle", "Take" } },
            { "World Percussion", 14, { "Afrobeat", "Samba", "Bossa Nova", "Son Clave", "Reggae", "Dancehall", "Reggaeton" },
              { "Market", "Carnival", "Desert", "Island" }, { "Drums", "Clave", "Fiesta", "Caravan", "Street" } },
            { "Hard Techno", 13, { "Hard Techno", "Industrial Techno" },
              { "Iron", "Furnace", "Bunker", "Rivet" }, { "Hammer", "Stomp", "Press", "Forge", "Grind" } },
            { "Rave", 12, { "Rave", "Hardcore" },
              { "Strobe", "Hands Up", "Laser", "Peak" }, { "Anthem", "Rush", "Siren", "Frenzy", "Hour" } },
            { "Drum & Bass", 13, { "Drum & Bass", "Jungle" },
              { "Amen", "Roller", "Liquid", "Neuro" }, { "Run", "Steppa", "Flow", "Surge", "Chase" } },
            { "Experimental", 13, { "Experimental" },
              { "Fractal", "Broken", "Prism", "Null" }, { "Logic", "Lattice", "Scatter", "Phase", "Drift" } },
            { "Field & Atmosphere", 13, { "Field & Atmosphere" },
              { "Forest", "Harbour", "Rain", "Night" }, { "Floor", "Morning", "Market", "Shore", "Walk" } },
            { "Drum Machines", 14, { "Electro", "Synth Pop", "House", "Techno", "Acid House" },
              { "Analog", "Preset", "Circuit", "Memory" }, { "Patch", "Bank", "Relay", "Stack", "Tape" } },
        };
        return plans;
    }

    /** The variations a bank's grooves go through, round after round of its styles. The first
        round plays each style straight, so every bank opens with its plainest loop. */
    Variation performanceVariation (int round)
    {
        switch (round % 5)
        {
            case 0: return { false, false, false, false, 0, 0 };
            case 1: return { true, true, false, false, 1, 4 };
            case 2: return { false, false, true, false, -1, -3 };
            case 3: return { true, false, true, true, 2, 2 };
            default: return { true, true, true, false, -2, -2 };
        }
    }

    Entry makeEntry (const juce::String& name, const juce::String& bank, const Style& style, bool allParts,
                     const Variation& variation, const KitChooser& kits)
    {
        Dice dice (hashOf (name));
        const std::vector<Part> parts (style.parts.begin(),
                                       style.parts.begin() + (allParts ? (int) style.parts.size() : style.core));
        Entry entry;
        entry.name = name;
        entry.bank = bank;
        entry.genre = style.genre;

        const auto& flavour = flavourTable()[(size_t) style.flavour];
        entry.kit = flavour.label;

        const auto mid = (style.bpmLow + style.bpmHigh) / 2;
        entry.bpm = std::clamp (mid + variation.tempoShift * (style.bpmHigh - style.bpmLow) / 4, style.bpmLow, style.bpmHigh);
        entry.swing = style.swing > 0 ? std::clamp (style.swing + variation.swingShift, 0, 100) : 0;

        entry.sounds = kits.choose (parts, flavour, dice);
        GrooveBuilder (style, parts, variation, dice).build (entry);
        entry.mix = mixFor (style, parts, entry.sounds, dice);
        return entry;
    }

    std::vector<Entry> makePerformances (const KitChooser& kits)
    {
        std::vector<Entry> entries;
        for (const auto& plan : bankPlans())
            for (int k = 0; k < plan.count; ++k)
            {
                const auto name = juce::String (plan.first[(size_t) (k % 4)]) + " " + plan.second[(size_t) (k % 5)];
                const auto styles = (int) plan.styles.size();
                entries.push_back (makeEntry (name, plan.bank, styleNamed (plan.styles[(size_t) (k % styles)]), true,
                                              performanceVariation (k / styles), kits));
            }
        return entries;
    }

    std::vector<Entry> makeGenreBases (const KitChooser& kits)
    {
        std::vector<Entry> entries;
        for (const auto& style : styleTable())
        {
            const juce::String genre (style.genre);
            entries.push_back (makeEntry (genre + " - One Bar", "Genre bases", style, false, {}, kits));
            entries.push_back (makeEntry (genre + " - Two Bar", "Genre bases", style, false, { true, false, false, false, 0, 0 }, kits));
            entries.push_back (makeEntry (genre + " - Fill", "Genre bases", style, false, { true, true, false, false, 0, 0 }, kits));
        }
        return entries;
    }

    //==============================================================================================
    // Writing

    juce::String quoted (const juce::String& text)
    {
        juce::String out ("\"");
        for (auto c : text)
        {
            if (c == '"' || c == '\\')
                out << '\\' << juce::String::charToString (c);
            else if (c < 0x20)
                out << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
            else
                out << juce::String::charToString (c);
        }
        return out + "\"";
    }

    juce::String number (float value)
    {
        char text[32];
        std::snprintf (text, sizeof (text), "%.1f", (double) value);
        auto s = juce::String (text);
        return s.endsWith (".0") ? s.dropLastCharacters (2) : s;
    }

    juce::String toJson (const std::vector<Entry>& entries)
    {
        juce::String out ("[\n");
        for (size_t e = 0; e < entries.size(); ++e)
        {
            const auto& entry = entries[e];
            out << "  {\n"
                << "    \"name\": " << quoted (entry.name) << ",\n"
                << "    \"bank\": " << quoted (entry.bank) << ",\n"
                << "    \"genre\": " << quoted (entry.genre) << ",\n"
                << "    \"bpm\": " << entry.bpm << ",\n"
                << "    \"swing\": " << entry.swing << ",\n"
                << "    \"kit\": " << quoted (entry.kit) << ",\n"
                << "    \"sounds\": [";
            for (int i = 0; i < entry.sounds.size(); ++i)
                out << (i > 0 ? ", " : "") << quoted (entry.sounds[i]);
            out << "],\n    \"lanes\": [\n";
            for (size_t t = 0; t < entry.lanes.size(); ++t)
            {
                juce::String hex;
                for (auto v : entry.lanes[t])
                    hex << juce::String::toHexString (v).paddedLeft ('0', 2);
                out << "      " << quoted (hex) << (t + 1 < entry.lanes.size() ? ",\n" : "\n");
            }
            out << "    ],\n    \"phrasing\": [";
            for (size_t r = 0; r < entry.phrasing.size(); ++r)
            {
                const auto& row = entry.phrasing[r];
                out << (r > 0 ? ", " : "") << "[" << row.track << ", " << row.step << ", " << row.ms << ", "
                    << row.repeat << ", " << row.pitch << "]";
            }
            out << "],\n    \"mix\": {";
            for (size_t m = 0; m < entry.mix.size(); ++m)
                out << (m > 0 ? ", " : "") << quoted (entry.mix[m].first) << ": " << number (entry.mix[m].second);
            out << "}\n  }" << (e + 1 < entries.size() ? ",\n" : "\n");
        }
        return out + "]\n";
    }

    /** Writes only when the content changed, so an unchanged catalogue is not embedded again. */
    bool writeIfChanged (const juce::File& file, const juce::String& text)
    {
        if (file.existsAsFile() && file.loadFileAsString() == text)
            return true;
        return file.getParentDirectory().createDirectory() && file.replaceWithText (text, false, false, "\n");
    }

    /** Checks the rules the plug-in relies on; returns the first fault, or an empty text. */
    juce::String check (const std::vector<Entry>& entries, std::set<juce::String>& names)
    {
        for (const auto& e : entries)
        {
            if (! names.insert (e.name).second)
                return "Duplicate groove name " + e.name + ".";
            if (e.sounds.size() < 4 || e.sounds.size() > 16 || (int) e.lanes.size() != e.sounds.size())
                return e.name + " needs 4 to 16 tracks with one lane each.";
            for (const auto& lane : e.lanes)
            {
                if (lane.size() != e.lanes.front().size() || lane.empty() || lane.size() > 1024)
                    return e.name + " has lanes of unequal or invalid length.";
                for (auto v : lane)
                    if (v < 0 || v > 127)
                        return e.name + " has a velocity outside 1..127.";
            }
            if (std::all_of (e.lanes.front().begin(), e.lanes.front().end(), [] (int v) { return v == 0; }))
                return e.name + " has no hit on its first track.";
        }
        return {};
    }
} // namespace
} // namespace grooves

namespace
{
/** The argument after `option` ("--output DIR") or the value of "--output=DIR"; empty if absent. */
juce::String valueOf (const juce::ArgumentList& args, const juce::String& option)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto text = args[i].text;
        if (text == option && i + 1 < args.size())
            return args[i + 1].text;
        if (text.startsWith (option + "="))
            return text.fromFirstOccurrenceOf ("=", false, false);
    }
    return {};
}
} // namespace

int main (int argc, char** argv)
{
    using namespace grooves;
    juce::ArgumentList args (argc, argv);

    if (args.containsOption ("--help|-h") || valueOf (args, "--output").isEmpty())
    {
        std::cout << "Usage: kelvo_groove_generator --output DIR [--catalogues DIR]\n\n"
                     "Writes performances.json (255 grooves) and genre-bases.json (153 grooves) into DIR.\n"
                     "Kits are chosen by sound family from the 288 synthesised sounds and, when --catalogues\n"
                     "names a folder holding them, from acoustic.json, expansion.json and design.json.\n"
                     "Files whose content would not change are left untouched.\n";
        return args.containsOption ("--help|-h") ? 0 : 1;
    }

    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (valueOf (args, "--output"));

    std::vector<SoundInfo> pool;
    addSynthesised (pool);
    int recorded = 0;
    if (valueOf (args, "--catalogues").isNotEmpty())
    {
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (valueOf (args, "--catalogues"));
        for (auto* name : { "acoustic.json", "expansion.json", "design.json" })
            recorded += addCatalogue (pool, folder.getChildFile (name));
    }
    const auto sounds = uniqueByName (pool);
    const KitChooser kits (sounds);

    const auto performances = makePerformances (kits);
    const auto bases = makeGenreBases (kits);

    std::set<juce::String> names { "Midnight Circuit", "Fracture Point", "Velvet Basement", "Chrome Roller",
                                   "Prism Steps", "Substation", "Courtyard Bossa", "Havana Wood", "Alloy Motor",
                                   "Market Bells", "Dub Lantern", "Comet Return", "Copper Relay" };
    auto fault = check (performances, names);
    if (fault.isEmpty())
        fault = check (bases, names);
    if (fault.isEmpty() && (performances.size() != 255 || bases.size() != 153))
        fault = "The catalogues must hold 255 performances and 153 genre bases.";
    if (fault.isNotEmpty())
    {
        std::cerr << fault << "\n";
        return 1;
    }

    if (! writeIfChanged (output.getChildFile ("performances.json"), toJson (performances))
        || ! writeIfChanged (output.getChildFile ("genre-bases.json"), toJson (bases)))
    {
        std::cerr << "Could not write the groove catalogues into " << output.getFullPathName() << ".\n";
        return 1;
    }

    std::cout << "Wrote " << performances.size() << " performances and " << bases.size() << " genre bases from "
              << sounds.size() << " sounds (" << recorded << " from the library catalogues).\n";
    return 0;
}
