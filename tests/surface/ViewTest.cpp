/*
 * Drives a surface through a test rig and checks which view opens, which track or pad ends up
 * selected, and what the knobs and buttons show. The tests edit the sequence through change(),
 * call sync() so that the surface takes up the edit, then switch with showView() and read the
 * outcome through rig.access. Selections are set by writing to the references that rig.access
 * hands out.
 */
#include "SurfaceFixture.h"

using namespace kelvo;
using namespace kelvo::testing;
using View = Surface::View;

namespace
{
// A default AudioRegion in the slot is enough for the views to treat the track as audio.
void makeAudioTrack (SurfaceRig& rig, int track)
{
    rig.change ([track] (Sequence& s) { s.regions[(size_t) track] = std::make_shared<AudioRegion>(); }, true);
    rig.surface.sync();
}
}

TEST (SurfaceViews, PianoRollOfAnAudioTrackOpensTheAudioView)
{
    SurfaceRig rig;
    // Track 3 is given a region below, so the rig must start with at least four tracks.
    ASSERT_GE (rig.surface.sequence.tracks, 4);
    makeAudioTrack (rig, 3);

    rig.access.selectedTrack() = 3;
    rig.surface.showView (View::midi);
    EXPECT_EQ (rig.access.view(), View::audio);
    EXPECT_TRUE (rig.access.audioPanel().isVisible());
    EXPECT_FALSE (rig.access.grid().isVisible());

    // A sound track opens the roll, scrolled to the editing block.
    rig.change ([] (Sequence& s) { s.setLength (64); s.bar = 2; });
    rig.surface.sync();
    rig.access.selectedTrack() = 0;
    rig.surface.showView (View::midi);
    EXPECT_EQ (rig.access.view(), View::midi);
    // Bar index 2 at 16 steps a bar puts the left edge of the roll at step 32.
    EXPECT_EQ (rig.access.rollStart(), 32);
    EXPECT_TRUE (rig.access.pitchBar().isVisible());
}

TEST (SurfaceViews, AudioViewSelectsTheFirstAudioTrackOrKeepsTheSelection)
{
    SurfaceRig rig;
    rig.access.selectedTrack() = 1;
    rig.surface.showView (View::audio);
    EXPECT_EQ (rig.access.view(), View::audio);
    EXPECT_EQ (rig.access.selectedTrack(), 1); // no audio track: the selection stays

    rig.surface.showView (View::steps);
    makeAudioTrack (rig, 4);
    // The higher track is made first, so ending on 2 shows that the lowest index wins, not the
    // oldest region.
    makeAudioTrack (rig, 2);
    rig.surface.showView (View::audio);
    EXPECT_EQ (rig.access.selectedTrack(), 2);
}

TEST (SurfaceViews, PadViewSelectsThePadOfTheTrack)
{
    SurfaceRig rig;
    rig.change ([] (Sequence& s) { s.tracks = 20; });
    rig.surface.sync();
    rig.access.selectedTrack() = 18;
    rig.surface.showView (View::pad);
    // Track 18 has no pad of its own and is held at 15; wrapping round would have given 2.
    EXPECT_EQ (rig.access.selectedPad(), 15);
    EXPECT_TRUE (rig.access.pads().isVisible());
    EXPECT_FALSE (rig.access.grid().isVisible());
}

TEST (SurfaceViews, NoTracksFallsBackToTheStepViewWithoutKnobs)
{
    SurfaceRig rig;
    rig.surface.showView (View::midi);
    // The roll must really be open first, or the fallback to the step view would prove nothing.
    ASSERT_EQ (rig.access.view(), View::midi);

    rig.change ([] (Sequence& s) { s.tracks = 0; }, true);
    rig.surface.sync();
    EXPECT_EQ (rig.access.view(), View::steps);
    EXPECT_EQ (rig.access.selectedTrack(), 0);
    EXPECT_FALSE (rig.access.midiButton().isEnabled());
    EXPECT_FALSE (rig.access.clipHandle().isEnabled());
    for (auto& knob : rig.access.valueKnobs())
        EXPECT_FALSE (knob.isVisible());
}

TEST (SurfaceViews, KnobsFollowTheViewAndTheTrackKind)
{
    SurfaceRig rig;
    auto& knobs = rig.access.valueKnobs();
    rig.change ([] (Sequence& s)
    {
        auto& step = s.writeStep (1, 4);
        step = { true, 90, 70, -12, 3, 64, 2 };
    });
    rig.surface.sync();
    // The step was written at track 1, step 4, so the knobs show it just as long as the rig starts
    // with that selection.
    ASSERT_EQ (rig.access.selectedTrack(), 1);
    ASSERT_EQ (rig.access.selectedStep(), 4);

    const struct { double value, low, high; } steps[] { { 90, 1, 127 }, { 70, 0, 100 }, { -12, -45, 45 }, { 3, 1, 8 } };
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_TRUE (knobs[k].isVisible());
        EXPECT_EQ (knobs[k].getValue(), steps[k].value) << k;
        EXPECT_EQ (knobs[k].getMinimum(), steps[k].low) << k;
        EXPECT_EQ (knobs[k].getMaximum(), steps[k].high) << k;
    }

    rig.surface.showView (View::midi);
    // The same knobs take on new meanings and ranges: knob 1 goes from 70 in 0 to 100 to 90 in 1
    // to 127.
    const struct { double value, low, high; } roll[] { { 64, 0, 127 }, { 90, 1, 127 }, { 2, 1, 16 } };
    for (size_t k = 0; k < 3; ++k)
    {
        EXPECT_TRUE (knobs[k].isVisible());
        EXPECT_EQ (knobs[k].getValue(), roll[k].value) << k;
        EXPECT_EQ (knobs[k].getMinimum(), roll[k].low) << k;
        EXPECT_EQ (knobs[k].getMaximum(), roll[k].high) << k;
    }
    EXPECT_FALSE (knobs[3].isVisible());

    // An audio track in the step view shows no knobs at all.
    rig.surface.showView (View::steps);
    makeAudioTrack (rig, 1);
    for (auto& knob : knobs)
        EXPECT_FALSE (knob.isVisible());
}

TEST (SurfaceViews, EditIsOfferedForEveryPadThatHoldsATrack)
{
    const struct { Surface::View view; int pad; bool enabled; } cases[] {
        { View::pad, 3, true },   // the last pad with a track
        { View::pad, 4, false },  // the first empty pad
        { View::pad, 15, false },
        { View::steps, 0, true },
    };
    for (const auto& c : cases)
    {
        SurfaceRig rig;
        rig.change ([] (Sequence& s) { s.tracks = 4; }, true);
        rig.surface.sync();
        rig.surface.showView (c.view);
        // The pad is written after showView(), which picks a pad from the selected track itself;
        // the second sync() then updates the button.
        rig.access.selectedPad() = c.pad;
        rig.surface.sync();
        EXPECT_EQ (rig.access.control ("Edit")->isEnabled(), c.enabled) << c.pad;
    }
}
