#include "core/Processor.h"

#include <gtest/gtest.h>

#include <set>

using namespace kelvo;

namespace
{
    Processor& sharedProcessor()
    {
        static Processor processor;
        return processor;
    }

    juce::RangedAudioParameter* parameterAt (int index)
    {
        return dynamic_cast<juce::RangedAudioParameter*> (sharedProcessor().getParameters()[index]);
    }
}

TEST (Parameters, CountAndOrder)
{
    auto& processor = sharedProcessor();
    const auto& all = processor.getParameters();
    ASSERT_EQ (all.size(), params::count);

    struct Case { int index; const char* id; const char* name; };
    for (const auto c : { Case { 0, "tune1", "Lane 1 Tune" }, Case { 2, "volume1", "Lane 1 Volume" },
                          Case { 17, "volume6", "Lane 6 Volume" }, Case { 18, "drive", "Drive" },
                          Case { 24, "driveOn", "driveOn" }, Case { 27, "bpm", "Internal Tempo" },
                          Case { 28, "toDrive1", "Lane 1 Drive Send" }, Case { 33, "solo1", "Lane 1 solo" },
                          Case { 28 + 6 * 6, "tune7", "Lane 7 Tune" }, Case { 3098, "punch", "Master Punch" },
                          Case { 3098 - 256, "pan1", "Lane 1 Pan" }, Case { 3097, "pan256", "Lane 256 Pan" } })
    {
        auto* p = parameterAt (c.index);
        ASSERT_NE (p, nullptr) << c.index;
        EXPECT_EQ (p->getParameterID(), c.id) << c.index;
        EXPECT_EQ (p->getName (100), c.name) << c.index;
    }

    // Every id is unique and every per-track id resolves.
    std::set<juce::String> ids;
    for (auto* p : all)
        ids.insert (dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID());
    EXPECT_EQ ((int) ids.size(), params::count);
    for (int n : { 1, 15, 16, 256 })
        for (int w = 0; w < params::perTrack; ++w)
            EXPECT_NE (processor.parameters.getParameter (params::trackId ((params::TrackParam) w, n)), nullptr);
}

TEST (Parameters, RangesDefaultsAndVersions)
{
    auto& tree = sharedProcessor().parameters;

    struct Case { const char* id; float minimum, maximum, interval, defaultValue; int version; };
    for (const auto c : { Case { "drive", 0, 100, 0.1f, 22, 1 }, Case { "tail", 0.15f, 4, 0.01f, 1.15f, 1 },
                          Case { "master", -60, 6, 0.1f, -3, 1 }, Case { "bpm", 40, 260, 0.1f, 124, 1 },
                          Case { "echoTime", 1, 8, 1, 3, 1 }, Case { "echoFeedback", 0, 85, 1, 38, 1 },
                          Case { "bits", 2, 16, 1, 7, 1 }, Case { "hold", 1, 32, 1, 6, 1 },
                          Case { "delayMs", 5, 1600, 1, 285, 1 }, Case { "hallMix", 0, 100, 1, 38, 1 },
                          Case { "punch", -100, 100, 1, 0, 1 }, Case { "tune9", -24, 24, 0.1f, 0, 1 },
                          Case { "decay3", 5, 100, 0.1f, 76, 1 }, Case { "decay4", 5, 100, 0.1f, 88, 1 },
                          Case { "volume2", -60, 6, 0.1f, -3, 1 }, Case { "volume3", -60, 6, 0.1f, -6, 1 },
                          Case { "volume7", -60, 6, 0.1f, -5, 1 }, Case { "toRoom200", 0, 100, 0.1f, 100, 1 },
                          Case { "toReverb12", 0, 100, 0.1f, 0, 1 }, Case { "pan256", -100, 100, 1, 0, 6 } })
    {
        auto* p = tree.getParameter (c.id);
        ASSERT_NE (p, nullptr) << c.id;
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, c.minimum) << c.id;
        EXPECT_FLOAT_EQ (range.end, c.maximum) << c.id;
        EXPECT_FLOAT_EQ (range.interval, c.interval) << c.id;
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), c.defaultValue, 1e-4f) << c.id;
        EXPECT_EQ (p->getVersionHint(), c.version) << c.id;
    }

    struct Switch { const char* id; bool on; int version; };
    for (const auto s : { Switch { "driveOn", true, 1 }, Switch { "echoOn", true, 2 }, Switch { "reverbOn", true, 3 },
                          Switch { "mute1", false, 2 }, Switch { "solo256", false, 2 } })
    {
        auto* p = tree.getParameter (s.id);
        ASSERT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr) << s.id;
        EXPECT_EQ (p->getDefaultValue(), s.on ? 1.0f : 0.0f) << s.id;
        EXPECT_EQ (p->getVersionHint(), s.version) << s.id;
    }
}

TEST (Parameters, SwitchesReadBackClean)
{
    auto* mute = sharedProcessor().parameters.getParameter ("mute40");
    for (const auto& [written, read] : { std::pair { 0.49f, 0.0f }, { 0.5f, 1.0f }, { 0.2f, 0.0f }, { 0.99f, 1.0f } })
    {
        mute->setValue (written);
        EXPECT_EQ (mute->getValue(), read) << written;
    }
    mute->setValue (0.0f);
}

TEST (Parameters, PanTextAndParsing)
{
    for (const auto& [value, text] : { std::pair { 0.4f, "C" }, { -0.6f, "1% L" }, { 100.0f, "100% R" }, { 18.0f, "18% R" },
                                      { -11.0f, "11% L" }, { 0.5f, "C" }, { 1.5f, "2% R" }, { 2.5f, "2% R" } })
        EXPECT_EQ (params::panText (value, 2), text) << value;

    for (const auto& [text, value] : { std::pair { "left 30", -30.0f }, { "-30 R", -30.0f }, { "18% L", -18.0f },
                                      { "r 25", 25.0f }, { "C", 0.0f }, { "", 0.0f } })
        EXPECT_FLOAT_EQ (params::parsePan (text), value) << text;

    auto* pan = sharedProcessor().parameters.getParameter ("pan9");
    EXPECT_EQ (pan->getText (pan->convertTo0to1 (-18.0f), 10), "18% L");
    EXPECT_FLOAT_EQ (pan->convertFrom0to1 (pan->getValueForText ("27% R")), 27.0f);
}

TEST (Parameters, SetParamClampsAndIgnoresUnknownIds)
{
    auto& processor = sharedProcessor();
    processor.setParam ("volume3", 20.0f);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("volume3")->load(), 6.0f);
    processor.setParam ("tune5", 3.04f);
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("tune5")->load(), 3.0f, 1e-5f);
    processor.setParam ("noSuchParameter", 1.0f);
    processor.setParam ("volume3", -6.0f);
}
