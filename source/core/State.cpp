#include "Processor.h"
#include "StateWriter.h"

#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace kelvo
{
namespace
{
    /** The version written now; states of versions 1 to 6 are read. */
    constexpr int stateVersion = 6;

    const juce::Identifier rootType ("KelvoLab");
    const juce::Identifier controlsType ("Controls");
    const juce::Identifier sequenceType ("Sequence");
    const juce::Identifier paramType ("PARAM");
    const juce::Identifier versionId ("version");
    const juce::Identifier idId ("id");
    const juce::Identifier valueId ("value");

    /** The framework's binary wrapping of XML text: a magic number, the text's length, the text. */
    constexpr juce::uint32 wrappingMagic = 0x21324356;
    constexpr int deepestNesting = 32; // states are three elements deep

    /** True when `data` is the binary wrapping of XML text that the framework's XML reader can take
        safely. That reader runs past the end of text that is not valid UTF-8, loops forever on a
        comment or processing instruction inside an element and recurses once per nesting level;
        states never hold any of these, so such text is refused before it reaches the reader. */
    bool isReadableWrapping (const void* data, int size)
    {
        if (size <= 8 || juce::ByteOrder::littleEndianInt (data) != wrappingMagic)
            return false;

        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        if (length <= 0)
            return false;

        const auto* text = static_cast<const char*> (data) + 8;
        const auto bytes = std::min (size - 8, length);
        if (! juce::CharPointer_UTF8::isValidString (text, bytes))
            return false;

        const std::string_view xml (text, (size_t) bytes);
        // Only the leading declaration may be a processing instruction.
        size_t body = 0;
        const auto first = xml.find_first_not_of (" \t\r\n");
        if (first != std::string_view::npos && xml.compare (first, 5, "<?xml") == 0)
        {
            const auto end = xml.find ("?>", first);
            if (end == std::string_view::npos)
                return false;
            body = end + 2;
        }

        int depth = 0;
        for (auto i = body; i < xml.size() && xml[i] != 0; ++i)
        {
            if (xml[i] != '<')
            {
                if (xml[i] == '/' && i + 1 < xml.size() && xml[i + 1] == '>')
                    --depth;
                continue;
            }

            const auto next = i + 1 < xml.size() ? xml[i + 1] : 0;
            if (next == '?' || next == '!')
                return false;
            depth += next == '/' ? -1 : 1;
            if (depth > deepestNesting)
                return false;
        }
        return true;
    }

    juce::ValueTree paramChild (const juce::String& id, float value)
    {
        juce::ValueTree child (paramType);
        child.setProperty (idId, id, nullptr);
        child.setProperty (valueId, value, nullptr);
        return child;
    }

    using Ids = std::unordered_set<juce::String>;

    /** The ids of the "PARAM" children of a "Controls" tree. */
    Ids idsOf (const juce::ValueTree& controls)
    {
        Ids ids;
        ids.reserve ((size_t) controls.getNumChildren());
        for (const auto& child : controls)
            ids.insert (child[idId].toString());
        return ids;
    }

    /** Brings the "Controls" tree of an older state up to date: pans (new in version 6), the
        parameters added after version 2 and "punch" get values where the state has none.
        `present` holds the ids of its children and gains those that are added. */
    void upgradeControls (juce::ValueTree& controls, Ids& present, int version, const Sequence& restored,
                          const juce::Array<juce::AudioProcessorParameter*>& all)
    {
        const auto add = [&] (const juce::String& id, float value)
        {
            if (present.insert (id).second)
                controls.appendChild (paramChild (id, value), nullptr);
        };

        if (version <= 5)
        {
            const auto panned = std::max (16, restored.tracks);
            for (int n = 1; n <= limits::tracks; ++n)
            {
                const auto track = n - 1;
                const auto soundTrack = restored.regions[(size_t) track] == nullptr;
                add (params::trackId (params::pan, n), track < panned && soundTrack ? params::defaultPans[(size_t) (track % 6)] : 0.0f);
            }
        }

        if (version <= 2)
            for (auto* parameter : all)
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                    add (ranged->paramID, ranged->convertFrom0to1 (ranged->getDefaultValue()));

        add ("punch", 0.0f);
    }

    /** Parameters the state does not mention keep their current values: they are written in
        explicitly, since the tree state would otherwise reset them to their defaults. */
    void keepUnmentioned (juce::ValueTree& controls, const Ids& present, const juce::Array<juce::AudioProcessorParameter*>& all)
    {
        for (auto* parameter : all)
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (present.count (ranged->paramID) == 0)
                    controls.appendChild (paramChild (ranged->paramID, ranged->convertFrom0to1 (ranged->getValue())), nullptr);
    }

    /** True when `text` is a decimal number and nothing else (surrounding white space aside):
        sign, digits with an optional point, an optional exponent. */
    bool isNumberText (const juce::String& text)
    {
        const auto trimmed = text.trim();
        auto p = trimmed.getCharPointer();
        const auto digits = [&p]
        {
            int count = 0;
            for (; p.isDigit(); ++p)
                ++count;
            return count;
        };

        if (*p == '-' || *p == '+')
            ++p;
        auto mantissa = digits();
        if (*p == '.')
        {
            ++p;
            mantissa += digits();
        }
        if (mantissa == 0)
            return false;

        if (*p == 'e' || *p == 'E')
        {
            ++p;
            if (*p == '-' || *p == '+')
                ++p;
            if (digits() == 0)
                return false;
        }
        return p.isEmpty();
    }

    /** A stored value that is not a finite number (empty, "abc", "nan", "1e999") falls back to
        the parameter's default, as missing values do; the tree state would read it as 0 and
        clamp it, or hand NaN to the audio path. Finite numbers are clamped by the parameters. */
    bool isDamaged (const juce::var& stored)
    {
        if (stored.isString())
            return ! isNumberText (stored.toString()) || ! std::isfinite (stored.toString().getDoubleValue());
        if (stored.isInt() || stored.isInt64() || stored.isBool())
            return false;
        return ! stored.isDouble() || ! std::isfinite ((double) stored);
    }

    void replaceDamagedValues (juce::ValueTree& controls, juce::AudioProcessorValueTreeState& parameters)
    {
        for (auto child : controls)
        {
            const auto* stored = child.getPropertyPointer (valueId);
            if (stored == nullptr || ! isDamaged (*stored))
                continue; // a missing value reads as the default already

            if (auto* parameter = parameters.getParameter (child[idId].toString()))
                child.setProperty (valueId, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        }
    }
}

//==================================================================================================
namespace
{
    using Settings = std::vector<std::pair<juce::String, float>>;

    /** The master level of each built-in program, in decibels. */
    constexpr float builtInMasters[builtInPrograms] { -4.0f, -3.2f, -2.7f, -2.1f, -3.2f, -1.0f, -3.2f,
                                                      -1.0f, -3.8f, -2.5f, -2.4f, -4.6f, -3.0f };

    /** The parameter settings that go with factory program `program`, whose pattern has `tracks`
        tracks, in the order they are applied (later settings of the same id win). */
    Settings programSettings (int program, int tracks)
    {
        Settings settings;
        const auto set = [&settings] (const juce::String& id, float value) { settings.emplace_back (id, value); };

        // The standard strip of the first six tracks and the standard pans.
        for (int n = 1; n <= 6; ++n)
        {
            set (params::trackId (params::tune, n), 0.0f);
            set (params::trackId (params::decay, n), n == 3 ? 76.0f : 88.0f);
            set (params::trackId (params::volume, n), n <= 2 ? -3.0f : n == 3 ? -6.0f : -5.0f);
        }
        for (int n = 1; n <= std::max (16, tracks); ++n)
            set (params::trackId (params::pan, n), params::defaultPans[(size_t) ((n - 1) % 6)]);

        set ("bpm", programTempo (program));
        set ("drive", program == 2 ? 39.0f : 22.0f);
        set ("tone", 62.0f);
        set ("driveMix", program == 8 ? 32.0f : 18.0f);
        set ("size", program == 10 ? 81.0f : 55.0f);
        set ("tail", program == 10 ? 2.36f : 1.15f);
        set ("roomMix", program == 10 ? 27.0f : 13.0f);
        set ("roomOn", 1.0f);
        set ("driveOn", 1.0f);

        if (program >= builtInPrograms)
        {
            // Catalogue grooves: the effects follow the genre.
            const auto genre = programGenre (program);
            const auto bank = programBanks()[programBank (program)];
            const auto genreBase = bank == "Genre bases";
            const auto spacious = genre.containsIgnoreCase ("ambient") || genre == "Field & Atmosphere"
                               || genre == "Experimental" || genre == "Orchestral";
            const auto hard = genre == "Hard Techno" || genre == "Rave" || genre == "Industrial Techno"
                           || (genre == "Hardcore" && genreBase);

            set ("drive", hard ? 53.0f : 18.0f);
            set ("driveMix", hard ? 38.0f : 12.0f);
            set ("roomMix", spacious ? 26.0f : 11.0f);
            set ("tail", spacious ? 2.45f : 0.85f);
            if (spacious || hard)
            {
                set (genreBase ? params::trackId (params::toReverb, tracks) : juce::String ("toReverb5"), spacious ? 48.0f : 17.0f);
                set (genreBase ? params::trackId (params::toDelay, tracks) : juce::String ("toDelay6"), spacious ? 39.0f : 13.0f);
            }
        }
        else
        {
            set ("master", builtInMasters[program]);
        }

        for (const auto& [id, value] : programMix (program))
            set (id, value);

        switch (program)
        {
            case 10: set ("toEcho4", 52.0f); set ("echoTime", 3.0f); set ("echoFeedback", 41.0f); break;
            case 0: case 1: case 4: set ("volume3", -9.0f); set ("volume6", -9.0f); break;
            case 2: case 3: case 8: case 11: set ("volume3", -9.0f); break;
            case 12:
                set ("volume3", -9.0f); set ("toEcho8", 62.0f); set ("toCrush4", 51.0f);
                set ("toRoom1", 14.0f); set ("volume7", -8.0f); set ("volume8", -12.0f);
                break;
            case 9: set ("volume6", -9.0f); break;
            default: break;
        }
        return settings;
    }
}

int Processor::getNumPrograms() { return programNames().size(); }

int Processor::getCurrentProgram()
{
    const juce::SpinLock::ScopedLockType lock (editLock);
    drainRecordings();
    return edited.program;
}

const juce::String Processor::getProgramName (int index) { return programNames()[index]; }

void Processor::setCurrentProgram (int index)
{
    // Hosts set their program parameter around restoring a project's state, also to the program
    // the state already holds: choosing the current program again keeps the user's changes.
    if (index != getCurrentProgram())
        loadProgram (index);
}

void Processor::loadProgram (int index)
{
    if (index < 0 || index >= programNames().size())
        return;

    armed = false;

    auto program = makeProgram (index, *bank);
    const auto tracks = program.tracks;
    change ([&program] (Sequence& s)
    {
        // The user's clock and MIDI settings survive a program change.
        program.host = s.host;
        program.midiOnly = s.midiOnly;
        program.padMidi = s.padMidi;
        s = std::move (program);
    }, true);

    // Every parameter goes to its default, then to the program's settings (later settings of an
    // id win; unknown ids are skipped). Only the parameters whose value changes are set, once
    // each and to their final value, as one host gesture: hosts that forward reported edits to
    // the processor later (possibly after a state restore) then carry no values the program did
    // not change, and the audio path sees no detour through the default.
    std::unordered_map<juce::String, float> settings;
    for (const auto& [id, value] : programSettings (index, tracks))
        settings[id] = value;

    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        const auto setting = settings.find (ranged->paramID);
        const auto target = setting != settings.end() ? ranged->convertTo0to1 (setting->second) : ranged->getDefaultValue();
        if (ranged->convertFrom0to1 (ranged->getValue()) == ranged->convertFrom0to1 (target))
            continue;

        ranged->beginChangeGesture();
        ranged->setValueNotifyingHost (target);
        ranged->endChangeGesture();
    }
}

//==================================================================================================
void Processor::getStateInformation (juce::MemoryBlock& destination)
{
    juce::ValueTree root (rootType);
    root.setProperty (versionId, stateVersion, nullptr);
    root.appendChild (pack (snapshot(), *bank), nullptr);
    root.appendChild (parameters.copyState(), nullptr);

    writeStateBinary (root, destination);
}

void Processor::setStateInformation (const void* data, int size)
{
    restore (data, size);
}

bool Processor::restore (const void* data, int size)
{
    // Everything is checked and read into local objects first: a refused state changes nothing.
    if (data == nullptr || ! isReadableWrapping (data, size))
        return false;

    const auto xml = getXmlFromBinary (data, size);
    if (xml == nullptr || ! xml->hasTagName (rootType.toString()))
        return false;

    auto root = juce::ValueTree::fromXml (*xml);
    const int version = root.getProperty (versionId, 0);
    auto controls = root.getChildWithName (controlsType);
    if (version < 1 || version > stateVersion || ! controls.isValid())
        return false;

    Sequence restored;
    juce::StringArray damaged;
    if (! unpack (root.getChildWithName (sequenceType), *bank, restored, &damaged))
        return false;

    auto present = idsOf (controls);
    upgradeControls (controls, present, version, restored, getParameters());
    keepUnmentioned (controls, present, getParameters());
    replaceDamagedValues (controls, parameters);
    root.removeChild (controls, nullptr); // the parameters own it from now on

    armed = false;
    parameters.replaceState (controls);
    change ([&restored] (Sequence& s) { s = std::move (restored); }, true);
    if (! damaged.isEmpty())
    {
        const juce::SpinLock::ScopedLockType lock (noticeLock);
        notices.addArray (damaged);
    }
    return true;
}

} // namespace kelvo
