#include "Processor.h"

#include <cmath>
#include <set>
#include <string_view>

namespace kelvo
{
namespace
{
    /** The version written now; states of versions 1 to 6 are read. */
    constexpr int stateVersion = 6;

    /** The pans a new pattern's tracks get, repeating every six tracks. */
    constexpr float standardPans[] { 0.0f, 0.0f, -18.0f, 18.0f, -11.0f, 27.0f };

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

    /** Brings the "Controls" tree of an older state up to date: pans (new in version 6), the
        parameters added after version 2 and "punch" get values where the state has none. */
    void upgradeControls (juce::ValueTree& controls, int version, const Sequence& restored,
                          const juce::Array<juce::AudioProcessorParameter*>& all)
    {
        std::set<juce::String> present;
        for (const auto& child : controls)
            present.insert (child[idId].toString());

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
                add (params::trackId (params::pan, n), track < panned && soundTrack ? standardPans[track % 6] : 0.0f);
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
    void keepUnmentioned (juce::ValueTree& controls, const juce::Array<juce::AudioProcessorParameter*>& all)
    {
        std::set<juce::String> present;
        for (const auto& child : controls)
            present.insert (child[idId].toString());

        for (auto* parameter : all)
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (present.count (ranged->paramID) == 0)
                    controls.appendChild (paramChild (ranged->paramID, ranged->convertFrom0to1 (ranged->getValue())), nullptr);
    }

    /** A stored value that is not a finite number would reach the audio path as NaN: such
        parameters fall back to their defaults (finite values are clamped by the parameters). */
    void replaceNonFiniteValues (juce::ValueTree& controls, juce::AudioProcessorValueTreeState& parameters)
    {
        for (auto child : controls)
        {
            auto* parameter = parameters.getParameter (child[idId].toString());
            if (parameter == nullptr || ! child.hasProperty (valueId))
                continue;

            if (! std::isfinite ((float) child[valueId]))
                child.setProperty (valueId, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        }
    }
}

//==================================================================================================
int Processor::getNumPrograms() { return 1; }

int Processor::getCurrentProgram()
{
    const juce::SpinLock::ScopedLockType lock (editLock);
    drainRecordings();
    return edited.program;
}

void Processor::setCurrentProgram (int) {}

const juce::String Processor::getProgramName (int index) { return index == 0 ? "Init" : juce::String(); }

//==================================================================================================
void Processor::getStateInformation (juce::MemoryBlock& destination)
{
    juce::ValueTree root (rootType);
    root.setProperty (versionId, stateVersion, nullptr);
    root.appendChild (pack (snapshot(), *bank), nullptr);
    root.appendChild (parameters.copyState(), nullptr);

    if (const auto xml = root.createXml())
        copyXmlToBinary (*xml, destination);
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
    if (! unpack (root.getChildWithName (sequenceType), *bank, restored))
        return false;

    upgradeControls (controls, version, restored, getParameters());
    keepUnmentioned (controls, getParameters());
    replaceNonFiniteValues (controls, parameters);
    root.removeChild (controls, nullptr); // the parameters own it from now on

    armed = false;
    parameters.replaceState (controls);
    change ([&restored] (Sequence& s) { s = std::move (restored); }, true);
    return true;
}

} // namespace kelvo
