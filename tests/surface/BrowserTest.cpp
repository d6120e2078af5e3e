/*
 * Checks how sounds are found, filtered, listed, dragged and previewed in the browser. Text typed
 * into the search and choices in the filter boxes both end in filtered(), a list of indices into
 * the bank, which the tests compare with the bank's own sounds. The list model speaks in rows, so
 * a row has to go through filtered() to reach its sound. Search changes arrive by message and need
 * pumping, whereas the filter boxes are set with synchronous notification and can be read at once.
 */
#include "SurfaceFixture.h"

#include "core/ProcessorTestAccess.h"
#include "surface/SoundSearch.h"

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
Sound soundIn (const juce::String& name, const juce::String& collection)
{
    Sound s;
    s.name = name;
    s.collection = collection;
    return s;
}

// On return the pending notification has been delivered, so filtered() already reflects the new
// text. Reading it without the pump would give the result of the previous search.
void searchFor (SurfaceRig& rig, const juce::String& text)
{
    rig.access.search().setText (text, true); // notifies asynchronously, as typing does
    pumpPending();
}
}

TEST (SoundSearch, DrumAndBassAndDnbFindEachOther)
{
    const auto dnb = soundIn ("Reese Stab", "Style / Drum & Bass");
    const auto house = soundIn ("Deep Kick", "Style / House");
    const struct { const char* search; bool dnb, house; } cases[] {
        { "dnb", true, false },
        { "drum & bass", true, false },
        { "DRUM & BASS", true, false },
        { "drum", false, false },          // "Drum & Bass" became "dnb" on both sides
        { "reese   stab", true, false },   // extra spaces give empty terms, which match
        { "&", true, true },               // normalises to nothing: matches every sound
        { "", true, true },
        { "stylehouse", false, true },     // punctuation and spaces drop out of the sound's text
    };
    for (const auto& c : cases)
    {
        const auto terms = soundSearch::terms (c.search);
        EXPECT_EQ (soundSearch::matches (dnb, terms), c.dnb) << c.search;
        EXPECT_EQ (soundSearch::matches (house, terms), c.house) << c.search;
    }
}

TEST (SurfaceBrowser, SearchKeepsSoundsHoldingEveryTerm)
{
    SurfaceRig rig;
    const auto& sounds = rig.processor.bank->sounds;
    EXPECT_EQ (rig.access.filtered().size(), sounds.size());

    searchFor (rig, "kick 909");
    ASSERT_FALSE (rig.access.filtered().empty());
    for (auto i : rig.access.filtered())
    {
        // Terms are looked for in name, collection and identification together, so "kick" may come
        // from one field and "909" from another.
        const auto text = soundSearch::normalised (sounds[(size_t) i].name + sounds[(size_t) i].collection + sounds[(size_t) i].identification());
        EXPECT_TRUE (text.contains ("kick") && text.contains ("909")) << sounds[(size_t) i].name;
    }
    // Dropping a term must widen the result, which relies on the bank holding at least one 909
    // sound that is not a kick.
    const auto kicks = rig.access.filtered().size();
    searchFor (rig, "909");
    EXPECT_GT (rig.access.filtered().size(), kicks);

    searchFor (rig, "&");
    EXPECT_EQ (rig.access.filtered().size(), sounds.size());

    searchFor (rig, "no such sound anywhere");
    EXPECT_TRUE (rig.access.filtered().empty());
}

TEST (SurfaceBrowser, FiltersNarrowByFamilySourceAndCollection)
{
    SurfaceRig rig;
    const auto& sounds = rig.processor.bank->sounds;

    // Id 1 is the unfiltered entry and the families follow it, so family f has id f + 2 and this
    // picks family 3.
    rig.access.familyBox().setSelectedId (2 + 3, juce::sendNotificationSync);
    ASSERT_FALSE (rig.access.filtered().empty());
    for (auto i : rig.access.filtered())
        EXPECT_EQ (sounds[(size_t) i].family, 3);
    rig.access.familyBox().setSelectedId (1, juce::sendNotificationSync);

    // Ids 2 to 5 stand for categories[0] to categories[3], after the unfiltered entry at id 1.
    for (int id = 2; id <= 5; ++id)
    {
        rig.access.sourceBox().setSelectedId (id, juce::sendNotificationSync);
        for (auto i : rig.access.filtered())
            EXPECT_EQ (sounds[(size_t) i].category, Surface::categories[id - 2]);
    }
    rig.access.sourceBox().setSelectedId (1, juce::sendNotificationSync);

    const auto& collections = rig.access.collections();
    const int j = collections.indexOf ("Style / House");
    // indexOf gives -1 for a missing name, and -1 + 2 would select id 1, the entry for all
    // collections. Stopping here keeps that from passing for a real choice.
    ASSERT_GE (j, 0);
    rig.access.collectionBox().setSelectedId (j + 2, juce::sendNotificationSync);
    ASSERT_FALSE (rig.access.filtered().empty());
    for (auto i : rig.access.filtered())
        EXPECT_EQ (sounds[(size_t) i].collection, "Style / House");

    // Rows are in bank order.
    EXPECT_TRUE (std::is_sorted (rig.access.filtered().begin(), rig.access.filtered().end()));
}

TEST (SurfaceBrowser, CollectionsAreGroupedIntoSubMenus)
{
    SurfaceRig rig;
    const auto& collections = rig.access.collections();
    // Strictly ascending without regard to case, which also rules out duplicates and names that
    // differ only in case.
    for (int j = 1; j < collections.size(); ++j)
        EXPECT_LT (collections[j - 1].compareIgnoreCase (collections[j]), 0);

    auto* root = rig.access.collectionBox().getRootMenu();
    // This iterator does not descend into sub-menus, so it yields the top level only. It stands
    // before the first item until next() is called.
    juce::PopupMenu::MenuItemIterator items (*root);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, 1);
    EXPECT_EQ (items.getItem().text, "All collections");

    int groups = 0, entries = 0;
    while (items.next())
    {
        const auto& group = items.getItem();
        ASSERT_NE (group.subMenu, nullptr) << group.text;
        ++groups;
        juce::PopupMenu::MenuItemIterator sub (*group.subMenu);
        while (sub.next())
        {
            const auto& item = sub.getItem();
            ++entries;
            // Ids keep counting through the flat collection list across all groups, offset by 2.
            // An item "House" in the group "Style" must lead back to "Style / House".
            EXPECT_EQ (collections[item.itemID - 2], group.text + " / " + item.text);
        }
    }
    // A collection left out of the sub-menus would leave this count short, which the check on each
    // item could not show.
    EXPECT_EQ (entries, collections.size());
    EXPECT_GE (groups, 5);
}

TEST (SurfaceBrowser, RowsDescribeAndDragTheirSound)
{
    SurfaceRig rig;
    searchFor (rig, "909");
    auto& model = rig.access.model();
    const auto first = rig.access.filtered().front();
    const auto& sound = rig.processor.bank->sounds[(size_t) first];
    EXPECT_EQ (model.getTooltipForRow (0), sound.name + "\n" + sound.identification());
    EXPECT_EQ (model.getTooltipForRow (-1), "");
    EXPECT_EQ (model.getTooltipForRow (100000), "");

    juce::SparseSet<int> rows;
    // With no rows the description is a void var, which tells the JUCE list box not to start a
    // drag.
    EXPECT_TRUE (model.getDragSourceDescription (rows).isVoid());
    // Ranges exclude their end, so this is row 0 alone. The description carries the sound's bank
    // index, not the row number, so a drop target can find the sound whatever the filter shows.
    rows.addRange ({ 0, 1 });
    EXPECT_EQ ((int) model.getDragSourceDescription (rows), first);
    // addRange adds to the set, so without clearing it row 0 would still be there beside the row
    // past the end.
    rows.clear();
    rows.addRange ({ 100000, 100001 });
    EXPECT_TRUE (model.getDragSourceDescription (rows).isVoid());
}

TEST (SurfaceCounts, OneIsSingular)
{
    for (const auto& [n, text] : { std::pair<int, const char*> { 0, "0 tracks" }, { 1, "1 track" }, { 2, "2 tracks" } })
        EXPECT_EQ (ui::count (n, "track"), text);

    SurfaceRig rig;
    rig.change ([] (Sequence& s) { s.tracks = 1; }, true);
    rig.surface.sync();
    EXPECT_EQ (rig.access.grid().statusText(), "1 track");

    // A search that only one sound passes: its whole text.
    const auto& sounds = rig.processor.bank->sounds;
    const auto& only = sounds[sounds.size() / 2];
    // Normalising removes the spaces, so the three fields become one long term that runs across
    // their joins. A shorter text could match several sounds and spoil the count of 1.
    searchFor (rig, soundSearch::normalised (only.name + only.collection + only.identification()));
    ASSERT_EQ (rig.access.filtered().size(), 1u);

    // The count over the list, in amber from x = 17, ends nearer where "1 sound" would than
    // where "1 sounds" would.
    const auto image = rig.surface.createComponentSnapshot ({ 0, 300, 200, 25 }, false);
    // The snapshot starts at the surface's left edge at normal scale, so image x equals surface x.
    // Columns are visited left to right, which leaves the last amber one in right. Low blue
    // separates amber from white or grey text, which can be just as red.
    int right = -1;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (const auto c = image.getPixelAt (x, y); c.getRed() > 150 && c.getBlue() < 120)
                right = x;
    const auto end = [] (const char* text) { return 17.0f + ui::sansFont (14.0f, true).getStringWidthFloat (text); };
    // Comparing two distances instead of asking for an exact column leaves room for antialiased
    // edges and the blank space beside the last letter.
    EXPECT_LT (std::abs ((float) right - end ("1 sound")), std::abs ((float) right - end ("1 sounds"))) << right;

}

TEST (SurfaceBrowser, OnlyAPlainClickOnTheSoundListPreviews)
{
    const struct { juce::ModifierKeys::Flags mods; bool previews; } cases[] {
        { juce::ModifierKeys::leftButtonModifier, true },
        { juce::ModifierKeys::rightButtonModifier, false }, // opens no preview, whatever else it does
        { (juce::ModifierKeys::Flags) (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier), false },
    };
    for (const auto& c : cases)
    {
        // A new rig for each case, since a preview started by one case would otherwise still be
        // set in the next.
        SurfaceRig rig;
        // Row 2 is clicked below, so at least three rows must exist.
        ASSERT_GT (rig.access.filtered().size(), 2u);
        ASSERT_EQ (ProcessorTestAccess::browserSound (rig.processor), -1);
        auto* list = rig.access.control ("Sound list");
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), { 20.0f, 30.0f }, c.mods, 1.0f,
                                      0.0f, 0.0f, 0.0f, 0.0f, list, list, now, { 20.0f, 30.0f }, now, 1, false);
        // The row is passed explicitly, so the event's position does not choose it; only the
        // modifiers differ between cases. A preview is recorded as the bank index filtered()[2],
        // and -1 means none.
        rig.access.model().listBoxItemClicked (2, click);
        EXPECT_EQ (ProcessorTestAccess::browserSound (rig.processor), c.previews ? rig.access.filtered()[2] : -1) << c.mods;
    }
}
