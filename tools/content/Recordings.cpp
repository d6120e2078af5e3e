/*
 * Plans the recorded sounds of the library and turns them into audio at one common sample rate.
 * `recordingPlans` lists the sounds in a fixed order, each with its takes, where a take is a
 * soundfont note or a sample file; `recordingInputs` gives the files those takes need.
 * `renderRecordings` plays the soundfont takes through fluidsynth in parallel batches, reads the
 * sample files itself, then resamples each take into one variant of its plan. Between batching and
 * collecting, a take is known by its address, so the plans must not move while rendering runs.
 */
#include "Recordings.h"

#include "Conditioning.h"
#include "Parallel.h"

#include <algorithm>
#include <map>

namespace kelvo::content
{
namespace
{
// `packageOf` recognises takes by these same paths, so a new source needs a path here and a line
// there; otherwise its source text begins with "unknown".
const juce::File fluidGm ("/usr/share/sounds/sf2/FluidR3_GM.sf2");
const juce::File fluidGs ("/usr/share/sounds/sf2/FluidR3_GS.sf2");
const juce::File fluidMono ("/usr/share/fluidr3mono-gm-soundfont/FluidR3Mono_GM.sf3");
const juce::File sonicPi ("/usr/share/sonic-pi/samples");
const juce::File hydrogen ("/usr/share/hydrogen/data/drumkits");
const juce::File stkWaves ("/usr/share/stk/rawwaves");
const juce::File exadrums ("/usr/share/exadrums");

/** General MIDI percussion keys 27..87: name and family. */
struct KeyInfo { const char* name; int family; };
// Indexed by key - 27, so the order of the rows must not change: key 36 is entry 9, "Kick". The
// family numbers are the positions in `familyNoun`, 0 to 14.
const KeyInfo gmKeys[] = {
    { "High Q", 12 }, { "Slap", 6 }, { "Scratch Push", 12 }, { "Scratch Pull", 12 }, { "Sticks", 3 },
    { "Square Click", 3 }, { "Metronome Click", 3 }, { "Metronome Bell", 9 },
    { "Low Kick", 0 }, { "Kick", 0 }, { "Side Stick", 3 }, { "Snare", 1 }, { "Hand Clap", 6 }, { "Bright Snare", 1 },
    { "Low Floor Tom", 4 }, { "Closed Hat", 2 }, { "High Floor Tom", 4 }, { "Pedal Hat", 2 }, { "Low Tom", 4 },
    { "Open Hat", 2 }, { "Low Mid Tom", 4 }, { "High Mid Tom", 4 }, { "Crash", 5 }, { "High Tom", 4 }, { "Ride", 5 },
    { "China Cymbal", 5 }, { "Ride Bell", 5 }, { "Tambourine", 7 }, { "Splash", 5 }, { "Cowbell", 9 },
    { "Second Crash", 5 }, { "Vibraslap", 7 }, { "Second Ride", 5 }, { "High Bongo", 11 }, { "Low Bongo", 11 },
    { "Muted High Conga", 11 }, { "Open High Conga", 11 }, { "Low Conga", 11 }, { "High Timbale", 4 },
    { "Low Timbale", 4 }, { "High Agogo", 9 }, { "Low Agogo", 9 }, { "Cabasa", 7 }, { "Maracas", 7 },
    { "Short Whistle", 12 }, { "Long Whistle", 12 }, { "Short Guiro", 7 }, { "Long Guiro", 7 }, { "Claves", 8 },
    { "High Wood Block", 8 }, { "Low Wood Block", 8 }, { "Muted Cuica", 11 }, { "Open Cuica", 11 },
    { "Muted Triangle", 9 }, { "Open Triangle", 9 }, { "Shaker", 7 }, { "Jingle Bell", 7 }, { "Bell Tree", 9 },
    { "Castanets", 8 }, { "Muted Surdo", 11 }, { "Open Surdo", 11 },
};
// Keys outside the table take the nearest end: 20 reads as key 27 and 90 as key 87.
const KeyInfo& keyInfo (int key) { return gmKeys[std::clamp (key, 27, 87) - 27]; }

juce::String noteName (int key)
{
    // Middle C, key 60, is named C4 here, so 41 becomes F2, which matches the timpani labels
    // written by hand in `addAcoustic`.
    return juce::MidiMessage::getMidiNoteName (key, true, true, 4);
}

// Licences of the source packages (identifiers as in their copyright files).
const juce::String mit = "MIT", cc0 = "CC0-1.0", gpl2plus = "GPL-2.0-or-later", ccBy3 = "CC-BY-3.0",
                   stkLicence = "STK", bsd3 = "BSD-3-Clause";

/** Licence of a sonic-pi-samples file from the package's machine-readable copyright file. */
juce::String sonicPiLicence (const juce::String& fileName)
{
    // Read and parsed once, on the first call. The names of a Files line wait in `files` until the
    // next License line, which is stored for each of them under the last part of its path.
    static const auto table = [] {
        std::map<juce::String, juce::String> map;
        juce::StringArray lines;
        lines.addLines (juce::File ("/usr/share/doc/sonic-pi-samples/copyright").loadFileAsString());
        juce::StringArray files;
        for (const auto& line : lines)
        {
            if (line.startsWith ("Files:"))
                files = juce::StringArray::fromTokens (line.fromFirstOccurrenceOf (":", false, false), " ", "");
            else if (line.startsWith ("License:"))
            {
                const auto licence = line.fromFirstOccurrenceOf (":", false, false).trim();
                for (const auto& f : files)
                    if (f.isNotEmpty())
                        map[f.fromLastOccurrenceOf ("/", false, false)] = licence;
                // Emptied so that a later License line standing on its own does not overwrite the
                // licences of these files.
                files.clear();
            }
        }
        return map;
    }();
    const auto it = table.find (fileName);
    // The exact file name wins, then an entry for "*", then MIT. The return below turns "CC0" into
    // `cc0`, so that both spellings end up the same.
    const auto licence = it != table.end() ? it->second : table.count ("*") ? table.at ("*") : juce::String ("MIT");
    return licence == "CC0" ? cc0 : licence;
}

// Collects the plans in the order in which they are added, which is also the order
// `recordingPlans` returns.
class Planner
{
public:
    std::vector<RecordingPlan> plans;

    // The returned reference is valid only until the next plan is added, because growing the
    // vector may move its elements. Finish one sound through it before starting another. An
    // acoustic sound ignores the `collection` and `category` passed in.
    RecordingPlan& plan (Catalogue c, const juce::String& name, const juce::String& collection, int family,
                         const juce::String& licence, const juce::String& category = {})
    {
        RecordingPlan p;
        p.entry.catalogue = c;
        p.entry.name = name;
        // The category is the collection's group word ("Studio", "Hardware", "Foley"...).
        p.entry.category = c == Catalogue::acoustic ? juce::String ("Acoustic")
                         : category.isNotEmpty() ? category
                                                 : collection.upToFirstOccurrenceOf (" / ", false, false);
        p.entry.collection = c == Catalogue::acoustic ? juce::String ("Acoustic / World & orchestra") : collection;
        p.entry.family = family;
        p.entry.license = licence;
        // The family's usual cap. Callers may change it afterwards, but a note whose hold was
        // computed from it keeps the old length.
        p.entry.lengthCapSeconds = lengthCapFor (family);
        plans.push_back (std::move (p));
        return plans.back();
    }

    // For drums, `program` chooses the kit and `bank` is 128, the percussion bank of a soundfont.
    // `writeMidi` sends the bank only for melodic notes.
    static Take note (const juce::File& sf, bool drums, int bank, int program, int key, int velocity, double hold)
    {
        Take t;
        t.file = sf;
        t.soundfont = true;
        t.drums = drums;
        t.bank = bank;
        t.program = program;
        t.key = key;
        t.velocity = velocity;
        t.holdSeconds = hold;
        return t;
    }

    // Leaves `soundfont` at its default, so `renderRecordings` reads the file directly and the
    // key, velocity and hold play no part.
    static Take sample (const juce::File& f, double pitch = 0)
    {
        Take t;
        t.file = f;
        t.pitchSemitones = pitch;
        return t;
    }

    /** A kit key with three velocity layers. */
    RecordingPlan& layeredKey (Catalogue c, const juce::String& name, const juce::String& collection, int family,
                               const juce::File& sf, int kit, int key, std::initializer_list<int> velocities = { 40, 80, 120 },
                               double pitch = 0)
    {
        auto& p = plan (c, name, collection, family, mit);
        // A single velocity is no layering, so the flag is set only when there is a choice. The
        // takes follow in the order given, which is soft to loud in the calls below.
        p.entry.layers = velocities.size() > 1;
        for (auto v : velocities)
        {
            // The note is held 0.3 s longer than the cap, so its release comes after the cap and
            // not inside it.
            auto t = note (sf, true, 128, kit, key, v, p.entry.lengthCapSeconds + 0.3);
            t.pitchSemitones = pitch;
            p.takes.push_back (t);
        }
        return p;
    }

    /** An acoustic sound from several keys of a kit, played in turn. */
    RecordingPlan& keys (const juce::String& name, int family, const juce::File& sf, int kit, std::initializer_list<int> keyList,
                         const juce::String& articulation, double pitch = 0)
    {
        auto& p = plan (Catalogue::acoustic, name, {}, family, mit);
        p.entry.articulation = articulation;
        for (auto k : keyList)
        {
            // The same velocity for each key: these takes are different strokes, not layers, so
            // `layers` is left alone.
            auto t = note (sf, true, 128, kit, k, 100, p.entry.lengthCapSeconds + 0.3);
            t.pitchSemitones = pitch;
            p.takes.push_back (t);
        }
        return p;
    }

    /** An acoustic tuned sound from melodic notes of a soundfont program. */
    RecordingPlan& notes (const juce::String& name, int family, const juce::File& sf, int bank, int program,
                          std::initializer_list<int> noteList)
    {
        auto& p = plan (Catalogue::acoustic, name, {}, family, mit);
        juce::StringArray names;
        for (auto n : noteList)
        {
            p.takes.push_back (note (sf, false, bank, program, n, 100, p.entry.lengthCapSeconds + 0.3));
            names.add (noteName (n));
        }
        // Lists the notes by name, such as "C4, G4" for 60 and 67. Some callers replace or extend
        // this text.
        p.entry.articulation = names.joinIntoString (", ");
        return p;
    }

    // Each file becomes one take, in the order given and at its own pitch. They share one licence,
    // so files under different licences need separate sounds.
    void sampleSound (Catalogue c, const juce::String& name, const juce::String& collection, int family,
                      const juce::String& licence, const juce::Array<juce::File>& files, const juce::String& articulation = {})
    {
        auto& p = plan (c, name, collection, family, licence);
        p.entry.articulation = articulation;
        for (const auto& f : files)
            p.takes.push_back (sample (f));
    }
};

// The first rule whose word occurs anywhere in the lowercased text wins, so specific words must
// stand before the general ones they contain. "drum_cymbal_open" meets "cymbal_open" and becomes a
// hat, not a cymbal, and "drum_bass_hard" becomes a kick before "bass" could make it a bass hit.
// "drum" comes last and catches what is left as a tom.
int familyFromWords (const juce::String& text, int fallback)
{
    const auto t = text.toLowerCase();
    struct Rule { const char* word; int family; };
    static const Rule rules[] = {
        { "kick", 0 }, { "bassdrum", 0 }, { "bass drum", 0 }, { "drum_bass", 0 }, { "bd", 0 }, { "snare", 1 },
        { "snr", 1 }, { "sn_", 1 }, { "drum_roll", 1 }, { "cymbal_closed", 2 }, { "cymbal_open", 2 },
        { "cymbal_pedal", 2 }, { "snap", 6 },
        { "clap", 6 }, { "hat", 2 }, { "hh", 2 }, { "chh", 2 }, { "ohh", 2 }, { "tom", 4 }, { "crash", 5 },
        { "ride", 5 }, { "cymbal", 5 }, { "splash", 5 }, { "stick", 3 }, { "rim", 3 }, { "click", 3 },
        { "cowbell", 9 }, { "bell", 9 }, { "conga", 11 }, { "tabla", 11 }, { "tamb", 7 }, { "shake", 7 },
        { "wood", 8 }, { "triangle", 9 }, { "chime", 9 }, { "bass", 13 }, { "zap", 12 }, { "fx", 12 },
        { "whistle", 12 }, { "drum", 4 } };
    for (const auto& r : rules)
        if (t.contains (r.word))
            return r.family;
    return fallback;
}

// The position of a noun is its family number. The counters of 15 entries in the functions below
// are indexed by the same number, so a new family means raising those and the clamp as well.
const char* familyNoun (int family)
{
    static const char* nouns[] = { "Kick", "Snare", "Hat", "Stick", "Tom", "Cymbal", "Clap", "Shaker", "Wood",
                                   "Bell", "Tuned Hit", "Hand Drum", "Effect", "Bass Hit", "Bass Drum" };
    return nouns[std::clamp (family, 0, 14)];
}

// `recordingPlans` marks six of these sounds as required by their names, so renaming one here
// means changing it there.
void addAcoustic (Planner& p)
{
    // The sounds that the factory programs name come first.
    p.keys ("Agogo Bells", 9, fluidGm, 0, { 67, 68 }, "high, low");
    p.notes ("Agogo Bells Alt", 9, fluidGm, 0, 113, { 60, 67 });
    {
        // A pair of bells: the kit's cowbell and the same bell a minor third lower.
        auto& bells = p.keys ("Cowbells", 9, fluidGm, 0, { 56 }, "high bell, low bell");
        // Copied rather than referenced, because the push_back may move the elements. Both takes
        // render the same note; the copy is lowered afterwards by resampling, which also makes it
        // longer.
        auto low = bells.takes.front();
        low.pitchSemitones = -3;
        bells.takes.push_back (low);
    }
    // The note names set by the helper, "E3, A3", are replaced, since the two notes are meant as
    // strokes rather than pitches.
    p.notes ("Frame Drum", 11, fluidGm, 0, 116, { 52, 57 }).entry.articulation = "open, high";
    p.notes ("Slit Drum", 8, fluidGm, 0, 115, { 48, 53, 55 });
    {
        // The two strokes come from two different keys: the ride bell lowered by 5 semitones, and
        // the muted triangle lowered by an octave.
        auto& brake = p.keys ("Brake Drum", 5, fluidGm, 0, { 53 }, "struck, damped", -5);
        auto t = Planner::note (fluidGm, true, 128, 0, 80, 100, 4.3);
        t.pitchSemitones = -12;
        brake.takes.push_back (t);
    }

    // Tuned percussion in three registers.
    struct Tuned { const char* name; int family, bank, program, low; };
    // `low` is the root of the lowest register. The same program can appear with two banks: 14 is
    // Tubular Bells in bank 0 and Church Bell in bank 8.
    const Tuned tuned[] = {
        { "Marimba", 10, 0, 12, 48 }, { "Xylophone", 10, 0, 13, 60 }, { "Vibraphone", 10, 0, 11, 48 },
        { "Glockenspiel", 10, 0, 9, 72 }, { "Celesta", 10, 0, 8, 60 }, { "Music Box", 10, 0, 10, 60 },
        { "Tubular Bells", 9, 0, 14, 60 }, { "Dulcimer", 10, 0, 15, 48 }, { "Kalimba", 10, 0, 108, 48 },
        { "Steel Drums", 10, 0, 114, 48 }, { "Tinkle Bell", 9, 0, 112, 72 }, { "Church Bell", 9, 8, 14, 48 },
        { "Timpani", 4, 0, 47, 36 }, { "Taiko Drum", 11, 0, 116, 36 }, { "Melodic Tom", 4, 0, 117, 36 },
        { "Melodic Tom Alt", 4, 8, 117, 36 }, { "Concert Bass Drum", 14, 8, 116, 36 }, { "Castanets", 8, 8, 115, 60 },
    };
    const char* registers[] = { "Low", "Middle", "High" };
    for (const auto& t : tuned)
        for (int r = 0; r < 3; ++r)
        {
            // Each register lies an octave above the last and takes a major triad on its root, so
            // Marimba Low plays 48, 52 and 55, which are C3, E3 and G3.
            const auto base = t.low + 12 * r;
            p.notes (juce::String (t.name) + " " + registers[r], t.family, fluidGm, t.bank, t.program, { base, base + 4, base + 7 });
        }

    // World percussion of the kits, several strokes per sound.
    struct World { const char* name; int family; std::initializer_list<int> keys; const char* articulation; };
    // Read twice, here at normal strength and further down for the soft versions, so a new row
    // gives two sounds.
    const World world[] = {
        { "Bongos", 11, { 60, 61 }, "high, low" }, { "Congas", 11, { 62, 63, 64 }, "muted high, open high, low" },
        { "Timbales", 4, { 65, 66 }, "high, low" }, { "Cabasa", 7, { 69 }, "shaken" }, { "Maracas", 7, { 70 }, "shaken" },
        { "Samba Whistles", 12, { 71, 72 }, "short, long" }, { "Guiro", 7, { 73, 74 }, "short, long" },
        { "Claves", 8, { 75 }, "struck" }, { "Wood Blocks", 8, { 76, 77 }, "high, low" },
        { "Cuica", 11, { 78, 79 }, "muted, open" }, { "Triangles", 9, { 80, 81 }, "muted, open" },
        { "Tambourine", 7, { 54 }, "struck" }, { "Vibraslap", 7, { 58 }, "struck" }, { "Shaker", 7, { 82 }, "shaken" },
        { "Jingle Bells", 7, { 83 }, "shaken" }, { "Bell Tree", 9, { 84 }, "swept" }, { "Castanet Pair", 8, { 85 }, "clicked" },
        { "Surdo", 11, { 86, 87 }, "muted, open" },
    };
    for (const auto& w : world)
        p.keys (w.name, w.family, fluidGm, 0, w.keys, w.articulation);

    // The orchestra kit.
    p.keys ("Orchestral Bass Drum", 14, fluidGm, 48, { 35, 36 }, "soft, hard");
    p.keys ("Concert Snare", 1, fluidGm, 48, { 38, 40 }, "closed, open");
    // The labels are the pitches of the keys themselves, 41, 43 and 45 being F2, G2 and A2, so
    // they must change together with the keys.
    p.keys ("Orchestral Timpani Low", 4, fluidGm, 48, { 41, 43, 45 }, "F2, G2, A2");
    p.keys ("Orchestral Timpani High", 4, fluidGm, 48, { 48, 50, 53 }, "C3, D3, F3");
    p.keys ("Orchestral Timpani Middle", 4, fluidGm, 48, { 46, 47 }, "A#2, B2");
    p.keys ("Concert Cymbals", 5, fluidGm, 48, { 49, 57 }, "clashed");
    p.keys ("Suspended Cymbal", 5, fluidGm, 48, { 59 }, "struck");
    p.keys ("Orchestral Hand Clap", 6, fluidGm, 48, { 39 }, "clapped");

    // Rolls: evenly spaced strokes, alternating hands.
    struct Roll { const char* name; int family, kit; std::initializer_list<int> keys; double spacing; bool drums; int program; };
    // `kit` counts only when `drums` is true and `program` only when it is false; each row leaves
    // the unused one at 0.
    const Roll rolls[] = {
        { "Timpani Roll", 4, 48, { 41, 48 }, 0.06, true, 0 }, { "Concert Snare Roll", 1, 48, { 38 }, 0.045, true, 0 },
        { "Suspended Cymbal Roll", 5, 48, { 59 }, 0.05, true, 0 }, { "Orchestral Bass Drum Roll", 14, 48, { 36 }, 0.07, true, 0 },
        { "Tambourine Roll", 7, 0, { 54 }, 0.05, true, 0 }, { "Shaker Roll", 7, 0, { 82 }, 0.08, true, 0 },
        { "Bongo Roll", 11, 0, { 60, 61 }, 0.06, true, 0 }, { "Conga Roll", 11, 0, { 63, 64 }, 0.07, true, 0 },
        { "Triangle Roll", 9, 0, { 81 }, 0.05, true, 0 }, { "Wood Block Roll", 8, 0, { 76, 77 }, 0.06, true, 0 },
        { "Marimba Roll", 10, 0, { 60, 67 }, 0.06, false, 12 }, { "Xylophone Roll", 10, 0, { 72, 79 }, 0.05, false, 13 },
        { "Vibraphone Roll", 10, 0, { 60, 67 }, 0.07, false, 11 }, { "Glockenspiel Roll", 10, 0, { 84, 91 }, 0.06, false, 9 },
        { "Timbale Roll", 4, 0, { 65, 66 }, 0.05, true, 0 }, { "Cabasa Roll", 7, 0, { 69 }, 0.07, true, 0 },
        { "Surdo Roll", 11, 0, { 86, 87 }, 0.08, true, 0 }, { "Jingle Bell Roll", 7, 0, { 83 }, 0.06, true, 0 },
    };
    for (const auto& r : rolls)
    {
        auto& plan = p.plan (Catalogue::acoustic, r.name, {}, r.family, mit);
        juce::StringArray names;
        for (auto k : r.keys)
        {
            auto t = Planner::note (fluidGm, r.drums, r.drums ? 128 : 0, r.drums ? r.kit : r.program, k, 96, 1.4);
            // As many strokes as fit in about a second: a spacing of 0.06 gives 16, the last
            // starting at 0.9 s. The note is held for 1.4 s, so the last stroke can still ring.
            t.strokes = int (1.0 / r.spacing);
            t.strokeSeconds = r.spacing;
            plan.takes.push_back (t);
            names.add (r.drums ? juce::String (keyInfo (k).name).toLowerCase() : noteName (k));
        }
        // At least 2 s, so that a family with a short cap does not cut the roll.
        plan.entry.lengthCapSeconds = std::max (plan.entry.lengthCapSeconds, 2.0);
        plan.entry.articulation = "roll: " + names.joinIntoString (", ");
    }

    // Played softly: the same strokes at a low velocity, which the soundfont also darkens.
    for (const auto& w : world)
    {
        auto& plan = p.keys (juce::String (w.name) + " Soft", w.family, fluidGm, 0, w.keys, juce::String (w.articulation) + ", soft");
        // `keys` has set velocity 100. Changing it here still reaches the source text, because
        // `recordingPlans` writes that after the sounds are complete.
        for (auto& t : plan.takes)
            t.velocity = 45;
    }
    for (const auto& t : tuned)
    {
        // One octave above `low`, which gives the notes of the Middle register again.
        const auto base = t.low + 12;
        auto& plan = p.notes (juce::String (t.name) + " Middle Soft", t.family, fluidGm, t.bank, t.program, { base, base + 4, base + 7 });
        plan.entry.articulation << ", soft";
        for (auto& take : plan.takes)
            take.velocity = 45;
    }

    // Tabla strokes (CC0 recordings).
    struct Tabla { const char* name; std::initializer_list<const char*> files; const char* articulation; };
    const Tabla tabla[] = {
        { "Tabla Dha", { "tabla_dhec" }, "open bass and treble" },
        { "Tabla Ghe Low", { "tabla_ghe1", "tabla_ghe2", "tabla_ghe3", "tabla_ghe4" }, "bass stroke" },
        { "Tabla Ghe High", { "tabla_ghe5", "tabla_ghe6", "tabla_ghe7", "tabla_ghe8" }, "bass stroke, bent" },
        { "Tabla Ke", { "tabla_ke1", "tabla_ke2", "tabla_ke3" }, "closed bass" },
        { "Tabla Na", { "tabla_na", "tabla_na_o", "tabla_na_s" }, "rim, open, muted" },
        { "Tabla Re", { "tabla_re" }, "flat hand" },
        { "Tabla Tas", { "tabla_tas1", "tabla_tas2", "tabla_tas3" }, "slap" },
        { "Tabla Te", { "tabla_te1", "tabla_te2", "tabla_te_m", "tabla_te_ne" }, "closed treble" },
        { "Tabla Tun", { "tabla_tun1", "tabla_tun2", "tabla_tun3" }, "ringing treble" },
    };
    for (const auto& t : tabla)
    {
        juce::Array<juce::File> files;
        for (auto* f : t.files)
            files.add (sonicPi.getChildFile (juce::String (f) + ".flac"));
        // The licence of the first file is used for the whole row, so a row must not mix licences.
        p.sampleSound (Catalogue::acoustic, t.name, {}, 11, sonicPiLicence (files[0].getFileName()), files, t.articulation);
    }
}

// Adds a sound for each instrument that still has an unused file. `word` starts the names, such as
// "Live Kick 01", and the numbers start again with each kit, so two kits must not share a word.
void addHydrogenKit (Planner& p, const juce::String& folder, const juce::String& word, const juce::String& collection,
                     const juce::String& licence, bool numberAll)
{
    const auto dir = hydrogen.getChildFile (folder);
    // A kit that is absent or does not parse adds no sounds and raises no error.
    auto xml = juce::parseXML (dir.getChildFile ("drumkit.xml"));
    if (xml == nullptr)
        return;
    // Instruments can share a file. The first one to use it keeps it, and an instrument left
    // without files adds no sound.
    juce::StringArray seen;
    int counters[15] {};
    const auto visit = [&] (const juce::XmlElement& instrument) {
        const auto name = instrument.getChildElementAllSubText ("name", {}).trim();
        juce::Array<juce::File> files;
        // Layers by velocity range; the kit plays each at the velocity that picks it, so a layer is
        // scaled by the middle of its range relative to the top layer's.
        struct Layer { double min, max; juce::String file; };
        std::vector<Layer> layers;
        for (auto* layer : instrument.getChildWithTagNameIterator ("layer"))
            layers.push_back ({ layer->getChildElementAllSubText ("min", "0").getDoubleValue(),
                                layer->getChildElementAllSubText ("max", "1").getDoubleValue(),
                                layer->getChildElementAllSubText ("filename", {}) });
        // An instrument without layer elements names its file directly and is treated as one layer
        // over the full range.
        if (layers.empty())
            layers.push_back ({ 0.0, 1.0, instrument.getChildElementAllSubText ("filename", {}) });
        // Softest first, so that `gains.back()` belongs to the loudest layer when the gains are
        // scaled below.
        std::sort (layers.begin(), layers.end(), [] (const Layer& a, const Layer& b) { return a.min < b.min; });
        std::vector<double> gains;
        for (const auto& layer : layers)
        {
            const auto f = dir.getChildFile (layer.file);
            // Files and gains are added together and so share an index. Empty names, absent or
            // very small files and files already used are passed over.
            if (layer.file.isNotEmpty() && f.existsAsFile() && f.getSize() > 64 && ! seen.contains (layer.file))
            {
                files.add (f);
                // Layers covering 0 to 0.5 and 0.5 to 1 get 0.25 and 0.75, which the later
                // division by the last gain turns into 1/3 and 1. The floor of 0.05 keeps that
                // division away from zero.
                gains.push_back (std::max (0.05, 0.5 * (layer.min + layer.max)));
                seen.add (layer.file);
            }
        }
        if (files.isEmpty())
            return;
        // The instrument's name and its first file name are searched together; without a known
        // word the sound becomes an effect.
        const auto family = familyFromWords (name + " " + files[0].getFileName(), 12);
        const auto soundName = word + " " + familyNoun (family) + " "
                             + juce::String (++counters[family]).paddedLeft ('0', 2);
        auto& plan = p.plan (Catalogue::expansion, soundName, collection, family, licence);
        plan.entry.layers = files.size() > 1;
        for (int i = 0; i < files.size(); ++i)
        {
            auto take = Planner::sample (files[i]);
            take.gain = gains[size_t (i)] / gains.back();
            plan.takes.push_back (take);
        }
        // Setting the source here keeps `recordingPlans` from writing one line per take. With
        // `numberAll` the text names the file instead of the instrument.
        plan.entry.sources.add ("hydrogen-drumkits: " + folder + " / " + (name.isNotEmpty() && ! numberAll ? name : files[0].getFileName()));
    };
    for (auto* list : xml->getChildWithTagNameIterator ("instrumentList"))
        for (auto* instrument : list->getChildWithTagNameIterator ("instrument"))
            visit (*instrument);
}

/** Sonic Pi one-shots, numbered within their family: the drum groups, or all the others. */
void addSonicPi (Planner& p, bool drums)
{
    struct Group { const char* prefix; const char* word; const char* collection; int family; };
    // Family -1 means that the file name decides. Files that match none of the prefixes are not
    // used. Rows that share a word need different families, since the numbers start again with
    // each row.
    const Group groups[] = {
        { "bd_", "One-Shot", "Hardware / One-shots", 0 }, { "sn_", "One-Shot", "Hardware / One-shots", 1 },
        { "drum_", "Kit", "Studio / Kit one-shots", -1 }, { "elec_", "Electronic", "Hardware / Electronic one-shots", -1 },
        { "perc_", "Found", "Foley / Percussion", -1 }, { "glitch_perc", "Glitch", "Hardware / Glitch", 12 },
        { "bass_", "Bass", "Hardware / Bass hits", 13 }, { "misc_", "Odd", "Foley / Odd sounds", 12 },
        { "vinyl_", "Vinyl", "Foley / Vinyl", 12 }, { "ambi_", "Ambience", "Field / Ambience", 12 },
        { "mehackit_", "Gadget", "Foley / Gadgets", 12 }, { "glitch_robot", "Robot", "Hardware / Glitch", 12 },
    };
    auto files = sonicPi.findChildFiles (juce::File::findFiles, false, "*.flac");
    // The directory listing has no guaranteed order, and the numbers in the names follow this one.
    files.sort();
    for (const auto& g : groups)
    {
        // `addExpansion` calls this function twice, once for these four drum prefixes and once for
        // the others. A new drum group must be added to this test too, or it would come with the
        // second call.
        if (juce::String (g.prefix).startsWith ("bd_") || juce::String (g.prefix).startsWith ("sn_")
            || juce::String (g.prefix).startsWith ("drum_") || juce::String (g.prefix).startsWith ("elec_"))
        {
            if (! drums)
                continue;
        }
        else if (drums)
            continue;
        int counters[15] {};
        for (const auto& f : files)
        {
            const auto stem = f.getFileNameWithoutExtension();
            if (! stem.startsWith (g.prefix))
                continue;
            const auto family = g.family >= 0 ? g.family : familyFromWords (stem, 12);
            const auto name = juce::String (g.word) + " " + familyNoun (family) + " " + juce::String (++counters[family]).paddedLeft ('0', 2);
            auto& plan = p.plan (Catalogue::expansion, name, g.collection, family, sonicPiLicence (f.getFileName()));
            // A sample file has no hold time, so raising the cap after the plan is made is enough
            // here.
            if (family == 12)
                plan.entry.lengthCapSeconds = 3.0;
            plan.takes.push_back (Planner::sample (f));
        }
    }

}

void addExpansion (Planner& p)
{
    // Named by the factory programs.
    const juce::String session = "Studio / Session percussion";
    p.layeredKey (Catalogue::expansion, "Studio 13in Snare Side Stick", "Studio / Session kit", 3, fluidGm, 0, 37);
    p.layeredKey (Catalogue::expansion, "Bass Drum 1", "Studio / Session kit", 0, fluidGm, 0, 36);
    p.layeredKey (Catalogue::expansion, "Snare Drum Modern 1", "Studio / Session kit", 1, fluidGm, 0, 40);
    p.layeredKey (Catalogue::expansion, "Session Hand Clap", session, 6, fluidGm, 0, 39);
    p.layeredKey (Catalogue::expansion, "Session Maracas Fw", session, 7, fluidGm, 0, 70, { 50, 90, 127 });
    p.layeredKey (Catalogue::expansion, "Session Claves", session, 8, fluidGm, 0, 75, { 50, 90, 127 });
    p.layeredKey (Catalogue::expansion, "Session Bongo Low Accent", session, 11, fluidGm, 0, 61, { 90, 110, 127 });
    p.layeredKey (Catalogue::expansion, "Session Low Conga", session, 11, fluidGm, 0, 64, { 50, 90, 127 });
    p.layeredKey (Catalogue::expansion, "Session Muted Conga", session, 11, fluidGm, 0, 62, { 50, 90, 127 });
    p.layeredKey (Catalogue::expansion, "Session Egg Shaker Soft", session, 7, fluidGm, 0, 82, { 25, 40, 60 });
    // The cabasa key raised by 3 semitones serves as a shaker, as the high bongo key raised by 2
    // serves as a darbuka in the next line.
    p.layeredKey (Catalogue::expansion, "Session Egg Shaker Fast", session, 7, fluidGm, 0, 69, { 60, 95, 127 }, 3);
    p.layeredKey (Catalogue::expansion, "Session Darbuka Tak", session, 11, fluidGm, 0, 60, { 60, 95, 127 }, 2);
    // The name goes through `CharPointer_UTF8` because juce::String expects a plain char literal
    // to be ASCII. The last escape ends at the "n", which is not a hexadecimal digit.
    p.layeredKey (Catalogue::expansion, juce::String (juce::CharPointer_UTF8 ("Session Caj\xc3\xb3n Flamenco 1")), session, 11, fluidGm, 32, 35, { 60, 95, 127 }, 4);
    // Every expansion sound added so far becomes required, so optional sounds must be added after
    // this loop.
    for (auto& plan : p.plans)
        if (plan.entry.catalogue == Catalogue::expansion)
            plan.required = true;

    // The drum kits of the General MIDI soundfont, three velocity layers per key. Their world
    // percussion keys belong to the acoustic catalogue.
    struct Kit { int program; const char* word; const char* collection; };
    const Kit kits[] = { { 0, "Standard", "Studio / Standard kit" }, { 8, "Room", "Studio / Room kit" },
                         { 16, "Power", "Studio / Power kit" }, { 32, "Jazz", "Studio / Jazz kit" },
                         { 40, "Brush", "Studio / Brush kit" }, { 24, "Electronic", "Hardware / Electronic kit" },
                         { 25, "Machine", "Hardware / Analogue machine kit" } };
    // Skips the tambourine, cowbell and vibraslap keys, which leaves 30 of the 33 keys and makes
    // 210 sounds in the seven kits.
    for (const auto& kit : kits)
        for (int key = 27; key <= 59; ++key)
            if (key != 54 && key != 56 && key != 58)
                p.layeredKey (Catalogue::expansion, juce::String (kit.word) + " " + keyInfo (key).name, kit.collection,
                              keyInfo (key).family, fluidGm, kit.program, key);

    // A multi-layered acoustic kit.
    addHydrogenKit (p, "ColomboAcousticDrumkit", "Live", "Studio / Live kit", gpl2plus, false);

    // Marching percussion.
    struct March { int program; const char* name; int family; };
    const March marching[] = { { 56, "Marching Snare", 1 }, { 96, "Marching Tenor", 4 }, { 59, "Marching Bass Drum", 14 },
                               { 58, "Marching Cymbals", 5 }, { 95, "Marching Tenor Alt", 4 }, { 57, "Marching Bass Drum Alt", 14 } };
    // Every second key from 36 to 84 gives 25 pitches for each of the six instruments, 150 sounds
    // in all.
    for (const auto& m : marching)
        for (int key = 36; key <= 84; key += 2)
        {
            // The key serves as a pitch here and not as an entry of `gmKeys`, so the note name
            // tells the sounds of one instrument apart.
            auto& plan = p.layeredKey (Catalogue::expansion, juce::String (m.name) + " " + noteName (key),
                                       "Concert / Marching percussion", m.family, fluidMono, m.program, key, { 60, 100, 127 });
            plan.entry.articulation = noteName (key);
        }

    // Effects of the GS soundfont's effects kit and the General MIDI effect programs.
    struct Sfx { int key; const char* name; const char* collection; };
    // These keys do not follow `gmKeys`, so the names must come from this table: 39 is a blip here
    // and a hand clap there.
    const Sfx sfx[] = {
        { 39, "High Q Blip", "Foley / Studio effects" }, { 40, "Hand Slap", "Foley / Studio effects" },
        { 41, "Record Scratch Push", "Foley / Studio effects" }, { 42, "Record Scratch Pull", "Foley / Studio effects" },
        { 43, "Stick Tap", "Foley / Studio effects" }, { 44, "Square Tick", "Foley / Studio effects" },
        { 47, "Guitar Slide Noise", "Foley / Studio effects" }, { 48, "Guitar Scrape Down", "Foley / Studio effects" },
        { 49, "Guitar Scrape Up", "Foley / Studio effects" }, { 50, "Upright Bass Slap", "Foley / Studio effects" },
        { 51, "Flute Key Click", "Foley / Studio effects" }, { 54, "Punch", "Foley / Body" },
        { 55, "Heartbeat", "Foley / Body" }, { 56, "Footstep", "Foley / Body" }, { 57, "Footstep Alt", "Foley / Body" },
        { 58, "Applause Burst", "Foley / Body" }, { 59, "Door Creak", "Foley / House" }, { 60, "Door Slam", "Foley / House" },
        { 61, "Scratch Noise", "Foley / House" }, { 62, "Wind Chimes", "Field / Outdoors" }, { 63, "Engine Start", "Foley / Machines" },
        { 64, "Car Brake", "Foley / Machines" }, { 65, "Car Pass", "Foley / Machines" }, { 66, "Crash Impact", "Foley / Machines" },
        { 67, "Siren Wail", "Foley / Machines" }, { 68, "Train", "Foley / Machines" }, { 69, "Jet Flyby", "Foley / Machines" },
        { 70, "Rotor", "Foley / Machines" }, { 71, "Starship Hum", "Foley / Machines" }, { 72, "Gunshot", "Foley / Machines" },
        { 73, "Machine Gun Burst", "Foley / Machines" }, { 74, "Laser", "Foley / Machines" }, { 75, "Explosion", "Foley / Machines" },
        { 76, "Dog Bark", "Field / Animals" }, { 77, "Horse Gallop", "Field / Animals" }, { 78, "Bird Song", "Field / Animals" },
        { 79, "Rain", "Field / Weather" }, { 80, "Thunder", "Field / Weather" }, { 81, "Wind Gust", "Field / Weather" },
        { 82, "Seashore Wave", "Field / Weather" }, { 83, "Stream", "Field / Weather" }, { 84, "Bubbles", "Field / Weather" },
    };
    for (const auto& s : sfx)
    {
        auto& plan = p.plan (Catalogue::expansion, s.name, s.collection, 12, mit);
        plan.entry.lengthCapSeconds = 3.0;
        // The hold is written out as 3.3 s, the raised cap plus the usual 0.3 s, because the cap
        // was changed by hand just above.
        plan.takes.push_back (Planner::note (fluidGs, true, 128, 56, s.key, 110, 3.3));
    }
    struct Program { int program; const char* name; int family; const char* collection; };
    // Melodic programs in bank 0, each played once at key 60, middle C.
    const Program programs[] = { { 119, "Reverse Cymbal", 5, "Foley / Studio effects" }, { 118, "Synth Drum Hit", 4, "Hardware / Electronic kit" },
                                 { 120, "Fret Squeak", 12, "Foley / Studio effects" }, { 121, "Breath", 12, "Foley / Body" },
                                 { 122, "Surf", 12, "Field / Weather" }, { 123, "Bird Tweet", 12, "Field / Animals" },
                                 { 124, "Telephone Ring", 12, "Foley / House" }, { 125, "Helicopter", 12, "Foley / Machines" },
                                 { 126, "Applause", 12, "Field / Crowds" }, { 127, "Gun Shot", 12, "Foley / Machines" } };
    for (const auto& g : programs)
    {
        auto& plan = p.plan (Catalogue::expansion, g.name, g.collection, g.family, mit);
        plan.entry.lengthCapSeconds = 3.0;
        plan.takes.push_back (Planner::note (fluidGm, false, 0, g.program, 60, 110, 3.3));
    }

    // The Synthesis ToolKit's drum samples.
    struct Raw { const char* file; const char* name; int family; };
    const Raw raws[] = { { "bassdrum", "Vintage Kick", 0 }, { "snardrum", "Vintage Snare", 1 }, { "hihatcym", "Vintage Hat", 2 },
                         { "crashcym", "Vintage Crash", 5 }, { "ridecymb", "Vintage Ride", 5 }, { "tomlowdr", "Vintage Low Tom", 4 },
                         { "tommiddr", "Vintage Mid Tom", 4 }, { "tomhidrm", "Vintage High Tom", 4 }, { "cowbell1", "Vintage Cowbell", 9 },
                         { "tambourn", "Vintage Tambourine", 7 } };
    // The extension matters: `readSample` treats ".raw" as data without a header and leaves other
    // files to JUCE's format readers.
    for (const auto& r : raws)
        p.sampleSound (Catalogue::expansion, r.name, "Studio / Vintage kit", r.family, stkLicence,
                       { stkWaves.getChildFile (juce::String (r.file) + ".raw") });

    // The electronic drum module's kit.
    struct Pad { const char* file; const char* name; int family; };
    const Pad pads[] = { { "BD_Acou_01", "Pad Kit Kick", 0 }, { "Snr_Acou_01", "Pad Kit Snare", 1 }, { "HiHat", "Pad Kit Hat", 2 },
                         { "Tom01", "Pad Kit High Tom", 4 }, { "Tom03", "Pad Kit Low Tom", 4 }, { "Crash_High", "Pad Kit Crash", 5 },
                         { "RideEdge", "Pad Kit Ride", 5 }, { "RideBell", "Pad Kit Ride Bell", 5 } };
    for (const auto& d : pads)
        p.sampleSound (Catalogue::expansion, d.name, "Studio / Pad kit", d.family, bsd3,
                       { exadrums.getChildFile (juce::String (d.file) + ".wav") });

    // Hydrogen kits whose licences allow use in this GPL-3.0-or-later program (GPL-2.0-only and
    // CC-BY-SA-3.0 kits are left out), with the Sonic Pi one-shots between them.
    addSonicPi (p, true);
    addHydrogenKit (p, "ElectricEmpireKit", "Electric", "Hardware / Electric kit", gpl2plus, false);
    addHydrogenKit (p, "HardElectro1", "Hard Electro", "Hardware / Hard electro kit", gpl2plus, false);
    addHydrogenKit (p, "VariBreaks", "Breaks", "Studio / Breaks kit", gpl2plus, false);
    addSonicPi (p, false);
    // The last argument is true for these two kits, so their source lines name the files rather
    // than the instruments.
    addHydrogenKit (p, "Audiophob", "Bass Music", "Hardware / Bass music kit", cc0, true);
    addHydrogenKit (p, "rumpf_kit_z01_h2", "Found Beat", "Studio / Found beats", ccBy3, true);
}

/** Reads a sample file as mono float at its own rate. */
bool readSample (const juce::File& file, std::vector<float>& out, double& rate)
{
    if (file.hasFileExtension ("raw"))
    {
        // The Synthesis ToolKit's raw waves: 16-bit big-endian mono at 22,050 Hz.
        juce::MemoryBlock data;
        if (! file.loadFileAsData (data))
            return false;
        const auto* bytes = static_cast<const unsigned char*> (data.getData());
        // Two bytes make one sample; an odd byte at the end is ignored.
        out.resize (data.getSize() / 2);
        // The cast to 16 bits restores the sign: the bytes 0x80 0x00 make 32768, which becomes
        // -32768 and then -1.0.
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = float (std::int16_t ((bytes[2 * i] << 8) | bytes[2 * i + 1])) / 32768.0f;
        rate = 22050.0;
        return true;
    }
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // By content, not by extension: some kits store AIFF data in files named .wav.
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file.createInputStream()));
    // An unknown format or an empty file counts as a failure, which `renderRecordings` reports
    // with the file's path.
    if (reader == nullptr || reader->lengthInSamples <= 0)
        return false;
    // At most 12 s are read, 529200 frames at 44100 Hz, which bounds the memory and keeps the
    // length within an int.
    const auto length = int (std::min<juce::int64> (reader->lengthInSamples, juce::int64 (reader->sampleRate * 12)));
    juce::AudioBuffer<float> buffer (int (reader->numChannels), length);
    reader->read (&buffer, 0, length, 0, true, true);
    // The channels are averaged, so a stereo file with the same signal on both sides keeps its
    // level.
    out.assign (size_t (length), 0.0f);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < length; ++i)
            out[size_t (i)] += buffer.getSample (c, i) / float (buffer.getNumChannels());
    rate = reader->sampleRate;
    return true;
}

/** One fluidsynth run: the takes it renders, each in its own slot. */
struct Batch
{
    juce::File soundfont;
    // Points into the caller's plans and owns nothing. `writeMidi` adds one entry to `slotStarts`
    // for each take, in the same order and in seconds.
    std::vector<Take*> takes;
    std::vector<double> slotStarts;
    juce::File midi, raw;
};

// Used both by `writeMidi` to space the slots and by `renderRecordings` to cut them out again, so
// the two agree.
constexpr double releaseGap = 0.6; // seconds of silence after each note's release

// Lays the takes out one after another in a single MIDI file and records where each slot begins.
// It must run once per batch, since the slot starts are appended.
void writeMidi (Batch& b)
{
    juce::MidiMessageSequence track;
    // Together with the 1000 ticks per beat set at the end, this makes one tick a millisecond,
    // which `ticks` relies on.
    track.addEvent (juce::MidiMessage::tempoMetaEvent (1000000), 0); // one beat per second
    double t = 0.1;
    for (auto* take : b.takes)
    {
        // Channel 10 is the percussion channel of General MIDI, where the program change picks the
        // kit.
        const auto channel = take->drums ? 10 : 1;
        const auto ticks = [] (double seconds) { return seconds * 1000.0; };
        b.slotStarts.push_back (t);
        if (! take->drums)
        {
            // A bank select takes effect with the program change that follows, so it must come
            // first. Events with equal times keep the order in which they are added.
            track.addEvent (juce::MidiMessage::controllerEvent (channel, 0, take->bank), ticks (t));
        }
        track.addEvent (juce::MidiMessage::programChange (channel, take->program), ticks (t));
        for (int s = 0; s < take->strokes; ++s)
        {
            // A roll alternates two hands: every other stroke is a little softer.
            const auto at = t + 0.01 + s * take->strokeSeconds;
            // The lower limit is 1 because a note-on with velocity 0 means note-off. A roll at 96
            // alternates between 96 and 84.
            const auto velocity = juce::jlimit (1, 127, take->velocity - (s % 2) * 12);
            // Ends the previous stroke on the same key 1 ms before the next, so that each note-on
            // has its own note-off.
            if (s > 0)
                track.addEvent (juce::MidiMessage::noteOff (channel, take->key), ticks (at) - 1);
            track.addEvent (juce::MidiMessage::noteOn (channel, take->key, juce::uint8 (velocity)), ticks (at));
        }
        // The hold counts from the first stroke, so it must outlast the start of the last one: the
        // rolls above hold for 1.4 s and begin their last stroke by 0.95 s.
        track.addEvent (juce::MidiMessage::noteOff (channel, take->key), ticks (t + 0.01 + take->holdSeconds));
        t += 0.01 + take->holdSeconds + releaseGap;
        // Cuts long releases 20 ms before the next slot, so that one take does not ring into the
        // next. `renderRecordings` stops reading 10 ms before this point.
        track.addEvent (juce::MidiMessage::allSoundOff (channel), ticks (t - 0.02));
    }
    track.addEvent (juce::MidiMessage::endOfTrack(), t * 1000.0 + 100);
    track.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote (1000);
    file.addTrack (track);
    // A FileOutputStream appends to an existing file, so one left from an earlier run has to go
    // first.
    b.midi.deleteFile();
    juce::FileOutputStream out (b.midi);
    file.writeTo (out);
}
} // namespace

namespace
{
/** The Debian package that installs a source file. */
juce::String packageOf (const juce::File& f)
{
    if (f == fluidGm) return "fluid-soundfont-gm";
    if (f == fluidGs) return "fluid-soundfont-gs";
    if (f == fluidMono) return "fluidr3mono-gm-soundfont";
    if (f.isAChildOf (sonicPi)) return "sonic-pi-samples";
    if (f.isAChildOf (hydrogen)) return "hydrogen-drumkits";
    if (f.isAChildOf (stkWaves)) return "stk";
    if (f.isAChildOf (exadrums)) return "exadrums";
    return "unknown";
}
} // namespace

std::vector<RecordingPlan> recordingPlans()
{
    Planner p;
    addAcoustic (p);
    // Only acoustic sounds are in the list at this point; `addExpansion` marks its own required
    // sounds.
    for (auto& plan : p.plans)
        if (plan.entry.name == "Agogo Bells" || plan.entry.name == "Agogo Bells Alt" || plan.entry.name == "Cowbells"
            || plan.entry.name == "Frame Drum" || plan.entry.name == "Slit Drum" || plan.entry.name == "Brake Drum")
            plan.required = true;
    addExpansion (p);
    // Written last, so that the text holds the final velocity and pitch. A Hydrogen sound has its
    // source already and is left alone. The first take of "Agogo Bells" gives "fluid-soundfont-gm:
    // FluidR3_GM.sf2 bank 128 program 0 key 67 velocity 100".
    for (auto& plan : p.plans)
        if (plan.entry.sources.isEmpty())
            for (const auto& t : plan.takes)
                plan.entry.sources.add (packageOf (t.file) + ": "
                                        + (t.soundfont ? t.file.getFileName() + " bank " + juce::String (t.bank) + " program "
                                                          + juce::String (t.program) + " key " + juce::String (t.key)
                                                          + " velocity " + juce::String (t.velocity)
                                                    : t.file.getFullPathName())
                                        + (t.strokes > 1 ? " (roll)" : "")
                                        + (t.pitchSemitones != 0 ? " retuned " + juce::String (t.pitchSemitones) + " semitones" : ""));
    // `plans` is a member of a local object, so without the move it would be copied.
    return std::move (p.plans);
}

// Many takes share a soundfont, so each file is listed once. Sorting makes the list independent of
// the order of the plans.
juce::Array<juce::File> recordingInputs (const std::vector<RecordingPlan>& plans)
{
    juce::Array<juce::File> files;
    for (const auto& plan : plans)
        for (const auto& t : plan.takes)
            files.addIfNotAlreadyThere (t.file);
    files.sort();
    return files;
}

bool renderRecordings (std::vector<RecordingPlan>& plans, const SourcePaths& paths, juce::String& error)
{
    // Soundfont takes are rendered in batches, one fluidsynth run each, at most ~200 takes a run.
    std::vector<Batch> batches;
    // Holds pointers to the takes themselves, so nothing may be added to or removed from `plans`
    // until the function returns.
    std::map<juce::String, std::vector<Take*>> bySoundfont;
    for (auto& plan : plans)
        for (auto& t : plan.takes)
            if (t.soundfont)
                bySoundfont[t.file.getFullPathName()].push_back (&t);
    // The map is sorted by path and the takes stay in plan order, so the same plans give the same
    // batches. 450 takes of one soundfont make runs of 200, 200 and 50.
    for (auto& [path, takes] : bySoundfont)
        for (size_t first = 0; first < takes.size(); first += 200)
        {
            Batch b;
            b.soundfont = juce::File (path);
            b.takes.assign (takes.begin() + std::ptrdiff_t (first), takes.begin() + std::ptrdiff_t (std::min (takes.size(), first + 200)));
            // The number of batches so far makes the file names unique, since runs in parallel
            // must not share files.
            const auto stem = "render" + juce::String (batches.size());
            b.midi = paths.workDirectory.getChildFile (stem + ".mid");
            b.raw = paths.workDirectory.getChildFile (stem + ".raw");
            batches.push_back (std::move (b));
        }

    // Filled by the worker threads under `lock`, with one entry per take, and read only after they
    // have joined.
    std::map<const Take*, std::vector<float>> rendered;
    juce::CriticalSection lock;
    // A job cannot return an error, so it sets this flag. The other batches still run, and the
    // flag is checked once they have ended.
    std::atomic<bool> failed { false };
    parallelFor (batches.size(), paths.threads, [&] (size_t index) {
                auto& b = batches[index];
                writeMidi (b);
                juce::ChildProcess fluid;
                // Runs without MIDI input, shell or messages, and with reverb and chorus off so
                // that the takes stay dry. The output is raw stereo float at 32000 Hz, which must
                // equal `sampleRate`, because slot times are turned into frames with it. One core
                // per run is enough, as the batches themselves run in parallel.
                juce::StringArray args { paths.fluidsynth.getFullPathName(), "-n", "-i", "-q", "-R", "0", "-C", "0",
                                         "-g", "0.5", "-r", "32000", "-O", "float", "-T", "raw", "-F", b.raw.getFullPathName(),
                                         "-o", "synth.polyphony=64", "-o", "synth.cpu-cores=1",
                                         b.soundfont.getFullPathName(), b.midi.getFullPathName() };
                // No output stream is captured, so the process cannot block on a full pipe. A run
                // may take up to 600000 ms, which is ten minutes.
                if (! fluid.start (args, 0) || ! fluid.waitForProcessToFinish (600000) || fluid.getExitCode() != 0)
                {
                    failed = true;
                    return;
                }
                juce::MemoryBlock raw;
                b.raw.loadFileAsData (raw);
                const auto* frames = static_cast<const float*> (raw.getData());
                // A frame is one left and one right float, 8 bytes together.
                const auto frameCount = raw.getSize() / (2 * sizeof (float));
                // A short file (a full disk, say) would silently drop the last takes.
                if (frameCount < size_t (std::llround (b.slotStarts.back() * sampleRate)))
                {
                    failed = true;
                    return;
                }
                if (paths.verbose)
                    std::printf ("%s: %d takes, %.1f s rendered, last slot at %.1f s\n", b.midi.getFileName().toRawUTF8(),
                                 int (b.takes.size()), double (frameCount) / sampleRate, b.slotStarts.back());
                for (size_t k = 0; k < b.takes.size(); ++k)
                {
                    const auto start = size_t (std::llround (b.slotStarts[k] * sampleRate));
                    // Ends 30 ms before the next slot, ahead of the all-sound-off. A hold of 1.4 s
                    // gives 0.01 + 1.4 + 0.6 - 0.03 = 1.98 s, or about 63360 frames.
                    const auto length = size_t ((0.01 + b.takes[k]->holdSeconds + releaseGap - 0.03) * sampleRate);
                    std::vector<float> mono;
                    for (size_t i = start; i < std::min (frameCount, start + length); ++i)
                        mono.push_back (0.5f * (frames[2 * i] + frames[2 * i + 1]));
                    // Only the map needs the lock; the mono buffer belongs to this job and is
                    // moved in.
                    const juce::ScopedLock sl (lock);
                    rendered[b.takes[k]] = std::move (mono);
                }
                b.raw.deleteFile();
            });
    // Checked before the plans are changed, so a failed render leaves their variants as they were.
    if (failed)
    {
        error = "fluidsynth could not render the soundfont notes; check that the fluidsynth package is installed and the disk has room.";
        return false;
    }

    // Runs on one thread in plan and take order, so the variants of a plan line up with its takes.
    // An unreadable file ends the loop, with the earlier plans already filled.
    for (auto& plan : plans)
    {
        // Emptied so that rendering the same plans again does not add to the old variants.
        plan.entry.variants.clear();
        for (const auto& t : plan.takes)
        {
            std::vector<float> audio;
            // Soundfont audio already has the common rate; for a file, `readSample` replaces this
            // value.
            double rate = sampleRate;
            if (t.soundfont)
                audio = rendered[&t];
            else if (! readSample (t.file, audio, rate))
            {
                error = "Could not read the sample file " + t.file.getFullPathName() + ".";
                return false;
            }
            // Rate change and retuning happen in one step, with the ratio as output samples per
            // input sample. A 44100 Hz file has 32000 / 44100, about 0.73; lowering it by 3
            // semitones multiplies that by 2^(3/12) to about 0.86, so it comes out longer and
            // lower.
            const auto ratio = sampleRate / rate * std::pow (2.0, -t.pitchSemitones / 12.0);
            auto variant = resample (audio, ratio);
            // This gain carries the balance between the layers of a Hydrogen instrument, worked
            // out in `addHydrogenKit`.
            for (auto& x : variant)
                x *= float (t.gain);
            plan.entry.variants.push_back (std::move (variant));
        }
    }
    return true;
}

} // namespace kelvo::content
