#include "EditingWindow.h"

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
    constexpr int command = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier;

    // A track header of the step grid (at 224, 138 on the surface), right of the name area.
    juce::Point<float> header (int row) { return { 224.0f + 60.0f, 138.0f + 44.0f + 41.0f * (float) row + 30.0f }; }

    float param (Processor& p, const char* word, int track)
    {
        return p.parameters.getRawParameterValue (word + juce::String (track + 1))->load();
    }

    std::shared_ptr<const AudioRegion> clipRegion()
    {
        auto media = std::make_shared<ClipMedia>();
        media->name = "Clap loop";
        media->samples.setSize (1, 4800);
        media->samples.clear();
        auto region = std::make_shared<AudioRegion>();
        region->media = media;
        region->end = 4800;
        region->at = 5;
        return region;
    }

    int pageCount (const Sequence& s)
    {
        return (int) std::count_if (s.pages.slots.begin(), s.pages.slots.end(), [] (const auto& p) { return p != nullptr; });
    }

    struct Clipboard : ::testing::Test
    {
        void SetUp() override
        {
            if (! hasDisplay())
                GTEST_SKIP() << "no display";
            Surface::rowClipboard().reset();
        }

        /** Opens an instance, lets `setUp` shape its pattern, presses `key` on the header of
            track `row` and closes the instance again. */
        void copyInAnotherInstance (const std::function<void (EditingWindow&)>& setUp, int row, int modifiers)
        {
            EditingWindow source;
            source.blankPattern (4, 16);
            setUp (source);
            source.window.click (header (row));
            ASSERT_EQ (source.access.selectedTrack(), row);
            source.key ('c', modifiers);
        }
    };
}

// The track clipboard belongs to the process: a copy outlives the instance it came from.
TEST_F (Clipboard, ATrackCopiedInOneInstanceIsPastedInAnotherAfterTheFirstCloses)
{
    copyInAnotherInstance ([] (EditingWindow& a)
    {
        a.rig.change ([] (Sequence& s)
        {
            s.lanes[2] = 77;
            s.cycle[2] = 8;
            s.writeStep (2, 0).on = true;
            s.writeStep (2, 5) = { true, 90, 50, -7, 2, 64, 3 };
        });
        a.rig.processor.setParam ("volume3", -9.0f);
        a.rig.processor.setParam ("pan3", -30.0f);
    }, 2, command);
    ASSERT_TRUE (Surface::rowClipboard().has_value());

    EditingWindow b;
    b.blankPattern (3, 16);
    b.rig.processor.setParam ("volume2", -21.0f);
    b.window.click (header (0));
    b.voicesOn (1);
    const auto before = b.state();

    EXPECT_TRUE (b.key ('v', command));
    const auto& s = b.surface.sequence;
    ASSERT_EQ (s.tracks, 4);
    EXPECT_EQ (b.access.selectedTrack(), 1);
    EXPECT_EQ (s.lanes[1], 77);
    EXPECT_EQ (s.cycle[1], 8);
    EXPECT_TRUE (s.step (1, 0).on);
    EXPECT_EQ (s.step (1, 5), (Step { true, 90, 50, -7, 2, 64, 3 }));
    EXPECT_EQ (s.lanes[2], 1); // the old track 1 moved down with its strip
    EXPECT_FLOAT_EQ (param (b.rig.processor, "volume", 1), -9.0f);
    EXPECT_FLOAT_EQ (param (b.rig.processor, "pan", 1), -30.0f);
    EXPECT_FLOAT_EQ (param (b.rig.processor, "volume", 2), -21.0f);
    EXPECT_EQ (b.voicesOn (1), 1); // the pasted track sounds once

    b.key ('z', command);
    EXPECT_EQ (b.state(), before);

    // An audio track keeps its clip after its instance is gone.
    const auto region = clipRegion();
    copyInAnotherInstance ([&region] (EditingWindow& a) { a.rig.change ([&region] (Sequence& s) { s.regions[1] = region; }); },
                           1, command);
    b.window.click (header (0));
    EXPECT_TRUE (b.key ('v', command));
    ASSERT_EQ (b.surface.sequence.tracks, 4);
    EXPECT_EQ (b.surface.sequence.regions[1], region);
    EXPECT_EQ (b.surface.sequence.regions[1]->media->samples.getNumSamples(), 4800);
}

TEST_F (Clipboard, CutRemovesTheTrackAndKeepsItForPasting)
{
    EditingWindow a;
    a.blankPattern (3, 16);
    a.rig.change ([] (Sequence& s) { s.lanes[1] = 55; s.writeStep (1, 3).on = true; });
    a.rig.processor.setParam ("tune2", 7.0f);
    a.window.click (header (1));
    EXPECT_TRUE (a.key ('x', command));
    EXPECT_EQ (a.surface.sequence.tracks, 2);
    EXPECT_EQ (a.surface.sequence.lanes[1], 2);
    EXPECT_FLOAT_EQ (param (a.rig.processor, "tune", 1), 0.0f);

    a.window.click (header (1));
    EXPECT_TRUE (a.key ('v', command));
    ASSERT_EQ (a.surface.sequence.tracks, 3);
    EXPECT_EQ (a.surface.sequence.lanes[2], 55);
    EXPECT_TRUE (a.surface.sequence.step (2, 3).on);
    EXPECT_FLOAT_EQ (param (a.rig.processor, "tune", 2), 7.0f);

    // The last remaining track cannot be cut.
    a.blankPattern (1, 16);
    a.window.click (header (0));
    EXPECT_FALSE (a.key ('x', command));
    EXPECT_EQ (a.surface.sequence.tracks, 1);
}

// A copy of the steps alone carries the pattern as it sounds: a three-step cycle is unrolled.
TEST_F (Clipboard, AStepsOnlyCopyUnrollsTheCycleAndPastesIntoSoundTracksOnly)
{
    EditingWindow a;
    a.blankPattern (4, 16);
    a.rig.change ([] (Sequence& s)
    {
        s.cycle[0] = 3;
        for (int i = 0; i < 3; ++i)
        {
            s.writeStep (0, i).on = true;
            s.writeStep (0, i).vel = (std::uint8_t) (10 + i);
        }
        s.regions[3] = std::make_shared<AudioRegion>();
    });
    a.window.click (header (3));
    EXPECT_FALSE (a.key ('c', command | shift)); // not from an audio track
    EXPECT_FALSE (Surface::rowClipboard().has_value());
    EXPECT_FALSE (a.key ('v', command)); // nothing to paste

    a.window.click (header (0));
    EXPECT_TRUE (a.key ('c', command | shift));
    a.window.click (header (2));
    EXPECT_TRUE (a.key ('v', command));
    EXPECT_EQ (a.surface.sequence.tracks, 4);
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ (a.surface.sequence.step (2, p).vel, 10 + p % 3) << p;
    EXPECT_EQ (a.surface.sequence.cycle[2], 0);

    a.window.click (header (3));
    EXPECT_FALSE (a.key ('v', command));
}

TEST_F (Clipboard, PastingAWholeTrackNeedsRoomAndAnEmptyTrackAllocatesNoPages)
{
    EditingWindow a;
    a.blankPattern (10, 16);
    a.window.click (header (0));
    a.key ('c', command); // an empty track
    a.access.selectedTrack() = 9;
    a.voicesOn (10);
    EXPECT_TRUE (a.surface.clipboardCommand (Command::pasteTrack));
    EXPECT_EQ (a.surface.sequence.tracks, 11);
    EXPECT_EQ (a.access.selectedTrack(), 10);
    EXPECT_EQ (a.voicesOn (10), 1);
    EXPECT_EQ (pageCount (a.surface.sequence), 0);

    // Command+D duplicates the selected track at the end.
    a.rig.change ([] (Sequence& s) { s.lanes[4] = 99; s.writeStep (4, 1).on = true; });
    a.access.grid().scroll (0, 0);
    a.window.click (header (4));
    EXPECT_TRUE (a.key ('d', command));
    EXPECT_EQ (a.surface.sequence.tracks, 12);
    EXPECT_EQ (a.surface.sequence.lanes[11], 99);
    EXPECT_TRUE (a.surface.sequence.step (11, 1).on);

    a.blankPattern (limits::tracks, 16);
    a.surface.undoStack.clear();
    a.access.grid().scroll (0, 0);
    a.window.click (header (0));
    EXPECT_FALSE (a.key ('v', command));
    EXPECT_TRUE (a.key ('d', command)); // handled, though nothing can be added
    EXPECT_EQ (a.surface.sequence.tracks, limits::tracks);
    EXPECT_TRUE (a.surface.undoStack.empty());
}

// "Paste into this block" overwrites the editing block of every track, at either end of the
// longest pattern and in a last block that is only partly inside the pattern.
TEST_F (Clipboard, BlocksCopyAndPasteAtThePatternEdges)
{
    EditingWindow a;
    a.blankPattern (6, limits::steps);
    a.rig.change ([] (Sequence& s)
    {
        s.writeStep (0, 1008).on = true;
        s.writeStep (5, 1023).vel = 3;
        s.writeStep (200, 1010).on = true; // beyond the track count: copied all the same
        s.writeStep (2, 0).on = true;
        s.writeStep (3, 15).on = true;
    });
    a.surface.sync();

    a.surface.pasteBlock(); // nothing copied yet
    EXPECT_TRUE (a.surface.undoStack.empty());
    EXPECT_FALSE (a.surface.canPasteBlock());

    a.access.chooseBlock (64);
    a.surface.copyBlock();
    a.access.chooseBlock (1);
    a.surface.pasteBlock();
    const auto& pages = a.surface.sequence.pages;
    EXPECT_EQ (pages.read (0), pages.read (63));
    EXPECT_FALSE (pages.read (0)[2][0].on);
    EXPECT_TRUE (pages.read (0)[200][2].on);
    EXPECT_EQ (a.surface.undoStack.size(), 1u);

    // A block without a page copies as an empty block.
    a.access.chooseBlock (30);
    a.surface.copyBlock();
    a.access.chooseBlock (64);
    a.surface.pasteBlock();
    EXPECT_EQ (a.surface.sequence.pages.read (63), PatternPages::empty);

    // The partial last block of a 17-step pattern takes all sixteen steps.
    a.access.chooseBlock (1);
    a.surface.copyBlock();
    dynamic_cast<juce::Slider*> (a.access.control ("Pattern length"))->setValue (17, juce::sendNotificationSync);
    a.access.chooseBlock (2);
    a.surface.pasteBlock();
    EXPECT_EQ (a.surface.sequence.pages.read (1), a.surface.sequence.pages.read (0));
    EXPECT_TRUE (a.surface.sequence.pages.read (1)[0][0].on);
}
