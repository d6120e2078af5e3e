/*
 * Drives the grid with clicks, drags and wheel moves sent through the window's peer, then checks
 * the view, the sequence and the host parameters. Pointer positions come from the harness's cell
 * and stepX, which read the current view, so a position must be computed while the view it belongs
 * to is showing. Parameter and control names count tracks from 1, while the grid's own indices
 * count from 0.
 */
#include "GridHarness.h"

using namespace kelvo;
using kelvo::testing::GridHarness;

namespace
{
bool enabled (GridHarness& h, const juce::String& name) { return h.child (name)->isEnabled(); }

// Gives the value in the parameter's own range, whereas setValueNotifyingHost takes one scaled to
// 0..1.
float raw (Processor& p, const juce::String& id) { return p.parameters.getRawParameterValue (id)->load(); }
}

TEST (GridView, ZoomButtonsFollowTheLadderAroundTheSelectedStep)
{
    // Has to come before the first click: it ends the test when there is no display, where the
    // window has no peer to send events to.
    KELVO_NEEDS_DISPLAY();
    GridHarness h (6, 256);
    h.click (h.cell (0, 20), GridHarness::left().withFlags (juce::ModifierKeys::shiftModifier));
    ASSERT_EQ (h.selectedStep, 20);

    const auto before = h.now();
    h.click (h.centreOf ("Zoom in"));
    EXPECT_EQ (h.grid->view().visibleSteps, 24);
    // The step's centre lies 20.5 / 32 across; at 24 steps that is 15.375 from the left, and 20.5
    // - 15.375 = 5.125, so the view starts at 5.
    EXPECT_EQ (h.grid->view().firstStep, 5); // 20.5 / 32 of the way across keeps its place
    h.click (h.centreOf ("Zoom out"));
    h.click (h.centreOf ("Zoom out"));
    EXPECT_EQ (h.grid->view().visibleSteps, 48);

    // The loop ends because the button is disabled at the last rung. That rung is 1024 even though
    // the pattern has only 256 steps.
    while (enabled (h, "Zoom out"))
        h.click (h.centreOf ("Zoom out"));
    EXPECT_EQ (h.grid->view().visibleSteps, 1024);
    EXPECT_EQ (h.grid->view().firstStep, 0);
    while (enabled (h, "Zoom in"))
        h.click (h.centreOf ("Zoom in"));
    EXPECT_EQ (h.grid->view().visibleSteps, 1);
    EXPECT_EQ (h.grid->view().firstStep, 20);

    // Zooming changes the view only.
    EXPECT_EQ (h.now().pages.stamps, before.pages.stamps);
    EXPECT_EQ (h.now().length(), 256);
}

TEST (GridView, CommandWheelZoomsAtThePointerAndPlainWheelScrolls)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h (20, 512);
    const auto cmd = juce::ModifierKeys (juce::ModifierKeys::commandModifier);

    h.grid->changeZoom (64, 0.0f);
    h.grid->scroll (100, 0);
    // This stays a fixed pixel position for the wheel events that follow: (148 - 100) / 64 = 0.75
    // of the way across. At 48 steps the start is therefore 148 - 36 = 112, and zooming back gives
    // 148 - 48 = 100.
    const auto x = h.stepX (148); // three quarters across the window of 64
    h.wheel ({ x, 200.0f }, 0.0f, 0.5f, cmd);
    EXPECT_EQ (h.grid->view().visibleSteps, 48);
    EXPECT_EQ (h.grid->view().firstStep, 112); // the step under the pointer stays put
    h.wheel ({ x, 200.0f }, 0.0f, -0.5f, cmd);
    EXPECT_EQ (h.grid->view().visibleSteps, 64);
    EXPECT_EQ (h.grid->view().firstStep, 100);

    h.wheel ({ x, 200.0f }, 0.0f, -0.5f); // vertical: tracks, 4 at a time
    EXPECT_EQ (h.grid->view().firstTrack, 4);
    h.wheel ({ x, 200.0f }, 0.0f, 0.05f); // at least one
    EXPECT_EQ (h.grid->view().firstTrack, 3);
    h.wheel ({ x, 200.0f }, 0.0f, -10.0f);
    EXPECT_EQ (h.grid->view().firstTrack, 11); // clamped to tracks - 9

    ASSERT_TRUE (h.child ("Fit timeline") != nullptr);
    h.wheel ({ x, 200.0f }, -0.25f, 0.1f); // horizontal wins: steps, and follow goes off
    EXPECT_EQ (h.grid->view().firstStep, 102);
    // Shift turns the vertical wheel into a horizontal one, so 0.25 goes back the same 2 steps
    // that -0.25 went forward.
    h.wheel ({ x, 200.0f }, 0.0f, 0.25f, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (h.grid->view().firstStep, 100);
}

TEST (GridView, FitShowsThePatternAndRefitsAfterAPatternEndDrag)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h (6, 100);
    h.grid->scroll (40, 0);
    h.click (h.centreOf ("Fit timeline"));
    EXPECT_TRUE (h.grid->view().fit);
    EXPECT_EQ (h.grid->view().visibleSteps, 100);
    EXPECT_EQ (h.grid->view().firstStep, 0);

    const auto end = h.stepX (100);
    // Both points are worked out before the press, while 100 steps fill the lanes; after the refit
    // stepX would place step 50 elsewhere. The press is 2 pixels inside the end, close enough to
    // take hold of it.
    h.gesture ({ end - 2.0f, 4.0f }, { { h.stepX (50) + 1.0f, 4.0f } });
    EXPECT_EQ (h.now().length(), 50);
    EXPECT_EQ (h.grid->view().visibleSteps, 50);

    h.click (h.centreOf ("Zoom in"));
    EXPECT_FALSE (h.grid->view().fit);
}

TEST (GridView, OverviewWindowAndEdgeDrags)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h (6, 512);
    const auto y = 455.0f;
    const auto w = (float) h.grid->laneWidth() / 512.0f; // pixels per step on the overview
    auto overviewX = [&] (double step) { return (float) StepGrid::laneLeft + (float) step * w; };

    h.grid->changeZoom (64, 0.0f);
    // A press outside the window centres it on the pressed step, then drags it.
    h.gesture ({ overviewX (300), y }, { { overviewX (300) + 64.0f * w, y } });
    // Centring 64 steps on step 300 starts the window at 300 - 32 = 268, and the drag then adds
    // 64.
    EXPECT_EQ (h.grid->view().firstStep, 268 + 64);
    EXPECT_EQ (h.grid->view().visibleSteps, 64);

    // The right edge widens the window, the left edge moves its start and keeps its end.
    h.grid->scroll (100, 0);
    // The window now covers steps 100 to 164, so this press lands on its right edge, and 32 steps
    // further makes 96.
    h.gesture ({ overviewX (164), y }, { { overviewX (164) + 32.0f * w, y } });
    EXPECT_EQ (h.grid->view().firstStep, 100);
    EXPECT_EQ (h.grid->view().visibleSteps, 96);
    // The end stays at 196: starting at 80 leaves 116 steps. Dragging the start on to 400 stops it
    // at 195, which keeps one step in view.
    h.gesture ({ overviewX (100), y }, { { overviewX (100) - 20.0f * w, y } });
    EXPECT_EQ (h.grid->view().firstStep, 80);
    EXPECT_EQ (h.grid->view().visibleSteps, 116);
    h.gesture ({ overviewX (80), y }, { { overviewX (400), y } }); // never past the end
    EXPECT_EQ (h.grid->view().firstStep, 195);
    EXPECT_EQ (h.grid->view().visibleSteps, 1);

    EXPECT_FALSE (h.child ("Follow") == nullptr);
    EXPECT_EQ (h.now().length(), 512);
}

TEST (GridView, PlaybackFollowsPagesUntilTheUserScrolls)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h (6, 256);
    h.grid->playback (40.5f);
    // Following moves by whole windows of 32 steps: 40.5 falls in the one starting at 32, and 70
    // in the one starting at 64.
    EXPECT_EQ (h.grid->view().firstStep, 32);
    h.grid->playback (70.0f);
    EXPECT_EQ (h.grid->view().firstStep, 64);

    h.wheel (h.cell (0, 70), -0.5f, 0.0f); // scrolling by hand turns "Follow" off
    const auto first = h.grid->view().firstStep;
    h.grid->playback (200.0f);
    // Step 200 is far outside the view, so an unchanged start shows that following is off.
    EXPECT_EQ (h.grid->view().firstStep, first);
    h.grid->playback (-1.0f);
    EXPECT_EQ (h.grid->playheadPosition(), -1.0f);
}

TEST (GridView, RowsBindTracksAndMuteSoloFollowTheHostParameters)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h (5, 16);

    // Five tracks: four empty rows, no vertical bar.
    EXPECT_EQ (h.grid->boundTrack (4), 4);
    EXPECT_EQ (h.grid->boundTrack (5), -1);
    EXPECT_EQ (h.child ("mute6"), nullptr);
    // Relies on the vertical bar being the grid's second child. The cast checks only that this
    // child is a scroll bar, so keep the index in step with the order in which children are added.
    auto* vertical = dynamic_cast<juce::ScrollBar*> (h.grid->getChildren()[1]);
    ASSERT_NE (vertical, nullptr);
    EXPECT_FALSE (vertical->isVisible());
    h.wheel (h.cell (0, 3), 0.0f, -1.0f);
    EXPECT_EQ (h.grid->view().firstTrack, 0);

    // A click reaches the host parameter; the host's change reaches the button.
    h.click (h.centreOf ("mute2"));
    EXPECT_EQ (raw (h.processor, "mute2"), 1.0f);
    EXPECT_FALSE (h.processor.audibleTracks (5)[1]);
    h.processor.parameters.getParameter ("mute2")->setValueNotifyingHost (0.0f);
    // Nothing pumps the message loop in between, so the button has to change within the host's
    // call.
    EXPECT_FALSE (dynamic_cast<juce::Button*> (h.child ("mute2"))->getToggleState());
    h.processor.parameters.getParameter ("solo3")->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (dynamic_cast<juce::Button*> (h.child ("solo3"))->getToggleState());
    h.click (h.centreOf ("solo3"));
    EXPECT_EQ (raw (h.processor, "solo3"), 0.0f);

    // Knobs are named and attached per track; a drag start reports the track.
    auto* pan = dynamic_cast<juce::Slider*> (h.child ("pan4"));
    ASSERT_NE (pan, nullptr);
    EXPECT_EQ (pan->getTooltip(), "Track 4 pan");
    h.gesture (h.centreOf ("volume4"), { h.centreOf ("volume4").translated (0.0f, -30.0f) });
    // One entry means the whole drag reported a single grab, with the track's index, 3, rather
    // than the 4 in its name.
    EXPECT_EQ (h.grabs, std::vector<int> { 3 });
    EXPECT_NE (raw (h.processor, "volume4"), -5.0f);

    // An audio track's row has no Fill and no decay.
    h.edit ([] (Sequence& s) { s.regions[0] = std::make_shared<AudioRegion>(); });
    // A region without media is enough to make the row an audio row.
    EXPECT_FALSE (h.child ("Fill 1")->isEnabled());
    EXPECT_FALSE (h.child ("decay1")->isEnabled());
    EXPECT_TRUE (h.child ("Fill 2")->isEnabled());
}

TEST (GridView, ScrollingRebindsRowsToTheirParameters)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h (40, 16);
    h.grid->scroll (0, 30);
    EXPECT_EQ (h.grid->view().firstTrack, 30);
    EXPECT_EQ (h.grid->boundTrack (0), 30);
    ASSERT_NE (h.child ("mute39"), nullptr);
    h.click (h.centreOf ("mute39"));
    EXPECT_EQ (raw (h.processor, "mute39"), 1.0f);
    // The last row showed track 8, mute9, before the scroll and shows track 38, mute39, now. A row
    // still attached to its former parameter would set mute9 here.
    EXPECT_EQ (raw (h.processor, "mute9"), 0.0f);
}

TEST (GridView, FullPatternDisablesAddingTracks)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h (limits::tracks, 16);
    EXPECT_FALSE (h.child ("+ Track") != nullptr && h.child ("+ Track")->isEnabled());
    for (auto* c : h.grid->getChildren())
    {
        // Finds the buttons by their text, since a component's name may differ from what it shows.
        if (auto* b = dynamic_cast<juce::TextButton*> (c); b != nullptr && b->getButtonText().startsWith ("+ "))
        {
            EXPECT_FALSE (b->isEnabled()) << b->getButtonText();
        }
    }
    EXPECT_TRUE (h.grid->isInterestedInFileDrag ({ "/tmp/a.wav" })); // to explain its refusal (GridDrops)
}

TEST (GridView, TheRulerLabelsEveryZoomAndTheStepsWhenFewerThanFourAreInView)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h (6, 256);
    const auto texts = [&]
    {
        std::vector<std::string> t;
        for (const auto& label : h.grid->rulerLabels())
            t.push_back (label.text.toStdString());
        return t;
    };

    // Every rung of the ladder, wherever the view starts, shows a position.
    for (const auto steps : StepGrid::zoomLadder)
        for (const auto first : { 0, 1, 2, 3, 5, 21, 255 })
        {
            h.grid->changeZoom (steps, 0.0f);
            h.grid->scroll (first, 0);
            const auto& view = h.grid->view();
            const auto labels = h.grid->rulerLabels();
            // Labels are compared with the view's own start and not with `first`, because scroll
            // may limit the start it is asked for.
            ASSERT_FALSE (labels.empty()) << steps << " steps from " << view.firstStep;
            for (const auto& label : labels)
                EXPECT_TRUE (label.step >= view.firstStep && label.step < view.firstStep + view.visibleSteps);
        }

    // One or two steps: each step by bar, beat and sixteenth.
    h.grid->changeZoom (1, 0.0f);
    h.grid->scroll (21, 0);
    // Step 21 is 16 + 4 + 1: one whole bar, one whole beat and one sixteenth, each counted from 1.
    EXPECT_EQ (texts(), (std::vector<std::string> { "2.2.2" }));
    h.grid->changeZoom (2, 0.0f);
    h.grid->scroll (15, 0);
    EXPECT_EQ (texts(), (std::vector<std::string> { "1.4.4", "2.1.1" }));
    EXPECT_TRUE (h.grid->rulerLabels()[1].barStart);

    // Four steps or more: beats, as before.
    h.grid->changeZoom (4, 0.0f);
    h.grid->scroll (16, 0);
    // Steps 16 to 19 hold a single beat start, the first of bar 2, so there is one label and it
    // has no sixteenth.
    EXPECT_EQ (texts(), (std::vector<std::string> { "2.1" }));
}
