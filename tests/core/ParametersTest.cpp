/*
 * Compares the processor's parameters, one by one and in the host's order, with a text table, and
 * then checks how switches, pan text and out-of-range values behave. The table is read in one
 * pass: definition lines fill two maps, and order lines expand them into the flat list that is
 * matched by index. All tests share one processor, so a value set in one test is still there in
 * the next. Order, ids and version hints are compared because hosts rely on them to find saved
 * automation.
 */
#include "core/Processor.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace kelvo;

namespace
{
    Processor& sharedProcessor()
    {
        // Built on first use and kept for the whole run, which avoids creating thousands of
        // parameters again for each test.
        static Processor processor;
        return processor;
    }

    juce::RangedAudioParameter* parameterAt (int index)
    {
        // Gives null when the index is out of range or the parameter is of another type, so
        // callers check the result before using it.
        return dynamic_cast<juce::RangedAudioParameter*> (sharedProcessor().getParameters()[index]);
    }
}

namespace
{
    /** One parameter as the layout fixture describes it. */
    struct Expected
    {
        // The range fields keep their initial values for a switch and are not compared in that
        // case.
        juce::String id, name;
        bool isSwitch = false;
        float minimum = 0, maximum = 1, interval = 0, defaultValue = 0;
        int version = 1;
    };

    struct Definition
    {
        Expected fields;
        std::map<int, float> defaultFor; // per track number, where it differs
    };

    /** The parameters in the host's order, read from tests/core/fixtures/parameter-layout.txt. */
    std::vector<Expected> expectedLayout()
    {
        // A file that cannot be read gives an empty string and so an empty layout, which the size
        // check in the layout test then reports.
        const juce::File file (juce::String (KELVO_SOURCE_DIR) + "/tests/core/fixtures/parameter-layout.txt");
        std::map<juce::String, Definition> globals, tracks;
        std::vector<Expected> layout;

        // Definitions have to come before the order lines that name them, since each line is
        // handled as it is read.
        for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
        {
            if (line.trim().isEmpty() || line.startsWith ("#"))
                continue;

            // Fields of a definition are kind, id, name, minimum or the word "switch", maximum,
            // interval, defaults and version. A switch leaves the maximum and interval unread, but
            // their columns must still be there to keep the later ones in place.
            const auto f = juce::StringArray::fromTokens (line, "|", {});
            if (f[0] == "global" || f[0] == "track")
            {
                Definition d;
                d.fields.id = f[1];
                d.fields.name = f[2];
                d.fields.isSwitch = f[3] == "switch";
                if (! d.fields.isSwitch)
                {
                    d.fields.minimum = f[3].getFloatValue();
                    d.fields.maximum = f[4].getFloatValue();
                    d.fields.interval = f[5].getFloatValue();
                }
                // The first word is the general default and the others are exceptions by track
                // number: "0 3=-18" means 0 everywhere but -18 on track 3.
                const auto defaults = juce::StringArray::fromTokens (f[6], " ", {});
                d.fields.defaultValue = defaults[0] == "on" ? 1.0f : defaults[0] == "off" ? 0.0f : defaults[0].getFloatValue();
                for (int i = 1; i < defaults.size(); ++i)
                    d.defaultFor[defaults[i].upToFirstOccurrenceOf ("=", false, false).getIntValue()]
                        = defaults[i].fromFirstOccurrenceOf ("=", false, false).getFloatValue();
                d.fields.version = f[7].getIntValue();
                (f[0] == "global" ? globals : tracks)[f[1]] = d;
            }
            else if (f[0] == "order" && f[1] == "global")
            {
                for (const auto& id : juce::StringArray::fromTokens (f[2], " ", {}))
                {
                    // An unknown id is reported without stopping. The lookup below then adds an
                    // empty entry, so later parameters keep their index and can still be compared.
                    EXPECT_EQ (globals.count (id), 1u) << id;
                    layout.push_back (globals[id].fields);
                }
            }
            else if (f[0] == "order" && f[1] == "tracks")
            {
                const auto first = f[2].upToFirstOccurrenceOf ("-", false, false).getIntValue();
                const auto last = f[2].fromFirstOccurrenceOf ("-", false, false).getIntValue();
                // The track number is the outer loop, so all parameters of one track come before
                // those of the next. The range includes both ends, and an order line can cover
                // part of the tracks, which lets later groups be appended behind earlier ones. The
                // word "mute" with number 40 becomes the id "mute40".
                for (int n = first; n <= last; ++n)
                    for (const auto& word : juce::StringArray::fromTokens (f[3], " ", {}))
                    {
                        EXPECT_EQ (tracks.count (word), 1u) << word;
                        const auto& d = tracks[word];
                        auto e = d.fields;
                        e.id = word + juce::String (n);
                        e.name = "Lane " + juce::String (n) + " " + d.fields.name;
                        if (const auto it = d.defaultFor.find (n); it != d.defaultFor.end())
                            e.defaultValue = it->second;
                        layout.push_back (e);
                    }
            }
            else
            {
                ADD_FAILURE() << "unreadable fixture line: " << line;
            }
        }
        return layout;
    }
}

TEST (Parameters, TheWholeLayoutMatchesTheTable)
{
    const auto expected = expectedLayout();
    // Stops here on a wrong count, since the comparison by index would otherwise report shifted
    // parameters.
    ASSERT_EQ ((int) expected.size(), 3099);
    std::set<juce::String> ids;
    for (const auto& e : expected)
        ids.insert (e.id);
    EXPECT_EQ (ids.size(), expected.size()) << "the table names every parameter once";

    const auto& all = sharedProcessor().getParameters();
    ASSERT_EQ (all.size(), (int) expected.size());
    ASSERT_EQ (params::count, all.size());

    // The tolerance grows with the expected value above 1 and is fixed at 1e-6 below it: for 1600
    // it is 0.0016.
    const auto close = [] (float a, float b) { return std::abs (a - b) <= 1e-6f * std::max (1.0f, std::abs (b)); };
    int mismatches = 0;
    // One parameter too early or too late shifts those after it, so reporting ends after ten
    // mismatches.
    for (size_t i = 0; i < expected.size() && mismatches < 10; ++i)
    {
        const auto& e = expected[i];
        auto* p = parameterAt ((int) i);
        ASSERT_NE (p, nullptr) << i;
        const auto& range = p->getNormalisableRange();
        const auto isSwitch = dynamic_cast<juce::AudioParameterBool*> (p) != nullptr;
        // A parameter that is not a switch must be a float with a linear range, hence the skew of
        // 1. Defaults are stored between 0 and 1 and are converted back to real units before they
        // are compared with the table.
        const auto same = p->getParameterID() == e.id && p->getName (100) == e.name && p->getVersionHint() == e.version
                       && isSwitch == e.isSwitch
                       && (e.isSwitch || dynamic_cast<juce::AudioParameterFloat*> (p) != nullptr)
                       && (e.isSwitch || (close (range.start, e.minimum) && close (range.end, e.maximum)
                                          && close (range.interval, e.interval) && range.skew == 1.0f))
                       && std::abs (p->convertFrom0to1 (p->getDefaultValue()) - e.defaultValue) < 1e-4f;
        if (! same)
        {
            ++mismatches;
            ADD_FAILURE() << "parameter " << i << ": expected " << e.id << " \"" << e.name << "\" "
                          << (e.isSwitch ? juce::String ("switch") : juce::String (e.minimum) + ".." + juce::String (e.maximum) + " step " + juce::String (e.interval))
                          << " default " << e.defaultValue << " version " << e.version << "; found " << p->getParameterID()
                          << " \"" << p->getName (100) << "\" "
                          << (isSwitch ? juce::String ("switch") : juce::String (range.start) + ".." + juce::String (range.end) + " step " + juce::String (range.interval) + " skew " + juce::String (range.skew))
                          << " default " << p->convertFrom0to1 (p->getDefaultValue()) << " version " << p->getVersionHint();
        }
    }
}

TEST (Parameters, SwitchesReadBackClean)
{
    auto* mute = sharedProcessor().parameters.getParameter ("mute40");
    // Values between the two states snap when written, with 0.5 counting as on, so a host reads
    // back exactly 0 or 1.
    for (const auto& [written, read] : { std::pair { 0.49f, 0.0f }, { 0.5f, 1.0f }, { 0.2f, 0.0f }, { 0.99f, 1.0f } })
    {
        mute->setValue (written);
        EXPECT_EQ (mute->getValue(), read) << written;
    }
    // Puts the shared processor's switch back to off for the tests that follow.
    mute->setValue (0.0f);
}

TEST (Parameters, PanTextAndParsing)
{
    // Halves round to the even number: 0.5 becomes 0 and shows as "C", while 1.5 and 2.5 both show
    // as 2%. The length of 2 passed in does not shorten the text.
    for (const auto& [value, text] : { std::pair { 0.4f, "C" }, { -0.6f, "1% L" }, { 100.0f, "100% R" }, { 18.0f, "18% R" },
                                      { -11.0f, "11% L" }, { 0.5f, "C" }, { 1.5f, "2% R" }, { 2.5f, "2% R" } })
        EXPECT_EQ (params::panText (value, 2), text) << value;

    // A minus sign outweighs the letter, so "-30 R" stays on the left, and lower-case or
    // spelled-out sides are understood too.
    for (const auto& [text, value] : { std::pair { "left 30", -30.0f }, { "-30 R", -30.0f }, { "18% L", -18.0f },
                                      { "r 25", 25.0f }, { "C", 0.0f }, { "", 0.0f } })
        EXPECT_FLOAT_EQ (params::parsePan (text), value) << text;

    auto* pan = sharedProcessor().parameters.getParameter ("pan9");
    // The same conversions through the parameter itself, which works with values from 0 to 1, so
    // they are converted on the way in and out.
    EXPECT_EQ (pan->getText (pan->convertTo0to1 (-18.0f), 10), "18% L");
    EXPECT_FLOAT_EQ (pan->convertFrom0to1 (pan->getValueForText ("27% R")), 27.0f);
}

TEST (Parameters, SetParamClampsAndIgnoresUnknownIds)
{
    auto& processor = sharedProcessor();
    // setParam takes real units: 20 is clamped to the maximum of 6, and 3.04 below snaps to the
    // nearest allowed value, 3.0.
    processor.setParam ("volume3", 20.0f);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("volume3")->load(), 6.0f);
    processor.setParam ("tune5", 3.04f);
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("tune5")->load(), 3.0f, 1e-5f);
    // An unknown id must be ignored without a failure.
    processor.setParam ("noSuchParameter", 1.0f);
    processor.setParam ("volume3", -6.0f);
}
