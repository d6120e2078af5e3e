/*
 * Drives the preset buttons, the bank and kit boxes and the clock menu of a surface built by
 * SurfaceRig, then reads the sequence, the menus and the undo stack that result. The helpers turn
 * the program list and popup menus into plain vectors that can be compared by value. Programs and
 * banks are counted from 0, while their box ids are one higher. Edits made through the rig or the
 * processor are followed by a sync before the surface's own sequence is read.
 */
#include "SurfaceFixture.h"

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
// The result is in ascending program order, so front() and back() are the ends that stepping wraps
// between. A bank without programs gives an empty vector.
std::vector<int> programsOfBank (int bank)
{
    std::vector<int> result;
    for (int i = 0; i < programNames().size(); ++i)
        if (programBank (i) == bank)
            result.push_back (i);
    return result;
}

struct MenuEntry
{
    int id;
    juce::String text;
    bool ticked;
};

// Reads one level only: a sub-menu counts as a single entry, and its own items need a second call.
std::vector<MenuEntry> entries (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> result;
    for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
        result.push_back ({ i.getItem().itemID, i.getItem().text, i.getItem().isTicked });
    return result;
}

// The pointer leads into `menu`, which must outlive it. An item without a sub-menu gives nullptr,
// just like a missing name.
const juce::PopupMenu* subMenu (const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
        if (i.getItem().text == name)
            return i.getItem().subMenu.get();
    return nullptr;
}
}

TEST (SurfacePresets, SteppingWrapsInsideTheBank)
{
    SurfaceRig rig;
    const auto bank = programsOfBank (programBank (rig.surface.sequence.program));
    ASSERT_GE (bank.size(), 2u);

    // Puts an entry on the undo stack, so that finding it empty after the step means something.
    rig.surface.remember (0, 0);
    rig.processor.setCurrentProgram (bank.back());
    rig.surface.sync();
    ASSERT_EQ (rig.surface.sequence.program, bank.back());

    rig.surface.stepPreset (1);
    EXPECT_EQ (rig.surface.sequence.program, bank.front());
    EXPECT_TRUE (rig.surface.undoStack.empty()); // a new pattern starts a new history

    rig.surface.stepPreset (-1);
    EXPECT_EQ (rig.surface.sequence.program, bank.back());
    rig.surface.stepPreset (-1);
    EXPECT_EQ (rig.surface.sequence.program, bank[bank.size() - 2]);

    // An empty kit box leaves nothing to step to, so the program must stay where it was.
    rig.access.kitBox().clear (juce::dontSendNotification);
    rig.surface.stepPreset (1);
    EXPECT_EQ (rig.surface.sequence.program, bank[bank.size() - 2]);
}

TEST (SurfacePresets, ChoosingABankLoadsItsFirstProgramAndGroupsGenreBases)
{
    SurfaceRig rig;
    const auto& banks = programBanks();
    const int genreBases = banks.indexOf ("Genre bases");
    ASSERT_GE (genreBases, 0);

    // The synchronous notification loads the program before the next line reads it.
    rig.access.bankBox().setSelectedId (genreBases + 1, juce::sendNotificationSync);
    const auto programs = programsOfBank (genreBases);
    ASSERT_FALSE (programs.empty());
    EXPECT_EQ (rig.surface.sequence.program, programs.front());

    // Genre bases are listed one sub-menu per genre, every program once.
    auto* root = rig.access.kitBox().getRootMenu();
    int items = 0;
    for (juce::PopupMenu::MenuItemIterator i (*root); i.next();)
    {
        ASSERT_NE (i.getItem().subMenu, nullptr);
        for (const auto& entry : entries (*i.getItem().subMenu))
        {
            EXPECT_EQ (programGenre (entry.id - 1), i.getItem().text);
            ++items;
        }
    }
    EXPECT_EQ (items, (int) programs.size());
    EXPECT_EQ (rig.access.kitBox().getNumItems(), (int) programs.size());

    // Stepping moves through the genre sub-menus as one list.
    rig.surface.stepPreset (1);
    // Item 1 is the second in the flattened list, the one after the program just loaded.
    EXPECT_EQ (rig.surface.sequence.program, rig.access.kitBox().getItemId (1) - 1);
}

TEST (SurfaceClock, MenuOffersOneInputBankPerFifteenTracks)
{
    SurfaceRig rig;
    // 31 tracks make banks of 15, 15 and 1. Bank 1 is the second, so the middle entry is ticked.
    rig.change ([] (Sequence& s) { s.tracks = 31; s.midiBank = 1; });
    rig.surface.sync();

    const auto menu = rig.surface.clockMenu();
    const auto top = entries (menu);
    ASSERT_EQ (top.size(), 4u);
    EXPECT_EQ (top[0].id, 1); EXPECT_EQ (top[0].text, "Internal clock");
    EXPECT_EQ (top[1].id, 2); EXPECT_EQ (top[1].text, "Follow host");
    EXPECT_EQ (top[2].id, 3); EXPECT_EQ (top[2].text, "Incoming MIDI only");

    const auto* banks = subMenu (menu, "MIDI input bank");
    ASSERT_NE (banks, nullptr);
    const auto items = entries (*banks);
    ASSERT_EQ (items.size(), 3u);
    const char* const texts[] { "Tracks 1 - 15", "Tracks 16 - 30", "Tracks 31 - 31" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (items[(size_t) i].id, 100 + i);
        EXPECT_EQ (items[(size_t) i].text, texts[i]);
        EXPECT_EQ (items[(size_t) i].ticked, i == 1);
    }

    // Bank ids start at 100, which keeps them apart from the clock ids 1 to 3; 102 is the third
    // bank.
    rig.surface.clockChosen (102);
    EXPECT_EQ (rig.surface.sequence.midiBank, 2);

    rig.change ([] (Sequence& s) { s.tracks = 0; }, true);
    rig.surface.sync();
    const auto empty = rig.surface.clockMenu();
    const auto* none = subMenu (empty, "MIDI input bank");
    ASSERT_NE (none, nullptr);
    EXPECT_TRUE (entries (*none).empty());
}

TEST (SurfaceClock, ChoosingAClockStopsTheTransportWithoutAnUndoPoint)
{
    SurfaceRig rig;
    rig.processor.startTransport();
    rig.surface.clockChosen (3);
    EXPECT_TRUE (rig.surface.sequence.midiOnly);
    EXPECT_FALSE (rig.surface.sequence.host);
    // Either sign of a stopped transport will do: the playing flag cleared or a negative step.
    EXPECT_FALSE (rig.processor.playing.load() && rig.processor.currentStep.load() >= 0);
    EXPECT_EQ (rig.access.clockButton().getButtonText(), "MIDI only");

    rig.surface.clockChosen (2);
    EXPECT_TRUE (rig.surface.sequence.host);
    EXPECT_FALSE (rig.surface.sequence.midiOnly);
    rig.surface.clockChosen (1);
    EXPECT_FALSE (rig.surface.sequence.host);
    EXPECT_EQ (rig.access.clockButton().getButtonText(), "Internal");

    rig.surface.clockChosen (0); // dismissed
    EXPECT_FALSE (rig.surface.sequence.host);
    EXPECT_TRUE (rig.surface.undoStack.empty());
}
