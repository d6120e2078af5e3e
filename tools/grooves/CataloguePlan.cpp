/*
 * Turns fixed tables of names, styles and variations into the finished grooves of both catalogues.
 * Each groove goes through one shared routine, which settles the parts, kit character, tempo and
 * swing, then chooses sounds, writes the pattern and mixes it. That order matters: the mix needs
 * the chosen sounds, and the steps pass one dice along. The dice is seeded from the groove's name
 * alone, so moving a groove in the list does not redraw it, but renaming it does.
 */
#include "CataloguePlan.h"

#include <algorithm>
#include <array>

namespace grooves
{
namespace
{
    // The text must match a style's genre exactly. An unknown genre stops a debug build; a release
    // build goes on with the table's first style, whose genre then also ends up in the entry.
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
        // At most 20, or names begin to repeat: 4 and 5 share no factor, so stepping through both
        // word lists together gives 20 different pairs. The counts add up to the 255 performances
        // that the generator insists on.
        int count;
        // Genres spelled as in the style table, at least one, because makePerformances divides by
        // the size of this list.
        std::vector<const char*> styles;
        std::array<const char*, 4> first;
        std::array<const char*, 5> second;
        int flavour = -1; // a kit character for the whole bank, or -1 for each style's own
    };

    // The plans are built on the first call and shared afterwards. Their order is the order of the
    // output.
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
              { "Analog", "Preset", "Circuit", "Memory" }, { "Patch", "Bank", "Relay", "Stack", "Tape" }, vintage },
        };
        return plans;
    }

    /** The variations a bank's grooves go through, round after round of its styles. The first
        round plays each style straight, so every bank opens with its plainest loop. */
    Variation performanceVariation (int round)
    {
        Variation v;
        // The values are, in order: second bar, fill, embellishment, breakdown, tempo step and
        // swing change. The breakdown is only set together with the second bar, since it needs a
        // later half to fall in.
        switch (round % 5)
        {
            case 0: v = { false, false, false, false, 0, 0 }; break;
            case 1: v = { true, true, false, false, 1, 4 }; break;
            case 2: v = { false, false, true, false, -1, -3 }; break;
            case 3: v = { true, false, true, true, 2, 2 }; break;
            default: v = { true, true, true, false, -2, -2 }; break;
        }
        // Five rounds use up the variations. Round 7 is case 2 again but with layer 1, which
        // shifts the answering parts, drops one part and nudges the tempo, so it does not repeat
        // round 2.
        v.layer = round / 5;
        return v;
    }

    Entry makeEntry (const juce::String& name, const juce::String& bank, const Style& style, bool allParts,
                     const Variation& variation, const KitChooser& kits, int flavourOverride = -1)
    {
        Dice dice (hashOf (name));
        // Performances play every part; a later round leaves out the last layer.
        auto count = allParts ? (int) style.parts.size() - std::min (variation.layer, 1) : style.core;
        // Keeps at least the four tracks that check() asks for when the style has them: from layer
        // 1 on, a style of 8 parts plays 7, while one of 4 still plays all 4.
        count = std::clamp (count, std::min (4, (int) style.parts.size()), (int) style.parts.size());
        // Parts are kept from the front, so the order within a style decides which one goes first.
        // From here on the index in this list is also the track number.
        const std::vector<Part> parts (style.parts.begin(), style.parts.begin() + count);
        Entry entry;
        entry.name = name;
        entry.bank = bank;
        entry.genre = style.genre;

        // A bank with its own kit character keeps to it; otherwise the genre's own sounds come first.
        auto flavour = flavourTable()[(size_t) (flavourOverride >= 0 ? flavourOverride : style.flavour)];
        if (flavourOverride < 0)
        {
            // The flavour is a copy, so putting the scene words ahead of its own leaves the shared
            // table unchanged.
            auto words = sceneWords (style.genre);
            words.insert (words.end(), flavour.words.begin(), flavour.words.end());
            flavour.words = words;
        }
        entry.kit = flavour.label;

        // The tempo moves from the middle of the style's range in eighths of that range. For 120
        // to 128 the middle is 124: a tempo shift of 2 is four eighths and gives 128, and a shift
        // of -2 in layer 1 is minus three eighths and gives 121. An odd layer can step past the
        // end, which the clamp prevents.
        const auto mid = (style.bpmLow + style.bpmHigh) / 2;
        const auto shift = variation.tempoShift * 2 + (variation.layer % 2 == 1 ? 1 : 0);
        entry.bpm = std::clamp (mid + shift * (style.bpmHigh - style.bpmLow) / 8, style.bpmLow, style.bpmHigh);
        // Zero means a straight style, which stays straight whatever the variation asks for.
        entry.swing = style.swing > 0 ? std::clamp (style.swing + variation.swingShift, 0, 100) : 0;

        entry.sounds = kits.choose (parts, flavour, dice);
        buildGroove (style, parts, variation, dice, entry);
        entry.mix = mixFor (style, parts, entry.sounds, dice);
        return entry;
    }
} // namespace

std::vector<Entry> makePerformances (const KitChooser& kits)
{
    std::vector<Entry> entries;
    for (const auto& plan : bankPlans())
        for (int k = 0; k < plan.count; ++k)
        {
            // Both lists advance with every groove: k = 5 gives the second first word and the
            // first second word, so House has "Warehouse Floor" there.
            const auto name = juce::String (plan.first[(size_t) (k % 4)]) + " " + plan.second[(size_t) (k % 5)];
            const auto styles = (int) plan.styles.size();
            // The quotient is the round, the remainder the style. With the six styles of House, k
            // = 6 is plain House again, now in round 1 with a second bar and a fill.
            entries.push_back (makeEntry (name, plan.bank, styleNamed (plan.styles[(size_t) (k % styles)]), true,
                                          performanceVariation (k / styles), kits, plan.flavour));
        }
    return entries;
}

std::vector<Entry> makeGenreBases (const KitChooser& kits)
{
    std::vector<Entry> entries;
    for (const auto& style : styleTable())
    {
        const juce::String genre (style.genre);
        // Bases use only the style's core parts and its own flavour. The suffix keeps the names
        // unique and also gives each of the three its own dice seed.
        entries.push_back (makeEntry (genre + " - One Bar", "Genre bases", style, false, {}, kits));
        entries.push_back (makeEntry (genre + " - Two Bar", "Genre bases", style, false, { true, false, false, false, 0, 0 }, kits));
        entries.push_back (makeEntry (genre + " - Fill", "Genre bases", style, false, { true, true, false, false, 0, 0 }, kits));
    }
    return entries;
}

} // namespace grooves
