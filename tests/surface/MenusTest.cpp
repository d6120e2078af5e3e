/*
 * Checks the surface's menus, largely without opening them. A test sets up a pattern, lets the
 * surface build a menu and compares it as text, then passes an item id to the matching "chosen"
 * method and looks at the sequence, the history or the written file. Choices in the edit and fill
 * menus also carry an origin, the track and pattern generation from when the menu was opened, so
 * that outdated ones can be refused. Patterns changed through the rig are usually followed by
 * sync(), which brings the surface up to date. Tests that need real windows skip themselves when
 * there is no display.
 */
#include "SurfaceFixture.h"

#include "clips/MidiClip.h"
#include "pattern/Generators.h"
#include "pattern/Grooves.h"
#include "pattern/Programs.h"

#include <set>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
/** One line per top-level item: "id text", with " (off)" when disabled, " [x]" when ticked;
    "> text" for a sub-menu (with " (off)"), "---" for a separator and "# text" for a header. */
juce::StringArray describe (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    // The iterator stays on the top level, so a sub-menu takes one line and its contents are
    // looked at separately through subMenu(). The test for a sub-menu comes before the branch that
    // prints ids, which is why those lines carry none.
    for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
    {
        const auto& item = i.getItem();
        if (item.isSeparator)
            lines.add ("---");
        else if (item.isSectionHeader)
            lines.add ("# " + item.text);
        else if (item.subMenu != nullptr)
            lines.add ("> " + item.text + (item.isEnabled ? "" : " (off)"));
        else
            lines.add (juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (off)") + (item.isTicked ? " [x]" : ""));
    }
    return lines;
}

// The result refers into the given menu, so the menu must outlive its use; a temporary menu will
// do as long as it is built and read within one expression. When the text is not found the test is
// marked as failed but runs on with an empty static menu, so the caller still holds a valid
// reference.
const juce::PopupMenu& subMenu (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
        if (i.getItem().subMenu != nullptr && i.getItem().text == text)
            return *i.getItem().subMenu;
    static const juce::PopupMenu none;
    ADD_FAILURE() << "no sub-menu " << text;
    return none;
}

/** The first item with this id anywhere in the menu. */
const juce::PopupMenu::Item* item (const juce::PopupMenu& menu, int id)
{
    // The second argument makes the iterator enter sub-menus too. An id that stands in two places,
    // such as 40 for undo, gives the first one met. The pointer refers into the menu, so callers
    // keep the menu in a local variable while they read the item.
    for (juce::PopupMenu::MenuItemIterator i (menu, true); i.next();)
        if (i.getItem().itemID == id)
            return &i.getItem();
    return nullptr;
}

/** `tracks` sound tracks (track t plays sound 30 + t) over `length` steps; every track has a hit
    of velocity 100 + t at step t and 1 + t at step 16 + t; track `selected` is selected. */
void makePattern (SurfaceRig& rig, int tracks, int length = 32, int selected = 1)
{
    // For example, track 2 of a 32-step pattern gets sound 32, a hit of velocity 102 at step 2 and
    // one of velocity 3 at step 18. Velocities differ by track and by block, so a row shows where
    // its steps came from. A second hit beyond the pattern is left out: at 16 steps none fits, at
    // 20 steps those of tracks 0 to 3 do.
    rig.change ([=] (Sequence& s)
    {
        s.tracks = tracks;
        s.setLength (length);
        s.bar = 0;
        // Equal ends mean that nothing is selected, which leaves the item that clears the timeline
        // selection off.
        s.rangeStart = s.rangeEnd = 0;
        s.pages.slots.fill (nullptr);
        s.regions.fill (nullptr);
        s.cycle.fill (0);
        for (int t = 0; t < tracks; ++t)
        {
            s.lanes[(size_t) t] = 30 + t;
            for (int at : { t % 16, 16 + t % 16 })
                if (at < length)
                {
                    auto& step = s.writeStep (t, at);
                    step.on = true;
                    step.vel = (std::uint8_t) (at < 16 ? 100 + t : 1 + t);
                }
        }
    }, true);
    // The selected track is kept outside the sequence, so it is set before sync(). The history is
    // emptied after that, which lets tests count undo entries from zero. The row clipboard belongs
    // to the class and not to one rig, so without the reset a track copied in an earlier test
    // would still change the paste item in the next.
    rig.access.selectedTrack() = selected;
    rig.surface.sync();
    rig.surface.undoStack.clear();
    rig.surface.redoStack.clear();
    Surface::rowClipboard().reset();
}

// Copies the steps from `from` up to but not including `to`, so a row taken before an edit keeps
// its old values and can be compared with the row after it.
std::vector<Step> row (const Sequence& s, int track, int from, int to)
{
    std::vector<Step> steps;
    for (int i = from; i < to; ++i)
        steps.push_back (s.step (track, i));
    return steps;
}

// The result of the load is not looked at, and a file that cannot be read gives an empty block.
// Two missing files would therefore compare as equal, so callers check that both exist first.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}
}

TEST (SurfaceEditMenu, FromTheEditButtonTheTimelineComesFirst)
{
    SurfaceRig rig;
    // The middle one of three tracks is selected, so both move items are on. Nothing has been
    // edited, copied or selected in the timeline yet, which is why undo, redo, both paste items
    // and the clear item are off.
    makePattern (rig, 3);
    const auto menu = rig.surface.editMenuItems (false);

    const juce::StringArray expected {
        "40 Undo sequence edit (off)", "41 Redo sequence edit (off)", "---", "1 Copy block A1",
        "2 Paste into this block (off)", "3 Duplicate block at end", "4 Clear timeline selection (off)",
        "> Fill pattern with rhythm", "> Inspire from bank", "90 Evolve current groove", "> Selected track" };
    EXPECT_EQ (describe (menu), expected);

    // The ids in these lists are a first id plus the index: groove 0 is item 10, and bank 1 is
    // item 1000 + 1 = 1001. Changing the order of the grooves or banks therefore changes what an
    // id stands for.
    const auto fills = describe (subMenu (menu, "Fill pattern with rhythm"));
    ASSERT_EQ (fills.size(), (int) grooves().size());
    EXPECT_EQ (fills[0], "10 " + grooves()[0].name);
    const auto banks = describe (subMenu (menu, "Inspire from bank"));
    ASSERT_EQ (banks.size(), programBanks().size());
    EXPECT_EQ (banks[1], "1001 " + programBanks()[1]);

    const juce::StringArray track {
        "52 Cut track", "> Copy", "53 Paste (off)", "38 Duplicate track", "39 Load sound file...", "44 Delete track", "---",
        "40 Undo (off)", "41 Redo (off)", "---", "42 Move track up", "43 Move track down", "> Rhythm tools" };
    const auto& selected = subMenu (menu, "Selected track");
    EXPECT_EQ (describe (selected), track);
    EXPECT_EQ (describe (subMenu (selected, "Copy")),
               (juce::StringArray { "50 Entire track (instrument, MIDI and mixer)", "51 Steps only" }));
    EXPECT_EQ (describe (subMenu (selected, "Rhythm tools")),
               (juce::StringArray { "30 Rotate left", "31 Rotate right", "32 Reverse", "33 Humanize velocity and timing",
                                    "35 Euclidean rhythm...", "34 Clear notes" }));
}

TEST (SurfaceEditMenu, FromTheGridTheTrackComesFirstAndAudioTracksGetNoRhythmTools)
{
    SurfaceRig rig;
    // Track 2 is the last of three, so moving it down is off while moving it up stays on.
    makePattern (rig, 3, 32, 2);
    // An empty region is enough: it is the presence of a region that makes this an audio track.
    // The menu then loses the sound file item and the rhythm tools, and copying the steps alone is
    // switched off.
    rig.change ([] (Sequence& s) { s.regions[2] = std::make_shared<const AudioRegion>(); }, true);
    rig.surface.sync();

    const auto menu = rig.surface.editMenuItems (true);
    const juce::StringArray expected {
        "52 Cut track", "> Copy", "53 Paste (off)", "38 Duplicate track", "44 Delete track", "---",
        "40 Undo (off)", "41 Redo (off)", "---", "42 Move track up", "43 Move track down (off)", "> Timeline" };
    EXPECT_EQ (describe (menu), expected);
    EXPECT_EQ (describe (subMenu (menu, "Copy")),
               (juce::StringArray { "50 Entire track (audio clip, edits and mixer)", "51 Steps only (off)" }));
    EXPECT_EQ (describe (subMenu (menu, "Timeline"))[0], "40 Undo sequence edit (off)");
}

TEST (SurfaceEditMenu, TheMultiOutputPluginsTrackMenuChoosesTheTracksOutput)
{
    // The second argument gives the rig of the plugin with several outputs; rigs made without it
    // have no Output sub-menu in the menus compared above.
    SurfaceRig rig (1280, true);
    makePattern (rig, 3, 32, 1);

    const auto menu = rig.surface.editMenuItems (true);
    const auto lines = describe (menu);
    ASSERT_TRUE (lines.contains ("> Output"));
    // The position matters as well as the presence: the sub-menu has to come directly below the
    // item that moves the track down.
    EXPECT_EQ (lines.indexOf ("> Output"), lines.indexOf ("43 Move track down") + 1);
    // Ids run from 60 for Main to 75 for Out 16. An item's number is 59 plus its output, so Out 2
    // is 61.
    juce::StringArray expected { "60 Main [x]" };
    for (int o = 2; o <= 16; ++o)
        expected.add (juce::String (59 + o) + " Out " + juce::String (o));
    EXPECT_EQ (describe (subMenu (menu, "Output")), expected);
    EXPECT_TRUE (describe (subMenu (rig.surface.editMenuItems (false), "Selected track")).contains ("> Output"));

    rig.surface.editMenuChosen (menuId (Command::outputFirst) + 4, rig.surface.menuOrigin());
    // The stored value is the distance from the first output item: 64 - 60 = 4 for Out 5, and 0
    // for Main. The array is indexed by track and its remaining entries are zero, so the
    // comparison also shows that no other track was rerouted.
    EXPECT_EQ (rig.processor.snapshot().outputs, (std::array<int, limits::tracks> { 0, 4, 0 })) << "track 2 to Out 5";
    const auto again = describe (subMenu (rig.surface.editMenuItems (true), "Output"));
    EXPECT_EQ (again[0], "60 Main");
    EXPECT_EQ (again[4], "64 Out 5 [x]");

    rig.surface.editMenuChosen (menuId (Command::undo), rig.surface.menuOrigin());
    EXPECT_EQ (rig.processor.snapshot().outputs[1], 0) << "an undoable edit";
}

TEST (SurfaceEditMenu, ItemsAreEnabledByTheStateTheyNeed)
{
    SurfaceRig rig;
    // The menu is built anew on each call, since the enabled flags are fixed when it is made. An
    // id that is missing fails the test by itself; otherwise the false returned for it would pass
    // as a disabled item.
    const auto enabled = [&rig] (int id, bool atGrid = false)
    {
        const auto menu = rig.surface.editMenuItems (atGrid);
        const auto* found = item (menu, id);
        EXPECT_NE (found, nullptr) << id;
        return found != nullptr && found->isEnabled;
    };
    const auto text = [&rig] (int id)
    {
        const auto menu = rig.surface.editMenuItems (true);
        const auto* found = item (menu, id);
        return found != nullptr ? found->text : juce::String();
    };

    // The only track cannot be removed, and it has no neighbour to change places with.
    makePattern (rig, 1, 16, 0);
    EXPECT_FALSE (enabled (menuId (Command::cutTrack)));
    EXPECT_FALSE (enabled (menuId (Command::deleteTrack)));
    EXPECT_FALSE (enabled (menuId (Command::moveUp)));
    EXPECT_FALSE (enabled (menuId (Command::moveDown)));

    // This puts an entry on the undo stack without changing the pattern, which is enough to turn
    // undo on. Stepping back with historyMove (false) then moves that entry over to redo.
    rig.surface.remember (0, 0);
    EXPECT_TRUE (enabled (menuId (Command::undo)));
    EXPECT_TRUE (enabled (menuId (Command::undo), true));
    EXPECT_FALSE (enabled (menuId (Command::redo)));
    rig.surface.historyMove (false);
    EXPECT_TRUE (enabled (menuId (Command::redo)));

    rig.surface.copyBlock();
    EXPECT_TRUE (enabled (menuId (Command::pasteBlock)));

    rig.change ([] (Sequence& s) { s.rangeStart = 2; s.rangeEnd = 6; });
    rig.surface.sync();
    EXPECT_TRUE (enabled (menuId (Command::clearRange)));
    // The pattern now has its greatest length, so another block would not fit and the item that
    // adds one goes off.
    rig.change ([] (Sequence& s) { s.setLength (limits::steps); });
    rig.surface.sync();
    EXPECT_FALSE (enabled (menuId (Command::duplicateBlock)));

    // The paste item says what the clipboard holds.
    makePattern (rig, 3, 16, 1);
    EXPECT_EQ (text (menuId (Command::pasteTrack)), "Paste");
    rig.surface.clipboardCommand (Command::copySteps);
    EXPECT_EQ (text (menuId (Command::pasteTrack)), "Paste steps into this track");
    EXPECT_TRUE (enabled (menuId (Command::pasteTrack)));
    // Steps cannot go into a track that holds an audio region, so the paste item goes off although
    // the clipboard is still filled. A whole track is pasted as a new track below, so after
    // copyTrack the same item is on again until the number of tracks reaches its limit.
    rig.change ([] (Sequence& s) { s.regions[1] = std::make_shared<const AudioRegion>(); }, true);
    rig.surface.sync();
    EXPECT_FALSE (enabled (menuId (Command::pasteTrack)));
    rig.surface.clipboardCommand (Command::copyTrack);
    EXPECT_EQ (text (menuId (Command::pasteTrack)), "Paste track below");
    EXPECT_TRUE (enabled (menuId (Command::pasteTrack)));
    rig.change ([] (Sequence& s) { s.tracks = limits::tracks; }, true);
    rig.surface.sync();
    EXPECT_FALSE (enabled (menuId (Command::pasteTrack)));
    EXPECT_FALSE (enabled (menuId (Command::duplicateTrack)));

    // With no tracks the track sub-menu is off and only undo and redo do anything.
    makePattern (rig, 0, 16, 0);
    EXPECT_EQ (describe (rig.surface.editMenuItems (false)).strings.getLast(), "> Selected track (off)");
    // Item 90 evolves the groove and item 3 duplicates the block. With no tracks both must return
    // before they remember an undo entry.
    rig.surface.editMenuChosen (90, rig.surface.menuOrigin());
    rig.surface.editMenuChosen (3, rig.surface.menuOrigin());
    EXPECT_TRUE (rig.surface.undoStack.empty());
}

TEST (SurfaceEditMenu, BlockItemsCopyPasteDuplicateAndClear)
{
    SurfaceRig rig;
    makePattern (rig, 4, 20, 1);
    // A fresh origin is taken for each choice, so none of them counts as coming from an outdated
    // menu.
    const auto choose = [&rig] (int id) { rig.surface.editMenuChosen (id, rig.surface.menuOrigin()); };
    // A reference, so the checks below see the surface's sequence as it is after each command and
    // not as it was here.
    const auto& s = rig.surface.sequence;

    // A 20-step pattern: block 1 is 4 steps long and becomes a full block, block 2 a copy of 0.
    choose (menuId (Command::duplicateBlock));
    // The 20 steps are first filled up to two whole blocks, 32 steps, and the copy adds 16 more,
    // which gives 48. The bar counts from 0, so 2 is the third block, and the new block becomes
    // the one being edited.
    EXPECT_EQ (s.length(), 48);
    EXPECT_EQ (s.count, 3);
    EXPECT_EQ (s.bar, 2);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ (row (s, t, 32, 48), row (s, t, 0, 16)) << t;
    EXPECT_EQ (rig.surface.undoStack.size(), 1u);

    // Copy block 3 (the copy of block 1) and paste it over block 2, which held steps 16..19.
    choose (menuId (Command::copyBlock));
    // Copying leaves the pattern alone and so adds no undo entry; the count is still the one left
    // by the duplication.
    EXPECT_EQ (rig.surface.undoStack.size(), 1u);
    rig.change ([] (Sequence& seq) { seq.bar = 1; });
    rig.surface.sync();
    // Makes sure that the paste has something to change: track 1 has velocity 2 at step 17 but
    // velocity 101 at step 1, so the two blocks differ before it.
    EXPECT_NE (row (s, 1, 16, 32), row (s, 1, 0, 16));
    choose (menuId (Command::pasteBlock));
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ (row (s, t, 16, 32), row (s, t, 0, 16)) << t;
    EXPECT_EQ (rig.surface.undoStack.size(), 2u);

    rig.change ([] (Sequence& seq) { seq.rangeStart = 3; seq.rangeEnd = 9; });
    rig.surface.sync();
    choose (menuId (Command::clearRange));
    EXPECT_EQ (s.rangeStart, 0);
    EXPECT_EQ (s.rangeEnd, 0);

    // At 1024 steps there is no block left to add.
    rig.change ([] (Sequence& seq) { seq.setLength (limits::steps); });
    rig.surface.sync();
    // Counted after the pattern was lengthened, so that the comparison below covers the refused
    // command alone.
    const auto undo = rig.surface.undoStack.size();
    choose (menuId (Command::duplicateBlock));
    EXPECT_EQ (s.length(), limits::steps);
    EXPECT_EQ (rig.surface.undoStack.size(), undo);
}

TEST (SurfaceEditMenu, RhythmToolsWorkOnTheStepsTheTrackPlays)
{
    SurfaceRig rig;
    const auto choose = [&rig] (int id) { rig.surface.editMenuChosen (id, rig.surface.menuOrigin()); };
    const auto& s = rig.surface.sequence;

    // Without a cycle on a 16-step pattern, rotating left moves step 0 to position 15.
    makePattern (rig, 3, 16, 0);
    // Track 0 has its one hit at step 0 with velocity 100. Turned left it wraps round to step 15,
    // and turning right must bring back the complete row, not just the hit.
    const auto before = row (s, 0, 0, 16);
    choose (menuId (Command::rotateLeft));
    EXPECT_TRUE (s.step (0, 15).on);
    EXPECT_EQ (s.step (0, 15).vel, 100);
    EXPECT_FALSE (s.step (0, 0).on);
    choose (menuId (Command::rotateRight));
    EXPECT_EQ (row (s, 0, 0, 16), before);

    // With cycle 3 only the three stored steps turn.
    rig.change ([] (Sequence& seq)
    {
        seq.cycle[1] = 3;
        seq.writeStep (1, 2).on = true;
        seq.writeStep (1, 2).vel = 77;
        seq.pages[0][1][5].vel = 55; // beyond the cycle: never played, never touched
    });
    rig.surface.sync();
    rig.access.selectedTrack() = 1;
    rig.surface.sync();
    // Reads the page directly at a stored position, so that the step at position 5, beyond the
    // cycle of 3, can be checked as well.
    const auto stored = [&s] (int position) { return s.pages.read (0)[1][(size_t) position]; };
    choose (menuId (Command::rotateLeft));
    // Before the turn the three steps are (off, 101, 77): the hit at step 1 comes from makePattern
    // and the one at step 2 was added above. Rotating left gives (101, 77, off).
    EXPECT_EQ (stored (0).vel, 100 + 1);
    EXPECT_EQ (stored (1).vel, 77);
    EXPECT_FALSE (stored (2).on);
    choose (menuId (Command::reverse)); // reverse of (101, 77, off)
    EXPECT_FALSE (stored (0).on);
    EXPECT_EQ (stored (1).vel, 77);
    EXPECT_EQ (stored (2).vel, 101);
    EXPECT_EQ (stored (5).vel, 55);
    choose (menuId (Command::clearNotes));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (stored (i).isBlank()) << i;
    // Clearing stops at the end of the cycle too, so the velocity stored at position 5 outlives
    // all three tools.
    EXPECT_EQ (stored (5).vel, 55);

    // Humanizing keeps velocity and timing in range and leaves steps that are off alone.
    makePattern (rig, 2, 64, 0);
    rig.change ([] (Sequence& seq)
    {
        // The steps start on the limits themselves, velocity 1 or 127 and timing -45 or 45, and
        // the four pairings all occur among steps that are on. A humanize that steps over a limit
        // would therefore show up quickly. Each fourth step is off.
        for (int i = 0; i < 64; ++i)
        {
            auto& step = seq.writeStep (0, i);
            step.on = i % 4 != 3;
            step.vel = (std::uint8_t) (i % 2 == 0 ? 1 : 127);
            step.ms = (std::int8_t) (i % 8 < 4 ? -45 : 45);
        }
    });
    rig.surface.sync();
    const auto original = row (s, 0, 0, 64);
    // Repeating the tool lets changes add up, so keeping within the range has to hold for values
    // that were already humanized, not just for the first pass.
    for (int pass = 0; pass < 20; ++pass)
        choose (menuId (Command::humanize));
    bool changed = false;
    for (int i = 0; i < 64; ++i)
    {
        const auto& step = s.step (0, i);
        EXPECT_GE (step.vel, 1);
        EXPECT_LE (step.vel, 127);
        EXPECT_GE (step.ms, -45);
        EXPECT_LE (step.ms, 45);
        // The whole step is compared, so even the velocity and timing of a silent step must stay
        // as they were.
        if (! original[(size_t) i].on)
        {
            EXPECT_EQ (step, original[(size_t) i]) << i;
        }
        changed = changed || step != original[(size_t) i];
    }
    // Without this check a tool that did nothing would pass the range checks above. Each of the 20
    // passes must also be an undo step of its own.
    EXPECT_TRUE (changed);
    EXPECT_EQ (rig.surface.undoStack.size(), 20u);
}

TEST (SurfaceEditMenu, PatternAndTrackItemsCallTheirOperations)
{
    SurfaceRig rig;
    const auto choose = [&rig] (int id) { rig.surface.editMenuChosen (id, rig.surface.menuOrigin()); };
    const auto& s = rig.surface.sequence;

    makePattern (rig, 6, 32, 1);
    const auto original = rig.processor.snapshot();
    // The expected rows come from running fillBars on a copy of the same pattern, so the test
    // shows that item 10 + 3 = 13 does the same as fillBars with groove 3, whatever that groove
    // holds.
    auto filled = original;
    fillBars (filled, 3);
    choose (menuId (Command::fillFirst) + 3);
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ (row (s, t, 0, 32), row (filled, t, 0, 32)) << t;

    // Built with the same arguments as before, because `original` is used again below as the state
    // that the two undos must return to.
    makePattern (rig, 6, 32, 1);
    choose (menuId (Command::evolve));
    choose (menuId (Command::inspireFirst));
    EXPECT_EQ (rig.surface.undoStack.size(), 2u);
    choose (menuId (Command::undo));
    choose (menuId (Command::undo));
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ (row (s, t, 0, 32), row (original, t, 0, 32)) << t;
    EXPECT_EQ (rig.surface.redoStack.size(), 2u);
    choose (menuId (Command::redo));
    EXPECT_EQ (rig.surface.redoStack.size(), 1u);

    makePattern (rig, 6, 32, 1);
    // Track 1 plays sound 31, which marks it while it moves: it goes to place 2, the selection
    // goes with it, and moving up brings it back to place 1. A duplicate is added at the end, as
    // track 6, and gets selected, so the delete that follows takes the copy away again.
    choose (menuId (Command::moveDown));
    EXPECT_EQ (rig.access.selectedTrack(), 2);
    EXPECT_EQ (s.lanes[2], 31);
    choose (menuId (Command::moveUp));
    EXPECT_EQ (s.lanes[1], 31);
    choose (menuId (Command::duplicateTrack));
    EXPECT_EQ (s.tracks, 7);
    EXPECT_EQ (s.lanes[6], 31);
    EXPECT_EQ (rig.access.selectedTrack(), 6);
    choose (menuId (Command::deleteTrack));
    EXPECT_EQ (s.tracks, 6);

    // Unlike a duplicate, a pasted track goes directly below the selected one: the copy of track
    // 2, with sound 32, becomes track 3.
    rig.access.selectedTrack() = 2;
    rig.surface.sync();
    choose (menuId (Command::copyTrack));
    choose (menuId (Command::pasteTrack));
    EXPECT_EQ (s.tracks, 7);
    EXPECT_EQ (s.lanes[3], 32);
    choose (menuId (Command::cutTrack));
    EXPECT_EQ (s.tracks, 6);
}

TEST (SurfaceEditMenu, AStaleMenuDoesNothing)
{
    SurfaceRig rig;
    makePattern (rig, 5, 16, 2);
    // Taken before the change below, as it would be when the menu opens. It keeps the generation
    // of that moment, and the change of swing makes the generation differ although no step or
    // track is touched.
    const auto origin = rig.surface.menuOrigin();
    const auto before = rig.processor.snapshot();

    // The pattern changed while the menu was open (the generation moved on).
    rig.change ([] (Sequence& s) { s.swing = 20; });
    // A mix of track, rhythm, block and pattern items, so that the check of the origin is shown to
    // cover each group and not just the items that remove something.
    for (int id : { 44, 42, 38, 30, 34, 3, 90, 10, 52 })
        rig.surface.editMenuChosen (id, origin);
    EXPECT_EQ (rig.surface.sequence.tracks, 5);
    EXPECT_EQ (row (rig.processor.snapshot(), 2, 0, 16), row (before, 2, 0, 16));
    EXPECT_TRUE (rig.surface.undoStack.empty());

    // Another track was selected meanwhile; or the menu was dismissed.
    rig.surface.sync();
    // This origin has the current generation, so the track selected afterwards is the sole reason
    // why item 44, the delete, is refused. The 0 on the other hand comes with a fresh origin: it
    // is the result a popup menu gives when it is closed without a choice.
    const auto reopened = rig.surface.menuOrigin();
    rig.access.selectedTrack() = 3;
    rig.surface.editMenuChosen (44, reopened);
    rig.surface.editMenuChosen (0, rig.surface.menuOrigin());
    EXPECT_EQ (rig.surface.sequence.tracks, 5);
    EXPECT_TRUE (rig.surface.undoStack.empty());
}

TEST (SurfaceFillMenu, ItemsWriteTheirRhythmIntoTheTrackTheMenuWasOpenedFor)
{
    SurfaceRig rig;
    const auto& bank = *rig.processor.bank;
    // The search stops at the first sound of family 6. If the bank has none, the value stays -1
    // and the assertion ends the test before it is used as an index.
    int clap = -1;
    for (size_t i = 0; i < bank.sounds.size() && clap < 0; ++i)
        if (bank.sounds[i].family == 6)
            clap = (int) i;
    ASSERT_GE (clap, 0);

    makePattern (rig, 4, 16, 2);
    rig.change ([clap] (Sequence& s) { s.lanes[2] = clap; });
    rig.surface.sync();

    const auto menu = rig.surface.fillMenuItems();
    const juce::StringArray expected { "# Fill " + bank.sounds[(size_t) clap].name, "1 Every step", "2 Eighth notes",
                                       "3 Quarter notes", "4 Offbeat eighths", "5 Backbeat", "6 Ghost sixteenths",
                                       "> Factory rhythms" };
    EXPECT_EQ (describe (menu), expected);
    EXPECT_EQ (describe (subMenu (menu, "Factory rhythms"))[2], "22 " + grooves()[2].name);

    // Works out the expected row on a snapshot, so the rig's own pattern is not changed. It has to
    // be called before the fill it is compared with.
    const auto fillOf = [&rig] (int track, const juce::String& rhythm)
    {
        auto copy = rig.processor.snapshot();
        fillTrack (copy, track, rhythm);
        return row (copy, track, 0, 16);
    };

    auto expectedRow = fillOf (2, "X.x.");
    // The origin names track 2. The fill menu goes by that track even when another one is selected
    // by the time of the choice, whereas the edit menu refuses such a choice.
    auto origin = rig.surface.menuOrigin();
    rig.access.selectedTrack() = 0; // the menu still fills the track it was opened for
    rig.surface.fillMenuChosen (2, origin);
    EXPECT_EQ (row (rig.surface.sequence, 2, 0, 16), expectedRow);
    EXPECT_EQ (rig.surface.undoStack.size(), 1u);

    expectedRow = fillOf (2, grooves()[4].lanes[1]); // claps take the snare lane
    // The origin is written out by hand because track 0 is selected now and menuOrigin() would
    // name that one. Factory rhythms start at id 20, so 24 is groove 4.
    rig.surface.fillMenuChosen (24, { 2, rig.processor.generation.load() });
    EXPECT_EQ (row (rig.surface.sequence, 2, 0, 16), expectedRow);

    // Stale, dismissed or unknown: nothing.
    origin = rig.surface.menuOrigin();
    rig.change ([] (Sequence& s) { s.swing = 10; });
    rig.surface.fillMenuChosen (1, origin);
    rig.surface.fillMenuChosen (0, rig.surface.menuOrigin());
    // The items go from 1 to 6 and then on from 20, so 7 belongs to none of them. Its origin is up
    // to date, which leaves the unknown id as the reason for doing nothing. The two undo entries
    // are those of the fills above.
    rig.surface.fillMenuChosen (7, rig.surface.menuOrigin());
    EXPECT_EQ (rig.surface.undoStack.size(), 2u);
}

TEST (SurfaceExportMenu, RangeAndMappingAreTickedAndChosen)
{
    SurfaceRig rig;
    makePattern (rig, 3);
    const juce::StringArray initial { "# Drag MIDI range", "1 Selection / playback loop [x]", "2 Editing block",
                                      "3 Full pattern", "4 Selected track", "---", "10 Kelvo track channels (pitched) [x]",
                                      "11 Drum keys (channel 10)", "12 As one MIDI track", "---",
                                      "20 Export MIDI file..." };
    EXPECT_EQ (describe (rig.surface.exportMenuItems()), initial);

    const auto generation = rig.processor.generation.load();
    rig.surface.exportMenuChosen (4);
    rig.surface.exportMenuChosen (11);
    const auto chosen = describe (rig.surface.exportMenuItems());
    EXPECT_EQ (chosen[1], "1 Selection / playback loop");
    EXPECT_EQ (chosen[4], "4 Selected track [x]");
    EXPECT_EQ (chosen[6], "10 Kelvo track channels (pitched)");
    EXPECT_EQ (chosen[7], "11 Drum keys (channel 10) [x]");
    EXPECT_EQ (rig.processor.generation.load(), generation); // no edit, no undo entry
    EXPECT_TRUE (rig.surface.undoStack.empty());
}

TEST (SurfaceExportMenu, OneTrackIsOnWithDrumKeysOffWithPitchedAndKeptForTheNextEditor)
{
    SurfaceRig rig;
    makePattern (rig, 3);
    const auto ticks = [] (SurfaceRig& r)
    {
        const auto lines = describe (r.surface.exportMenuItems());
        juce::String ticked;
        for (int line : { 6, 7, 8 })
            ticked << (lines[line].endsWith ("[x]") ? "1" : "0");
        return ticked;
    };
    EXPECT_EQ (describe (rig.surface.exportMenuItems())[8], "12 As one MIDI track");
    EXPECT_EQ (ticks (rig), "100"); // pitched, one file track per groovebox track

    // Item 12 switches a flag that belongs to the mapping in use, and there are two such flags:
    // off at first for pitched, on for drum keys. The third choice turns the pitched flag on and
    // the fifth turns the drum keys flag off, so the last two lines show both flags kept while the
    // mapping changes.
    const struct { int id; const char* ticked; } steps[] {
        { 11, "011" }, // drum keys start as one track
        { 10, "100" }, // back to pitched: as before
        { 12, "101" }, // pitched as one track
        { 11, "011" },
        { 12, "010" }, // drum keys as separate tracks
        { 10, "101" }, // each mapping keeps its own choice
        { 11, "010" },
    };
    for (const auto& step : steps)
    {
        rig.surface.exportMenuChosen (step.id);
        EXPECT_EQ (ticks (rig), step.ticked) << "after " << step.id;

        // Another editor, now or in a later session, starts with the same choices.
        SurfaceRig next;
        // The first rig is still open here, so the settings must reach the file as soon as an item
        // is chosen and not when the editor closes.
        next.surface.useExportSettings (rig.exportSettings.getFile());
        EXPECT_EQ (next.surface.getExportSettings(), rig.surface.getExportSettings()) << "after " << step.id;
    }
    EXPECT_TRUE (rig.surface.undoStack.empty());

    // The clip follows the choice: drum keys as separate tracks now.
    EXPECT_EQ (rig.surface.exportClip().getNumTracks(), 4);
    rig.surface.exportMenuChosen (12);
    const auto clip = rig.surface.exportClip();
    ASSERT_EQ (clip.getNumTracks(), 1);
    for (const auto* event : *clip.getTrack (0))
    {
        if (event->message.isNoteOn())
        {
            // JUCE counts MIDI channels from 1 to 16, so 10 is the channel number as the menu
            // shows it.
            EXPECT_EQ (event->message.getChannel(), 10);
        }
    }
}

TEST (SurfaceExportMenu, SettingsThatCannotBeReadGiveTheDefaults)
{
    const juce::TemporaryFile file (".xml");
    struct Case
    {
        const char* content;
        ExportSettings expected;
    };
    // The fields are drum keys, one track when pitched, and one track with drum keys. An element
    // of another name is ignored as a whole. In the right element a missing attribute keeps its
    // default, which is why drum keys alone gives a third field of true, and "yes" does not count
    // as true.
    const Case cases[] {
        { nullptr, {} },
        { "", {} },
        { "not xml at all", {} },
        { "<Other drumKeys=\"1\"/>", {} },
        { "<KelvoMidiExport drumKeys=\"1\"/>", { true, false, true } },
        { "<KelvoMidiExport drumKeys=\"yes\" oneTrackPitched=\"1\" oneTrackDrumKeys=\"0\"/>", { false, true, false } },
    };
    for (const auto& c : cases)
    {
        // Removes what the case before left behind; the case without content needs the file to be
        // absent.
        file.getFile().deleteFile();
        if (c.content != nullptr)
            file.getFile().replaceWithText (c.content);
        EXPECT_EQ (ExportSettings::read (file.getFile()), c.expected) << (c.content != nullptr ? c.content : "no file");
    }

    // Written and read back; the folder is made when missing.
    const auto nested = file.getFile().getSiblingFile ("kelvo-settings-" + juce::Uuid().toString()).getChildFile ("MIDI export.xml");
    // Each value is the opposite of its default, so a setting that was not written or not read
    // back would show.
    const ExportSettings chosen { true, true, false };
    ASSERT_TRUE (chosen.write (nested));
    EXPECT_EQ (ExportSettings::read (nested), chosen);
    nested.getParentDirectory().deleteRecursively();
}

TEST (SurfaceExportMenu, TheClipIsNamedAfterTheTitleOrElseTheProgram)
{
    SurfaceRig rig;
    rig.processor.loadProgram (3);
    rig.surface.sync();
    // The program's name is used as long as the pattern has no title, and the file for the dialog
    // and the one for the drag take the same name.
    EXPECT_EQ (rig.surface.exportName(), "Chrome Roller");
    EXPECT_EQ (rig.surface.exportStart().getFileName(), "Chrome Roller.mid");
    EXPECT_EQ (rig.access.clipHandle().source().getFileName(), "Chrome Roller.mid");

    rig.change ([] (Sequence& s) { s.setTitle ("Late: Night/Groove"); });
    rig.surface.sync();
    // The colon and the slash do not reach the file name, yet the words stay apart by single
    // spaces.
    EXPECT_EQ (rig.surface.exportName(), "Late Night Groove");
    EXPECT_EQ (rig.access.clipHandle().source().getFileName(), "Late Night Groove.mid");
}

TEST (SurfaceExportMenu, TheExportDialogStartsInThePresetFolderOrTheHomeFolder)
{
    const juce::TemporaryFile scratch;
    // The temporary name is used for a folder and not for a file. It gets contents during the
    // test, so it is deleted with all of them at the end.
    const auto home = scratch.getFile();
    const auto documents = home.getChildFile ("Documents");
    const auto folder = documents.getChildFile ("Dasko Audio").getChildFile ("Kelvo Lab");
    ASSERT_TRUE (home.createDirectory());

    // No documents folder: the home folder, and no documents folder is made for the dialog.
    EXPECT_EQ (Surface::exportFolder (documents, home), home);
    EXPECT_FALSE (documents.exists());

    // A file where the documents folder should be: the home folder too.
    ASSERT_TRUE (documents.replaceWithText ("x"));
    EXPECT_EQ (Surface::exportFolder (documents, home), home);
    ASSERT_TRUE (documents.deleteFile());

    // A documents folder: the preset folder in it, made when missing, kept when there.
    ASSERT_TRUE (documents.createDirectory());
    EXPECT_EQ (Surface::exportFolder (documents, home), folder);
    EXPECT_TRUE (folder.isDirectory());
    ASSERT_TRUE (folder.getChildFile ("kept.mid").replaceWithText ("x"));
    EXPECT_EQ (Surface::exportFolder (documents, home), folder);
    EXPECT_TRUE (folder.getChildFile ("kept.mid").existsAsFile());
    EXPECT_EQ (Surface::presetFolder (documents), folder);

    // The dialog's own start, from the user's folders.
    ASSERT_TRUE (documents.deleteRecursively());
    // Points HOME at the scratch folder for the life of the object. `saved` is initialised before
    // the constructor's body runs, although it is declared last, so it holds the old value. The
    // variable belongs to the whole process, which is why the destructor must put it back for the
    // tests that follow.
    struct HomeFolder
    {
        explicit HomeFolder (const juce::File& f) { setenv ("HOME", f.getFullPathName().toRawUTF8(), 1); }
        ~HomeFolder() { setenv ("HOME", saved.toRawUTF8(), 1); }
        const juce::String saved = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    };
    {
        const HomeFolder user (home);
        SurfaceRig rig;
        rig.surface.sync();
        const auto name = programNames()[rig.surface.sequence.program] + ".mid";
        EXPECT_EQ (rig.surface.exportStart(), home.getChildFile (name));
        EXPECT_FALSE (documents.exists());
        ASSERT_TRUE (documents.createDirectory());
        // The same surface now answers with the preset folder, so the start is worked out on each
        // call and not remembered from the first one.
        EXPECT_EQ (rig.surface.exportStart(), folder.getChildFile (name));
        EXPECT_TRUE (folder.isDirectory());
    }
    home.deleteRecursively();
}

TEST (SurfaceExportMenu, TheExportedFileIsTheClipTheDragCarries)
{
    SurfaceRig rig;
    makePattern (rig, 5, 48, 2);
    std::function<void (const juce::File&)> answer;
    int flags = 0;
    // Stands in for the file dialog: it keeps the flags and the callback, and the test later calls
    // `answer` with a file as if the user had picked it.
    rig.surface.launchChooser = [&] (juce::FileChooser&, int f, std::function<void (const juce::File&)> chosen)
    {
        flags = f;
        answer = std::move (chosen);
    };
    juce::StringArray failures;
    rig.surface.showFailure = [&failures] (const juce::String& m) { failures.add (m); };

    const juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    const struct { int range, mapping; bool oneTrack; } settings[] {
        { 1, 10, false }, { 3, 11, true }, { 4, 10, false }, { 2, 10, true }, { 3, 11, false },
    };
    for (const auto& c : settings)
    {
        SCOPED_TRACE (c.range);
        rig.surface.exportMenuChosen (c.range);
        rig.surface.exportMenuChosen (c.mapping);
        // Item 12 is a switch, so it is chosen just when the current state is not the wanted one.
        // The state carries over from pass to pass, separately for each mapping.
        if (rig.surface.getExportSettings().oneTrack() != c.oneTrack)
            rig.surface.exportMenuChosen (12);
        rig.surface.exportMenuChosen (20);
        ASSERT_NE (answer, nullptr);
        EXPECT_TRUE (flags & juce::FileBrowserComponent::saveMode);
        // The name ends in .txt on purpose of the check below: the export must replace the
        // extension with .mid. Range 3 occurs twice, so its second export has to replace the file
        // of the first, going from one track to six.
        const auto chosen = folder.getFile().getChildFile ("groove " + juce::String (c.range) + ".txt");
        answer (chosen);

        const auto written = chosen.withFileExtension ("mid");
        ASSERT_TRUE (written.existsAsFile());
        const auto dragged = rig.access.clipHandle().source();
        ASSERT_TRUE (dragged.existsAsFile());
        EXPECT_EQ (bytesOf (written), bytesOf (dragged));
        EXPECT_EQ (dragged.getFileName(), programNames()[rig.surface.sequence.program] + ".mid");

        juce::FileInputStream in (written);
        juce::MidiFile file;
        ASSERT_TRUE (file.readFrom (in));
        // One track when joined, otherwise one more than the tracks exported: 1 + 1 = 2 for the
        // selected track and 5 + 1 = 6 for the rest.
        EXPECT_EQ (file.getNumTracks(), c.oneTrack ? 1 : c.range == 4 ? 2 : 6);
        // Reset so that the next pass can tell whether item 20 really asked for a file again.
        answer = nullptr;
    }
    EXPECT_TRUE (failures.isEmpty());

    // A folder that cannot exist: the failure is reported.
    rig.surface.midiFileChosen (folder.getFile().getChildFile ("groove 1.mid").getChildFile ("x.mid"));
    // The first pass wrote "groove 1.mid" as a file, so it cannot be the parent folder of x.mid.
    // The list was empty until here, which means that the failure is reported exactly once.
    EXPECT_EQ (failures, juce::StringArray { "The MIDI file could not be written." });
}

TEST (SurfaceEuclideanEditor, AppliesToTheTrackItWasOpenedFor)
{
    SurfaceRig rig;
    makePattern (rig, 4, 12, 1);
    rig.change ([] (Sequence& s) { s.cycle[2] = 5; });
    rig.surface.sync();

    // The editor starts at the track's cycle, or 16, never beyond the pattern.
    EXPECT_EQ (rig.surface.makeEuclideanEditor (1)->length.getValue(), 12.0);
    EXPECT_EQ (rig.surface.makeEuclideanEditor (1)->length.getMaximum(), 12.0);
    auto editor = rig.surface.makeEuclideanEditor (2);
    EXPECT_EQ (editor->length.getValue(), 5.0);

    // Sent synchronously, so whatever listens to the slider has run before the next value is set
    // and before apply is pressed.
    editor->length.setValue (8.0, juce::sendNotificationSync);
    editor->hits.setValue (3.0, juce::sendNotificationSync);
    editor->rotation.setValue (2.0, juce::sendNotificationSync);
    auto expected = rig.processor.snapshot();
    // The numbers are hits, length and rotation in that order, after the track: 3 hits over 8
    // steps, turned by 2. The length also becomes the track's cycle, replacing the 5 it had.
    euclideanLane (expected, 2, 3, 8, 2);
    editor->apply.onClick();
    EXPECT_EQ (rig.surface.sequence.cycle[2], 8);
    EXPECT_EQ (row (rig.surface.sequence, 2, 0, 12), row (expected, 2, 0, 12));
    EXPECT_EQ (rig.surface.undoStack.size(), 1u);

    // Its track removed meanwhile: nothing.
    editor = rig.surface.makeEuclideanEditor (3);
    rig.access.selectedTrack() = 3;
    rig.surface.moveOrRemoveTrack (0);
    // Counted after the removal, so an entry made by the removal itself does not matter. The
    // editor was made for track 3, and with three tracks left that index no longer exists.
    const auto undo = rig.surface.undoStack.size();
    editor->apply.onClick();
    EXPECT_EQ (rig.surface.undoStack.size(), undo);
}

TEST (SurfaceEuclideanEditor, TheMenuItemOpensItInACallOutBox)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display";
    // JUCE takes a program for a standalone application when this function is set. It merely marks
    // the test program as one and creates nothing.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };

    SurfaceRig rig;
    rig.surface.addToDesktop (0);
    rig.surface.setVisible (true);
    makePattern (rig, 3, 16, 1);
    rig.surface.editMenuChosen (35, rig.surface.menuOrigin());

    // Looks through the windows on the desktop for a call-out box with the editor in it. The
    // search is repeated for each use instead of keeping the pointer, because the box and its
    // editor go away after apply.
    const auto findEditor = [] () -> EuclideanEditor*
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (desktop.getComponent (i)))
                for (auto* child : box->getChildren())
                    if (auto* editor = dynamic_cast<EuclideanEditor*> (child))
                        return editor;
        return nullptr;
    };
    ASSERT_TRUE (pumpUntil ([&] { return findEditor() != nullptr; }));
    findEditor()->apply.onClick();
    // The editor was left at its starting length, which is 16 for a 16-step pattern without a
    // cycle, and applying it writes that length as the cycle.
    EXPECT_EQ (rig.surface.sequence.cycle[1], 16);
    EXPECT_TRUE (pumpUntil ([&] { return findEditor() == nullptr; }));
    rig.surface.removeFromDesktop();
}

TEST (SurfaceMenus, TheButtonsOpenTheirMenus)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display";
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };

    SurfaceRig rig;
    rig.surface.addToDesktop (0);
    rig.surface.setVisible (true);
    makePattern (rig, 3, 16, 1);
    auto& desktop = juce::Desktop::getInstance();
    // Counted with the surface already on the desktop, so one window more means an open menu and
    // the same number means that it is gone.
    const auto windows = desktop.getNumComponents();
    for (const auto* name : { "Edit", "File", "Drag MIDI" })
    {
        SCOPED_TRACE (name);
        auto* button = dynamic_cast<juce::Button*> (rig.access.control (name));
        ASSERT_NE (button, nullptr);
        // The click is delivered through the message queue, so the menu appears only while
        // messages are being pumped.
        button->triggerClick();
        EXPECT_TRUE (pumpUntil ([&] { return desktop.getNumComponents() > windows; }));
        juce::PopupMenu::dismissAllActiveMenus();
        // The menu window goes away asynchronously; later windows must not meet it.
        EXPECT_TRUE (pumpUntil ([&] { return desktop.getNumComponents() == windows; }));
    }
    // Gives late results of the dismissed menus time to arrive before the undo stack is checked.
    pumpMessages (50);
    EXPECT_TRUE (rig.surface.undoStack.empty()); // dismissed menus do nothing
    rig.surface.removeFromDesktop();
}

TEST (SurfaceMenus, SixtyFourBlocksOpenInColumnsThatFitTheScreen)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display";
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };

    SurfaceRig rig;
    rig.surface.addToDesktop (0);
    rig.surface.setVisible (true);
    // The greatest length is 1024 steps, and at 16 steps a block that gives the 64 items checked
    // below.
    makePattern (rig, 3, limits::steps);
    rig.surface.sync();
    auto& box = rig.access.blockBox();
    ASSERT_EQ (box.getNumItems(), 64);

    auto& desktop = juce::Desktop::getInstance();
    const auto screen = desktop.getDisplays().getPrimaryDisplay()->userArea;
    const auto windows = desktop.getNumComponents();

    // With the box near the top of the screen, and in its middle, where half the room is left
    // below it.
    const auto boxCentre = box.getBounds().getCentreY();
    // The second position lines up the middle of the box with the middle of the screen: with a
    // screen centre at 540 and a box centre at 40, the window goes to 500.
    for (const auto top : { screen.getY(), screen.getCentreY() - boxCentre })
    {
        SCOPED_TRACE (top);
        rig.surface.setTopLeftPosition (screen.getX(), top);
        pumpMessages (50); // the window system moves it
        // A menu closes at once while no window of the program has the keyboard focus.
        auto* peer = rig.surface.getPeer();
        ASSERT_TRUE (pumpUntil ([peer] { if (! peer->isFocused()) peer->grabFocus(); return peer->isFocused(); }));
        box.showPopup();
        ASSERT_TRUE (pumpUntil ([&] { return desktop.getNumComponents() > windows; }));
        // The last component on the desktop is the one in front, here the new menu. The safe
        // pointer turns null if the menu is deleted while messages are pumped, so a menu that
        // closed early ends the test instead of leaving a dangling pointer.
        juce::Component::SafePointer<juce::Component> menu (desktop.getComponent (desktop.getNumComponents() - 1));
        ASSERT_NE (menu.getComponent(), &rig.surface);
        pumpMessages (50); // laid out
        ASSERT_NE (menu, nullptr) << "the menu closed";

        // Inside the screen, every block's item in view without scrolling, in columns.
        EXPECT_TRUE (screen.contains (menu->getScreenBounds())) << menu->getScreenBounds().toString();
        int items = 0;
        std::set<int> columns;
        for (auto* item : menu->getChildren())
        {
            if (! item->isVisible() || item->getHeight() == 0)
                continue;
            ++items;
            // Items of one column share their left edge, so the number of different values is the
            // number of columns.
            columns.insert (item->getX());
            EXPECT_TRUE (menu->getLocalBounds().contains (item->getBounds())) << item->getBounds().toString();
        }
        EXPECT_EQ (items, 64);
        EXPECT_GT (columns.size(), 1u);

        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (pumpUntil ([&] { return desktop.getNumComponents() == windows; }));
    }
    rig.surface.removeFromDesktop();

}

TEST (SurfaceEuclideanEditor, StartsAtTheTracksCycleOr16StepsWithinThePattern)
{
    // The start is the cycle if there is one, otherwise the smaller of 16 and the pattern's
    // length. A cycle of 40 shows that 16 is just the fallback and not an upper limit; the
    // slider's limit is the pattern's length.
    const struct { int length, cycle, start; } cases[] {
        { 64, 0, 16 },  // no cycle: one block
        { 12, 0, 12 },  // never beyond the pattern
        { 64, 5, 5 },
        { 64, 40, 40 },
    };
    for (const auto& c : cases)
    {
        SurfaceRig rig;
        makePattern (rig, 2, c.length, 1);
        rig.change ([&c] (Sequence& s) { s.cycle[1] = c.cycle; });
        rig.surface.sync();
        const auto editor = rig.surface.makeEuclideanEditor (1);
        EXPECT_EQ (editor->length.getValue(), (double) c.start) << c.length << " " << c.cycle;
        EXPECT_EQ (editor->length.getMaximum(), (double) c.length) << c.length << " " << c.cycle;
    }
}
