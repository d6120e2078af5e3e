/*
 * Builds the list of synthesised sounds and renders them on request. A recipe pairs catalogue
 * details with a closure that already holds its parameters; listing the recipes makes no audio,
 * and rendering calls the closure once per velocity layer. Outside the hand-set studies,
 * parameters come from a generator seeded with the sound's name, so a sound does not depend on its
 * place in the list, but renaming it changes it. Family numbers tie everything together: they
 * select the voice, the noun in the name, the description and the length cap. Effects are added
 * last, because their number depends on how many recipes came before.
 */
#include "DesignSounds.h"

namespace kelvo::content
{
namespace
{
using namespace models;
using Voice = std::function<Audio (double strength, Rng&)>;

/** The character of a collection: how it bends a model's parameters and colours its output. */
struct Flavour
{
    double pitch = 1.0;  // frequency factor
    double decay = 1.0;  // decay-time factor
    double bright = 1.0; // filter and noise-band factor
    Colour colour;
};

// Wraps a voice so that its finished audio passes through the colouring. The inner voice has
// already applied its level by then, so a soft layer enters the drive stage quieter than a hard
// one.
Voice coloured (Voice voice, Colour c)
{
    return [voice, c] (double v, Rng& rng) {
        auto audio = voice (v, rng);
        colour (audio, c);
        return audio;
    };
}

// Voices by family. Each draws its fixed parameters from `r` once; the returned voice may be
// called for several layers, where a lower strength softens the attack and darkens the tone.

Voice kickVoice (Rng& r, const Flavour& f)
{
    // Values in braces are evaluated left to right, so the order of the fields is also the order
    // of the random draws. Inserting, removing or moving a draw changes the later parameters of
    // each sound made here; the same holds for the other drawn voices.
    Kick k { r.range (110, 260) * f.pitch, r.range (38, 62) * f.pitch, r.range (0.015, 0.07),
             r.range (0.25, 0.9) * f.decay, r.range (0.05, 0.5) * f.bright, r.range (0, 0.5) };
    return [k] (double v, Rng& rng) {
        auto p = k;
        // Squaring makes the click fade faster than the body: at strength 0.45 it keeps about 0.2
        // of its amount while the level stays at 0.45.
        p.click *= v * v;
        // Only the sweep above the end pitch shrinks, so soft hits settle on the same note. A
        // sweep from 200 to 50 Hz starts at 167 Hz at strength 0.45, and strength 1 leaves it
        // unchanged.
        p.startHz = p.endHz + (p.startHz - p.endHz) * (0.6 + 0.4 * v);
        auto a = kick (p, rng);
        for (auto& s : a)
            s *= float (v);
        return a;
    };
}

// Strength lowers the noise frequency as well as the level: 5000 Hz becomes 3900 Hz at strength
// 0.45, which is what darkens a soft hit.
Voice snareVoice (Rng& r, const Flavour& f)
{
    Snare s { r.range (150, 260) * f.pitch, r.range (0.05, 0.18), r.range (0.1, 0.35) * f.decay, r.range (0.4, 0.85),
              r.range (2500, 7000) * f.bright, r.range (0, 0.4) };
    return [s] (double v, Rng& rng) {
        auto p = s;
        p.noiseHz *= 0.6 + 0.4 * v;
        auto a = snare (p, rng);
        for (auto& x : a)
            x *= float (v);
        return a;
    };
}

// Open and closed hats differ only in the decay range. Either way a single decay value is drawn,
// so the draws after it stay in step.
Voice hatVoice (Rng& r, const Flavour& f, bool open)
{
    Metal m { r.range (280, 420) * f.pitch, (open ? r.range (0.25, 0.8) : r.range (0.025, 0.1)) * f.decay,
              r.range (7000, 11000) * f.bright, r.range (5000, 8000) * f.bright, r.range (0.1, 0.7), 0 };
    return [m] (double v, Rng& rng) {
        auto p = m;
        p.bandHz *= 0.75 + 0.25 * v;
        auto a = metal (p, rng);
        for (auto& x : a)
            x *= float (v);
        return a;
    };
}

// An even coin toss selects one of two models, the metal generator or a set of plate modes, so one
// family covers both kinds of cymbal.
Voice cymbalVoice (Rng& r, const Flavour& f)
{
    if (r.unit() < 0.5)
    {
        Metal m { r.range (250, 400) * f.pitch, r.range (1.0, 3.0) * f.decay, r.range (5000, 9000) * f.bright,
                  r.range (3000, 5000), r.range (0.3, 0.8), r.range (0, 0.01) };
        return [m] (double v, Rng& rng) {
            auto p = m;
            p.bandHz *= 0.7 + 0.3 * v;
            auto a = metal (p, rng);
            for (auto& x : a)
                x *= float (v);
            return a;
        };
    }
    const auto hz = r.range (300, 700) * f.pitch;
    const auto decay = r.range (1.2, 3.0) * f.decay;
    // The plate's modes are random themselves, so their seed is stored in place of the modes. Each
    // call rebuilds the generator from it, and all layers strike the same plate; drawing modes
    // from rng would give each layer a different cymbal.
    const auto seed = r.next();
    return [hz, decay, seed] (double v, Rng& rng) {
        Rng modes (seed);
        auto m = plateModes (hz, decay, modes);
        m.brightness = 0.9 + 0.08 * v;
        auto a = modal (m, rng);
        for (auto& x : a)
            x *= float (v);
        return a;
    };
}

// Soft hits carry less noise and a smaller pitch drop. The ratio is scaled around 1, which means
// no drop: 1.6 becomes 1.435 at strength 0.45. Scaling the ratio itself could push it below 1 and
// turn the drop into a rise.
Voice tomVoice (Rng& r, const Flavour& f)
{
    Tom t { r.range (70, 260) * f.pitch, r.range (1.2, 2.0), r.range (0.02, 0.1), r.range (0.2, 0.7) * f.decay,
            r.range (0.05, 0.3) * f.bright, r.range (0, 0.35) };
    return [t] (double v, Rng& rng) {
        auto p = t;
        p.noise *= v;
        p.dropRatio = 1 + (p.dropRatio - 1) * (0.5 + 0.5 * v);
        auto a = tom (p, rng);
        for (auto& x : a)
            x *= float (v);
        return a;
    };
}

// The two integer fields are drawn once and kept, so the layers of one clap share their structure;
// strength changes only the band frequency and the level.
Voice clapVoice (Rng& r, const Flavour& f)
{
    Clap c { 3 + r.below (3), 8 + r.below (8), r.range (800, 2000) * f.bright, r.range (0.8, 2.0),
             r.range (0.1, 0.35) * f.decay };
    return [c] (double v, Rng& rng) {
        auto p = c;
        p.bandHz *= 0.8 + 0.2 * v;
        auto a = clap (p, rng);
        for (auto& x : a)
            x *= float (v);
        return a;
    };
}

// The click scales in proportion to strength here, not to its square as in the kick, and the level
// factor is then applied on top.
Voice rimVoice (Rng& r, const Flavour& f)
{
    Ping p { r.range (1300, 2600) * f.pitch, r.range (0.008, 0.03) * f.decay, r.range (400, 900), r.range (0.2, 0.6),
             r.range (0.3, 0.9) };
    return [p] (double v, Rng& rng) {
        auto q = p;
        q.click *= v;
        auto a = ping (q, rng);
        for (auto& x : a)
            x *= float (v);
        return a;
    };
}

// Half of the wood sounds are rim voices with a shifted pitch and a decay 1.5 times as long. The
// colour is handed on only to complete the flavour: rimVoice does not read it, since coloured
// applies it later.
Voice woodVoice (Rng& r, const Flavour& f)
{
    if (r.unit() < 0.5)
        return rimVoice (r, { f.pitch * r.range (0.4, 1.3), f.decay * 1.5, f.bright, f.colour });
    const auto hz = r.range (500, 1800) * f.pitch;
    const auto decay = r.range (0.05, 0.2) * f.decay;
    return [hz, decay] (double v, Rng& rng) {
        auto m = woodModes (hz, decay);
        // Multiplied rather than set, so the brightness chosen by woodModes still counts; the
        // bell, bar and skin voices replace that value outright.
        m.brightness *= 0.8 + 0.2 * v;
        auto a = modal (m, rng);
        for (auto& x : a)
            x *= float (v);
        return a;
    };
}

// The second tone is derived from the first, at 1.42 to 1.52 times its frequency, so the interval
// survives a change of pitch. Strength affects only the level.
Voice cowbellVoice (Rng& r, const Flavour& f)
{
    const auto hz = r.range (450, 700) * f.pitch;
    Cowbell c { hz, hz * r.range (1.42, 1.52), r.range (0.2, 0.6) * f.decay, r.range (2000, 3500) * f.bright };
    return [c] (double v, Rng& rng) {
        auto a = cowbell (c, rng);
        for (auto& x : a)
            x *= float (v);
        return a;
    };
}

// Four in ten bells are cowbells and the rest use bell modes. The deciding draw comes first, so a
// cowbell made here uses later draws than a direct call to cowbellVoice would.
Voice bellVoice (Rng& r, const Flavour& f)
{
    if (r.unit() < 0.4)
        return cowbellVoice (r, f);
    const auto hz = r.range (300, 1500) * f.pitch;
    const auto decay = r.range (0.8, 3.0) * f.decay;
    return [hz, decay] (double v, Rng& rng) {
        auto m = bellModes (hz, decay);
        m.brightness = 0.85 + 0.1 * v;
        auto a = modal (m, rng);
        for (auto& x : a)
            x *= float (v);
        return a;
    };
}

// Strength moves the noise band between 0.8 and 1 times its drawn frequency; the grain settings
// and the decay stay as drawn.
Voice shakerVoice (Rng& r, const Flavour& f)
{
    Shaker s { r.range (0.06, 0.3) * f.decay, r.range (3500, 9000) * f.bright, r.range (0.6, 2.0), r.range (800, 4000),
               r.range (0.1, 0.9) };
    return [s] (double v, Rng& rng) {
        auto p = s;
        p.bandHz *= 0.8 + 0.2 * v;
        auto a = shaker (p, rng);
        for (auto& x : a)
            x *= float (v);
        return a;
    };
}

// Chooses evenly between a tom with a shallow pitch drop and a set of skin modes. Unlike tomVoice,
// the tom branch leaves the drop alone at low strength and ignores the flavour's brightness.
Voice handDrumVoice (Rng& r, const Flavour& f)
{
    if (r.unit() < 0.5)
    {
        Tom t { r.range (180, 420) * f.pitch, r.range (1.05, 1.3), r.range (0.01, 0.04), r.range (0.12, 0.45) * f.decay,
                r.range (0.1, 0.4), r.range (0.1, 0.4) };
        return [t] (double v, Rng& rng) {
            auto p = t;
            p.noise *= v;
            auto a = tom (p, rng);
            for (auto& x : a)
                x *= float (v);
            return a;
        };
    }
    const auto hz = r.range (120, 400) * f.pitch;
    const auto decay = r.range (0.2, 0.7) * f.decay;
    return [hz, decay] (double v, Rng& rng) {
        auto m = skinModes (hz, decay);
        m.brightness = 0.6 + 0.3 * v;
        auto a = modal (m, rng);
        for (auto& x : a)
            x *= float (v);
        return a;
    };
}

Voice tunedVoice (Rng& r, const Flavour& f, juce::String* note)
{
    // Mallet bars on a pentatonic set of pitches from C3 upwards.
    static constexpr int steps[] = { 0, 2, 4, 7, 9 };
    // Three octaves of five steps give keys 48 to 81. An octave draw of 1 and a step of 7 make key
    // 67, which is 392 Hz before the flavour's pitch factor.
    const auto key = 48 + 12 * r.below (3) + steps[r.below (5)];
    const auto hz = 440.0 * std::pow (2.0, (key - 69) / 12.0) * f.pitch;
    // The note is named only when the flavour leaves the pitch alone, since any other factor would
    // move the sound off that key. With middle C as C4, key 48 reads C3.
    if (note != nullptr && f.pitch == 1.0)
        *note = juce::MidiMessage::getMidiNoteName (key, true, true, 4);
    const auto decay = r.range (0.5, 2.5) * f.decay;
    return [hz, decay] (double v, Rng& rng) {
        auto m = barModes (hz, decay);
        m.brightness = 0.7 + 0.25 * v;
        auto a = modal (m, rng);
        for (auto& x : a)
            x *= float (v);
        return a;
    };
}

// Keys run from 24 to 37, about 32.7 to 69.3 Hz. The flavour's pitch factor is deliberately absent
// from the frequency, so the reported note stays true in each style; only the decay factor
// applies. The kick model does the work, sweeping down to the key's frequency, and strength
// changes only the level.
Voice bassVoice (Rng& r, const Flavour& f, juce::String* note)
{
    const auto key = 24 + r.below (14);
    const auto hz = 440.0 * std::pow (2.0, (key - 69) / 12.0);
    if (note != nullptr)
        *note = juce::MidiMessage::getMidiNoteName (key, true, true, 4);
    Kick k { hz * r.range (1.8, 3.0), hz, r.range (0.02, 0.06), r.range (1.2, 2.5) * f.decay, 0.05, r.range (0.1, 0.6) };
    return [k] (double v, Rng& rng) {
        auto a = kick (k, rng);
        for (auto& x : a)
            x *= float (v);
        return a;
    };
}

// Uses the same skin modes as the hand drum, but lower and longer, and then overrides the noise,
// strike time and brightness. These must be set after skinModes returns, as it supplies the whole
// structure.
Voice concertVoice (Rng& r, const Flavour& f)
{
    const auto hz = r.range (42, 75) * f.pitch;
    const auto decay = r.range (1.2, 2.8) * f.decay;
    return [hz, decay] (double v, Rng& rng) {
        auto m = skinModes (hz, decay);
        m.noise = 0.1 * v;
        m.strikeSeconds = 0.006;
        m.brightness = 0.5 + 0.3 * v;
        auto a = modal (m, rng);
        for (auto& x : a)
            x *= float (v);
        return a;
    };
}

// Takes no flavour, so pitch, decay and brightness factors have no effect on these sounds; only
// the colouring added by series does. The cases use the same family numbers as voiceFor.
Voice fmVoice (Rng& r, int family)
{
    Fm p;
    switch (family)
    {
        case 0: p = { r.range (45, 70), r.range (0.5, 1.5), r.range (1, 4), 0.03, r.range (0.3, 0.8), r.range (2, 4), 0.03, 0 }; break;
        case 1: p = { r.range (160, 280), r.range (1.3, 3.7), r.range (3, 8), 0.05, r.range (0.12, 0.3), 1.3, 0.01, r.range (0.7, 1.2) }; break;
        case 2: p = { r.range (2000, 5000), r.range (1.41, 3.3), r.range (4, 10), 0.04, r.range (0.04, 0.3), 1, 0.01, 0.4 }; break;
        case 4: p = { r.range (80, 300), r.range (0.5, 2.0), r.range (0.5, 3), 0.06, r.range (0.25, 0.7), r.range (1.3, 2.2), 0.05, 0 }; break;
        // The 0 in fourth place, here and for family 9, is a marker rather than a time: after the
        // switch it becomes 0.7 of the decay, so a 2 s ring is modulated for 1.4 s.
        case 5: p = { r.range (300, 900), r.range (1.41, 3.9), r.range (5, 12), 0, r.range (1.0, 3.0), 1, 0.01, 0.25 }; break;
        case 9: p = { r.range (400, 1400), r.range (1.4, 3.5), r.range (1, 4), 0, r.range (0.8, 2.5), 1, 0.01, 0 }; break;
        // Pitches fall on semitones, keys 48 to 77, but no note is reported because this function
        // has no way to pass one back.
        case 10: p = { 440.0 * std::pow (2.0, (48 + r.below (30) - 69) / 12.0), r.range (1, 4), r.range (0.5, 3), 0.3, r.range (0.5, 2.0), 1, 0.01, 0 }; break;
        // Effects, family 12, land here with wide ranges, so their sounds vary far more than those
        // of the other families.
        default: p = { r.range (100, 2000), r.range (0.3, 7), r.range (5, 20), 0.2, r.range (0.3, 1.5), r.range (1, 6), 0.2, 0.1 }; break;
    }
    // Cymbals and bells keep their modulation for most of their ring.
    if (p.indexDecay == 0)
        p.indexDecay = p.decaySeconds * 0.7;
    return [p] (double v, Rng& rng) {
        auto q = p;
        // Less modulation means fewer overtones: at strength 0.45 the index keeps 0.725 of its
        // value.
        q.index *= 0.5 + 0.5 * v;
        auto a = fm (q, rng);
        for (auto& x : a)
            x *= float (v);
        return a;
    };
}

// Matches the kind by its exact plural text; whatever matches no test becomes a drone, which is
// how Textures gets its sound. Strength is ignored by all of these generators, so effects are
// created with a single layer.
Voice fxVoice (Rng& r, const juce::String& kind)
{
    if (kind == "Risers")
    {
        Sweep s { r.range (1.5, 3.5), r.range (150, 600), r.range (4000, 12000), r.range (2, 8), r.range (0, 0.4), 1 };
        return [s] (double, Rng& rng) { return sweep (s, rng); };
    }
    if (kind == "Downlifters")
    {
        // The riser's generator with the frequency range reversed, high to low, and the last
        // setting switched from 1 to 0.
        Sweep s { r.range (1.2, 3.0), r.range (6000, 12000), r.range (100, 400), r.range (2, 6), r.range (0, 0.3), 0 };
        return [s] (double, Rng& rng) { return sweep (s, rng); };
    }
    if (kind == "Impacts")
    {
        Impact i { r.range (1.5, 3.5), r.range (32, 60), r.range (0.3, 0.9), r.range (0.2, 0.9) };
        return [i] (double, Rng& rng) { return impact (i, rng); };
    }
    if (kind == "Zaps")
    {
        Zap z { r.range (1500, 8000), r.range (40, 300), r.range (0.05, 0.4), r.unit() };
        return [z] (double, Rng& rng) { return zap (z, rng); };
    }
    if (kind == "Sirens")
    {
        Siren s { r.range (1.2, 3.0), r.range (200, 500), r.range (700, 2000), r.range (0.5, 4), r.unit() };
        return [s] (double, Rng& rng) { return siren (s, rng); };
    }
    if (kind == "Glitch")
    {
        Glitch g { r.range (0.2, 0.9), 4 + r.below (20) };
        return [g] (double, Rng& rng) { return glitch (g, rng); };
    }
    Drone d { r.range (2.5, 4.0), r.range (50, 300), r.range (0.2, 2), r.range (0.1, 0.6), r.range (500, 4000) };
    return [d] (double, Rng& rng) { return drone (d, rng); };
}

/** The voice of a family; tuned voices also name their note in `note`. */
Voice voiceFor (int family, Rng& r, const Flavour& f, bool open, juce::String* note)
{
    // These numbers also index the tables in nounFor and describe, so a new or moved family must
    // be changed in all three places. Only families 10 and 13 write to note; for the others it
    // stays as the caller left it.
    switch (family)
    {
        case 0: return kickVoice (r, f);
        case 1: return snareVoice (r, f);
        case 2: return hatVoice (r, f, open);
        case 3: return rimVoice (r, f);
        case 4: return tomVoice (r, f);
        case 5: return cymbalVoice (r, f);
        case 6: return clapVoice (r, f);
        case 7: return shakerVoice (r, f);
        case 8: return woodVoice (r, f);
        case 9: return bellVoice (r, f);
        case 10: return tunedVoice (r, f, note);
        case 11: return handDrumVoice (r, f);
        case 13: return bassVoice (r, f, note);
        case 14: return concertVoice (r, f);
        default: return fxVoice (r, "Glitch");
    }
}

// The family must lie between 0 and 14, as the index is not checked. The open flag matters for
// hats only and gives the two hat series different names, and therefore different seeds.
const char* nounFor (int family, bool open)
{
    static const char* nouns[] = { "Kick", "Snare", "Closed Hat", "Rim", "Tom", "Cymbal", "Clap", "Shaker",
                                   "Block", "Bell", "Mallet", "Hand Drum", "FX", "Bass", "Concert Drum" };
    return family == 2 && open ? "Open Hat" : nouns[family];
}

/** The model behind a family's sounds and the colouring after it, for the catalogue's sources. */
juce::String describe (int family, bool fm, const Colour& c)
{
    static const char* models[] = { "pitch-swept sine kick", "tone and noise snare", "six-oscillator metal hat",
                                    "resonant rim click", "pitch-dropping tom", "metal or plate-mode cymbal",
                                    "noise-burst clap", "noise-grain shaker", "wood modes or resonant click",
                                    "bell modes or square-wave cowbell", "bar modes mallet", "skin modes hand drum",
                                    "effect generator", "long pitch-swept bass", "skin modes bass drum" };
    // For FM only the last word of the model text is kept, so "pitch-swept sine kick" turns into
    // "two-operator FM kick". Each text must therefore end in the name of the instrument.
    juce::String text = fm ? juce::String ("two-operator FM ") + juce::String (models[family]).fromLastOccurrenceOf (" ", false, false)
                           : juce::String (models[family]);
    // A setting of zero is left out of the text; a drive of 0.1 is written as "drive 0.10".
    if (c.drive > 0) text << ", drive " << juce::String (c.drive, 2);
    if (c.lowpassHz > 0) text << ", low-pass " << juce::String (int (c.lowpassHz)) << " Hz";
    if (c.bits > 0) text << ", " << juce::String (int (c.bits)) << " bits";
    if (c.rateHz > 0) text << ", held at " << juce::String (int (c.rateHz)) << " Hz";
    return text;
}

// Collects recipes in the order they are added. Single sounds go straight through add, while
// series makes a numbered run and passes each one to add, so catalogue fields are filled in one
// place.
class Builder
{
public:
    std::vector<DesignRecipe> recipes;

    // The returned reference points into the vector and lasts only until the next add, which may
    // move the elements. Use it at once, as series does to set the articulation.
    DesignRecipe& add (const juce::String& name, const juce::String& category, const juce::String& collection,
                       int family, int layerCount, Voice voice, const juce::String& model)
    {
        DesignRecipe r;
        r.entry.catalogue = Catalogue::design;
        r.entry.name = name;
        r.entry.category = category;
        r.entry.collection = collection;
        r.entry.family = family;
        r.entry.layers = layerCount > 1;
        r.entry.sources.add ("Kelvo Lab synthesis (tools/content/Models.cpp): " + model + ", "
                             + juce::String (layerCount) + (layerCount > 1 ? " layers" : " layer"));
        r.entry.license = "GPL-3.0-or-later";
        // The cap is stored with the entry, where condition later reads it to limit the length.
        r.entry.lengthCapSeconds = lengthCapFor (family);
        r.layerCount = layerCount;
        r.voice = std::move (voice);
        recipes.push_back (std::move (r));
        return recipes.back();
    }

    /** `count` sounds of one family named "<word> <noun> NN". */
    void series (const juce::String& word, const juce::String& category, const juce::String& collection, int family,
                 int count, const Flavour& f, bool open = false, bool fm = false, int layerEvery = 0)
    {
        for (int i = 1; i <= count; ++i)
        {
            const auto name = word + " " + nounFor (family, open) + " " + juce::String (i).paddedLeft ('0', 2);
            // The full name, number included, seeds the draws, so raising a count adds sounds
            // without altering the earlier ones.
            Rng r (hashText (name.toRawUTF8()));
            juce::String note;
            auto voice = fm ? fmVoice (r, family) : voiceFor (family, r, f, open, &note);
            // Counting starts at 1, so with layerEvery 3 the numbers 1, 4, 7 and so on get three
            // layers. Zero turns layering off and is tested first, which also avoids a remainder
            // by zero.
            const auto layered = layerEvery > 0 && i % layerEvery == 1;
            add (name, category, collection, family, layered ? 3 : 1, coloured (std::move (voice), f.colour),
                 describe (family, fm, f.colour)).entry.articulation = note;
        }
    }
};

/** A machine study: a named sound with parameters chosen by hand rather than drawn. */
struct Study
{
    const char* name;
    int family;
    Voice voice;
};

// The list is taken by value so that each voice can be moved out of it. Every study gets three
// layers and the group's shared colour, which is also written into its description.
void addStudies (Builder& b, const juce::String& category, const juce::String& collection, const Colour& c,
                 std::vector<Study> studies)
{
    for (auto& s : studies)
        b.add (s.name, category, collection, s.family, 3, coloured (std::move (s.voice), c),
               "machine study, " + describe (s.family, false, c));
}

// The fixed voices take finished parameters where the drawn ones take a generator and a flavour.
// Their response to strength is simpler in places: this one softens the click and the level but
// keeps the full pitch sweep.
Voice fixedKick (Kick k) { return [k] (double v, Rng& r) { auto p = k; p.click *= v * v; auto a = kick (p, r); for (auto& x : a) x *= float (v); return a; }; }
Voice fixedSnare (Snare s) { return [s] (double v, Rng& r) { auto p = s; p.noiseHz *= 0.6 + 0.4 * v; auto a = snare (p, r); for (auto& x : a) x *= float (v); return a; }; }
Voice fixedMetal (Metal m) { return [m] (double v, Rng& r) { auto p = m; p.bandHz *= 0.75 + 0.25 * v; auto a = metal (p, r); for (auto& x : a) x *= float (v); return a; }; }
// Strength reduces noise and level only; the pitch drop keeps its full size, unlike in tomVoice.
Voice fixedTom (Tom t) { return [t] (double v, Rng& r) { auto p = t; p.noise *= v; auto a = tom (p, r); for (auto& x : a) x *= float (v); return a; }; }
// No parameter follows strength here, so the layers differ in level and in the random numbers they
// draw; the cowbell and shaker below work the same way.
Voice fixedClap (Clap c) { return [c] (double v, Rng& r) { auto a = clap (c, r); for (auto& x : a) x *= float (v); return a; }; }
Voice fixedPing (Ping p) { return [p] (double v, Rng& r) { auto q = p; q.click *= v; auto a = ping (q, r); for (auto& x : a) x *= float (v); return a; }; }
Voice fixedCowbell (Cowbell c) { return [c] (double v, Rng& r) { auto a = cowbell (c, r); for (auto& x : a) x *= float (v); return a; }; }
Voice fixedShaker (Shaker s) { return [s] (double v, Rng& r) { auto a = shaker (s, r); for (auto& x : a) x *= float (v); return a; }; }
Voice fixedFm (Fm f) { return [f] (double v, Rng& r) { auto p = f; p.index *= 0.5 + 0.5 * v; auto a = fm (p, r); for (auto& x : a) x *= float (v); return a; }; }

void addMachineStudies (Builder& b)
{
    const juce::String analogue = "Classic / Analogue machines", sampler = "Classic / Sampler machines",
                       digital = "Classic / Digital machines";
    addStudies (b, "Analog", analogue, {}, {
        { "TR-909 Study Kick", 0, fixedKick ({ 230, 52, 0.03, 0.45, 0.45, 0.25 }) },
        { "TR-909 Study Clap", 6, fixedClap ({ 4, 10, 1100, 1.3, 0.22 }) },
        { "TR-909 Study Closed Hat", 2, fixedMetal ({ 360, 0.05, 9500, 7000, 0.55, 0 }) },
        { "TR-909 Study Low Tom", 4, fixedTom ({ 95, 1.6, 0.06, 0.5, 0.2, 0.15 }) },
        { "TR-909 Study Ride", 5, fixedMetal ({ 410, 2.2, 8000, 4500, 0.35, 0 }) },
        { "TR-808 Rim", 3, fixedPing ({ 1720, 0.012, 460, 0.5, 0.6 }) },
        { "TR-808 Kick 50 / 100", 0, fixedKick ({ 95, 49, 0.02, 1.4, 0.08, 0 }) },
        { "TR-808 Snare 50 / 25", 1, fixedSnare ({ 238, 0.1, 0.15, 0.45, 5500, 0 }) },
        { "TR-808 Closed Hat", 2, fixedMetal ({ 320, 0.04, 10000, 7500, 0.0, 0 }) },
        { "TR-808 Low Tom 50", 4, fixedTom ({ 88, 1.15, 0.04, 0.55, 0.08, 0 }) },
        { "TR-808 Clap", 6, fixedClap ({ 4, 9, 1000, 1.0, 0.28 }) },
        { "KR-55 Study Kick", 0, fixedKick ({ 120, 58, 0.015, 0.3, 0.1, 0 }) },
        { "KR-55 Study Snare", 1, fixedSnare ({ 205, 0.07, 0.16, 0.7, 3800, 0 }) },
        { "KR-55 Study Closed Hat", 2, fixedMetal ({ 300, 0.035, 8000, 6000, 0.9, 0 }) },
        { "KR-55 Study Low Tom", 4, fixedTom ({ 110, 1.3, 0.05, 0.35, 0.05, 0.1 }) },
        { "KR-55 Study Cowbell", 9, fixedCowbell ({ 560, 830, 0.25, 2700 }) },
        { "CR-78 Study Kick", 0, fixedKick ({ 105, 62, 0.01, 0.22, 0.05, 0 }) },
        { "CR-78 Study Snare", 1, fixedSnare ({ 320, 0.05, 0.12, 0.6, 6000, 0 }) },
        { "CR-78 Study Open Hat", 2, fixedMetal ({ 290, 0.3, 9000, 6500, 0.85, 0 }) },
        { "CR-78 Study Low Conga", 11, fixedTom ({ 190, 1.05, 0.02, 0.25, 0.05, 0.05 }) },
        { "CR-78 Study Cowbell", 9, fixedCowbell ({ 800, 1190, 0.12, 3200 }) },
        { "SDS 7 Study Kick", 0, fixedKick ({ 200, 55, 0.05, 0.5, 0.6, 0.3 }) },
        { "SDS 7 Study Snare", 1, fixedSnare ({ 190, 0.15, 0.25, 0.7, 3000, 0.3 }) },
        { "SDS 7 Study Closed Hat", 2, fixedMetal ({ 380, 0.07, 8500, 6000, 1.0, 0 }) },
        { "SDS 7 Study High Tom", 4, fixedTom ({ 200, 2.2, 0.12, 0.6, 0.1, 0 }) },
        { "SDS 7 Study Low Tom", 4, fixedTom ({ 105, 2.4, 0.15, 0.75, 0.1, 0 }) },
        { "SDS 7 Study Crash", 5, fixedMetal ({ 350, 2.0, 6500, 3500, 0.9, 0 }) },
    });
    // The colour lists drive, low-pass, bits and hold rate in that order: no drive, 12 kHz, 8
    // bits, held at 28 kHz.
    addStudies (b, "Digital", digital, { 0, 12000, 8, 28000 }, {
        { "LinnDrum Study Kick", 0, fixedKick ({ 150, 55, 0.02, 0.35, 0.35, 0.1 }) },
        { "LinnDrum Study Clap", 6, fixedClap ({ 3, 12, 1400, 1.5, 0.18 }) },
        { "LinnDrum Study Open Hat", 2, fixedMetal ({ 420, 0.45, 10000, 7000, 0.6, 0 }) },
        { "LinnDrum Study Rim", 3, fixedPing ({ 1900, 0.015, 600, 0.4, 0.8 }) },
        { "LinnDrum Study Maracas", 7, fixedShaker ({ 0.08, 7000, 1.2, 3000, 0.2 }) },
        { "LinnDrum Study Cowbell", 9, fixedCowbell ({ 587, 870, 0.3, 2900 }) },
        { "TR-626 Study Woodblock", 8, fixedPing ({ 1050, 0.045, 2700, 0.3, 0.4 }) },
    });
    // This group and the two after it share a collection but not a colour, so each needs its own
    // call: 12 bits with a reduced rate here, then 12 bits without one, then drive and low-pass
    // alone.
    addStudies (b, "Digital", sampler, { 0.1, 13000, 12, 26040 }, {
        { "SP-1200 Study Kick", 0, fixedKick ({ 180, 50, 0.03, 0.5, 0.4, 0.35 }) },
        { "SP-1200 Study Snare", 1, fixedSnare ({ 200, 0.12, 0.22, 0.6, 4200, 0.3 }) },
        { "SP-1200 Study Closed Hat", 2, fixedMetal ({ 340, 0.05, 9000, 6500, 0.7, 0 }) },
        { "SP-1200 Study Rim", 3, fixedPing ({ 1600, 0.018, 520, 0.4, 0.7 }) },
        { "SP-1200 Study Mid Tom", 4, fixedTom ({ 140, 1.4, 0.05, 0.4, 0.2, 0.2 }) },
        { "SP-1200 Study Open Hat", 2, fixedMetal ({ 340, 0.35, 9000, 6500, 0.7, 0 }) },
    });
    addStudies (b, "Digital", sampler, { 0.15, 15000, 12, 0 }, {
        { "MPC60 Study Kick", 0, fixedKick ({ 170, 47, 0.035, 0.55, 0.3, 0.4 }) },
        { "MPC60 Study Snare", 1, fixedSnare ({ 190, 0.13, 0.24, 0.55, 3800, 0.25 }) },
        { "MPC60 Study Closed Hat", 2, fixedMetal ({ 330, 0.045, 8500, 6500, 0.8, 0 }) },
        { "MPC60 Study Low Tom", 4, fixedTom ({ 90, 1.35, 0.05, 0.45, 0.2, 0.2 }) },
        { "MPC60 Study Clap", 6, fixedClap ({ 4, 12, 1200, 1.2, 0.25 }) },
        { "MPC60 Study Mid Tom", 4, fixedTom ({ 130, 1.35, 0.05, 0.4, 0.2, 0.2 }) },
        { "MPC60 Study Open Hat", 2, fixedMetal ({ 330, 0.4, 8500, 6500, 0.8, 0 }) },
    });
    addStudies (b, "Digital", sampler, { 0.2, 16000, 0, 0 }, {
        { "MPC3000 Study Kick", 0, fixedKick ({ 190, 50, 0.03, 0.6, 0.35, 0.45 }) },
        { "MPC3000 Study Snare", 1, fixedSnare ({ 210, 0.12, 0.26, 0.6, 4500, 0.3 }) },
        { "MPC3000 Study Closed Hat", 2, fixedMetal ({ 350, 0.05, 9500, 7000, 0.75, 0 }) },
        { "MPC3000 Study High Tom", 4, fixedTom ({ 170, 1.35, 0.05, 0.4, 0.2, 0.2 }) },
        { "MPC3000 Study Low Tom", 4, fixedTom ({ 95, 1.35, 0.05, 0.5, 0.2, 0.2 }) },
    });
    // Added directly because it needs the effects category, a single layer and a voice that
    // ignores strength, none of which addStudies offers.
    b.add ("TR-606 Mod Siren Sweep", "FX", "FX / Sirens", 12, 1,
           [] (double, Rng& r) { return siren ({ 2.2, 180, 1400, 0.8, 1 }, r); }, "machine study, square-wave siren sweep");
    (void) fixedFm;
}

} // namespace

std::vector<DesignRecipe> designRecipes()
{
    Builder b;
    addMachineStudies (b);

    // Analogue circuits.
    const juce::String analogue = "Classic / Analogue circuits";
    const Flavour plain;
    // Each triple is family, count and the open flag. Kicks and snares are layered at every third
    // number, which makes 10 of the 30 kicks and 8 of the 24 snares respond to velocity.
    for (auto [family, count, open] : std::initializer_list<std::tuple<int, int, bool>> {
             { 0, 30, false }, { 1, 24, false }, { 2, 14, false }, { 2, 10, true }, { 3, 10, false }, { 4, 20, false },
             { 5, 12, false }, { 6, 12, false }, { 7, 8, false }, { 8, 8, false }, { 9, 10, false }, { 11, 12, false },
             { 13, 10, false } })
        b.series ("Analogue", "Analog", analogue, family, count, plain, open, false, family <= 1 ? 3 : 0);

    // Sampler colour: reduced bit depth and rate.
    const Flavour sampled { 1.0, 1.0, 0.9, { 0.1, 12000, 12, 26040 } };
    // Layering is sparser here: every fourth number, so kicks 1, 5, 9, 13 and 17 of the 20, and
    // the same for snares.
    for (auto [family, count, open] : std::initializer_list<std::tuple<int, int, bool>> {
             { 0, 20, false }, { 1, 20, false }, { 2, 10, false }, { 2, 6, true }, { 3, 6, false }, { 4, 12, false },
             { 5, 8, false }, { 6, 10, false }, { 7, 6, false } })
        b.series ("Sampler", "Digital", "Classic / Sampler circuits", family, count, sampled, open, false, family <= 1 ? 4 : 0);

    // Frequency modulation.
    for (auto [family, count] : std::initializer_list<std::pair<int, int>> {
             { 0, 12 }, { 1, 12 }, { 2, 10 }, { 4, 16 }, { 5, 12 }, { 9, 12 }, { 10, 10 }, { 12, 6 } })
        b.series ("FM", "Digital", "Classic / FM", family, count, plain, false, true);

    // Styles: the same circuits bent towards a genre's sound.
    struct StyleSpec { const char* word; Flavour flavour; };
    // The flavour gives pitch, decay and brightness factors, then the colour. Lo-fi, for example,
    // lowers the pitch to 0.95 and the brightness to 0.6, then adds drive 0.3, a 6 kHz low-pass,
    // 10 bits and a 16 kHz hold.
    const StyleSpec styles[] = {
        { "Techno", { 0.9, 1.1, 1.0, { 0.45, 0, 0, 0 } } },
        { "House", { 1.0, 0.9, 1.05, { 0.15, 14000, 0, 0 } } },
        { "Hip Hop", { 0.85, 1.0, 0.8, { 0.25, 9000, 12, 0 } } },
        { "Electro", { 1.1, 0.8, 1.1, { 0.2, 0, 0, 0 } } },
        { "Lo-fi", { 0.95, 0.9, 0.6, { 0.3, 6000, 10, 16000 } } },
        { "Industrial", { 0.8, 1.2, 1.0, { 0.9, 0, 0, 0 } } },
        { "Trap", { 0.8, 1.5, 1.1, { 0.3, 0, 0, 0 } } },
        { "Minimal", { 1.2, 0.6, 1.0, { 0.0, 11000, 0, 0 } } },
    };
    // Each style yields 28 single-layer sounds, 224 in all. The style's word is the name prefix,
    // the category and the end of the collection, so changing it also reseeds its sounds.
    for (const auto& style : styles)
        for (auto [family, count, open] : std::initializer_list<std::tuple<int, int, bool>> {
                 { 0, 5, false }, { 1, 4, false }, { 2, 3, false }, { 2, 2, true }, { 3, 2, false }, { 4, 3, false },
                 { 5, 2, false }, { 6, 3, false }, { 7, 2, false }, { 13, 2, false } })
            b.series (style.word, style.word, juce::String ("Style / ") + style.word, family, count, style.flavour, open);

    // Physical models of struck objects.
    for (auto [family, count] : std::initializer_list<std::pair<int, int>> {
             { 9, 12 }, { 10, 24 }, { 8, 12 }, { 11, 18 }, { 5, 10 }, { 14, 6 } })
        b.series ("Modal", "Physical", "Style / Physical models", family, count, plain);

    // Effects fill the catalogue up to its size.
    const char* kinds[] = { "Risers", "Downlifters", "Impacts", "Zaps", "Sirens", "Glitch", "Textures" };
    // Runs parallel to kinds: both are read with the same index, so they must keep the same order
    // and length. The entries of kinds must also match the texts that fxVoice compares.
    const char* singular[] = { "Riser", "Downlifter", "Impact", "Zap", "Siren", "Glitch", "Texture" };
    // The sounds above come to 727, which leaves 97 effects. Adding a sound earlier removes the
    // last effect; the signed result means that a list already past 824 simply skips the loop.
    const auto fxCount = 824 - int (b.recipes.size());
    // Kinds take turns, and the number rises after each round of seven: 0 is Riser 01, 7 is Riser
    // 02, and 96, the last, is Glitch 14.
    for (int i = 0; i < fxCount; ++i)
    {
        const auto name = juce::String (singular[i % 7]) + " " + juce::String (i / 7 + 1).paddedLeft ('0', 2);
        Rng r (hashText (name.toRawUTF8()));
        b.add (name, "FX", juce::String ("FX / ") + kinds[i % 7], 12, 1, fxVoice (r, kinds[i % 7]), juce::String ("effect generator: ") + singular[i % 7]);
    }
    // A member of a local object is not moved on return by itself, so the explicit move avoids
    // copying every recipe.
    return std::move (b.recipes);
}

// Fills the entry's variants from softest to loudest. Levels are left as the voice made them;
// condition later applies one gain to all variants, which preserves the steps between layers.
void renderDesign (DesignRecipe& recipe)
{
    // Adding 1 gives rendering a different random stream from the one that drew the parameters
    // under the same name. The generator runs on across layers, so their noise differs, yet
    // repeating the render from the start gives the same result.
    Rng rng (hashText (recipe.entry.name.toRawUTF8()) + 1);
    // Rendering a recipe again replaces its layers instead of adding to them.
    recipe.entry.variants.clear();
    for (int layer = 0; layer < recipe.layerCount; ++layer)
    {
        // Three layers get strengths 0.45, 0.725 and 1. A single layer is handled apart, since the
        // formula would divide by zero.
        const auto strength = recipe.layerCount == 1 ? 1.0 : 0.45 + 0.55 * layer / (recipe.layerCount - 1);
        recipe.entry.variants.push_back (recipe.voice (strength, rng));
    }
}

} // namespace kelvo::content
