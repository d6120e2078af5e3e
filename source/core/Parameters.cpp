/*
 * Builds the list of parameters the host sees, turns track parameters into ids and back, and keeps
 * direct pointers to their current values. The layout comes first; once the parameters exist, one
 * walk over them parses each id to find the slot for its pointer. The id builder and the id parser
 * must therefore agree on one form: a word followed directly by a track number counted from 1.
 * Later writes go by id and notify the host.
 */
#include "Processor.h"

#include <cmath>

namespace kelvo
{
namespace
{
    /** Writes `n` in decimal at `out` (as juce::String (n) would); returns the end of it. */
    char* writeNumber (char* out, int n)
    {
        // Widened first, because negating the smallest int would overflow an int.
        auto rest = (long long) n;
        if (rest < 0)
        {
            *out++ = '-';
            rest = -rest;
        }

        // Digits come out last first, so 124 is gathered as 4, 2, 1 and then copied backwards.
        // Testing at the end of the loop lets 0 still produce one digit.
        char digits[12];
        int count = 0;
        do
        {
            digits[count++] = (char) ('0' + rest % 10);
            rest /= 10;
        } while (rest > 0);

        while (count > 0)
            *out++ = digits[--count];
        return out;
    }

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

    /** The parameters in the host's order, gathered before they become a layout: the layout
        reserves room for each parameter added on its own, so adding 3,099 one at a time would
        move the whole list on every addition. */
    struct List
    {
        // Room for the full count up front, so the vector does not reallocate while it is filled.
        List() { parameters.reserve ((size_t) params::count); }

        void add (std::unique_ptr<juce::RangedAudioParameter> parameter) { parameters.push_back (std::move (parameter)); }

        std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    };

    // Values are plain units with a linear range (skew 1). Parameters added here carry version
    // hint 1; those that need another hint are made elsewhere.
    void addFloat (List& layout, const juce::String& id, const juce::String& name,
                   float minimum, float maximum, float interval, float defaultValue,
                   juce::AudioParameterFloatAttributes attributes = {})
    {
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name,
                                                                 juce::NormalisableRange<float> (minimum, maximum, interval, 1.0f),
                                                                 defaultValue, attributes));
    }

    void addSwitch (List& layout, const juce::String& id, const juce::String& name, bool defaultValue, int version)
    {
        layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { id, version }, name, defaultValue));
    }

    /** The global switches are named after their ids. */
    void addSwitch (List& layout, const juce::String& id, bool defaultValue, int version)
    {
        addSwitch (layout, id, id, defaultValue, version);
    }

    /** "Lane 3 Tune": written in one go, as the names of 3,072 parameters are made this way. */
    juce::String lane (int n, const char* words)
    {
        char text[48] = "Lane ";
        auto* end = writeNumber (text + 5, n);
        *end++ = ' ';
        // Stops one short of the buffer's end to leave room for the closing zero, so words that
        // are too long are cut.
        while (*words != 0 && end < text + sizeof (text) - 1)
            *end++ = *words++;
        *end = 0;
        return juce::String (text);
    }

    void addTuneDecayVolume (List& layout, int n)
    {
        addFloat (layout, params::trackId (params::tune, n), lane (n, "Tune"), -24.0f, 24.0f, 0.1f, 0.0f);
        addFloat (layout, params::trackId (params::decay, n), lane (n, "Decay"), 5.0f, 100.0f, 0.1f, n == 3 ? 76.0f : 88.0f);
        addFloat (layout, params::trackId (params::volume, n), lane (n, "Volume"), -60.0f, 6.0f, 0.1f,
                  n <= 2 ? -3.0f : (n == 3 ? -6.0f : -5.0f));
    }

    void addFirstSendsMuteSolo (List& layout, int n)
    {
        addFloat (layout, params::trackId (params::toDrive, n), lane (n, "Drive Send"), 0.0f, 100.0f, 0.1f, 100.0f);
        addFloat (layout, params::trackId (params::toRoom, n), lane (n, "Room Send"), 0.0f, 100.0f, 0.1f, 100.0f);
        addFloat (layout, params::trackId (params::toEcho, n), lane (n, "Echo Send"), 0.0f, 100.0f, 0.1f, 0.0f);
        addFloat (layout, params::trackId (params::toCrush, n), lane (n, "Crush Send"), 0.0f, 100.0f, 0.1f, 0.0f);
        addSwitch (layout, params::trackId (params::mute, n), lane (n, "mute"), false, 2);
        addSwitch (layout, params::trackId (params::solo, n), lane (n, "solo"), false, 2);
    }
}

// Track numbers start at 1 here, while the pointer table starts at 0. The buffer is not
// bounds-checked, so a word and its number must fit in 23 characters.
juce::String params::trackId (TrackParam which, int trackNumber)
{
    // Built in one go: the processor makes 3,072 of these when it starts.
    char text[24];
    auto* end = text;
    for (const auto* word = trackWords[(size_t) which]; *word != 0; ++word)
        *end++ = *word;
    *writeNumber (end, trackNumber) = 0;
    return juce::String (text);
}

// Inverse of trackId. A track number of 0 in the result means that the id is not a track
// parameter, and the parameter beside it then has no meaning.
std::pair<params::TrackParam, int> params::parseTrackId (const juce::String& id)
{
    const auto* text = id.toRawUTF8();
    for (size_t w = 0; w < trackWords.size(); ++w)
    {
        const auto* word = trackWords[w];
        auto* p = text;
        while (*word != 0 && *p == *word)
            ++word, ++p;
        // The whole word must match and a digit from 1 to 9 must follow. This turns away global
        // ids such as "drive", which have no number, and numbers with a leading zero.
        if (*word != 0 || *p < '1' || *p > '9')
            continue;

        int number = 0;
        // Ends once the number passes the track limit, so a long run of digits cannot overflow the
        // int.
        for (; *p >= '0' && *p <= '9' && number <= limits::tracks; ++p)
            number = number * 10 + (*p - '0');
        // Text left after the number, or a number above the limit, rejects this word and the next
        // one is tried.
        if (*p == 0 && number <= limits::tracks)
            return { (TrackParam) w, number };
    }
    return { tune, 0 };
}

juce::String params::panText (float value, int)
{
    // So 0.5 reads "C", 1.5 reads "2% R" and -2.5 reads "2% L".
    const auto rounded = (int) std::nearbyint (value); // the default rounding mode: halves to even
    if (rounded == 0)
        return "C";
    return juce::String (std::abs (rounded)) + "% " + (rounded < 0 ? "L" : "R");
}

float params::parsePan (const juce::String& text)
{
    // Accepts what panText writes and bare numbers: "12% L" gives -12, "-12" gives -12, and "C"
    // has no digits and gives 0. Taking the absolute value first keeps "-12 L" on the left.
    const auto number = text.retainCharacters ("-0123456789.");
    const auto value = number.isEmpty() ? 0.0f : number.getFloatValue();
    return text.containsIgnoreCase ("L") ? -std::abs (value) : value;
}

// The order of the additions is the order of the host's parameter list, which is why a track's
// parameters are spread over several loops. Inserting or moving one shifts the index of those
// after it, and changing an id breaks lookups and saved state that use it.
Layout Processor::layout()
{
    List layout;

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
        // Tracks 1 to 6 got these three at the top of the list; adding them again would duplicate
        // their ids.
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

    // Completes the tracks above 15 with both groups, nine parameters each. The delay and reverb
    // sends and the pan follow in loops of their own, making twelve per track.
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

    // Made directly instead of through addFloat, as pan needs version hint 6 and its own text
    // conversion.
    for (int n = 1; n <= limits::tracks; ++n)
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { params::trackId (params::pan, n), 6 },
                                                                 lane (n, "Pan"),
                                                                 juce::NormalisableRange<float> (-100.0f, 100.0f, 1.0f, 1.0f),
                                                                 0.0f, panAttributes));

    addFloat (layout, "punch", "Master Punch", -100.0f, 100.0f, 1.0f, 0.0f);
    // 3,072 track parameters and 27 global ones make 3,099. The check runs in debug builds only,
    // so the count must be kept in step with the additions above.
    jassert (layout.parameters.size() == (size_t) params::count);
    // The layout takes over the pointers, so the list no longer owns the parameters afterwards.
    return Layout (layout.parameters.begin(), layout.parameters.end());
}

// Takes the value in the parameter's own units and normalises it for the host: a pan of -50 in
// -100 to 100 is sent as 0.25. The gesture around it marks the change as one complete edit. An
// unknown id is ignored.
void Processor::setParam (const juce::String& id, float plainValue)
{
    if (auto* parameter = parameters.getParameter (id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        parameter->endChangeGesture();
    }
}

// Must run after the parameters have been added. The pointers refer to values owned by the
// parameter state, so they are valid only as long as it lives.
void Processor::cacheParameterPointers()
{
    // Walks the parameters once and reads each id, rather than making 3,099 ids to look up.
    for (auto* parameter : getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        const auto& id = ranged->paramID;
        auto* value = parameters.getRawParameterValue (id);

        if (const auto [which, track] = params::parseTrackId (id); track > 0)
        {
            // From the id's number, counted from 1, to the table's index: track 1 is stored in row
            // 0.
            trackParams[(size_t) track - 1][(size_t) which] = value;
            continue;
        }

        if (id == "punch")
            punchParam = value;

        // Global ids are few, so a plain search will do. An id found in neither place gets no
        // cached pointer.
        for (size_t i = 0; i < params::fxIds.size(); ++i)
            if (id == params::fxIds[i])
                fxParams[i] = value;
    }
}

void Processor::setDefaultPans()
{
    // At least 16 tracks get a pan even when the sequence has fewer.
    const auto last = std::max (16, edited.tracks);

    // The six pans repeat, so track 7 gets the same one as track 1. Each goes through setParam, so
    // the host sees a separate change for each track.
    for (int n = 1; n <= last; ++n)
        setParam (params::trackId (params::pan, n), params::defaultPans[(size_t) ((n - 1) % 6)]);
}

} // namespace kelvo
