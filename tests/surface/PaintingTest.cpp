#include "SurfaceFixture.h"

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
juce::uint32 segmentColour (const juce::Image& image, int meter, int segment)
{
    const auto x = 770.0f + 9.5f * (float) segment + 4.0f;
    return image.getPixelAt ((int) x, 749 + 20 * meter + 5).getARGB();
}
}

TEST (SurfacePainting, MetersLightOneSegmentPerOneAndAHalfDecibels)
{
    SurfaceRig rig;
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
}

TEST (SurfacePainting, BackgroundFollowsTheWidth)
{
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
