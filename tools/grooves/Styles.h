/*
 * Holds the fixed tables that turn a genre into a playable groove, along with the plain structs
 * their rows are made of. A style row names its kit flavour by enumerator and its instruments by
 * role; each role leads to a row of the role table, which steers the choice of a sound and gives
 * its starting level, decay and pan. Genre-specific search words sit in a separate table, joined
 * to the styles by the genre's exact spelling. The role, flavour and style tables are built on
 * first use and handed out by const reference, so references to their rows stay valid.
 */
#pragma once

// The musical knowledge behind the groove catalogues: instrument roles, kit flavours, and one
// style per genre with its tempo range, swing, feel and basic parts.
//
// Part patterns: one character per sixteenth note, repeated to the groove's length.
//   X accent (118)   S strong (114)   x hit (100)   o soft (80)   g ghost (46)   . rest
//   r a hit that rolls (two-hit ratchet)   R a three-hit ratchet

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace grooves
{
// Names the instrument a part plays, independently of the sound that ends up playing it. Each
// value has one row in roleTable, and a new value needs one as well: infoOf answers a role without
// a row with the kick's row, so the part would quietly get a kick sound and the kick's mix
// settings.
enum class Role
{
    kick, snare, clap, rim, closedHat, openHat, pedalHat, ride, crash, lowTom, midTom, highTom,
    shaker, tambourine, clave, woodblock, cowbell, bell, conga, bongo, handDrum, tuned, texture,
    bass, concertDrum, timpani, metal
};

/** How a role is chosen from the sound library and how it sits in the mix. */
struct RoleInfo
{
    Role role;
    // Several roles can share a number, and then hint and avoid tell them apart. The closed, open
    // and pedal hats all use 2: for a closed hat, "closed" in the text gains 8 points and "open"
    // loses 12, a gap of 20. The numbers must agree with those addSynthesised hands out and with
    // the 0 to 14 range of catalogue entries.
    int family;                 // the sound family the role draws from
    // The chooser tries this family only when the first has no sound at all, not when its sounds
    // fit badly. With the synthesised sounds alone, a conga (11) draws from the toms in 4 and a
    // bass (13) from the kicks in 0. Every fallback in the table is a family that the synthesised
    // sounds fill.
    int fallbackFamily;         // used when the library has no sound of that family
    // Compared in lower case with the sound's name and collection, and worth 8 points; a sound
    // without it can still win. For the three tom roles mixFor looks for it again in the chosen
    // name, this time with the capital letter as written here, and sets a tune value when it is
    // missing.
    const char* hint;           // a word the sound's name should contain, or ""
    // Each word found costs 12 points, which outweighs a hint matched inside a longer word. For
    // the bell role a cowbell gains 8 for "bell", then loses 12 for "Cowbell" and ends at -4,
    // behind a plain bell at 8. The penalty only ranks sounds: if every candidate carries the
    // word, one of them is still chosen.
    const char* avoid;          // words it should not contain, separated by "|", or ""
    // The level for the role's first part in a style. mixFor takes 3 dB off for each further part
    // with the same role and then adds a small dice offset, so a kick at -2 gives a second kick at
    // -5 before the dice.
    float volume;               // dB
    float decay;                // percent
    // mixFor flips the sign for the second, fourth and so on part of a role, so two texture parts
    // land at -8 and 8. A role at 0, such as kick or snare, stays in the centre however often it
    // is repeated.
    float pan;                  // percent, negative is left
};

// Returns the same object on every call, which lets infoOf pass on references to its rows. The
// kick must stay in the first row, because infoOf returns front() for a role it does not find.
inline const std::vector<RoleInfo>& roleTable()
{
    // Rows fill RoleInfo by position, and the compiler cannot notice two numbers that trade
    // places. The clap row reads: family 6, or 1 (snares) if the library has no claps, hint
    // "Clap", nothing to avoid, -5 dB, decay 78, pan 4 to the right.
    static const std::vector<RoleInfo> table {
        { Role::kick, 0, 0, "Kick", "Sub|Bass", -2.0f, 88.0f, 0.0f },
        { Role::snare, 1, 1, "Snare", "Side|Brush|Roll", -4.0f, 80.0f, 0.0f },
        { Role::clap, 6, 1, "Clap", "", -5.0f, 78.0f, 4.0f },
        { Role::rim, 3, 8, "Rim", "", -9.0f, 70.0f, -14.0f },
        { Role::closedHat, 2, 7, "Closed", "Open", -9.0f, 52.0f, 16.0f },
        { Role::openHat, 2, 5, "Open", "Closed", -11.0f, 70.0f, -18.0f },
        { Role::pedalHat, 2, 7, "Pedal", "Open", -12.0f, 45.0f, 20.0f },
        { Role::ride, 5, 2, "Ride", "Crash", -12.0f, 86.0f, -24.0f },
        { Role::crash, 5, 2, "Crash", "Ride", -13.0f, 95.0f, 28.0f },
        { Role::lowTom, 4, 0, "Low", "High|Timpani", -7.0f, 84.0f, -22.0f },
        { Role::midTom, 4, 0, "Mid", "Low|Timpani", -7.0f, 82.0f, 8.0f },
        { Role::highTom, 4, 3, "High", "Low|Timpani", -8.0f, 80.0f, 26.0f },
        { Role::shaker, 7, 2, "Shaker", "", -13.0f, 60.0f, 30.0f },
        { Role::tambourine, 7, 2, "Tamb", "", -13.0f, 68.0f, -30.0f },
        { Role::clave, 8, 3, "Clave", "", -11.0f, 66.0f, 22.0f },
        { Role::woodblock, 8, 3, "Wood", "", -11.0f, 66.0f, -26.0f },
        { Role::cowbell, 9, 5, "Cowbell", "", -12.0f, 72.0f, 18.0f },
        { Role::bell, 9, 5, "Bell", "Cowbell", -12.0f, 90.0f, -16.0f },
        { Role::conga, 11, 4, "Conga", "", -8.0f, 76.0f, -20.0f },
        { Role::bongo, 11, 4, "Bongo", "", -9.0f, 72.0f, 24.0f },
        { Role::handDrum, 11, 4, "", "", -8.0f, 78.0f, -10.0f },
        { Role::tuned, 10, 9, "", "", -10.0f, 92.0f, 12.0f },
        { Role::texture, 12, 5, "", "Whistle|Siren|Riser", -14.0f, 100.0f, -8.0f },
        { Role::bass, 13, 0, "", "", -6.0f, 80.0f, 0.0f },
        { Role::concertDrum, 14, 0, "", "", -4.0f, 100.0f, 0.0f },
        { Role::timpani, 4, 0, "Timpani", "", -6.0f, 96.0f, -12.0f },
        { Role::metal, 5, 9, "Metal", "", -13.0f, 84.0f, 20.0f },
    };
    return table;
}

/** A kit character: words that the names or collections of fitting sounds contain, strongest
    first. The sounds of one kit also prefer the maker of the kit's kick. */
struct Flavour
{
    const char* label;
    // Position sets the weight: a match scores 2 points times the number of words from that one to
    // the end, so six words are worth 12, 10, 8, 6, 4 and 2. Adding a word at the end therefore
    // raises all words before it against the fixed scores for hint (8), maker (5) and repeat
    // (-20). A sound matching several words collects the points of each.
    std::vector<const char*> words;
};

// The values count up from 0 in the same order as the rows of flavourTable, so linn, with the
// value 3, belongs to "Linear kit"; a flavour added, removed or moved here needs the same change
// there. As an unscoped enum it puts its names straight into the namespace, so the style rows can
// say digital or breaks without a prefix.
enum FlavourId
{
    // Here texture is a kit flavour, the one labelled "Field and foley"; the instrument is
    // Role::texture, a different type, and neither converts to the other by itself.
    nineOhNine, eightOhEight, sampler, linn, vintage, digital, industrial, acoustic, jazz, world,
    orchestra, texture, electro, breaks
};

inline const std::vector<Flavour>& flavourTable()
{
    // A colour such as "Circuit" finds one synthesised maker, "Analog" or "Digital" finds a whole
    // synthesised group, and a word ending in a slash finds the leading part of a collection
    // title. In the Nine-Oh kit "circuit kick original / analog" scores 8 for the kick hint, 6 for
    // Circuit and 2 for Analog, 16 in all, while the Velvet kick gets 10. Word order thus decides
    // which synthesised maker leads.
    static const std::vector<Flavour> table {
        { "Nine-Oh kit", { "909", "Circuit", "Classic /", "Analog" } },
        { "Eight-Oh kit", { "808", "Velvet", "Classic /", "Analog" } },
        { "Sampler kit", { "MPC", "SP-1200", "Dust", "Style /" } },
        { "Linear kit", { "Linn", "Pulse", "Classic /", "Digital" } },
        { "Preset-box kit", { "CR-78", "KR-55", "Hollow", "Classic /" } },
        { "Digital kit", { "Style /", "Vector", "Pixel", "Digital" } },
        { "Industrial kit", { "FX /", "Fault", "Debris", "Static", "Ember" } },
        { "Studio acoustic kit", { "Studio", "Session", "Acoustic", "Hardware" } },
        { "Brush and ride kit", { "Brush", "Jazz", "Studio", "Session", "Acoustic" } },
        { "Hand percussion", { "Session", "Conga", "Djembe", "Frame", "Acoustic", "World" } },
        { "Concert percussion", { "Concert", "Timpani", "Orchestra", "Acoustic" } },
        { "Field and foley", { "Field", "Foley", "FX /", "Tidal", "Glass", "Orbit" } },
        { "Electro machines", { "808", "SDS", "Wire", "Chrome", "Classic /" } },
        { "Break kit", { "SP-1200", "MPC", "Break", "Studio", "Dust" } },
    };
    return table;
}

/** Words of the library's collections and names that suit a genre's sound, strongest first:
    a house groove prefers sounds made for house, a jazz groove the jazz and brush kits. */
inline std::vector<const char*> sceneWords (const char* genre)
{
    // Each genre in styleTable has a row here, found by its text, so a renamed genre must change
    // in both places. The words match anywhere in a sound's text: "style / house" for House finds
    // only sounds with that exact heading, while the bare "house" of Deep House finds any name or
    // collection with those letters.
    static const std::vector<std::pair<const char*, std::vector<const char*>>> table {
        { "House", { "style / house" } }, { "Deep House", { "house", "analogue" } },
        { "Garage House", { "house", "sampler" } }, { "Tech House", { "minimal", "house" } },
        { "Acid House", { "analogue machine", "house" } }, { "Disco", { "live kit", "vintage kit" } },
        { "Techno", { "style / techno" } }, { "Minimal Techno", { "minimal" } },
        { "Dub Techno", { "techno", "minimal" } }, { "Industrial Techno", { "industrial" } },
        { "Hard Techno", { "industrial", "techno" } }, { "Trance", { "techno", "fm" } },
        { "Psytrance", { "fm", "techno" } }, { "Breakbeat", { "sampler", "room kit" } },
        { "Big Beat", { "sampler", "power kit" } }, { "UK Garage", { "house", "sampler" } },
        { "Dubstep", { "minimal", "trap" } }, { "Grime", { "minimal", "electro" } },
        { "Footwork", { "trap", "electro" } }, { "Boom Bap", { "hip hop", "sampler" } },
        { "Trap", { "trap" } }, { "Lo-Fi Hip Hop", { "lo-fi" } }, { "Drill", { "trap" } },
        { "Afro House", { "session percussion", "house" } },
        { "Organic House", { "session percussion", "physical models" } },
        { "Cinematic", { "concert", "impacts", "marching" } },
        { "Ambient", { "textures", "physical models", "weather" } },
        { "Downtempo", { "lo-fi", "sampler" } }, { "Trip Hop", { "lo-fi", "vintage kit" } },
        { "Funk", { "vintage kit", "live kit" } }, { "Soul", { "vintage kit", "session kit" } },
        { "Rock", { "power kit", "standard kit" } }, { "Jazz Swing", { "jazz kit", "brush kit" } },
        { "Blues Shuffle", { "brush kit", "room kit" } }, { "Orchestral", { "concert", "timpani", "orchestral" } },
        { "Marching", { "marching" } }, { "Afrobeat", { "session percussion", "live kit" } },
        { "Samba", { "samba", "session percussion" } }, { "Bossa Nova", { "brush kit", "session percussion" } },
        { "Son Clave", { "session percussion" } }, { "Reggae", { "vintage kit", "session kit" } },
        { "Dancehall", { "electronic kit", "electro" } }, { "Reggaeton", { "electronic kit", "trap" } },
        { "Rave", { "hard electro", "techno" } }, { "Hardcore", { "industrial", "hard electro" } },
        { "Drum & Bass", { "sampler", "room kit" } }, { "Jungle", { "sampler", "vintage kit" } },
        { "Experimental", { "glitch", "physical models", "foley" } },
        { "Field & Atmosphere", { "field /", "foley /", "textures" } },
        { "Electro", { "style / electro", "electronic kit" } }, { "Synth Pop", { "electronic kit", "digital machines" } },
    };
    // The string_view makes this compare characters; two const char pointers would compare
    // addresses, and equal literals need not share one. The match is exact, so "house" does not
    // find "House", and genre must not be null. The list is returned as a copy, which the caller
    // may extend without touching the table.
    for (const auto& [name, words] : table)
        if (std::string_view (name) == genre)
            return words;
    // An unknown genre is not an error; it simply brings no extra words.
    return {};
}

// One line of a style's pattern grid. Its index in the style matters too: the chooser returns one
// sound name per part in the same order, and mixFor builds setting names from the index plus one,
// so the first part is set by volume1, decay1 and pan1.
struct Part
{
    Role role;
    // Patterns in the style table are 12, 16 or 32 characters long, and where lengths mix within a
    // style the shorter divides the longer: in Bossa Nova the kick's 16 steps pass twice under the
    // rim's 32. The Trap hat, "x.xrx.x.x.xrx.xR", has two-hit rolls on steps 4 and 12 and a
    // three-hit roll on step 16, counting from 1.
    const char* hits;
};

/** How a style plays. Timing values are in milliseconds, chances in percent. */
struct Feel
{
    // With the largest value in the table, 10, an accent of 118 can fall anywhere from 108 to 128
    // and a ghost of 46 from 36 to 56. Soft hits then start at 70, so ghosts and soft notes stay
    // distinct, while plain hits and accents overlap.
    int velocityJitter = 0; // +- on every hit
    // The style rows use 0 to 8 ms. For scale, a sixteenth at 125 bpm lasts 60000 / 125 / 4 = 120
    // ms, and at 60 bpm it lasts 250 ms.
    int timingJitter = 0;   // +- on hats and percussion
    // A fixed shift for the whole style, unlike the jitter above. Lo-Fi Hip Hop sits furthest back
    // at 12, about 6 percent of a sixteenth at 80 bpm; Drum & Bass (-3) and Jungle (-2) are the
    // rows that push ahead.
    int backbeatMs = 0;     // snare and clap late (positive) or early
    int hatMs = 0;          // hats and shakers late or early
    int ghostChance = 0;    // extra snare ghosts in variations
    // Separate from rolls written into a pattern: Trap pairs r and R in its hat pattern with the
    // table's highest chance, 55, while House writes no rolls and has a chance of 10.
    int ratchetChance = 0;  // hat rolls in variations
    // False does not mean that a style has no toms: Techno has a low tom part and still switches
    // this off, while Disco leaves it on without any tom part, where the condition on the kit
    // applies.
    bool tomFill = true;    // fills use the toms when the kit has them
};

// One genre's recipe: how fast and loose it plays, which sounds it leans on, and what is played.
// Rows are filled by position, with the Feel values in their own braces. In House, { 0, 0, 4, 0,
// 20, 10, true } means no jitter, snare and clap 4 ms late, hats on time, a 20 percent chance of
// extra ghosts, 10 percent of rolls, and fills on the toms.
struct Style
{
    // More than a title: sceneWords looks it up, and mixFor tests it to decide on reverb, delay,
    // echo, crush and master level. Renaming "Dub Techno" here alone would lose its search words
    // and all its effect sends, with no error.
    const char* genre;
    // Low never exceeds high in the table, which spans 60 to 220 bpm. The gap runs from 3 in Tech
    // House to 60 in Jazz Swing.
    int bpmLow, bpmHigh;
    // The rows run from 0 to 58. Jazz Swing and Blues Shuffle have 0, as their twelve-step
    // patterns already write out the triplets.
    int swing;
    FlavourId flavour;
    Feel feel;
    // Counts from the front of parts, so a part moved across this boundary enters or leaves the
    // genre base. House has 10 parts and a core of 6, which leaves low tom, cowbell, crash and
    // conga to the performances. It must not exceed the number of parts; Bossa Nova, with 5 of 6,
    // comes close.
    int core; // the first `core` parts make the genre base; performances play them all
    // The place of the kick matters for the sounds: the chooser learns the kit's maker from the
    // first kick and favours it only for parts after that. In House the kick leads and the rest
    // follow its maker; in Jazz Swing it is fourth, so ride, pedal hat and snare are picked
    // without that preference. Styles with no Role::kick, such as Orchestral and Marching, never
    // get it.
    std::vector<Part> parts;
};

using R = Role;

/** One style per genre; the genre bases follow this order. */
inline const std::vector<Style>& styleTable()
{
    // Breakbeat shows how a row travels through the rest. Its core of 6 takes in two kicks and two
    // snares. The chooser picks the first kick, remembers its maker, and holds 20 points against
    // that same sound when the fifth part asks for a kick again. mixFor then starts the fifth
    // channel at -5 dB instead of -2 and the sixth, the second snare, at -7 instead of -4, and
    // adds no effects, as Breakbeat is in none of its genre lists.
    static const std::vector<Style> table {
        { "House", 122, 126, 22, nineOhNine, { 0, 0, 4, 0, 20, 10, true }, 6,
          { { R::kick, "X...S...S...S..." }, { R::openHat, "..x...x...x...x." }, { R::clap, "....X.......X..." },
            { R::closedHat, "xg.gxg.gxg.gxg.g" }, { R::rim, "...x......x....." }, { R::shaker, "gogogogogogogogo" },
            { R::lowTom, "..........o....." }, { R::cowbell, "......o.......o." }, { R::crash, "X..............." },
            { R::conga, "...o..g....o.g.." } } },
        { "Deep House", 118, 122, 30, eightOhEight, { 3, 2, 6, 3, 30, 0, true }, 6,
          { { R::kick, "X...x...X...x..." }, { R::snare, "....x.......x..g" }, { R::closedHat, "..x...x...x...x." },
            { R::shaker, "ogxgogxgogxgogxg" }, { R::rim, "...o..o....o...." }, { R::openHat, "..............o." },
            { R::conga, "o.....g...o..g.." }, { R::bell, ".......o........" }, { R::texture, "X..............." } } },
        { "Garage House", 124, 128, 38, nineOhNine, { 4, 2, 5, 4, 35, 10, true }, 6,
          { { R::kick, "X...x...X...x..." }, { R::clap, "....X.......X..." }, { R::closedHat, "x.xgx.xgx.xgx.xg" },
            { R::openHat, "..o...o...o...o." }, { R::rim, "..g..o.....g..o." }, { R::tambourine, "....x.......x..." },
            { R::cowbell, "...........o...." }, { R::conga, "o..g..o...g..o.." } } },
        { "Tech House", 124, 127, 12, digital, { 2, 0, 2, 0, 10, 25, false }, 6,
          { { R::kick, "X...X...X...X..." }, { R::clap, "....x.......x..." }, { R::closedHat, "..x...x...x...x." },
            { R::shaker, "gxgxgxgxgxgxgxgx" }, { R::rim, ".o....o..o....o." }, { R::openHat, "......o.......o." },
            { R::metal, "...........g...." }, { R::bongo, "...o.......o..g." }, { R::texture, "X..............." } } },
        { "Acid House", 120, 126, 16, eightOhEight, { 2, 0, 0, 0, 10, 10, true }, 5,
          { { R::kick, "X...X...X...X..." }, { R::clap, "....X.......X..." }, { R::closedHat, "x.x.x.x.x.x.x.x." },
            { R::openHat, "..o...o...o...o." }, { R::cowbell, "...x..x...x..x.." }, { R::rim, "..g......g......" },
            { R::lowTom, "........o....o.." } } },
        { "Disco", 116, 124, 10, acoustic, { 6, 3, 0, 2, 25, 0, true }, 6,
          { { R::kick, "X...x...X...x..." }, { R::snare, "....X.......X..." }, { R::openHat, "..x...x...x...x." },
            { R::closedHat, "x.o.x.o.x.o.x.o." }, { R::tambourine, "oxoxoxoxoxoxoxox" }, { R::clap, "....x.......x..." },
            { R::conga, "...o..g....o..g." }, { R::crash, "X..............." }, { R::cowbell, "......o.......o." } } },
        { "Techno", 128, 134, 0, nineOhNine, { 1, 0, 0, 0, 5, 30, false }, 5,
          { { R::kick, "X...X...X...X..." }, { R::closedHat, "..x...x...x...x." }, { R::clap, "....x.......x..." },
            { R::ride, "x.x.x.x.x.x.x.x." }, { R::rim, "...o..o.....o..." }, { R::openHat, "..............o." },
            { R::lowTom, ".......o......o." }, { R::metal, "..........g....." }, { R::texture, "X..............." } } },
        { "Minimal Techno", 124, 128, 8, digital, { 2, 1, 0, 0, 5, 15, false }, 5,
          { { R::kick, "X...x...X...x..." }, { R::rim, "...o.....o....o." }, { R::closedHat, "..o...o...o...o." },
            { R::clap, "............o..." }, { R::shaker, "g.g.g.g.g.g.g.g." }, { R::woodblock, ".....o.......o.." },
            { R::metal, ".......g........" }, { R::texture, "X..............." } } },
        { "Dub Techno", 118, 124, 6, vintage, { 2, 1, 0, 2, 5, 0, false }, 5,
          { { R::kick, "X...x...x...x..." }, { R::closedHat, "..o...o...o...o." }, { R::rim, "...g.......o...." },
            { R::shaker, "g.o.g.o.g.o.g.o." }, { R::clap, "....o.......o..." }, { R::texture, "X.......o......." },
            { R::openHat, "..............g." } } },
        { "Industrial Techno", 132, 140, 0, industrial, { 3, 0, 0, 0, 10, 35, true }, 6,
          { { R::kick, "X...X...X...X.x." }, { R::metal, "..x...x...x...x." }, { R::snare, "....x.......x..x" },
            { R::closedHat, "xxxxxxxxxxxxxxxx" }, { R::texture, "X.......x......." }, { R::rim, ".x..x..x..x..x.." },
            { R::lowTom, "......o.......o." }, { R::clap, "....X.......X..." } } },
        { "Hard Techno", 145, 155, 0, industrial, { 2, 0, 0, 0, 5, 40, false }, 5,
          { { R::kick, "X...X...X...X..." }, { R::openHat, "..x...x...x...x." }, { R::clap, "....X.......X..." },
            { R::closedHat, "oxoxoxoxoxoxoxox" }, { R::metal, "x..x..x..x..x..x" }, { R::rim, "...o..o....o..o." },
            { R::texture, "X..............." }, { R::ride, "x.x.x.x.x.x.x.x." } } },
        { "Trance", 136, 140, 0, digital, { 1, 0, 0, 0, 5, 25, true }, 5,
          { { R::kick, "X...X...X...X..." }, { R::openHat, "..x...x...x...x." }, { R::clap, "....X.......X..." },
            { R::closedHat, "o.o.o.o.o.o.o.o." }, { R::ride, "x...x...x...x..." }, { R::shaker, "gogogogogogogogo" },
            { R::crash, "X..............." }, { R::snare, "............g.gr" } } },
        { "Psytrance", 142, 146, 0, digital, { 1, 0, 0, 0, 0, 35, false }, 5,
          { { R::kick, "X...X...X...X..." }, { R::openHat, "..x...x...x...x." }, { R::closedHat, "oxooxooxoxooxoox" },
            { R::clap, "....x.......x..." }, { R::metal, ".g..g..g..g..g.." }, { R::texture, "X.......o......." },
            { R::rim, "...o.......o...." } } },
        { "Breakbeat", 128, 136, 14, breaks, { 6, 2, 0, 0, 40, 10, true }, 6,
          { { R::kick, "X.........X....." }, { R::snare, "....X.......X..." }, { R::closedHat, "x.x.x.x.x.x.x.x." },
            { R::openHat, "..............o." }, { R::kick, "......x......x.." }, { R::snare, ".g.....g..g....g" },
            { R::ride, "x...x...x...x..." }, { R::tambourine, "....x.......x..." }, { R::crash, "X..............." } } },
        { "Big Beat", 120, 130, 18, breaks, { 6, 2, 3, 0, 35, 5, true }, 6,
          { { R::kick, "X......x..X....." }, { R::snare, "....X.......X..." }, { R::openHat, "x.x.x.x.x.x.x.x." },
            { R::tambourine, "..x...x...x...x." }, { R::snare, ".......g.g....g." }, { R::clap, "....x.......x..." },
            { R::crash, "X..............." }, { R::highTom, "..............o." }, { R::texture, "X..............." } } },
        { "UK Garage", 130, 134, 56, nineOhNine, { 5, 2, 6, 4, 40, 20, false }, 6,
          { { R::kick, "X.........x....." }, { R::snare, "....X.......X..." }, { R::closedHat, "..x..gx...x..gx." },
            { R::shaker, "goxogoxogoxogoxo" }, { R::rim, ".......o......o." }, { R::openHat, "......o.......o." },
            { R::kick, "...........o...." }, { R::clap, "....x.......x..." }, { R::conga, "..o...g...o..g.." } } },
        { "Dubstep", 138, 142, 0, digital, { 2, 1, 0, 0, 15, 25, false }, 5,
          { { R::kick, "X.........x....." }, { R::snare, "........X......." }, { R::closedHat, "x.x.x.x.x.x.x.x." },
            { R::openHat, "......o.......o." }, { R::texture, "X...........o..." }, { R::rim, "...g......g....." },
            { R::clap, "........x......." }, { R::metal, ".............g.." } } },
        { "Grime", 138, 142, 6, digital, { 3, 1, 0, 0, 20, 30, false }, 5,
          { { R::kick, "X.....x...x....." }, { R::snare, "........X......." }, { R::closedHat, "x.xxx.x.x.xxx.x." },
            { R::clap, "........x......." }, { R::rim, "...o.......o..o." }, { R::metal, "..g.......g....." },
            { R::texture, "X..............." } } },
        { "Footwork", 158, 162, 0, eightOhEight, { 3, 1, 0, 0, 10, 30, false }, 5,
          { { R::kick, "X..x..x...x..x.." }, { R::clap, "....x.......x..." }, { R::closedHat, "x.x.x.x.x.x.x.x." },
            { R::rim, "..x..x....x..x.." }, { R::snare, "..............xx" }, { R::lowTom, ".......o.......o" },
            { R::shaker, "gggggggggggggggg" } } },
        { "Boom Bap", 86, 94, 54, sampler, { 6, 3, 8, 4, 45, 0, false }, 5,
          { { R::kick, "X......x..X....." }, { R::snare, "....X.......X..." }, { R::closedHat, "x.x.x.x.x.x.x.x." },
            { R::openHat, "..............o." }, { R::snare, ".......g.g....g." }, { R::rim, "..g......g......" },
            { R::shaker, "g.o.g.o.g.o.g.o." }, { R::texture, "X..............." } } },
        { "Trap", 138, 146, 0, eightOhEight, { 2, 0, 0, 0, 10, 55, false }, 5,
          { { R::kick, "X......x..X...x." }, { R::snare, "........X......." }, { R::closedHat, "x.xrx.x.x.xrx.xR" },
            { R::openHat, "..............o." }, { R::clap, "........x......." }, { R::rim, "...g.......g...." },
            { R::bass, "X.........x....." }, { R::texture, "X..............." } } },
        { "Lo-Fi Hip Hop", 72, 84, 58, sampler, { 7, 4, 12, 6, 50, 0, false }, 5,
          { { R::kick, "X.....x...X..x.." }, { R::snare, "....X.......X..." }, { R::closedHat, "x.o.x.o.x.o.x.o." },
            { R::rim, ".......g......g." }, { R::shaker, "g.g.g.g.g.g.g.g." }, { R::snare, "..........g....g" },
            { R::texture, "X..............." }, { R::tuned, "X.......o......." } } },
        { "Drill", 140, 144, 0, eightOhEight, { 3, 0, 0, 0, 10, 45, false }, 5,
          { { R::kick, "X.....x...x....x" }, { R::snare, "........X.....g." }, { R::closedHat, "x..x..x.x..r..x." },
            { R::clap, "........x......." }, { R::openHat, "..........o....." }, { R::rim, "...g..g....g...." },
            { R::bass, "X.....x.......x." }, { R::texture, "X..............." } } },
        { "Afro House", 120, 124, 18, world, { 5, 3, 2, 2, 20, 0, false }, 6,
          { { R::kick, "X...X...X...X..." }, { R::clap, "....x.......x..." }, { R::closedHat, "..x...x...x...x." },
            { R::conga, "x..o..g.x.o..g.o" }, { R::shaker, "oxgxoxgxoxgxoxgx" }, { R::bongo, "...x..x....o..x." },
            { R::bell, "x.x.xx.x.x.xx.x." }, { R::handDrum, "......o.......o." }, { R::rim, ".....o.....o...." },
            { R::texture, "X..............." } } },
        { "Organic House", 112, 120, 24, world, { 5, 3, 4, 3, 25, 0, false }, 6,
          { { R::kick, "X...x...X...x..." }, { R::rim, "....o.......o..." }, { R::shaker, "goxogoxogoxogoxo" },
            { R::handDrum, "x.....o.x..o..g." }, { R::closedHat, "..o...o...o...o." }, { R::woodblock, "...o......o....." },
            { R::tuned, "X.....o.....o..." }, { R::conga, "......g.o.....o." }, { R::texture, "X..............." } } },
        { "Cinematic", 88, 100, 0, orchestra, { 5, 2, 0, 0, 15, 0, true }, 6,
          { { R::concertDrum, "X.......x.....o." }, { R::timpani, "X.....o.x......." }, { R::lowTom, "x..x..x...x..x.." },
            { R::snare, "....x.......x.xr" }, { R::crash, "X..............." }, { R::texture, "X..............." },
            { R::highTom, "..o..o...o..o..o" }, { R::metal, "........o......." }, { R::shaker, "g.g.g.g.g.g.g.g." } } },
        { "Ambient", 70, 90, 0, texture, { 6, 4, 0, 0, 0, 0, false }, 5,
          { { R::texture, "X..............." }, { R::kick, "x.......o......." }, { R::bell, "....o.......o..." },
            { R::shaker, "g..g..g..g..g..g" }, { R::tuned, "o.....o.....o..." }, { R::rim, "..........g....." },
            { R::metal, "........g......." } } },
        { "Downtempo", 90, 100, 26, sampler, { 5, 3, 6, 3, 35, 0, true }, 5,
          { { R::kick, "X......x..x....." }, { R::snare, "....X.......X..." }, { R::closedHat, "x.o.x.o.x.o.x.o." },
            { R::shaker, "g.o.g.o.g.o.g.o." }, { R::rim, "..........g....." }, { R::conga, ".....o......o..." },
            { R::texture, "X..............." }, { R::openHat, "..............o." } } },
        { "Trip Hop", 80, 92, 36, breaks, { 6, 3, 10, 4, 40, 0, true }, 5,
          { { R::kick, "X.......x.x....." }, { R::snare, "....X.......X..." }, { R::closedHat, "x.x.x.x.x.x.x.x." },
            { R::rim, ".......g......g." }, { R::snare, "..g.......g....g" }, { R::texture, "X..............." },
            { R::openHat, "......o........." }, { R::tuned, "X..............." } } },
        { "Funk", 96, 108, 20, acoustic, { 7, 3, 2, 0, 60, 0, true }, 6,
          { { R::kick, "X.x.......x..x.." }, { R::snare, "....X..g.g..X..g" }, { R::closedHat, "xoxoxoxoxoxoxoxo" },
            { R::openHat, "..............o." }, { R::cowbell, "x...x...x...x..." }, { R::tambourine, "....x.......x..." },
            { R::conga, "..o..g....o..g.." }, { R::crash, "X..............." } } },
        { "Soul", 92, 104, 28, acoustic, { 7, 3, 5, 2, 45, 0, true }, 5,
          { { R::kick, "X.....x...x....." }, { R::snare, "....X.......X..." }, { R::closedHat, "x.x.x.x.x.x.x.x." },
            { R::tambourine, "....x.......x..." }, { R::snare, ".....g....g....g" }, { R::ride, "x...x...x...x..." },
            { R::crash, "X..............." } } },
        { "Rock", 108, 132, 0, acoustic, { 6, 2, 0, 0, 20, 0, true }, 5,
          { { R::kick, "X.....x.X.x....." }, { R::snare, "....X.......X..." }, { R::closedHat, "x.x.x.x.x.x.x.x." },
            { R::crash, "X..............." }, { R::openHat, "..............o." }, { R::highTom, "............xx.." },
            { R::lowTom, "..............xx" }, { R::ride, "x.x.x.x.x.x.x.x." } } },
        { "Jazz Swing", 160, 220, 0, jazz, { 8, 4, 0, 0, 40, 0, false }, 5,
          // Twelve steps: four beats of triplet eighths, so the tempo counts a step as a third of
          // a beat (4/3 of the felt tempo). Ride "ding, ding-da", hat on two and four.
          { { R::ride, "x..x.xx..x.x" }, { R::pedalHat, "...x.....x.." }, { R::snare, ".....g....g." },
            { R::kick, "g..g..g..g.." }, { R::rim, "........o..." }, { R::crash, "...........o" },
            { R::lowTom, "..........gg" } } },
        { "Blues Shuffle", 112, 132, 0, jazz, { 7, 3, 4, 0, 30, 0, true }, 5,
          // Twelve steps of triplet eighths, counted like the jazz swing: a shuffle felt at 84..100.
          { { R::kick, "X.....x....." }, { R::snare, "...X.....X.." }, { R::ride, "x.ox.ox.ox.o" },
            { R::pedalHat, "...x.....x.." }, { R::snare, ".g.......g.g" }, { R::crash, "X..........." },
            { R::lowTom, "..........oo" } } },
        { "Orchestral", 60, 96, 0, orchestra, { 5, 3, 0, 0, 0, 0, true }, 5,
          { { R::timpani, "X.......o.......x.......o...o.o." }, { R::concertDrum, "X...............x..............." },
            { R::snare, "....o.......o.......o.....ooorrR" }, { R::crash, "X...............o..............." },
            { R::bell, "........o...............o......." }, { R::tuned, "o...o...o...o...o...o...o...o..." },
            { R::metal, "...............................X" } } },
        { "Marching", 108, 120, 0, orchestra, { 5, 2, 0, 0, 30, 20, true }, 5,
          { { R::snare, "X.xgx.xgX.rgx.xg" }, { R::concertDrum, "X.......X......." }, { R::crash, "....x.......x..." },
            { R::highTom, "x...x.x.x...x.x." }, { R::lowTom, "..x.....x.x....." }, { R::snare, "......g.......g." },
            { R::bell, "X..............." } } },
        { "Afrobeat", 100, 112, 18, world, { 7, 3, 2, 0, 40, 0, true }, 6,
          { { R::kick, "X.....x...x...x." }, { R::snare, "....x..g.x..x..g" }, { R::closedHat, "x.xxx.xxx.xxx.xx" },
            { R::bell, "x.x.xx.x.x.xx.x." }, { R::conga, "..o..x.o..o..x.o" }, { R::shaker, "oxoxoxoxoxoxoxox" },
            { R::clave, "x..x...x..x.x..." }, { R::openHat, "......o.......o." }, { R::bongo, ".o......o..o...." } } },
        { "Samba", 96, 104, 8, world, { 6, 2, 0, 0, 20, 15, false }, 6,
          // Two bars: the surdo answers on the second beat, the tamborim plays the partido alto.
          { { R::kick, "o.......X.......o.......X......." }, { R::tambourine, "xoxxxoxxxoxxxoxxxoxxxoxxxoxxxoxx" },
            { R::snare, "x.gxx.gxx.gxx.gxx.gxx.gxx.gxx.gx" }, { R::woodblock, "x.x..x.x..x.x.x.x.x..x.x..x.x.x." },
            { R::bell, "x.x...x...x.x...x.x...x...x.x..." }, { R::shaker, "oxoxoxoxoxoxoxoxoxoxoxoxoxoxoxox" },
            { R::handDrum, "..o..o....o..o....o..o....o..o.." } } },
        { "Bossa Nova", 116, 128, 8, jazz, { 6, 3, 0, 0, 10, 0, false }, 5,
          { { R::kick, "X..xX..xX..xX..x" }, { R::rim, "x..x..x...x..x..x..x..x...x..x.." }, { R::closedHat, "xoxoxoxoxoxoxoxo" },
            { R::shaker, "gogogogogogogogo" }, { R::conga, "......o.......o." }, { R::ride, "x.x.x.x.x.x.x.x." } } },
        { "Son Clave", 96, 110, 6, world, { 6, 3, 0, 0, 10, 0, false }, 5,
          { { R::clave, "X..x...x....x.x.X..x...x....x.x." }, { R::conga, "..o.x.x...o.x.x...o.x.x...o.x.x." },
            { R::bongo, "x.go..gox.go..gox.go..gox.go..go" }, { R::cowbell, "x...x...x...x..." }, { R::kick, "...x..x....x..x." },
            { R::shaker, "oxoxoxoxoxoxoxox" }, { R::woodblock, "..........o....." } } },
        { "Reggae", 70, 80, 22, vintage, { 5, 3, 0, 4, 30, 10, false }, 5,
          { { R::kick, "........X......." }, { R::rim, "........X......." }, { R::closedHat, "..x...x...x...x." },
            { R::snare, "..............g." }, { R::shaker, "g.o.g.o.g.o.g.o." }, { R::cowbell, "....o.......o..." },
            { R::texture, "X..............." } } },
        { "Dancehall", 92, 102, 10, digital, { 4, 1, 0, 0, 15, 20, false }, 5,
          { { R::kick, "X..x..x.X..x..x." }, { R::snare, "...x..x....x..x." }, { R::closedHat, "x.x.x.x.x.x.x.x." },
            { R::rim, "......x.......x." }, { R::clap, "............x..." }, { R::bell, "x..x..x........." },
            { R::texture, "X..............." } } },
        { "Reggaeton", 90, 98, 6, digital, { 3, 1, 0, 0, 10, 20, false }, 5,
          { { R::kick, "X...X...X...X..." }, { R::snare, "...x..x....x..x." }, { R::closedHat, "x.x.x.x.x.x.x.x." },
            { R::rim, "...o..o....o..o." }, { R::clap, "......x.......x." }, { R::openHat, "..............o." },
            { R::shaker, "gogogogogogogogo" } } },
        { "Rave", 132, 140, 0, digital, { 3, 0, 0, 0, 20, 30, true }, 5,
          { { R::kick, "X...X...X...X..." }, { R::snare, "....x.......x..." }, { R::openHat, "..x...x...x...x." },
            { R::clap, "....X.......X..." }, { R::closedHat, "x.x.x.x.x.x.x.x." }, { R::metal, "...x......x....." },
            { R::crash, "X..............." }, { R::texture, "X..............." } } },
        { "Hardcore", 160, 180, 0, industrial, { 2, 0, 0, 0, 10, 35, false }, 5,
          { { R::kick, "X...X...X...X..." }, { R::openHat, "..x...x...x...x." }, { R::snare, "....x.......x..x" },
            { R::clap, "....X.......X..." }, { R::closedHat, "xxxxxxxxxxxxxxxx" }, { R::crash, "X..............." },
            { R::texture, "X..............." } } },
        { "Drum & Bass", 172, 176, 0, breaks, { 5, 1, -3, 0, 45, 15, false }, 5,
          { { R::kick, "X.........X....." }, { R::snare, "....X.......X..." }, { R::closedHat, "x.x.x.x.x.x.x.x." },
            { R::snare, ".......g.g....g." }, { R::ride, "x...x...x...x..." }, { R::shaker, "gogogogogogogogo" },
            { R::openHat, "......o........." }, { R::texture, "X..............." }, { R::crash, "X..............." } } },
        { "Jungle", 160, 170, 10, breaks, { 7, 2, -2, 0, 60, 30, true }, 6,
          // The break cut up over two bars.
          { { R::kick, "X.........X.......X.x......X...." }, { R::snare, "....X..g.g..X.......X..g.x..X..r" },
            { R::closedHat, "x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x." }, { R::ride, "x...x...x...x...x...x...x...x..." },
            { R::snare, ".g.....g..g...g..g.....g...g..g." }, { R::openHat, "..............o...............o." },
            { R::texture, "X..............................." }, { R::crash, "X..............................." } } },
        { "Experimental", 90, 130, 0, texture, { 10, 8, 0, 0, 30, 40, true }, 5,
          // Five, seven and three against the bar.
          { { R::kick, "X....x....x....." }, { R::metal, "x......x......x." }, { R::texture, "X..o..o..o..o..o" },
            { R::rim, ".x.x..x.x..x.x.." }, { R::clap, "........x......." }, { R::tuned, "o....o...o......" },
            { R::shaker, "g.gg.g.gg.g.gg.g" }, { R::woodblock, "...o.....o.....o" } } },
        { "Field & Atmosphere", 60, 90, 0, texture, { 10, 8, 0, 0, 0, 0, false }, 4,
          { { R::texture, "X..............." }, { R::texture, "........o......." }, { R::shaker, "g...g.....g...g." },
            { R::woodblock, "..o.......g....." }, { R::metal, "......g........." }, { R::handDrum, "o.......o......." },
            { R::bell, "...........g...." } } },
        { "Electro", 120, 130, 8, electro, { 1, 0, 0, 0, 10, 20, true }, 5,
          { { R::kick, "X.....x...X....." }, { R::snare, "....X.......X..." }, { R::closedHat, "x.x.x.x.x.x.x.x." },
            { R::clap, "....x.......x..." }, { R::cowbell, "..x.......x..x.." }, { R::highTom, "...........o..o." },
            { R::lowTom, "............o..o" }, { R::rim, "......g........." } } },
        { "Synth Pop", 110, 122, 4, linn, { 2, 0, 0, 0, 10, 10, true }, 5,
          { { R::kick, "X.......X.x....." }, { R::snare, "....X.......X..." }, { R::closedHat, "x.x.x.x.x.x.x.x." },
            { R::clap, "....x.......x..." }, { R::tambourine, "..x...x...x...x." }, { R::highTom, "............x.x." },
            { R::lowTom, ".............x.x" }, { R::crash, "X..............." } } },
    };
    return table;
}

} // namespace grooves
