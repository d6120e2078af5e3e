/*
 * Checks where the surface puts its controls at several widths, and how its knobs respond to
 * dragging. Controls are looked up by name and their bounds compared with a table that has one
 * column for width 1280 and one for 1580. Further tests cover the piano roll's knobs, the drag
 * settings of the knobs in each place, and the output section, whose expected positions come from
 * OutputGeometry instead of the table.
 */
#include "SurfaceFixture.h"
#include "editor/ui/Knobs.h"

using namespace kelvo;
using namespace kelvo::testing;

// Initialising this pointer registers the environment before the tests run; nothing reads it
// afterwards. GoogleTest owns the object and deletes it.
[[maybe_unused]] static const auto* const keepBank = ::testing::AddGlobalTestEnvironment (new KeepBank);

namespace
{
// Expected bounds of one control at both widths. The 300 extra pixels are shared out along a row:
// the preset bank grows by 100 and the kit by 200, so "Stop" moves the full 300, from 663 to 963.
// The step knobs move by 75 more each: 0, 75, 150 and 225. The master slider grows by 150, which
// shifts the punch knob by the same amount.
struct Placement
{
    const char* control;
    juce::Rectangle<int> at1280, at1580;
};

// The layout at the reference width and at 1580 (e = 300: t = 100, q = 75, h = 150).
const Placement table[] {
    { "Browse", { 189, 24, 81, 32 }, { 189, 24, 81, 32 } },
    { "Preset bank", { 279, 24, 118, 32 }, { 279, 24, 218, 32 } },
    { "<", { 401, 24, 26, 32 }, { 501, 24, 26, 32 } },
    { "Kit", { 431, 24, 151, 32 }, { 531, 24, 351, 32 } },
    { ">", { 586, 24, 26, 32 }, { 886, 24, 26, 32 } },
    { "File", { 616, 24, 36, 32 }, { 916, 24, 36, 32 } },
    { "Stop", { 663, 24, 56, 32 }, { 963, 24, 56, 32 } },
    { "Play", { 723, 24, 56, 32 }, { 1023, 24, 56, 32 } },
    { "Pause", { 783, 24, 63, 32 }, { 1083, 24, 63, 32 } },
    { "Rec", { 850, 24, 57, 32 }, { 1150, 24, 57, 32 } },
    { "Tempo", { 933, 24, 135, 32 }, { 1233, 24, 135, 32 } },
    { "Clock", { 1083, 24, 94, 32 }, { 1383, 24, 94, 32 } },
    { "About", { 1185, 24, 68, 32 }, { 1485, 24, 68, 32 } },
    { "Search", { 16, 121, 181, 28 }, { 16, 121, 181, 28 } },
    { "Instrument family", { 16, 171, 181, 27 }, { 16, 171, 181, 27 } },
    { "Sound source", { 16, 221, 181, 27 }, { 16, 221, 181, 27 } },
    { "Sound collection", { 16, 271, 181, 27 }, { 16, 271, 181, 27 } },
    { "Sound list", { 14, 332, 184, 375 }, { 14, 332, 184, 375 } },
    { "STEPS", { 227, 90, 51, 26 }, { 227, 90, 51, 26 } },
    { "MIDI", { 282, 90, 40, 26 }, { 282, 90, 40, 26 } },
    { "PAD", { 326, 90, 42, 26 }, { 326, 90, 42, 26 } },
    { "AUDIO", { 372, 90, 51, 26 }, { 372, 90, 51, 26 } },
    { "Pattern length", { 483, 90, 80, 26 }, { 483, 90, 80, 26 } },
    { "Swing", { 626, 90, 82, 26 }, { 626, 90, 82, 26 } },
    { "Block to edit", { 723, 90, 59, 26 }, { 1023, 90, 59, 26 } },
    { "Chain", { 792, 90, 64, 26 }, { 1092, 90, 64, 26 } },
    { "Edit", { 866, 90, 63, 26 }, { 1166, 90, 63, 26 } },
    { "Drag MIDI", { 939, 90, 99, 26 }, { 1239, 90, 99, 26 } },
    { "Audio panel", { 224, 138, 824, 575 }, { 224, 138, 1124, 575 } },
    { "Pad panel", { 224, 138, 824, 575 }, { 224, 138, 1124, 575 } },
    { "Step grid", { 224, 138, 824, 478 }, { 224, 138, 1124, 478 } },
    { "Rack", { 1068, 81, 201, 631 }, { 1368, 81, 201, 631 } },
    { "Time grid", { 843, 153, 76, 30 }, { 1143, 153, 76, 30 } },
    { "Pitch range", { 929, 153, 102, 30 }, { 1229, 153, 102, 30 } },
    { "Knob 0", { 241, 656, 45, 45 }, { 241, 656, 45, 45 } },
    { "Knob 1", { 442, 656, 45, 45 }, { 517, 656, 45, 45 } },
    { "Knob 2", { 643, 656, 45, 45 }, { 793, 656, 45, 45 } },
    { "Knob 3", { 844, 656, 45, 45 }, { 1069, 656, 45, 45 } },
    { "Pitch bar", { 1038, 208, 12, 325 }, { 1338, 208, 12, 325 } },
    { "Timeline bar", { 284, 632, 752, 12 }, { 284, 632, 1052, 12 } },
    { "Undo", { 13, 751, 62, 29 }, { 13, 751, 62, 29 } },
    { "Redo", { 79, 751, 62, 29 }, { 79, 751, 62, 29 } },
    { "Master output", { 302, 752, 190, 32 }, { 302, 752, 340, 32 } },
    { "Punch", { 593, 742, 46, 46 }, { 743, 742, 46, 46 } },
};

// Compares all rows with the column for the given width. Wrong bounds are reported and the loop
// goes on, but a missing control ends it, since there is nothing left to measure.
void expectLayout (SurfaceTestAccess& access, bool wide)
{
    for (const auto& row : table)
    {
        auto* control = access.control (row.control);
        ASSERT_NE (control, nullptr) << row.control;
        EXPECT_EQ (control->getBounds(), wide ? row.at1580 : row.at1280) << row.control;
    }
}
}

TEST (SurfaceLayout, FollowsTheTableAtTheReferenceWidthAndWider)
{
    SurfaceRig rig;
    expectLayout (rig.access, false);
    // The same width as the table's "Timeline bar", which takes up all the extra pixels: 752 + 300
    // = 1052.
    EXPECT_EQ (rig.access.timelineWidth(), 752);

    rig.surface.setSize (1580, 800);
    expectLayout (rig.access, true);
    EXPECT_EQ (rig.access.timelineWidth(), 1052);

    // Narrower than the reference, the surface lays out as if 1280 wide.
    rig.surface.setSize (1100, 800);
    // Coming down from 1580, this also shows that nothing of the wide layout stays behind.
    expectLayout (rig.access, false);
}

TEST (SurfaceLayout, PianoRollKnobsSpreadWithTheWidth)
{
    SurfaceRig rig (1580);
    rig.surface.showView (Surface::View::midi);
    ASSERT_EQ (rig.access.view(), Surface::View::midi);
    // Three knobs share the strip in this view, 358 pixels apart, where the step view has four;
    // the fourth must be hidden.
    const juce::Rectangle<int> expected[] { { 240, 655, 58, 56 }, { 598, 655, 58, 56 }, { 956, 655, 58, 56 } };
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ (rig.access.valueKnobs()[(size_t) k].getBounds(), expected[k]);
        EXPECT_TRUE (rig.access.valueKnobs()[(size_t) k].isVisible());
    }
    EXPECT_FALSE (rig.access.valueKnobs()[3].isVisible());
}

// Each place's knobs turn the way that place is designed for: circular drag in the dense grid
// rows, a 250 px drag in the rack, a 140 px drag in the step strip and for the punch.
TEST (SurfaceLayout, KnobsTurnAsTheirPlaceAsks)
{
    SurfaceRig rig;
    rig.change ([] (Sequence& s) { s.tracks = 1; });
    rig.surface.sync();

    const auto firstRotaryIn = [] (juce::Component& parent)
    {
        // Searches depth first, a component before its children and the children in order, and
        // passes over sliders that are not rotary. The lambda calls itself through the
        // std::function it captures by reference, so that needs a declared type, as auto could not
        // be used inside its own initialiser.
        std::function<juce::Slider* (juce::Component&)> find = [&find] (juce::Component& c) -> juce::Slider*
        {
            if (auto* slider = dynamic_cast<juce::Slider*> (&c); slider != nullptr && slider->isRotary())
                return slider;
            for (auto* child : c.getChildren())
                if (auto* found = find (*child))
                    return found;
            return nullptr;
        };
        return find (parent);
    };

    auto* gridKnob = firstRotaryIn (*rig.access.control ("Step grid"));
    auto* rackKnob = firstRotaryIn (*rig.access.control ("Rack"));
    auto* stripKnob = dynamic_cast<juce::Slider*> (rig.access.control ("Knob 0"));
    auto* punch = dynamic_cast<juce::Slider*> (rig.access.control ("Punch"));
    // Stops the test before the pointers are used: the search gives null where it finds no rotary
    // slider, and the casts do for a control that is not a slider.
    ASSERT_TRUE (gridKnob != nullptr && rackKnob != nullptr && stripKnob != nullptr && punch != nullptr);

    EXPECT_EQ (gridKnob->getSliderStyle(), juce::Slider::Rotary);
    EXPECT_EQ (rackKnob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    // The sensitivity is the drag distance in pixels that covers the slider's whole range, so a
    // larger number means finer control.
    EXPECT_EQ (rackKnob->getMouseDragSensitivity(), 250);
    for (auto* knob : { stripKnob, punch })
    {
        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob->getMouseDragSensitivity(), 140);
    }
    // However they are dragged, all four start their arc at the same angle.
    for (auto* knob : { gridKnob, rackKnob, stripKnob, punch })
        EXPECT_EQ (knob->getRotaryParameters().startAngleRadians, ui::knobArcStart);
}

// The output section's readouts repaint a region that holds what their painting draws, and its
// controls sit where the table puts them, at every width.
TEST (SurfaceLayout, OutputReadoutsRepaintWhatTheyDraw)
{
    // Widths 1281 and 1283 leave 1 and 3 extra pixels, which do not halve evenly, so rounding is
    // tested along with the even cases 0, 340 and 640.
    for (const int width : { 1280, 1281, 1283, 1620, 1920 })
    {
        SCOPED_TRACE (width);
        SurfaceRig rig (width);
        const OutputGeometry output { width - 1280 };
        // The repaint regions are whole pixels while the readouts are placed in fractions, so a
        // region must be rounded outwards or an edge of the old text would stay on screen.
        EXPECT_TRUE (output.masterReadoutRepaint().toFloat().contains (output.masterReadout()));
        EXPECT_TRUE (output.punchRepaint().toFloat().contains (output.punchValue()));
        EXPECT_TRUE (output.punchRepaint().toFloat().contains (output.punchCaption()));
        // Keeps a change of the master readout from repainting the punch knob as well.
        EXPECT_FALSE (output.masterReadoutRepaint().intersects (output.punchKnob()));
        // The controls must sit where the geometry says, because the readouts are placed by the
        // same object; otherwise text and controls could drift apart at some width.
        EXPECT_EQ (rig.access.control ("Master output")->getBounds(), output.masterSlider());
        EXPECT_EQ (rig.access.control ("Punch")->getBounds(), output.punchKnob());
        EXPECT_TRUE (output.texts().getRight() <= (float) output.meter (1, 1).getX());
    }
}
