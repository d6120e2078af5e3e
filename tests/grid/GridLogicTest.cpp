/*
 * Checks zoom, stroke, hit-testing, scrolling and cell naming by calling StepGrid's methods on a
 * GridHarness and comparing the view, the returned value or the sequence afterwards. Changes to
 * the sequence go through h.edit, which alters the processor and then refreshes the grid, and
 * h.now() takes a new snapshot to read the result. Tests here must keep off the harness's mouse
 * and key helpers, which need the window's peer.
 */
#include "GridHarness.h"

// The grid's rules called directly, without a window: these also run where there is no display.
using namespace kelvo;
using kelvo::testing::GridHarness;

TEST (GridLogic, ZoomLadderStepsAndClamps)
{
    GridHarness h (6, 1024);
    struct Case { int from; bool in; int to; };
    for (auto [from, in, to] : { Case { 32, true, 24 }, Case { 32, false, 48 }, Case { 1, true, 1 }, Case { 1024, false, 1024 },
                                 Case { 1000, false, 1024 }, Case { 1000, true, 768 }, Case { 5, true, 4 }, Case { 5, false, 8 } })
    {
        // changeZoom accepts counts between rungs, so a case can start at 1000: zooming in lands
        // on 768, zooming out on 1024. At 1 and 1024 zoomBy has nowhere further to go and the
        // count stays.
        h.grid->changeZoom (from, 0.0f);
        h.grid->zoomBy (in, 0.0f);
        EXPECT_EQ (h.grid->view().visibleSteps, to) << from << (in ? " in" : " out");
    }
    h.grid->changeZoom (5000, 0.0f);
    EXPECT_EQ (h.grid->view().visibleSteps, 1024);
    EXPECT_FALSE (h.child ("Zoom out")->isEnabled());
    h.grid->changeZoom (0, 0.0f);
    EXPECT_EQ (h.grid->view().visibleSteps, 1);
    EXPECT_FALSE (h.child ("Zoom in")->isEnabled());
}

TEST (GridLogic, StrokeInterpolatesAndHonoursCycles)
{
    GridHarness h (8, 64);
    h.edit ([] (Sequence& s) { s.cycle[6] = 3; s.regions[3] = std::make_shared<AudioRegion>(); });

    h.grid->strokeTo (0, 0, true);  // the first point of a stroke
    // The line from step 0 of track 0 to step 2 of track 7 is filled along its longer axis, so a
    // fast drag skips no track.
    h.grid->strokeTo (2, 7, true);  // more tracks than steps: every track gets a cell
    const auto s = h.now();
    for (int t = 0; t < 8; ++t)
    {
        int on = 0;
        // Reads the stored 16-step pages directly, so the cell of a cycled track counts once and
        // not at each repeat.
        for (int p = 0; p < 64; ++p)
            on += s.pages.read (p / 16)[(size_t) t][(size_t) (p % 16)].on ? 1 : 0;
        EXPECT_EQ (on, t == 3 ? 0 : 1) << t;
    }
    EXPECT_EQ (h.selectedTrack, 7);
    EXPECT_EQ (h.selectedStep, 2);

    // The stroke carries on from step 2 of track 7, so it crosses track 6 at steps far beyond the
    // cycle of 3; these fold back onto cells 0 to 2.
    h.grid->strokeTo (40, 6, false); // erasing reaches the cycled track's cells through its cycle
    for (int p = 0; p < 3; ++p)
        EXPECT_FALSE (h.now().step (6, p).on) << p;
    // The bar follows the stroke's last step: 40 / 16 = 2.
    EXPECT_EQ (h.now().bar, 2);
}

TEST (GridLogic, GeometryAndTargets)
{
    GridHarness h (12, 64);
    EXPECT_EQ (h.grid->rightEdge(), 805);
    EXPECT_EQ (h.grid->tickAt (304.0f), 0);
    EXPECT_EQ (h.grid->tickAt (804.0f), 31);
    EXPECT_EQ (h.grid->tickAt (-100.0f), 0);
    EXPECT_EQ (h.grid->laneAt (44.0f + 41.0f * 4.5f), 4);
    EXPECT_EQ (h.grid->laneAt (10000.0f), 11);

    using Kind = StepGrid::Target::Kind;
    struct Case { int x, y; Kind kind; int index; };
    // Over a name, 20 pixels into the row replaces that track's sound, but 5 pixels in is close
    // enough to the edge to insert before it. At 30 pixels into row 2 the slot is the one below,
    // 3. Two pixels above the first row still means slot 0; four pixels above means nothing.
    for (auto [x, y, kind, index] : { Case { 60, 44 + 41 * 2 + 20, Kind::replace, 2 }, Case { 60, 44 + 41 * 2 + 5, Kind::insert, 2 },
                                      Case { 200, 44 + 41 * 2 + 30, Kind::insert, 3 }, Case { 400, 42, Kind::insert, 0 },
                                      Case { 400, 40, Kind::none, -1 }, Case { 900, 100, Kind::none, -1 } })
    {
        const auto t = h.grid->targetAt ({ x, y }, StepGrid::DragSource::sound);
        EXPECT_EQ (t.kind, kind) << x << ", " << y;
        EXPECT_EQ (t.index, index) << x << ", " << y;
    }

    // showTrack makes a hidden track the last visible row; showTick pages to the step.
    h.grid->showTrack (11);
    // Nine rows fit, so track 11 comes last when the view starts at 11 - 8 = 3. Track 5 is then
    // already in view and moves nothing; track 1 would give 1 - 8, which is held at 0.
    EXPECT_EQ (h.grid->view().firstTrack, 3);
    h.grid->showTrack (5);
    EXPECT_EQ (h.grid->view().firstTrack, 3);
    h.grid->showTrack (1);
    EXPECT_EQ (h.grid->view().firstTrack, 0);
    h.grid->showTick (40);
    EXPECT_EQ (h.grid->view().firstStep, 32);
}

TEST (GridLogic, ASoundOffersNoInsertionSlotWhenEveryTrackIsUsed)
{
    const auto slot3 = juce::Point<int> (400, StepGrid::rowTop + StepGrid::rowHeight * 3 - 8);
    const auto name2 = juce::Point<int> (50, StepGrid::rowTop + StepGrid::rowHeight * 2 + 24);
    const struct { int tracks; StepGrid::Target slot; } cases[] {
        { limits::tracks - 1, { StepGrid::Target::Kind::insert, 3 } },
        { limits::tracks, {} },
    };
    for (const auto& c : cases)
    {
        GridHarness h (c.tracks, 16);
        // Inserting needs a spare track, so one below the limit still offers slot 3 and the limit
        // itself gives an empty target.
        EXPECT_EQ (h.grid->targetAt (slot3, StepGrid::DragSource::sound), c.slot) << c.tracks;
        // Replacing a track's sound adds none, so it stays on offer.
        EXPECT_EQ (h.grid->targetAt (name2, StepGrid::DragSource::sound), (StepGrid::Target { StepGrid::Target::Kind::replace, 2 }))
            << c.tracks;
    }
}

TEST (GridLogic, CellsAreNamedForAScreenReader)
{
    GridHarness h (3, 32);
    h.edit ([] (Sequence& s)
    {
        auto& on = s.writeStep (1, 4);
        on.on = true;
        on.vel = 116;
        s.writeStep (0, 31).on = true;
        s.writeStep (0, 30).vel = 50; // a velocity alone does not switch a step on
        s.regions[2] = std::make_shared<AudioRegion>();
    });
    EXPECT_EQ (h.grid->trackCount(), 3);
    EXPECT_EQ (h.grid->stepCount(), 32);

    struct Case { int track, step; const char* name; };
    // Indices count from 0 and spoken numbers from 1. Outside the tracks or the pattern the name
    // carries no state, so a caller still gets a usable text.
    for (auto [track, step, name] : { Case { 1, 4, "Track 2 step 5 on, velocity 116" },
                                      Case { 0, 31, "Track 1 step 32 on, velocity 100" },
                                      Case { 0, 30, "Track 1 step 31 off" },
                                      Case { 0, 0, "Track 1 step 1 off" },
                                      Case { 2, 4, "Track 3 step 5 audio" },
                                      Case { 3, 0, "Track 4 step 1" },     // past the tracks
                                      Case { 0, 32, "Track 1 step 33" } }) // past the pattern's end
        EXPECT_EQ (h.grid->cellName (track, step), name) << track << " " << step;
}
