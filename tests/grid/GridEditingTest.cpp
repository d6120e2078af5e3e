/*
 * Plays mouse strokes, drags and keys into a StepGrid and compares the resulting pattern with
 * cells worked out by hand. Presses go through GridHarness, which turns a track and step into a
 * point, and now() returns the pattern after the edit. On a step track a press paints, erases or
 * sets velocity; on an audio track it moves the clip, and no cell is written. Selection, menu and
 * open requests are read from what the harness recorded. The two constants at the top take effect
 * before main runs.
 */
#include "GridHarness.h"

#include "clips/AudioClip.h"

using namespace kelvo;
using kelvo::testing::GridHarness;

namespace
{
// Registered during static initialisation, ahead of the first test. GoogleTest owns the object and
// deletes it.
[[maybe_unused]] const auto* const keepBank = ::testing::AddGlobalTestEnvironment (new kelvo::testing::KeepBank);

// JUCE installs its X error handlers only for applications; marking this test program as one lets
// real windows open and close on a display without a window manager, as in a host.
juce::JUCEApplicationBase* noApplication() { return nullptr; }
// JUCE takes a set createInstance as the sign of an application. The function is there only to
// make the pointer non-null. It has to be set before the first window opens.
[[maybe_unused]] const bool markedAsApplication = [] { juce::JUCEApplicationBase::createInstance = &noApplication; return true; }();

/** The stored cells that are on, as (track, storage position): a cycled track's repeats are not
    listed again. */
std::vector<std::pair<int, int>> activeCells (const Sequence& s)
{
    // Filled by track and then by position, so the result is sorted and an expected list must be
    // in the same order.
    std::vector<std::pair<int, int>> cells;
    for (int t = 0; t < s.tracks; ++t)
        for (int p = 0; p < s.length(); ++p)
            if (s.pages.read (p / limits::stepsPerPage)[(size_t) t][(size_t) (p % limits::stepsPerPage)].on)
                cells.push_back ({ t, p });
    return cells;
}

// Writes a silent mono WAV into memory and decodes it, so the region holds real media of 48000
// samples per second of length. The clip starts at step `at`.
std::shared_ptr<const AudioRegion> silentRegion (int at, int seconds = 1)
{
    juce::AudioBuffer<float> samples (1, 48000 * seconds);
    samples.clear();
    juce::MemoryBlock bytes;
    {
        juce::WavAudioFormat format;
        auto stream = std::make_unique<juce::MemoryOutputStream> (bytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), 48000.0, 1, 16, {}, 0));
        // The writer owns the stream from here on. Both go at the end of this block, which
        // completes the header and trims the bytes to their true size; decoding must come after
        // that.
        stream.release();
        writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
    }
    juce::String error;
    auto region = std::make_shared<AudioRegion>();
    region->media = ClipMedia::decode ("silence.wav", bytes, error);
    region->end = region->media->numSamples();
    region->at = at;
    return region;
}
}

TEST (GridEditing, StrokeAcrossStepsAndTracksSkipsNoCellAndPassesOverAudioTracks)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h;
    h.edit ([] (Sequence& s) { s.regions[2] = silentRegion (0); s.cycle[4] = 8; });

    // One jump from track 0, step 1 to track 5, step 11: ten equal parts, every cell between.
    h.gesture (h.cell (0, 1), { h.cell (5, 11) });

    const auto s = h.now();
    std::vector<std::pair<int, int>> expected;
    // Part 4 falls on track 2, the audio track, and is left out. Part 8 falls on track 4, step 9,
    // which its cycle of 8 stores at position 1.
    for (int i = 0; i <= 10; ++i)
    {
        const auto t = juce::roundToInt (5.0 * i / 10), p = 1 + i;
        if (t != 2)
            expected.push_back ({ t, t == 4 ? p % 8 : p });
    }
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (activeCells (s), expected);
    EXPECT_EQ (s.regions[2]->at, 0);
    // The whole stroke announces itself once, however many cells it writes.
    EXPECT_EQ (h.beforeEdits, 1);
    // The selection follows the end of the stroke and keeps the step as shown, 11, not a stored
    // position.
    EXPECT_EQ (h.selectedTrack, 5);
    EXPECT_EQ (h.selectedStep, 11);
    EXPECT_EQ (s.bar, 0);

    // A stroke into the second block makes it the editing block.
    h.gesture (h.cell (1, 14), { h.cell (1, 17), h.cell (1, 20) });
    EXPECT_EQ (h.now().bar, 1);
    for (int p = 14; p <= 20; ++p)
        EXPECT_TRUE (h.now().step (1, p).on) << p;
}

TEST (GridEditing, RightButtonAndControlErase)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h;
    // The first 16 steps of both tracks start on, so anything erased beyond the stroke shows up
    // below.
    h.edit ([] (Sequence& s) { for (int p = 0; p < 16; ++p) s.writeStep (0, p).on = s.writeStep (1, p).on = true; });

    h.gesture (h.cell (0, 2), { h.cell (0, 6) }, GridHarness::rightButton());
    h.gesture (h.cell (1, 9), { h.cell (1, 12) }, GridHarness::left().withFlags (juce::ModifierKeys::ctrlModifier));

    const auto s = h.now();
    for (int p = 0; p < 16; ++p)
    {
        // Both ends of a stroke are erased too: steps 2 to 6 here, and 9 to 12 on the other track.
        EXPECT_EQ (s.step (0, p).on, p < 2 || p > 6) << p;
        EXPECT_EQ (s.step (1, p).on, p < 9 || p > 12) << p;
    }
}

TEST (GridEditing, VelocityDragDownLowersAndClamps)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h;
    const auto c = h.cell (1, 4);

    struct Case { float dy; int velocity; };
    // A new step has velocity 100 and loses 2 for each pixel down, so 10 pixels give 80 and 15
    // give 70. A drag of 300 would reach -500 and stops at 1, not 0; upwards it stops at 127.
    for (auto [dy, velocity] : { Case { 10.0f, 80 }, Case { -10.0f, 120 }, Case { 15.0f, 70 }, Case { 300.0f, 1 }, Case { -300.0f, 127 } })
    {
        // Clears the cell so that each case starts from a new step, not from the velocity the last
        // one left.
        h.edit ([] (Sequence& s) { s.writeStep (1, 4) = Step {}; });
        // First a small move inside the cell that is mostly vertical, then the drag itself.
        h.gesture (c, { c.translated (0.0f, dy > 0 ? 4.0f : -4.0f), c.translated (1.0f, dy) });
        const auto step = h.now().step (1, 4);
        EXPECT_TRUE (step.on);
        EXPECT_EQ ((int) step.vel, velocity) << dy;
    }

    // Velocity changes only the pressed step, never its neighbours.
    EXPECT_EQ (activeCells (h.now()), (std::vector<std::pair<int, int>> { { 1, 4 } }));
}

TEST (GridEditing, RulerRangeDragAndDoubleClickClear)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h;
    const auto y = 34.0f;

    h.gesture ({ h.cell (0, 9).x, y }, { { h.cell (0, 5).x, y }, { h.cell (0, 3).x, y } });
    // The range includes both the pressed and the last step whichever way the drag goes. Its end
    // is one past the last step, so 9 back to 3 gives 3 and 10.
    EXPECT_EQ (h.now().rangeStart, 3);
    EXPECT_EQ (h.now().rangeEnd, 10);

    h.gesture ({ h.cell (0, 20).x, y }, { { h.cell (0, 24).x, y } });
    EXPECT_EQ (h.now().rangeStart, 20);
    EXPECT_EQ (h.now().rangeEnd, 25);

    h.doubleClick ({ h.cell (0, 22).x, y });
    // Start and end both at 0 stand for no range.
    EXPECT_EQ (h.now().rangeStart, 0);
    EXPECT_EQ (h.now().rangeEnd, 0);
}

TEST (GridEditing, PatternEndDragsPastTheWindowAndNeverBelowOneStep)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h (6, 32);
    ASSERT_EQ (h.grid->view().visibleSteps, 32);

    const auto end = h.stepX (32);
    // The press is 3 pixels left of the pattern's end, close enough to take hold of it. The button
    // stays down, as the same drag shrinks the pattern below.
    h.gesture ({ end - 3.0f, 5.0f }, { { end + 20.0f, 5.0f }, { end + 60.0f, 5.0f } }, GridHarness::left(), false);
    const auto grown = h.now().length();
    EXPECT_GT (grown, 32);
    // The window follows the end: it is the last visible step.
    EXPECT_EQ (h.grid->view().firstStep + h.grid->view().visibleSteps, grown);

    // The far left would mean no steps at all, but a pattern keeps at least one.
    h.send ({ 0.0f, 5.0f }, GridHarness::left());
    h.send ({ 0.0f, 5.0f }, {});
    EXPECT_EQ (h.now().length(), 1);
    EXPECT_EQ (h.now().count, 1);
    EXPECT_EQ (h.now().lastBarSteps, 1);
}

TEST (GridEditing, ClipDragIsClampedToThePattern)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h (6, 32);
    h.edit ([] (Sequence& s) { s.regions[1] = silentRegion (4); });

    const auto c = h.cell (1, 6);
    h.gesture (c, { h.cell (1, 10) });
    // The clip moves by the distance dragged, 4 steps from 4 to 8, and does not jump to the
    // pointer at step 10.
    EXPECT_EQ (h.now().regions[1]->at, 8);
    EXPECT_EQ (h.selectedTrack, 1);

    h.gesture (h.cell (1, 0), { { 800.0f, c.y }, { 2000.0f, c.y } }); // 8 + 31, clamped
    // 31 is the last step of the pattern, so a clip always starts inside it.
    EXPECT_EQ (h.now().regions[1]->at, 31);
    h.gesture (h.cell (1, 10), { h.cell (1, 0) });
    // 31 less 10 steps. The drag starts from the clamped position, not from the 39 the pointer had
    // asked for.
    EXPECT_EQ (h.now().regions[1]->at, 21);
    h.gesture (h.cell (1, 30), { { 0.0f, c.y } }); // 21 - 30, clamped
    EXPECT_EQ (h.now().regions[1]->at, 0);

    // The clip's media and trim stay as they were.
    EXPECT_EQ (h.now().regions[1]->end, 48000);
    // Pressing and dragging in an audio lane has painted no steps.
    EXPECT_TRUE (activeCells (h.now()).empty());
}

TEST (GridEditing, ArrowKeysMoveTheSelectionAndReturnToggles)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h (12, 64);
    h.click (h.cell (0, 0), GridHarness::left().withFlags (juce::ModifierKeys::shiftModifier)); // select, no paint
    ASSERT_TRUE (activeCells (h.now()).empty());
    ASSERT_TRUE (h.grid->hasKeyboardFocus (false));

    EXPECT_TRUE (h.key (juce::KeyPress::leftKey)); // clamped at step 0
    EXPECT_EQ (h.selectedStep, 0);
    for (int i = 0; i < 40; ++i)
        h.key (juce::KeyPress::rightKey);
    EXPECT_EQ (h.selectedStep, 40);
    // Step 40 is in view only if the window reaches at least to 41, one past it.
    EXPECT_GE (h.grid->view().firstStep + h.grid->view().visibleSteps, 41); // still in view
    for (int i = 0; i < 11; ++i)
        h.key (juce::KeyPress::downKey);
    h.key (juce::KeyPress::downKey); // clamped at the last track
    EXPECT_EQ (h.selectedTrack, 11);
    // The grid has scrolled down so that the last track, 11, is in view.
    EXPECT_EQ (h.grid->view().firstTrack, 3);

    EXPECT_TRUE (h.key (juce::KeyPress::returnKey));
    EXPECT_EQ (activeCells (h.now()), (std::vector<std::pair<int, int>> { { 11, 40 } }));
    h.key (juce::KeyPress::returnKey);
    EXPECT_TRUE (activeCells (h.now()).empty());

    // Keys with command or alt are left to others.
    EXPECT_FALSE (h.key (juce::KeyPress::leftKey, juce::ModifierKeys (juce::ModifierKeys::commandModifier)));
    EXPECT_EQ (h.selectedStep, 40);
}

TEST (GridEditing, ReturnOnAnAudioTrackOpensIt)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h;
    h.edit ([] (Sequence& s) { s.regions[0] = silentRegion (0); });
    // A plain click selects the audio track without painting; with no shift held, a step track
    // would get a step here.
    h.click (h.cell (0, 2));
    h.key (juce::KeyPress::returnKey);
    EXPECT_EQ (h.opens, 1);
    EXPECT_TRUE (activeCells (h.now()).empty());
}

TEST (GridEditing, HeaderPressesSelectOpenAndOfferKeysToTheOwner)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h;
    std::vector<int> keys;
    // The owner takes C and declines X. The result of key() shows whether its answer is passed on.
    h.grid->onHeaderKey = [&] (const juce::KeyPress& k) { keys.push_back (k.getKeyCode()); return k.getKeyCode() == 'C'; };
    const juce::Point<float> header { 160.0f, (float) (StepGrid::rowTop + StepGrid::rowHeight * 3) + 38.0f }; // below the knobs

    h.click (header, GridHarness::rightButton());
    EXPECT_EQ (h.selectedTrack, 3);
    EXPECT_EQ (h.menus, 1);

    EXPECT_TRUE (h.key ('C', juce::ModifierKeys (juce::ModifierKeys::commandModifier)));
    EXPECT_FALSE (h.key ('X', juce::ModifierKeys (juce::ModifierKeys::commandModifier)));
    EXPECT_EQ (keys, (std::vector<int> { 'C', 'X' }));

    // After a press in the lanes, keys no longer go to the owner first.
    h.click (h.cell (2, 3), GridHarness::left().withFlags (juce::ModifierKeys::shiftModifier));
    h.key ('C', juce::ModifierKeys (juce::ModifierKeys::commandModifier));
    // The owner was not asked, so the list still holds only the two keys from before.
    EXPECT_EQ (keys.size(), 2u);

    h.doubleClick (header);
    // The shift-click had selected track 2, so the double-click must have brought the selection
    // back to 3.
    EXPECT_EQ (h.selectedTrack, 3);
    EXPECT_EQ (h.opens, 1);
    EXPECT_TRUE (activeCells (h.now()).empty());
}
