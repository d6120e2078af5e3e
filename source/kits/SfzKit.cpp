/*
 * Reads an SFZ text into regions and makes an instrument for each key they cover that has a
 * readable sample. parse strips comments, walks headers and opcodes while tracking the current
 * level, and gives a region its inherited opcodes when the next header or the end of the text
 * closes it. importSfz then spreads the regions over their keys, arranges the keys to suit
 * Processor::midiKeys, and builds velocity layers for each key. The first layer that can be read
 * sets the rate, name, volume, pan and tune passed to ImportedKit::add.
 */
#include "KitImport.h"

#include "core/Processor.h"

#include <cmath>
#include <map>

namespace kelvo
{
// SFZ, the part drum kits use: <control> default_path, <global>, <master>, <group> and <region>
// opcodes inherited in that order, the sample, its keys and velocities, and volume, pan, tune and
// transpose. Choke groups (group, off_by) play as plain polyphony.
namespace
{
    using Opcodes = std::map<juce::String, juce::String>;

    // Names outside this list are reported in kit.ignored, so an opcode that gains support must be
    // added here too. group and off_by are listed although they cause just a note, which keeps
    // them out of that report.
    const juce::StringArray usedOpcodes { "sample", "default_path", "key", "lokey", "hikey", "pitch_keycenter", "lovel",
                                          "hivel", "volume", "pan", "tune", "transpose", "group", "off_by" };

    /** The text without comments: from // to the end of the line, and block comments anywhere. */
    juce::String withoutComments (const juce::String& text)
    {
        juce::String out;
        out.preallocateBytes (text.getNumBytesAsUTF8());
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            if (*p == '/' && p[1] == '/')
            {
                // The line end stays in the text, because parse needs it to end a value.
                while (! p.isEmpty() && *p != '\n' && *p != '\r')
                    ++p;
            }
            else if (*p == '/' && p[1] == '*')
            {
                p += 2;
                while (! p.isEmpty() && ! (*p == '*' && p[1] == '/'))
                    ++p;
                // A comment that is not closed runs to the end of the text, where two more steps
                // would leave the string.
                if (! p.isEmpty())
                    p += 2;
                // The space keeps the words on both sides of the comment apart.
                out << ' ';
            }
            else
            {
                out << *p;
                ++p;
            }
        }
        return out;
    }

    bool isNameChar (juce::juce_wchar c) { return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_'; }

    /** A note number or name (c4 = 60, c#4, db4; octaves may be negative); -1 when it is neither. */
    int noteOf (const juce::String& text)
    {
        const auto t = text.trim().toLowerCase();
        if (t.isEmpty())
            return -1;
        // Numbers are held to -1..127: 200 becomes 127, and a negative one counts as no note.
        if (t.containsOnly ("-0123456789"))
            return juce::jlimit (-1, 127, t.getIntValue());

        static const int semitones[] { 9, 11, 0, 2, 4, 5, 7 }; // a b c d e f g
        if (t[0] < 'a' || t[0] > 'g')
            return -1;
        auto n = semitones[t[0] - 'a'];
        int at = 1;
        if (t[at] == '#')
        {
            ++n;
            ++at;
        }
        else if (t[at] == 'b' && t.length() > 2)
        {
            // A b after the letter is a flat: bb3 starts at 11, drops to 10 and ends as (3 + 1) *
            // 12 + 10 = 58, while b3 is 59.
            --n;
            ++at;
        }
        const auto octave = t.substring (at);
        if (octave.isEmpty() || ! octave.containsOnly ("-0123456789"))
            return -1;
        const auto note = (octave.getIntValue() + 1) * 12 + n;
        return note >= 0 && note <= 127 ? note : -1;
    }

    // The defaults cover the whole keyboard and velocities 1 to 127, so a region without key or
    // velocity opcodes applies to all of them; the end of parse overwrites what the opcodes set.
    struct Region
    {
        Opcodes opcodes;
        int low = 0, high = 127, centre = 60, lowVel = 1, highVel = 127;
    };

    /** Reads the file's headers and opcodes into regions with everything they inherit. */
    std::vector<Region> parse (const juce::String& source, ImportedKit& kit, juce::String& defaultPath)
    {
        const auto text = withoutComments (source);
        std::vector<Region> regions;
        Opcodes global, master, group, region;
        enum class Level { none, control, global, master, group, region } level = Level::none;

        // Called at each header and at the end of the text, and acts only if a region was open.
        // Narrower levels overwrite wider ones: volume=-3 in the group and volume=0 in the region
        // leave 0.
        const auto finishRegion = [&]
        {
            if (level != Level::region)
                return;
            Region r;
            r.opcodes = global;
            for (const auto* layer : { &master, &group, &region })
                for (const auto& [k, v] : *layer)
                    r.opcodes[k] = v;
            regions.push_back (std::move (r));
            region.clear();
        };

        auto p = text.getCharPointer();
        while (! p.isEmpty())
        {
            if (juce::CharacterFunctions::isWhitespace (*p))
            {
                ++p;
                continue;
            }

            if (*p == '<')
            {
                auto end = p;
                while (! end.isEmpty() && *end != '>')
                    ++end;
                const auto header = juce::String (p + 1, end).trim().toLowerCase();
                p = end.isEmpty() ? end : end + 1;

                // The open region must be closed before the header changes anything, as it still
                // needs the global, master and group opcodes in force so far.
                finishRegion();
                if (header == "control")
                    level = Level::control;
                else if (header == "global")
                {
                    level = Level::global;
                    // A new header also drops what the narrower levels held, so nothing from an
                    // earlier master or group reaches the regions that follow.
                    global.clear();
                    master.clear();
                    group.clear();
                }
                else if (header == "master")
                {
                    level = Level::master;
                    master.clear();
                    group.clear();
                }
                else if (header == "group")
                {
                    level = Level::group;
                    group.clear();
                }
                else if (header == "region")
                    level = Level::region;
                else
                {
                    kit.ignored.addIfNotAlreadyThere ("<" + header + ">");
                    // Opcodes under an unknown header are still read, but stored nowhere.
                    level = Level::none;
                }
                continue;
            }

            if (*p == '#')
            {
                // #define and #include are not followed: the rest of the line goes.
                auto end = p;
                while (! end.isEmpty() && *end != '\n' && *end != '\r')
                    ++end;
                kit.ignored.addIfNotAlreadyThere (juce::String (p, end).upToFirstOccurrenceOf (" ", false, false));
                p = end;
                continue;
            }

            // name=value, the value running to the end of the line or to the next name=.
            auto nameEnd = p;
            while (! nameEnd.isEmpty() && isNameChar (*nameEnd))
                ++nameEnd;
            if (nameEnd == p || *nameEnd != '=')
            {
                // Stray text is skipped up to the next blank or header. p stands on neither here,
                // so at least one character goes and the loop moves on.
                while (! p.isEmpty() && ! juce::CharacterFunctions::isWhitespace (*p) && *p != '<')
                    ++p;
                continue;
            }
            const auto name = juce::String (p, nameEnd).toLowerCase();
            auto valueStart = nameEnd + 1;
            auto valueEnd = valueStart;
            // Values may contain spaces, so a blank ends one only if a name and an equals sign
            // come next on the same line. In sample=Kick 01.wav key=36 the first blank is followed
            // by 01 and a dot, so the value goes on; the second is followed by key=, so the value
            // is Kick 01.wav.
            for (auto q = valueStart;; ++q)
            {
                if (q.isEmpty() || *q == '\n' || *q == '\r' || *q == '<')
                {
                    valueEnd = q;
                    break;
                }
                if (juce::CharacterFunctions::isWhitespace (*q))
                {
                    auto r = q;
                    while (! r.isEmpty() && juce::CharacterFunctions::isWhitespace (*r) && *r != '\n' && *r != '\r')
                        ++r;
                    auto s = r;
                    while (! s.isEmpty() && isNameChar (*s))
                        ++s;
                    if (s != r && *s == '=')
                    {
                        valueEnd = q;
                        break;
                    }
                }
            }
            const auto value = juce::String (valueStart, valueEnd).trim();
            p = valueEnd;

            if (! usedOpcodes.contains (name))
                kit.ignored.addIfNotAlreadyThere (name);

            switch (level)
            {
                case Level::control:
                    if (name == "default_path")
                        defaultPath = value;
                    break;
                case Level::global: global[name] = value; break;
                case Level::master: master[name] = value; break;
                case Level::group:  group[name] = value; break;
                case Level::region: region[name] = value; break;
                case Level::none: break;
            }
        }
        finishRegion();

        for (auto& r : regions)
        {
            const auto get = [&r] (const char* key) -> juce::String
            {
                const auto found = r.opcodes.find (key);
                return found != r.opcodes.end() ? found->second : juce::String();
            };
            // key sets the range and centre together and is read first, so that lokey, hikey and
            // pitch_keycenter can override what it gave.
            if (const auto key = noteOf (get ("key")); key >= 0)
                r.low = r.high = r.centre = key;
            if (const auto low = noteOf (get ("lokey")); low >= 0)
                r.low = low;
            if (const auto high = noteOf (get ("hikey")); high >= 0)
                r.high = high;
            // With neither key nor pitch_keycenter the lowest key is the centre: lokey=36 and
            // hikey=38 leave key 36 untuned and put key 38 two semitones up.
            if (const auto centre = noteOf (get ("pitch_keycenter")); centre >= 0)
                r.centre = centre;
            else if (get ("key").isEmpty())
                r.centre = r.low;
            if (get ("lovel").isNotEmpty())
                r.lowVel = juce::jlimit (0, 127, get ("lovel").getIntValue());
            if (get ("hivel").isNotEmpty())
                r.highVel = juce::jlimit (0, 127, get ("hivel").getIntValue());
            if (get ("group").isNotEmpty() || get ("off_by").isNotEmpty())
                kit.notes.addIfNotAlreadyThere ("choke groups (group, off_by) play as plain polyphony");
        }
        return regions;
    }

    double numberOf (const Region& r, const char* key, double fallback)
    {
        const auto found = r.opcodes.find (key);
        if (found == r.opcodes.end())
            return fallback;
        const auto v = found->second.getDoubleValue();
        return std::isfinite (v) ? v : fallback;
    }
}

ImportedKit importSfz (const juce::File& sfz)
{
    ImportedKit kit;
    kit.name = sfz.getFileNameWithoutExtension();

    if (! sfz.existsAsFile() || sfz.getSize() > 16 * 1024 * 1024)
    {
        kit.error = "The SFZ file " + sfz.getFullPathName() + " could not be read.";
        return kit;
    }

    juce::String defaultPath;
    // byKey below keeps pointers into this vector, so it must stay unchanged until the last key is
    // done.
    const auto regions = parse (sfz.loadFileAsString(), kit, defaultPath);
    if (regions.empty())
    {
        kit.error = "The SFZ file " + sfz.getFileName() + " holds no regions.";
        return kit;
    }

    // One track per key, in key order, General MIDI drum keys on the tracks that play them.
    std::map<int, std::vector<const Region*>> byKey;
    // A region is listed under each key it spans; one whose low lies above its high reaches no
    // key.
    for (const auto& r : regions)
        for (int k = r.low; k <= r.high && k >= 0 && k <= 127; ++k)
            byKey[k].push_back (&r);

    std::vector<int> keys;
    // One slot per entry of midiKeys, -1 meaning free. If midiKeys were 36, 38, 42 and the kit had
    // keys 36, 42 and 50, the slots would become 36, 50, 42: matching keys keep their place and
    // the others fill the gaps in ascending order.
    std::array<int, Processor::midiKeys.size()> slots;
    slots.fill (-1);
    std::vector<int> others;
    for (const auto& [key, list] : byKey)
    {
        const auto gm = std::find (Processor::midiKeys.begin(), Processor::midiKeys.end(), key);
        if (gm != Processor::midiKeys.end())
            slots[(size_t) (gm - Processor::midiKeys.begin())] = key;
        else
            others.push_back (key);
    }
    size_t next = 0;
    for (auto& slot : slots)
        if (slot < 0 && next < others.size())
            slot = others[next++];
    for (const auto slot : slots)
        if (slot >= 0)
            keys.push_back (slot);
    // next counts the other keys already placed in slots, so just the rest are appended.
    keys.insert (keys.end(), others.begin() + (long) next, others.end());

    const auto base = sfz.getParentDirectory();
    std::map<juce::String, std::pair<std::vector<float>, double>> cache; // a sample used by several keys

    for (const auto key : keys)
    {
        auto list = byKey[key];
        // Stable sorting keeps regions with the same lowest velocity in file order, which settles
        // which of them supplies the strip's values.
        std::stable_sort (list.begin(), list.end(), [] (const Region* a, const Region* b) { return a->lowVel < b->lowVel; });

        std::vector<UserSound::Layer> layers;
        double rate = 0.0;
        const Region* first = nullptr;
        juce::String name;
        for (const auto* r : list)
        {
            const auto found = r->opcodes.find ("sample");
            if (found == r->opcodes.end() || found->second.isEmpty())
                continue;
            // The prefix is joined as plain text: default_path=Samples/ with sample=kick.wav gives
            // Samples/kick.wav.
            const auto path = (defaultPath + found->second).replaceCharacter ('\\', '/');
            const auto file = base.getChildFile (path);

            // The cache keeps samples at the file's own rate, because two keys may need them at
            // different rates. The layer gets its own copy from resampled, so the gain applied
            // below leaves the cache as it is.
            auto cached = cache.find (file.getFullPathName());
            if (cached == cache.end())
            {
                std::vector<float> samples;
                double fileRate = 0.0;
                if (! readKitSample (file, samples, fileRate))
                {
                    kit.missing.addIfNotAlreadyThere (path);
                    continue;
                }
                cached = cache.emplace (file.getFullPathName(), std::make_pair (std::move (samples), fileRate)).first;
            }

            if (first == nullptr)
            {
                first = r;
                rate = cached->second.second;
                name = file.getFileNameWithoutExtension();
            }

            // Levels relative to the first layer go into the samples; the first layer's go to the strip.
            UserSound::Layer layer;
            layer.samples = resampled (cached->second.first, cached->second.second, rate);
            // With the first region at -6 dB and this one at -3, the factor is 10 to the power
            // 3/20, about 1.41; for the first region itself it is 1.
            const auto gain = (float) std::pow (10.0, (numberOf (*r, "volume", 0.0) - numberOf (*first, "volume", 0.0)) / 20.0);
            for (auto& x : layer.samples)
                x *= gain;
            layer.low = std::max (1, r->lowVel);
            layer.high = std::max (layer.low, r->highVel);
            layers.push_back (std::move (layer));
        }
        if (first == nullptr)
            continue;

        // Key 38 with centre 36, transpose 0 and tune 50 gives 2.5 semitones, as tune counts in
        // cents; add holds the result to -24..24.
        const auto tune = (double) (key - first->centre) + numberOf (*first, "transpose", 0.0) + numberOf (*first, "tune", 0.0) / 100.0;
        kit.add (name, std::move (layers), rate, (float) numberOf (*first, "volume", 0.0),
                 (float) numberOf (*first, "pan", 0.0), (float) tune);
    }

    if (kit.instruments.empty() && kit.error.isEmpty())
        kit.error = "None of the samples of the SFZ file " + sfz.getFileName() + " could be read.";
    return kit;
}

} // namespace kelvo
