#pragma once

#include <JuceHeaders.h>
#include <gtest/gtest.h>

// Loading the built VST3 bundle the way a host does, through JUCE's VST3 hosting.

namespace kelvo::host
{
inline juce::PluginDescription describeBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, KELVO_VST3_BUNDLE);
    return found.isEmpty() ? juce::PluginDescription() : *found[0];
}

inline std::unique_ptr<juce::AudioPluginInstance> load (double rate = 48000.0, int block = 512)
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (describeBundle(), rate, block, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

/** Keeps one instance of the bundle alive while the tests run: the instances share the sound
    bank built inside the loaded module, so the tests' own instances do not rebuild it each time. */
struct KeepOneInstance : ::testing::Environment
{
    void SetUp() override { instance = load(); }
    void TearDown() override { instance.reset(); }
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
inline const auto* const keepOneInstance = ::testing::AddGlobalTestEnvironment (new KeepOneInstance);

/** True when every sample is finite and none is subnormal. */
inline bool cleanOutput (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = buffer.getSample (c, i);
            if (! std::isfinite (x) || std::fpclassify (x) == FP_SUBNORMAL)
                return false;
        }
    return true;
}

} // namespace kelvo::host
