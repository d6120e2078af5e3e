/*
 * Checks what the surface paints by rendering it off screen. Colours are read from component
 * snapshots at scale 1, so image coordinates are the surface's own; texts are caught by
 * TextRecorder and looked up by the rectangle they fall in. A rig is first brought to the wanted
 * state and then rendered, since a picture or recording shows only that moment. The positions are
 * fixed numbers, so a change of layout has to be followed here.
 */
#include "SurfaceFixture.h"
#include "TextRecorder.h"

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
// Samples one pixel inside a segment: segments repeat every 9.5 pixels from x 770, meters every 20
// from y 749. Segment 35 of meter 0 gives x 1106.5, cut to 1106, and y 754.
juce::uint32 segmentColour (const juce::Image& image, int meter, int segment)
{
    const auto x = 770.0f + 9.5f * (float) segment + 4.0f;
    return image.getPixelAt ((int) x, 749 + 20 * meter + 5).getARGB();
}
}

TEST (SurfacePainting, MetersLightOneSegmentPerOneAndAHalfDecibels)
{
    SurfaceRig rig;
    // With 40 segments of 1.5 dB ending at full scale, segment i begins at -60 + 1.5 * i dB. A
    // level of 0.5 is -6.02 dB: segment 35 begins at -7.5 and is lit, segment 36 begins at -6.0
    // and just misses.
    rig.processor.levelLeft = 0.5f;   // about -6 dB: segments 0 to 35
    rig.processor.levelRight = 0.0f;  // silence: none
    const auto image = rig.surface.createComponentSnapshot (rig.surface.getLocalBounds(), true, 1.0f);

    const juce::uint32 mint = ui::mint.getARGB(), amber = ui::amber.getARGB(), unlit = 0xff2e394f;
    EXPECT_EQ (segmentColour (image, 0, 0), mint);
    EXPECT_EQ (segmentColour (image, 0, 32), mint);
    EXPECT_EQ (segmentColour (image, 0, 33), amber);
    EXPECT_EQ (segmentColour (image, 0, 35), amber);
    EXPECT_EQ (segmentColour (image, 0, 36), unlit);
    EXPECT_EQ (segmentColour (image, 0, 39), unlit);
    for (int i : { 0, 20, 39 })
        EXPECT_EQ (segmentColour (image, 1, i), unlit);

    // Full scale lights the red top segments.
    rig.processor.levelRight = 1.0f;
    const auto loud = rig.surface.createComponentSnapshot (rig.surface.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (segmentColour (loud, 1, 39), 0xffff7e79u);
    // Amber runs from segment 33 to 37 and red starts at 38.
    const std::pair<int, juce::uint32> bands[] { { 32, mint }, { 33, amber }, { 37, amber }, { 38, 0xffff7e79u } };
    // Both sides of each colour change are sampled, so a band shifted by one segment fails.
    for (const auto& [segment, colour] : bands)
        EXPECT_EQ (segmentColour (loud, 1, segment), colour) << segment;
}

TEST (SurfacePainting, BackgroundFollowsTheWidth)
{
    // 300 pixels wider than the 1280 used below, so the gap found at x 1058 there lies at 1358
    // here.
    SurfaceRig rig (1580);
    const auto wide = rig.surface.createComponentSnapshot (rig.surface.getLocalBounds(), true, 1.0f);
    // The rack's panel moves right with the extra width; the gap before it shows the background.
    EXPECT_EQ (wide.getPixelAt (1358, 400).getARGB(), 0xff070b14u);
    EXPECT_NE (wide.getPixelAt (1380, 700).getARGB(), 0xff070b14u);

    rig.surface.setSize (1280, 800);
    const auto narrow = rig.surface.createComponentSnapshot (rig.surface.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (narrow.getPixelAt (1058, 400).getARGB(), 0xff070b14u);
    EXPECT_NE (narrow.getPixelAt (1358, 400).getARGB(), 0xff070b14u);
}

TEST (SurfacePainting, StepStripAndOutputTexts)
{
    // The strip's values sit in four wells at x 295 + k * 201 (1280 wide); the punch value under
    // "PUNCH", the master value left of it.
    const juce::Rectangle<float> wells[] { { 295, 676, 92, 23 }, { 496, 676, 92, 23 }, { 697, 676, 92, 23 }, { 898, 676, 92, 23 } };
    const juce::Rectangle<float> punchArea { 647, 762, 83, 24 }, masterArea { 499, 748, 83, 35 };
    const juce::String minus = juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    struct Case
    {
        Step step;
        double punch, master;
        juce::String texts[4], punchText, masterText;
        bool punchLit;
    };
    // After the leading flag the step's numbers follow the order of the wells: 90, 50, 12 and 3
    // are expected as 90, 50%, +12ms and 3x.
    const Case cases[] {
        { { true, 90, 50, 12, 3 }, 25, -3.0, { "90", "50%", "+12ms", "3x" }, "+25%", "-3.0dB", true },
        { { true, 127, 100, 0, 1 }, 0, 0.0, { "127", "100%", "0ms", "1x" }, "0%", "0.0dB", false },
        { { true, 1, 0, -12, 8 }, -30, 2.5, { "1", "0%", "-12ms", "8x" }, "-30%", "2.5dB", true },
    };
    for (const auto& c : cases)
    {
        SurfaceRig rig;
        rig.change ([&] (Sequence& s) { s.writeStep (0, 0) = c.step; });
        rig.surface.sync();
        rig.access.selectedTrack() = 0;
        rig.access.selectedStep() = 0;
        // No slider listener runs, so the texts have to follow the slider values at painting time.
        dynamic_cast<juce::Slider*> (rig.access.control ("Punch"))->setValue (c.punch, juce::dontSendNotification);
        dynamic_cast<juce::Slider*> (rig.access.control ("Master output"))->setValue (c.master, juce::dontSendNotification);

        const auto runs = TextRecorder::record (rig.surface);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (TextRecorder::textIn (runs, wells[k]).replace (minus, "-"), c.texts[k]) << k;
        EXPECT_EQ (TextRecorder::textIn (runs, punchArea).replace (minus, "-"), c.punchText);
        EXPECT_EQ (TextRecorder::textIn (runs, masterArea).replace (minus, "-"), c.masterText);
        const auto* punch = TextRecorder::find (runs, c.punchText);
        ASSERT_NE (punch, nullptr) << c.punchText;
        // Amber marks a punch other than zero, whichever its sign.
        EXPECT_EQ (punch->colour, c.punchLit ? ui::amber : ui::ink) << c.punchText;
    }
}

TEST (SurfacePainting, PianoRollLabelsTheTopRowOnlyAtTheHighestFloor)
{
    // The key labels of the top row (y 208) and of the row below it.
    const juce::Rectangle<float> topRow { 232, 208, 50, 13 }, secondRow { 232, 221, 50, 13 };
    // The top row is note floor + 24: floor 103 puts 127 (G8) there and floor 96 puts 120 (C8).
    // Floor 97 moves 120 to the second row; at 102 the rows are 126 and 125, neither of them
    // named.
    const struct { int floor; const char* top; const char* second; } cases[] {
        { 103, "G8", "" }, // the top of the MIDI range is named although it is no C
        { 102, "", "" },
        { 96, "C8", "" },
        { 97, "", "C8" },
    };
    for (const auto& c : cases)
    {
        SurfaceRig rig;
        rig.surface.showView (Surface::View::midi);
        rig.access.pitchFloor() = c.floor;
        const auto runs = TextRecorder::record (rig.surface);
        EXPECT_EQ (TextRecorder::textIn (runs, topRow), c.top) << c.floor;
        EXPECT_EQ (TextRecorder::textIn (runs, secondRow), c.second) << c.floor;
    }
}
