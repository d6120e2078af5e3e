/*
 * Checks that readEffectSettings() copies each listed parameter into the matching EffectSettings
 * field, and that its defaults agree with the parameter layout. ParameterHost builds the real
 * parameters, cachedPointers() collects their raw values in the order of params::fxIds, and the
 * fields table links a parameter id to the member that must receive it. The tests walk that table,
 * so a new setting is covered once it has a row there. The punch value is passed apart from the
 * array.
 */
#include "core/Processor.h"
#include "core/EffectParameters.h"
#include "effects/Effects.h"

#include <gtest/gtest.h>

using namespace kelvo;

namespace
{
/** Holds the real parameter layout without the rest of the processor. */
struct ParameterHost : juce::AudioProcessor
{
    // The base class is complete by the time the member is built, so the state can add its
    // parameters to *this. The null argument means there is no undo manager.
    ParameterHost() : state (*this, nullptr, "Controls", Processor::layout()) {}

    // The overrides from here on only make the class concrete; no audio runs through it.
    const juce::String getName() const override { return "host"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState state;
};

struct Field
{
    const char* id;
    // A pointer to member, so one loop can read the same field from several EffectSettings
    // objects. On/off settings are floats as well and fit the same table.
    float EffectSettings::*member;
};

const Field fields[] {
    { "drive", &EffectSettings::drive },       { "tone", &EffectSettings::tone },
    { "driveMix", &EffectSettings::driveMix }, { "size", &EffectSettings::size },
    { "tail", &EffectSettings::tail },         { "roomMix", &EffectSettings::roomMix },
    { "driveOn", &EffectSettings::driveOn },   { "roomOn", &EffectSettings::roomOn },
    { "master", &EffectSettings::master },     { "echoTime", &EffectSettings::echoTime },
    { "echoFeedback", &EffectSettings::echoFeedback }, { "echoMix", &EffectSettings::echoMix },
    { "bits", &EffectSettings::bits },         { "hold", &EffectSettings::hold },
    { "crushMix", &EffectSettings::crushMix }, { "echoOn", &EffectSettings::echoOn },
    { "crushOn", &EffectSettings::crushOn },   { "delayMs", &EffectSettings::delayMs },
    { "delayFeedback", &EffectSettings::delayFeedback }, { "delayMix", &EffectSettings::delayMix },
    { "hallSize", &EffectSettings::hallSize }, { "hallDamp", &EffectSettings::hallDamp },
    { "hallMix", &EffectSettings::hallMix },   { "delayOn", &EffectSettings::delayOn },
    { "reverbOn", &EffectSettings::reverbOn }, { "punch", &EffectSettings::punch },
};

// Slot i holds the raw value of fxIds[i], so the order must stay that of fxIds. The pointers
// belong to the state and are valid only while it lives.
std::array<std::atomic<float>*, params::fxIds.size()> cachedPointers (juce::AudioProcessorValueTreeState& state)
{
    std::array<std::atomic<float>*, params::fxIds.size()> fx {};
    for (size_t i = 0; i < fx.size(); ++i)
        fx[i] = state.getRawParameterValue (params::fxIds[i]);
    return fx;
}
}

TEST (EffectSettings, DefaultsAreTheParameterDefaultsAndEachFieldReadsItsOwnParameter)
{
    ParameterHost host;
    const auto fx = cachedPointers (host.state);
    auto* punch = host.state.getRawParameterValue ("punch");
    ASSERT_NE (punch, nullptr);

    const auto defaults = readEffectSettings (fx, punch);
    const EffectSettings plain;
    // Catches a default changed in the struct but not in the layout, or the other way round.
    for (const auto& f : fields)
        EXPECT_FLOAT_EQ (defaults.*f.member, plain.*f.member) << f.id;

    // A distinct value in every raw parameter lands in its own field only.
    float value = 1000.0f;
    // Drive gets 1001, tone 1002, and so on to 1026 for punch. Writing the raw atomic goes past
    // the parameter's range, so even a switch can hold such a value.
    for (const auto& f : fields)
        host.state.getRawParameterValue (f.id)->store (value += 1.0f);

    const auto read = readEffectSettings (fx, punch);
    value = 1000.0f;
    // Counts up again in the same table order as the storing loop. If drive and tone were swapped,
    // they would read 1002 and 1001 and both would fail. Whole numbers of this size are exact in a
    // float, so plain equality works.
    for (const auto& f : fields)
        EXPECT_EQ (read.*f.member, value += 1.0f) << f.id;
}

TEST (EffectSettings, MissingPointersLeaveTheDefaults)
{
    // The empty braces set every pointer to null, and punch is null too, so no field has a source
    // to read from.
    const std::array<std::atomic<float>*, params::fxIds.size()> none {};
    const auto read = readEffectSettings (none, nullptr);
    const EffectSettings plain;
    for (const auto& f : fields)
        EXPECT_EQ (read.*f.member, plain.*f.member) << f.id;
}
