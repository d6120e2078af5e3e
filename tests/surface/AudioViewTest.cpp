/*
 * Drives the surface's audio view, its clip panel and the draggable clip handle, and checks what a
 * user's action leaves behind. The surface tests put a region on a track first, select that track
 * and only then show the audio view, because the panel works on the selected track's region.
 * Results are read back from the sequence, the undo stack, button states and the return value of
 * keyPressed. The handle test needs no surface and feeds hand-made mouse events straight to the
 * component.
 */
#include "SurfaceFixture.h"

#include "clips/ClipFiles.h"

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
// Null media is allowed and gives an audio track without a clip: the region exists, but its end
// stays 0. With media the region ends at the last sample, so it covers the whole clip.
void placeClip (SurfaceRig& rig, int track, std::shared_ptr<const ClipMedia> media)
{
    rig.change ([track, media] (Sequence& s)
    {
        auto region = std::make_shared<AudioRegion>();
        region->media = media;
        region->end = media != nullptr ? media->numSamples() : 0;
        s.regions[(size_t) track] = region;
    }, true);
    rig.surface.sync();
}
}

TEST (SurfaceAudioView, PanelEditsReplaceTheSelectedTracksRegion)
{
    SurfaceRig rig;
    placeClip (rig, 2, media (ramp (2, 4410)));
    rig.access.selectedTrack() = 2;
    rig.surface.showView (Surface::View::audio);
    auto& panel = rig.access.audioPanel();
    ASSERT_TRUE (panel.isVisible());

    auto* reverse = panel.button ("Reverse");
    ASSERT_NE (reverse, nullptr);
    EXPECT_TRUE (reverse->isEnabled());
    EXPECT_FALSE (panel.button ("Trim to selection")->isEnabled());

    // Holding the old region by shared pointer keeps it alive after the edit. Its reverse flag can
    // then still be read, and its address cannot be reused by the new region, which would spoil
    // the comparison.
    const auto before = rig.surface.sequence.regions[2];
    const auto undo = rig.surface.undoStack.size();
    reverse->triggerClick(); // clicks arrive asynchronously
    pumpUntil ([&] { return rig.surface.sequence.regions[2] != before; });

    const auto after = rig.surface.sequence.regions[2];
    ASSERT_NE (after, nullptr);
    EXPECT_NE (after, before);           // a new region, never the shared one changed in place
    EXPECT_TRUE (after->reverse);
    EXPECT_FALSE (before->reverse);
    EXPECT_EQ (after->media, before->media);
    EXPECT_EQ (rig.surface.undoStack.size(), undo + 1);
    EXPECT_TRUE (reverse->getToggleState());
}

TEST (SurfaceAudioView, WithoutMediaOnlyLoadingIsOffered)
{
    SurfaceRig rig;
    placeClip (rig, 0, nullptr);
    rig.access.selectedTrack() = 0;
    rig.surface.showView (Surface::View::audio);
    auto& panel = rig.access.audioPanel();
    EXPECT_TRUE (panel.button ("+ Audio track")->isEnabled());
    EXPECT_TRUE (panel.button ("Load clip")->isEnabled());
    for (const char* text : { "Audition", "Reverse", "Loop clip", "Normalize", "Reset edits", "-", "+", "Fit", "Edit range" })
        EXPECT_FALSE (panel.button (text)->isEnabled()) << text;
}

// The source callback counts how often a file is asked for, so a count of 0 shows that no drag got
// as far as needing one. The move is 14 - 10 = 4 pixels, measured from the press position that
// each event carries.
TEST (ClipHandle, ASmallMoveIsStillAClick)
{
    ClipHandle handle;
    handle.setBounds (0, 0, 99, 26);
    int sources = 0;
    handle.source = [&sources] { ++sources; return juce::File(); };

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> down (10.0f, 10.0f), moved (14.0f, 10.0f);
    const auto event = [&] (juce::Point<float> at, bool pressed, bool dragged)
    {
        return juce::MouseEvent (source, at, pressed ? juce::ModifierKeys::leftButtonModifier : 0, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &handle, &handle, now, down, now, 1, dragged);
    };
    handle.mouseDown (event (down, true, false));
    handle.mouseDrag (event (moved, true, false)); // 4 pixels: no drag
    handle.mouseUp (event (moved, false, false));
    // Lets messages posted by the handlers run before the count is read, so a drag begun late
    // would still be noticed.
    pumpMessages (10);
    EXPECT_EQ (sources, 0);
    EXPECT_FALSE (handle.isDragging());
}

TEST (SurfaceAudioView, RangeKeysGoToTheClipPanelUnlessShiftIsHeld)
{
    SurfaceRig rig;
    placeClip (rig, 2, media (ramp (1, 4410)));
    rig.access.selectedTrack() = 2;
    rig.surface.showView (Surface::View::audio);
    const auto command = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier;

    // The return value tells whether the surface used the key: plain copy and delete are taken,
    // while copy with shift is declined.
    EXPECT_TRUE (rig.surface.keyPressed (juce::KeyPress ('c', command, 0)));
    EXPECT_TRUE (rig.surface.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_FALSE (rig.surface.keyPressed (juce::KeyPress ('c', command | shift, 0)));

    rig.surface.showView (Surface::View::steps); // an audio track's step row has no range keys
    EXPECT_FALSE (rig.surface.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
}
