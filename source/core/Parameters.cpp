#include "Processor.h"

#include <cmath>

namespace kelvo
{
namespace
{
    /** A switch that always reads back a clean 0 or 1, whatever in-between value a host wrote. */
    class SwitchParameter : public juce::AudioParameterBool
    {
    public:
        using juce::AudioParameterBool::AudioParameterBool;

        float getValue() const override
        {
            return get() ? 1.0f : 0.0f; // get() compares the stored value with 0.5
        }
    };

    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    void addFloat (Layout& layout, const juce::String& id, const juce::String& name,
                   float minimum, float maximum, float interval, float defaultValue,
                   juce::AudioParameterFloatAttributes attributes = {})
    {
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name,
                                                                 juce::NormalisableRange<float> (minimum, maximum, interval, 1.0f),
                                                                 defaultValue, attributes));
    }

    void addSwitch (Layout& layout, const juce::String& id, const juce::String& name, bool defaultValue, int version)
    {
        layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { id, version }, name, defaultValue));
    }

    /** The global switches are named after their ids. */
    void addSwitch (Layout& layout, const juce::String& id, bool defaultValue, int version)
    {
        addSwitch (layout, id, id, defaultValue, version);
    }

    juce::String lane (int n, const char* words) { return "Lane " + juce::String (n) + " " + words; }

    void addTuneDecayVolume (Layout& layout, int n)
    {
        addFloat (layout, params::trackId (params::tune, n), lane (n, "Tune"), -24.0f, 24.0f, 0.1f, 0.0f);
        addFloat (layout, params::trackId (params::decay, n), lane (n, "Decay"), 5.0f, 100.0f, 0.1f, n == 3 ? 76.0f : 88.0f);
        addFloat (layout, params::trackId (params::volume, n), lane (n, "Volume"), -60.0f, 6.0f, 0.1f,
                  n <= 2 ? -3.0f : (n == 3 ? -6.0f : -5.0f));
    }

    void addFirstSendsMuteSolo (Layout& layout, int n)
    {
        addFloat (layout, params::trackId (params::toDrive, n), lane (n, "Drive Send"), 0.0f, 100.0f, 0.1f, 100.0f);
        addFloat (layout, params::trackId (params::toRoom, n), lane (n, "Room Send"), 0.0f, 100.0f, 0.1f, 100.0f);
        addFloat (layout, params::trackId (params::toEcho, n), lane (n, "Echo Send"), 0.0f, 100.0f, 0.1f, 0.0f);
        addFloat (layout, params::trackId (params::toCrush, n), lane (n, "Crush Send"), 0.0f, 100.0f, 0.1f, 0.0f);
        addSwitch (layout, params::trackId (params::mute, n), lane (n, "mute"), false, 2);
        addSwitch (layout, params::trackId (params::solo, n), lane (n, "solo"), false, 2);
    }
}

juce::String params::trackId (TrackParam which, int trackNumber)
{
    return juce::String (trackWords[(size_t) which]) + juce::String (trackNumber);
}

juce::String params::panText (float value, int)
{
    const auto rounded = (int) std::nearbyint (value); // the default rounding mode: halves to even
    if (rounded == 0)
        return "C";
    return juce::String (std::abs (rounded)) + "% " + (rounded < 0 ? "L" : "R");
}

float params::parsePan (const juce::String& text)
{
    const auto number = text.retainCharacters ("-0123456789.");
    const auto value = number.isEmpty() ? 0.0f : number.getFloatValue();
    return text.containsIgnoreCase ("L") ? -std::abs (value) : value;
}

Layout Processor::layout()
{
    Layout layout;

    for (int n = 1; n <= 6; ++n)
        addTuneDecayVolume (layout, n);

    addFloat (layout, "drive", "Drive", 0.0f, 100.0f, 0.1f, 22.0f);
    addFloat (layout, "tone", "Drive Tone", 0.0f, 100.0f, 0.1f, 62.0f);
    addFloat (layout, "driveMix", "Drive Mix", 0.0f, 100.0f, 0.1f, 18.0f);
    addFloat (layout, "size", "Room Size", 0.0f, 100.0f, 0.1f, 55.0f);
    addFloat (layout, "tail", "Room Decay", 0.15f, 4.0f, 0.01f, 1.15f);
    addFloat (layout, "roomMix", "Room Mix", 0.0f, 100.0f, 0.1f, 13.0f);
    addSwitch (layout, "driveOn", true, 1);
    addSwitch (layout, "roomOn", true, 1);
    addFloat (layout, "master", "Master Output", -60.0f, 6.0f, 0.1f, -3.0f);
    addFloat (layout, "bpm", "Internal Tempo", 40.0f, 260.0f, 0.1f, 124.0f);

    for (int n = 1; n <= 15; ++n)
    {
        if (n >= 7)
            addTuneDecayVolume (layout, n);
        addFirstSendsMuteSolo (layout, n);
    }

    addFloat (layout, "echoTime", "Echo Sixteenths", 1.0f, 8.0f, 1.0f, 3.0f);
    addFloat (layout, "echoFeedback", "Echo Feedback", 0.0f, 85.0f, 1.0f, 38.0f);
    addFloat (layout, "echoMix", "Echo Return", 0.0f, 100.0f, 0.1f, 38.0f);
    addFloat (layout, "bits", "Crusher Bits", 2.0f, 16.0f, 1.0f, 7.0f);
    addFloat (layout, "hold", "Crusher Hold", 1.0f, 32.0f, 1.0f, 6.0f);
    addFloat (layout, "crushMix", "Crusher Mix", 0.0f, 100.0f, 0.1f, 65.0f);
    addSwitch (layout, "echoOn", true, 2);
    addSwitch (layout, "crushOn", true, 2);

    for (int n = 16; n <= limits::tracks; ++n)
    {
        addTuneDecayVolume (layout, n);
        addFirstSendsMuteSolo (layout, n);
    }

    for (int n = 1; n <= limits::tracks; ++n)
    {
        addFloat (layout, params::trackId (params::toDelay, n), lane (n, "Delay Send"), 0.0f, 100.0f, 0.1f, 0.0f);
        addFloat (layout, params::trackId (params::toReverb, n), lane (n, "Reverb Send"), 0.0f, 100.0f, 0.1f, 0.0f);
    }

    addFloat (layout, "delayMs", "Stereo Delay Time", 5.0f, 1600.0f, 1.0f, 285.0f);
    addFloat (layout, "delayFeedback", "Stereo Delay Feedback", 0.0f, 85.0f, 1.0f, 36.0f);
    addFloat (layout, "delayMix", "Stereo Delay Return", 0.0f, 100.0f, 1.0f, 40.0f);
    addFloat (layout, "hallSize", "Hall Reverb Size", 0.0f, 100.0f, 1.0f, 72.0f);
    addFloat (layout, "hallDamp", "Hall Reverb Damping", 0.0f, 100.0f, 1.0f, 42.0f);
    addFloat (layout, "hallMix", "Hall Reverb Return", 0.0f, 100.0f, 1.0f, 38.0f);
    addSwitch (layout, "delayOn", true, 3);
    addSwitch (layout, "reverbOn", true, 3);

    const auto panAttributes = juce::AudioParameterFloatAttributes()
                                   .withStringFromValueFunction ([] (float v, int length) { return params::panText (v, length); })
                                   .withValueFromStringFunction ([] (const juce::String& t) { return params::parsePan (t); });

    for (int n = 1; n <= limits::tracks; ++n)
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { params::trackId (params::pan, n), 6 },
                                                                 lane (n, "Pan"),
                                                                 juce::NormalisableRange<float> (-100.0f, 100.0f, 1.0f, 1.0f),
                                                                 0.0f, panAttributes));

    addFloat (layout, "punch", "Master Punch", -100.0f, 100.0f, 1.0f, 0.0f);
    return layout;
}

void Processor::setParam (const juce::String& id, float plainValue)
{
    if (auto* parameter = parameters.getParameter (id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        parameter->endChangeGesture();
    }
}

void Processor::cacheParameterPointers()
{
    for (int t = 0; t < limits::tracks; ++t)
        for (int w = 0; w < params::perTrack; ++w)
            trackParams[(size_t) t][(size_t) w] = parameters.getRawParameterValue (params::trackId ((params::TrackParam) w, t + 1));

    for (size_t i = 0; i < params::fxIds.size(); ++i)
        fxParams[i] = parameters.getRawParameterValue (params::fxIds[i]);

    punchParam = parameters.getRawParameterValue ("punch");
}

void Processor::setDefaultPans()
{
    const auto last = std::max (16, edited.tracks);

    for (int n = 1; n <= last; ++n)
        setParam (params::trackId (params::pan, n), params::defaultPans[(size_t) ((n - 1) % 6)]);
}

} // namespace kelvo
