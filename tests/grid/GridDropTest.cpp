/*
 * Plays mouse drags and file drops into a StepGrid in a real window and checks the target it
 * offers, its status line and what its owner is told. A gesture whose last argument is false
 * leaves the button down, so the target can be read during the drag; sending a point with no
 * buttons then releases it. Slots are the gaps between rows and count from 0, while the status
 * line counts from 1. The harness records moves, inserts, replaces and files, and applies accepted
 * ones to the pattern that now() returns.
 */
#include "GridHarness.h"

#include "clips/AudioClip.h"

using namespace kelvo;
using kelvo::testing::GridHarness;

namespace
{
// Only the first s.tracks entries belong to the pattern, so the rest are cut off before comparing.
std::vector<int> lanes (const Sequence& s)
{
    return std::vector<int> (s.lanes.begin(), s.lanes.begin() + s.tracks);
}

/** A point on the name of a visible track. */
juce::Point<float> nameOf (const GridHarness& h, int track)
{
    // Counted from the first visible track, so the point is right only for the scroll position at
    // the time of the call.
    return { 50.0f, (float) (StepGrid::rowTop + StepGrid::rowHeight * (track - h.grid->view().firstTrack)) + 24.0f };
}

/** A point where a drag means the slot above `slot`'s track (in the lower half of the row before). */
juce::Point<float> slotAt (const GridHarness& h, int slot, float x = 400.0f)
{
    return { x, (float) (StepGrid::rowTop + StepGrid::rowHeight * (slot - h.grid->view().firstTrack)) - 8.0f };
}

// Acts as the system does when files are dragged in from outside: a move over the window, then the
// drop. JUCE delivers the drop in a later message, so the queue is pumped before the caller checks
// the result.
bool sendFiles (GridHarness& h, const juce::StringArray& files, juce::Point<int> at)
{
    juce::ComponentPeer::DragInfo info;
    info.files = files;
    info.position = at;
    h.peer().handleDragMove (info);
    const auto accepted = h.peer().handleDragDrop (info);
    kelvo::testing::pump();
    return accepted;
}
}

TEST (GridDrops, TrackMovesByItsNameAndEscapeCancels)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h;
    const auto original = lanes (h.now());

    // Dragging track 1 to the slot above track 4 moves it to index 3.
    h.gesture (nameOf (h, 1), { nameOf (h, 1).translated (0.0f, 8.0f), slotAt (h, 4) }, GridHarness::left(), false);
    // The button is still down, so the target and its text can be read here.
    EXPECT_EQ (h.grid->target().kind, StepGrid::Target::Kind::move);
    EXPECT_EQ (h.grid->statusText(), "Move to slot 4");
    h.send (slotAt (h, 4), {});
    // Taking track 1 out shifts the tracks below it up by one, so the slot above track 4 becomes
    // index 3, shown as slot 4.
    EXPECT_EQ (h.moves, (std::vector<std::pair<int, int>> { { 1, 3 } }));
    EXPECT_EQ (lanes (h.now()), (std::vector<int> { 0, 2, 3, 1, 4, 5 }));

    // Upwards, to the slot above track 1.
    h.gesture (nameOf (h, 4), { nameOf (h, 4).translated (0.0f, -8.0f), slotAt (h, 1) });
    // Going up, nothing above the slot shifts, so slot and new index are both 1.
    EXPECT_EQ (h.moves.back(), std::make_pair (4, 1));
    EXPECT_EQ (lanes (h.now()), (std::vector<int> { 0, 4, 2, 3, 1, 5 }));

    // The slots right above and below the moved track are no target.
    h.gesture (nameOf (h, 2), { nameOf (h, 2).translated (0.0f, 8.0f), slotAt (h, 3) });
    // Slot 3 is the gap right below track 2. Dropping there would leave the order as it is, so no
    // third move is reported.
    EXPECT_EQ (h.moves.size(), 2u);

    // Escape during the drag: nothing moves, and the release does nothing either.
    const auto before = lanes (h.now());
    h.gesture (nameOf (h, 0), { nameOf (h, 0).translated (0.0f, 8.0f), slotAt (h, 5) }, GridHarness::left(), false);
    EXPECT_EQ (h.grid->target().kind, StepGrid::Target::Kind::move);
    // The key counts as used, and the target goes at once, before the button is released.
    EXPECT_TRUE (h.key (juce::KeyPress::escapeKey));
    EXPECT_EQ (h.grid->target().kind, StepGrid::Target::Kind::none);
    h.send (slotAt (h, 5), {});
    EXPECT_EQ (h.moves.size(), 2u);
    EXPECT_EQ (lanes (h.now()), before);
    // Shows that the two earlier moves did change the pattern, so the comparison above is not with
    // the starting order.
    EXPECT_NE (before, original);
}

TEST (GridDrops, TrackMoveIsDroppedWhenThePatternChangedMeanwhile)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h;
    h.gesture (nameOf (h, 0), { nameOf (h, 0).translated (0.0f, 8.0f) }, GridHarness::left(), false);
    // The edit touches no track order, yet it is enough: the track index held by the drag belongs
    // to the pattern as it was at the press.
    h.processor.change ([] (Sequence& s) { s.swing = 20; }, false); // another edit lands under the drag
    h.send (slotAt (h, 4), GridHarness::left());
    EXPECT_EQ (h.grid->target().kind, StepGrid::Target::Kind::none);
    h.send (slotAt (h, 4), {});
    EXPECT_TRUE (h.moves.empty());
}

TEST (GridDrops, BrowserSoundInsertsBetweenTracksAndReplacesOnAName)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h;
    // Makes track 4 an audio track for the last check of this test.
    h.edit ([] (Sequence& s) { s.regions[4] = std::make_shared<AudioRegion>(); });
    const auto from = h.source.getBounds().getCentre().toFloat();

    h.source.sound = 77;
    // The short first move starts the drag at the source; the later points are over the grid.
    h.gesture (from, { from.translated (-20.0f, 0.0f), nameOf (h, 2).translated (0.0f, -1.0f), nameOf (h, 2) },
               GridHarness::left(), false);
    EXPECT_EQ (h.grid->target().kind, StepGrid::Target::Kind::replace);
    EXPECT_EQ (h.grid->statusText(), "Replace sound on track 3");
    h.send (nameOf (h, 2), {});
    kelvo::testing::pump();
    // The owner gets the track counted from 0 and the sound, so "track 3" on the status line is 2
    // here.
    EXPECT_EQ (h.replaces, (std::vector<std::pair<int, int>> { { 2, 77 } }));
    EXPECT_EQ (h.now().lanes[2], 77);

    h.source.sound = 90;
    // The same source cannot begin a new drag while the old one is active, so the test stops here
    // if the wait runs out.
    ASSERT_TRUE (kelvo::testing::pumpUntil ([&] { return ! h.window->isDragAndDropActive(); })); // the drag image fades out
    h.gesture (from, { from.translated (-20.0f, 0.0f), slotAt (h, 3, 200.0f).translated (0.0f, -1.0f), slotAt (h, 3, 200.0f) },
               GridHarness::left(), false);
    EXPECT_EQ (h.grid->statusText(), "Insert at slot 4");
    h.send (slotAt (h, 3, 200.0f), {});
    kelvo::testing::pump();
    EXPECT_EQ (h.inserts, (std::vector<std::pair<int, int>> { { 3, 90 } }));
    // Sound 90 takes index 3 and pushes the later tracks down by one. The audio track moves from 4
    // to 5, which is why the next check asks about track 5.
    EXPECT_EQ (lanes (h.now()), (std::vector<int> { 0, 1, 77, 90, 3, 4, 5 }));

    // Over an audio track's name a sound offers an insertion slot, never a replacement.
    EXPECT_EQ (h.grid->targetAt (nameOf (h, 5).toInt(), StepGrid::DragSource::sound).kind, StepGrid::Target::Kind::insert);
    // Asking targetAt() leaves the grid's own target alone, which the drop has already cleared.
    EXPECT_EQ (h.grid->target().kind, StepGrid::Target::Kind::none);
}

TEST (GridDrops, OneAudioFileMakesAnAudioTrackAndAnythingElseIsExplained)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h;
    // These only choose names. Nothing is ever written to the third, so its path does not exist
    // when it is dropped.
    const juce::TemporaryFile wav (".wav"), junk (".wav"), gone (".wav");
    {
        juce::AudioBuffer<float> samples (1, 4800);
        samples.clear();
        juce::WavAudioFormat format;
        // The writer takes over the released stream. It is destroyed at the end of this block,
        // which completes the WAV header before the file is dropped.
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (wav.getFile().createOutputStream().release(),
                                                                                 48000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
    }
    ASSERT_TRUE (junk.getFile().replaceWithText ("not audio at all"));
    const auto folder = wav.getFile().getParentDirectory();
    const juce::Point<int> at (500, 200);

    struct Case { juce::StringArray files; juce::String message; };
    const Case refused[] {
        { { wav.getFile().getFullPathName(), junk.getFile().getFullPathName() }, "Drop one audio file at a time." },
        { { folder.getFullPathName() }, "Drop one audio file, not a folder." },
        { { gone.getFile().getFullPathName() }, "The dropped file no longer exists." },
    };
    for (const auto& c : refused)
    {
        // The grid takes the drop even when it refuses the files, since only then can it explain
        // why. The owner is not called and the six tracks stay.
        EXPECT_TRUE (sendFiles (h, c.files, at));
        EXPECT_EQ (h.grid->statusText(), c.message);
        EXPECT_TRUE (h.files.empty());
        EXPECT_EQ (h.now().tracks, 6);
    }

    // An unreadable file goes to the owner, whose import refuses it with a message.
    EXPECT_TRUE (sendFiles (h, { junk.getFile().getFullPathName() }, at));
    EXPECT_EQ (h.files.size(), 1u);
    EXPECT_TRUE (h.lastError.isNotEmpty());
    EXPECT_EQ (h.now().tracks, 6);

    EXPECT_TRUE (sendFiles (h, { wav.getFile().getFullPathName() }, at));
    // An assertion, because back() and the index below need the entries to exist. The first entry
    // is the unreadable file, which was handed over as well.
    ASSERT_EQ (h.files.size(), 2u);
    EXPECT_EQ (h.files.back(), wav.getFile());
    const auto s = h.now();
    EXPECT_EQ (s.tracks, 7);
    ASSERT_NE (s.regions[6], nullptr);
    // The region spans the whole file, 4800 samples, and the new track comes last, at index 6.
    EXPECT_EQ (s.regions[6]->end, 4800);
    EXPECT_EQ (h.grid->statusText(), "7 tracks");
}

TEST (GridDrops, AFileDroppedOnAFullPatternIsRefusedOnTheStatusLine)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h (limits::tracks, 16);
    const juce::TemporaryFile wav (".wav");
    // Plain text will do, because the file is never decoded.
    ASSERT_TRUE (wav.getFile().replaceWithText ("any file"));

    // The musician looks at the grid: the message is on its status line, nothing is imported.
    for (const auto& files : { juce::StringArray { wav.getFile().getFullPathName() },
                               juce::StringArray { wav.getFile().getFullPathName(), wav.getFile().getFullPathName() } })
    {
        EXPECT_TRUE (sendFiles (h, files, { 500, 200 }));
        // Two files get this message too, so a full pattern is reported ahead of the rule of one
        // file at a time.
        EXPECT_EQ (h.grid->statusText(), "The pattern already has 256 tracks.");
        EXPECT_TRUE (h.files.empty());
        EXPECT_EQ (h.now().tracks, limits::tracks);
    }
}

TEST (GridDrops, DragsNearTheEdgesScrollTracks)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h (20, 16);
    const auto from = h.source.getBounds().getCentre().toFloat();

    // The pointer then rests near the lower edge. No more moves are sent, so the scrolling has to
    // go on by itself while messages are pumped.
    h.gesture (from, { from.translated (-20.0f, 0.0f), { 400.0f, 405.0f } }, GridHarness::left(), false);
    kelvo::testing::pumpUntil ([&] { return h.grid->view().firstTrack >= 2; });
    EXPECT_GE (h.grid->view().firstTrack, 2);

    h.send ({ 400.0f, 50.0f }, GridHarness::left());
    kelvo::testing::pumpUntil ([&] { return h.grid->view().firstTrack == 0; });
    EXPECT_EQ (h.grid->view().firstTrack, 0);
    // The pointer has not moved since the scrolling began, yet the target is the slot above the
    // track now at the top.
    EXPECT_EQ (h.grid->target().kind, StepGrid::Target::Kind::insert);
    EXPECT_EQ (h.grid->target().index, 0);

    h.send ({ 2000.0f, 50.0f }, GridHarness::left()); // off the window: no target, nothing dropped
    h.send ({ 2000.0f, 50.0f }, {});
    kelvo::testing::pumpUntil ([&] { return ! h.window->isDragAndDropActive(); });
    EXPECT_TRUE (h.inserts.empty());
    EXPECT_EQ (h.now().tracks, 20);
}
