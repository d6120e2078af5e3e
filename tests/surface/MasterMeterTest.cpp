#include "surface/MasterMeter.h"

#include <gtest/gtest.h>

using namespace kelvo;

// The meter repaints only what differs from the picture it last painted: each changed run of
// segments and each changed readout, in its own coordinates (segments 9.5 pixels apart from x 30, each
// region reaching to the next segment, the left channel's at y 6, the right's at y 26, 12 high; the readouts at x 422..511, 19 high).
namespace
{
struct Meter
{
    Meter() { meter.setSize (MasterMeter::width, MasterMeter::height); }

    /** Paints `area` of the meter (all of it by default), as the window would, at `scale` and
        with its origin at `origin` in the window. */
    void paint (juce::RectangleList<int> area = juce::Rectangle<int> (0, 0, MasterMeter::width, MasterMeter::height),
                float scale = 1.0f, juce::Point<float> origin = {})
    {
        juce::Image image (juce::Image::ARGB, 1920, 1200, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale).translated (origin));
        g.reduceClipRegion (area);
        meter.paint (g);
    }

    std::atomic<float> left { 0.0f }, right { 0.0f };
    MasterMeter meter { left, right };
};

juce::Rectangle<int> segments (int channel, int first, int last)
{
    const auto y = 6 + 20 * channel;
    return juce::Rectangle<float> (30.0f + 9.5f * (float) first, (float) y, 9.5f * (float) (last - first) + 9.0f, 12.0f)
        .getSmallestIntegerContainer();
}

juce::Rectangle<int> readout (int channel) { return { 422, 2 + 20 * channel, 90, 19 }; }
}

TEST (MasterMeter, RepaintsOnlyTheSegmentsAndReadoutsThatChanged)
{
    using Regions = std::vector<juce::Rectangle<int>>;
    const struct { float left, right, newLeft, newRight; Regions expected; const char* what; } cases[] {
        { 0.0f, 0.0f, 0.0f, 0.0f, {}, "silence stays silent" },
        { 0.5f, 0.0f, 0.5f, 0.0f, {}, "a steady level" },
        { 0.5f, 0.0f, 0.499f, 0.0f, {}, "-6.02 to -6.04 dB: the same segments and tenth" },
        { 0.5f, 0.0f, 0.7079f, 0.0f, { segments (0, 36, 37), readout (0) }, "-6 to -3 dB lights 36 and 37" },
        { 0.7079f, 0.0f, 0.5f, 0.0f, { segments (0, 36, 37), readout (0) }, "and back" },
        { 0.5f, 0.5f, 0.5f, 0.495f, { readout (1) }, "only the right readout, -6.0 to -6.1 dB" },
        { 0.0f, 0.0f, 0.0f, 1.0f, { segments (1, 0, 39), readout (1) }, "silence to full scale" },
    };
    for (const auto& c : cases)
    {
        Meter m;
        m.left = c.left;
        m.right = c.right;
        m.paint();
        m.left = c.newLeft;
        m.right = c.newRight;
        EXPECT_EQ (m.meter.changedRegions(), c.expected) << c.what;
    }
}

TEST (MasterMeter, APartlyRepaintedSegmentIsDrawnWholeNextTime)
{
    Meter m;
    EXPECT_EQ (m.meter.changedRegions().size(), 4u); // nothing painted yet: every segment and readout

    m.left = 0.5f;
    m.paint();
    EXPECT_TRUE (m.meter.changedRegions().empty());

    // An exposure that covers half of segment 10 of the left channel (x 125..133) and all of 11
    // draws them as they are: the picture stays current.
    const juce::Rectangle<int> exposure (129, 0, 15, 20);
    m.paint (exposure);
    EXPECT_TRUE (m.meter.changedRegions().empty());

    // The same exposure after the level fell silent: 11 is dark, half of 10 is, and 10 is drawn
    // whole with the rest.
    m.left = 0.0f;
    m.paint (exposure);
    const std::vector<juce::Rectangle<int>> rest { segments (0, 0, 10), segments (0, 12, 35), readout (0) };
    EXPECT_EQ (m.meter.changedRegions(), rest);
    m.paint (segments (0, 0, 10));
    m.paint (segments (0, 12, 35));
    m.paint (readout (0));
    EXPECT_TRUE (m.meter.changedRegions().empty());
}

TEST (MasterMeter, APaintedPictureIsCurrentAtEveryScale)
{
    // The surface's own scale at 1024 x 640, 1280 x 800 and 1920 x 1200, and the meter's place in
    // the window, which at 1.5 falls between device pixels.
    const struct { float scale; juce::Point<float> origin; } cases[] {
        { 1.0f, { 1080.0f, 743.0f } }, { 0.8f, { 592.0f, 594.4f } }, { 1.5f, { 1110.0f, 1114.5f } } };
    for (const auto& c : cases)
    {
        Meter m;
        m.left = 0.5f;
        m.right = 0.25f;
        m.paint (juce::Rectangle<int> (0, 0, MasterMeter::width, MasterMeter::height), c.scale, c.origin);
        EXPECT_TRUE (m.meter.changedRegions().empty()) << c.scale;
        m.left = 0.7079f;
        const auto changed = m.meter.changedRegions();
        EXPECT_EQ (changed.size(), 2u) << c.scale;

        // Painting just those leaves the picture current: the segments inside the regions'
        // bounding box but outside the regions were not touched.
        juce::RectangleList<int> regions;
        for (const auto& r : changed)
            regions.add (r);
        m.paint (regions, c.scale, c.origin);
        EXPECT_TRUE (m.meter.changedRegions().empty()) << c.scale;
    }
}

// Silence, a negative level and anything at or below -60 dB read the same: a meter shown silent
// repaints nothing for them, and does for a level above -60 dB.
TEST (MasterMeter, EverythingAtOrBelowMinus60ReadsAsSilence)
{
    for (const float level : { -1.0f, 0.0001f, 0.001f })
    {
        SCOPED_TRACE (level);
        Meter m;
        m.paint();
        m.left = level;
        m.right = level;
        EXPECT_TRUE (m.meter.changedRegions().empty());
    }
    Meter m;
    m.paint();
    m.left = 0.5f;
    EXPECT_FALSE (m.meter.changedRegions().empty());
}

TEST (MasterMeter, ReadoutsChangeAtMostEveryFourthRefreshAndSegmentsEveryOne)
{
    Meter m;
    m.left = 0.5f;
    m.paint();

    // A falling level changes a readout at every refresh and a segment at every other one.
    std::vector<bool> readoutAsked;
    float level = 0.5f;
    for (int refresh = 0; refresh < 9; ++refresh)
    {
        m.left = (level *= 0.9f);
        const auto changed = m.meter.changedRegions();
        const auto asked = m.meter.nextRefresh();
        const bool readoutThere = std::find (asked.begin(), asked.end(), readout (0)) != asked.end();
        readoutAsked.push_back (readoutThere);
        for (const auto& r : changed)
            if (r != readout (0))
                EXPECT_NE (std::find (asked.begin(), asked.end(), r), asked.end()) << "a changed segment waits, at refresh " << refresh;
        for (const auto& r : asked)
            m.paint (r);
    }
    EXPECT_EQ (readoutAsked, (std::vector<bool> { true, false, false, false, true, false, false, false, true }));

    // Silence shows at the next due refresh, and then nothing is asked for.
    m.left = 0.0f;
    for (int refresh = 0; refresh < 4; ++refresh)
        for (const auto& r : m.meter.nextRefresh())
            m.paint (r);
    EXPECT_TRUE (m.meter.changedRegions().empty());
    EXPECT_TRUE (m.meter.nextRefresh().empty());
}
