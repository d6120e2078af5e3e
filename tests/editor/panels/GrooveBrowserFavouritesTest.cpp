// The favourites folder: toggling through the list, the marker files, what reading tolerates, and
// writes that never leave a marker half-written.

#include "GrooveBrowserFixture.h"

#include <atomic>
#include <thread>

using namespace kelvo;
using namespace kelvo::testing;

TEST (GrooveFavourites, AStarClickTogglesSavesAndReloads)
{
    BrowserRig rig;
    rig.browser.open (0, true);
    auto& list = rig.browser.list;

    // A single click in the star column of groove 12 stars it: the folder is made, 12.star holds "1".
    rig.browser.listBoxItemClicked (12, listClick (list, 30.0f, 1));
    EXPECT_EQ (rig.browser.getFavourites(), (std::set<int> { 12 }));
    EXPECT_EQ (rig.browser.marker (12).getFileName(), "12.star");
    EXPECT_EQ (rig.browser.marker (12).loadFileAsString(), "1");
    EXPECT_TRUE (rig.browser.getStatus().isEmpty());

    // Clicks outside the star, and the second click of a double click, do not toggle.
    rig.browser.listBoxItemClicked (12, listClick (list, 43.0f, 1));
    rig.browser.listBoxItemClicked (12, listClick (list, 30.0f, 2));
    rig.browser.listBoxItemClicked (999, listClick (list, 30.0f, 1));
    EXPECT_EQ (rig.browser.getFavourites(), (std::set<int> { 12 }));

    rig.browser.listBoxItemClicked (3, listClick (list, 10.0f, 1));
    EXPECT_EQ (rig.browser.getFavourites(), (std::set<int> { 3, 12 }));

    // A new browser on the same folder (another editor window) reads them back on opening.
    GrooveBrowser again (*rig.bank, rig.browser.marker (0).getParentDirectory());
    again.open (0, true);
    EXPECT_EQ (again.getFavourites(), (std::set<int> { 3, 12 }));

    // Unstarring rewrites the marker with "0"; it is never deleted.
    rig.browser.listBoxItemClicked (12, listClick (list, 30.0f, 1));
    EXPECT_EQ (rig.browser.getFavourites(), (std::set<int> { 3 }));
    EXPECT_EQ (rig.browser.marker (12).loadFileAsString(), "0");
    again.open (0, true);
    EXPECT_EQ (again.getFavourites(), (std::set<int> { 3 }));

    // With "Favourites" on, an unstarred groove leaves the list at once.
    rig.browser.favouritesButton.setToggleState (true, juce::dontSendNotification);
    rig.browser.filter();
    EXPECT_EQ (rig.browser.getResults(), (std::vector<int> { 3 }));
    rig.browser.listBoxItemClicked (0, listClick (list, 30.0f, 1));
    EXPECT_TRUE (rig.browser.getResults().empty());
    EXPECT_EQ (rig.browser.getSelected(), -1);

    // Nothing but the markers is left in the folder.
    const auto files = rig.browser.marker (0).getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no);
    EXPECT_EQ (files.size(), 2);
}

TEST (GrooveFavourites, ReadingToleratesEveryBadFolderAndFile)
{
    ScratchFolder scratch;
    const auto folder = scratch.folder.getChildFile ("Favourite grooves");

    // No folder at all, and a file where the folder should be.
    EXPECT_TRUE (GrooveBrowser::readFavourites (folder).empty());
    ASSERT_TRUE (scratch.folder.createDirectory());
    const auto notAFolder = scratch.folder.getChildFile ("plain file");
    ASSERT_TRUE (notAFolder.replaceWithText ("1"));
    EXPECT_TRUE (GrooveBrowser::readFavourites (notAFolder).empty());

    struct Case { const char* name; juce::MemoryBlock content; bool favourite; };
    const auto text = [] (const char* s) { return juce::MemoryBlock (s, std::strlen (s)); };
    juce::MemoryBlock binary;
    for (int i = 0; i < 300; ++i)
        binary.append ("\xff\x00\x31\xfe", 4);
    juce::MemoryBlock large;
    large.setSize (100000, true);
    large[50000] = '1';

    const Case cases[] {
        { "1.star", text ("1"), true },
        { "2.star", text ("  1 \r\n"), true },     // white space around the mark
        { "3.star", text (""), false },            // empty (a write cut short before any byte)
        { "4.star", text ("0"), false },           // starred, then unstarred
        { "5.star", text ("11"), false },
        { "6.star", text ("1 0"), false },
        { "7.star", text ("yes"), false },
        { "8.star", binary, false },               // garbage
        { "9.star", large, false },                // far too big to be a marker
        { "010.star", text ("1"), false },         // leading zeros
        { "12.star", text ("1"), true },
        { "012.star", text ("1"), false },
        { "twelve.star", text ("1"), false },
        { "13.star.tmp", text ("1"), false },      // a write's temporary file
        { ".14.star.1234.tmp", text ("1"), false },
        { "15", text ("1"), false },
        { "-16.star", text ("1"), false },         // not a groove
        { "421.star", text ("1"), false },
        { "99999999999.star", text ("1"), false },
        { "17.starx", text ("1"), false },
        { "18 .star", text ("1"), false },
    };

    ASSERT_TRUE (folder.createDirectory());
    std::set<int> expected;
    for (const auto& c : cases)
    {
        ASSERT_TRUE (folder.getChildFile (c.name).replaceWithData (c.content.getData(), c.content.getSize())) << c.name;
        if (c.favourite)
            expected.insert (juce::String (c.name).getIntValue());
    }
    ASSERT_TRUE (folder.getChildFile ("19.star").createDirectory()); // a folder with a marker's name
    EXPECT_EQ (GrooveBrowser::readFavourites (folder), (std::set<int> { 1, 2, 12 }));
    EXPECT_EQ (expected, (std::set<int> { 1, 2, 12 }));


    // Toggling over a damaged marker starts from "not a favourite".
    BrowserRig rig;
    ASSERT_TRUE (rig.browser.marker (0).getParentDirectory().createDirectory());
    ASSERT_TRUE (rig.browser.marker (8).replaceWithData (binary.getData(), binary.getSize()));
    rig.browser.open (0, true);
    rig.browser.listBoxItemClicked (8, listClick (rig.browser.list, 20.0f, 1));
    EXPECT_EQ (rig.browser.getFavourites(), (std::set<int> { 8 }));
    EXPECT_EQ (rig.browser.marker (8).loadFileAsString(), "1");
}

TEST (GrooveFavourites, AFolderThatCannotBeMadeShowsTheMessageAndKeepsTheStars)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.folder.createDirectory());
    const auto blocker = scratch.folder.getChildFile ("in the way");
    ASSERT_TRUE (blocker.replaceWithText ("a file, not a folder"));

    juce::SharedResourcePointer<Bank> bank;
    GrooveBrowser browser (*bank, blocker.getChildFile ("Favourite grooves"));
    browser.setBounds (0, 0, 1280, 800);
    browser.open (0, true);
    browser.listBoxItemClicked (4, listClick (browser.list, 20.0f, 1));
    EXPECT_EQ (browser.getStatus(), "Could not save this favourite. Check folder permissions.");
    EXPECT_TRUE (browser.getFavourites().empty());

    // A marker that cannot be replaced (a folder of that name) fails the same way.
    ScratchFolder other;
    GrooveBrowser second (*bank, other.folder);
    second.setBounds (0, 0, 1280, 800);
    ASSERT_TRUE (second.marker (4).createDirectory());
    second.open (0, true);
    second.listBoxItemClicked (4, listClick (second.list, 20.0f, 1));
    EXPECT_EQ (second.getStatus(), "Could not save this favourite. Check folder permissions.");
    EXPECT_TRUE (second.getFavourites().empty());

    // The next successful toggle clears the message; so does the next opening.
    second.listBoxItemClicked (5, listClick (second.list, 20.0f, 1));
    EXPECT_TRUE (second.getStatus().isEmpty());
    second.listBoxItemClicked (4, listClick (second.list, 20.0f, 1));
    EXPECT_FALSE (second.getStatus().isEmpty());
    second.open (0, true);
    EXPECT_TRUE (second.getStatus().isEmpty());
}

// Two writers (two plug-in instances) replace the same marker over and over while a reader reads
// it: the reader only ever sees a whole "0" or "1", never an empty or mixed file, and no temporary
// file is left behind.
TEST (GrooveFavourites, ConcurrentWritersNeverLeaveAPartialMarker)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.folder.createDirectory());
    const auto marker = scratch.folder.getChildFile ("12.star");
    ASSERT_TRUE (GrooveBrowser::writeMarker (marker, false));

    std::atomic<bool> done { false };
    std::atomic<int> failures { 0 }, torn { 0 };
    auto writer = [&] (bool favourite)
    {
        for (int i = 0; i < 300; ++i)
            if (! GrooveBrowser::writeMarker (marker, (i % 2 == 0) == favourite))
                ++failures;
    };

    std::thread reader ([&]
    {
        while (! done)
        {
            const auto content = marker.loadFileAsString();
            if (content != "0" && content != "1")
                ++torn;
        }
    });
    std::thread a (writer, true), b (writer, false);
    a.join();
    b.join();
    done = true;
    reader.join();

    EXPECT_EQ (failures.load(), 0);
    EXPECT_EQ (torn.load(), 0);
    const auto left = scratch.folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    ASSERT_EQ (left.size(), 1);
    EXPECT_EQ (left[0].getFileName(), "12.star");
}

TEST (GrooveFavourites, TheStarColumnEndsAt42Pixels)
{
    // A single click toggles the star up to x 42 inclusive; a double click loads from x 43 on.
    const struct { float x; int clicks; bool starred, loaded; } cases[] {
        { 42.0f, 1, true, false }, { 43.0f, 1, false, false }, { 0.0f, 1, true, false },
        { 42.0f, 2, false, false }, { 43.0f, 2, false, true },
    };
    for (const auto& c : cases)
    {
        BrowserRig rig;
        rig.record();
        rig.browser.open (0, true);
        auto& list = rig.browser.list;
        rig.browser.listBoxItemClicked (5, listClick (list, c.x, c.clicks));
        if (c.clicks == 2)
            rig.browser.listBoxItemDoubleClicked (5, listClick (list, c.x, c.clicks));
        EXPECT_EQ (rig.browser.getFavourites().count (rig.browser.getResults()[5]) == 1, c.starred) << c.x << " " << c.clicks;
        EXPECT_EQ (rig.loads.size(), c.loaded ? 1u : 0u) << c.x << " " << c.clicks;
    }
}
