#include "Processor.h"

#include <cmath>
#include <set>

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
    if (data == nullptr || size <= 0)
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
