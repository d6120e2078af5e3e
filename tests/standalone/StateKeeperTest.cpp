/*
 * Tests the keeper that saves a processor's state to a file and restores it at start. Time is
 * passed into check() in milliseconds, so the tests step through the waiting periods without
 * sleeping. A change noticed by check() starts a quiet period, further changes restart it up to a
 * longest wait, and the keeper's destructor saves whatever is still unsaved. Failures and damaged
 * files are reported through the tell callback, which the fixture collects in a list.
 */
#include "SharedBank.h"

#include "core/Processor.h"
#include "standalone/StateKeeper.h"

#include <gtest/gtest.h>

using namespace kelvo;

namespace
{
juce::MemoryBlock stateOf (Processor& p)
{
    juce::MemoryBlock state;
    p.getStateInformation (state);
    return state;
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

// The parameter holds its value normalised to 0 to 1, so it is converted back to the real unit
// before being compared with, for example, 133 bpm.
float plain (Processor& p, const char* id) { return p.parameters.getParameter (id)->convertFrom0to1 (p.parameters.getParameter (id)->getValue()); }

/** A folder of its own per test, with the keeper's file in it. */
struct StateKeeperTest : ::testing::Test
{
    // TemporaryFile only picks an unused path, so the folder has to be created before a test can
    // put files into it.
    StateKeeperTest() { folder.getFile().createDirectory(); }

    juce::File file() const { return folder.getFile().getChildFile ("Kelvo Lab.state"); }

    /** The other files of the folder (those set aside). */
    juce::Array<juce::File> others() const
    {
        auto all = folder.getFile().findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
        all.removeAllInstancesOf (file());
        return all;
    }

    /** A groove, a kit and a mix unlike a new processor's. */
    static void edit (Processor& p)
    {
        // The program is loaded first, so that the step, lane and parameter changes are made on
        // top of it.
        p.loadProgram (3);
        p.change ([] (Sequence& s) { s.writeStep (2, 5).on = true; s.lanes[1] = s.lanes[4]; }, false);
        p.setParam ("bpm", 133.0f);
        p.setParam ("volume2", -17.0f);
    }

    const juce::TemporaryFile folder;
    juce::StringArray told;
    std::function<void (const juce::String&)> tell = [this] (const juce::String& m) { told.add (m); };
};
} // namespace

TEST_F (StateKeeperTest, SavesOnlyOnceTheProcessorHasBeenQuietAfterAChange)
{
    Processor p;
    StateKeeper keeper (p, file(), tell);

    keeper.check (0.0);
    keeper.check (60000.0);
    EXPECT_FALSE (file().exists()) << "nothing changed, so nothing is written";

    // A step (the edit generation), then a parameter alone: each restarts the wait.
    p.change ([] (Sequence& s) { s.writeStep (0, 1).on = true; }, false);
    // This check is the first to see the step, so the wait counts from 61000. 62900 is only 1900
    // ms later, too early to save.
    keeper.check (61000.0);
    keeper.check (62900.0);
    EXPECT_FALSE (file().exists());
    p.setParam ("bpm", 140.0f);
    // The parameter change is noticed here and restarts the wait. 64900 is 1950 ms later and still
    // too early; 64950 completes 2000 ms and saves.
    keeper.check (62950.0);
    keeper.check (64900.0);
    EXPECT_FALSE (file().exists());
    EXPECT_TRUE (keeper.hasUnsavedChanges());
    keeper.check (64950.0);
    ASSERT_TRUE (file().existsAsFile());
    EXPECT_FALSE (keeper.hasUnsavedChanges());
    EXPECT_EQ (bytesOf (file()), stateOf (p));

    // Saved and quiet: no further writes.
    file().deleteFile();
    keeper.check (90000.0);
    EXPECT_FALSE (file().exists());
    EXPECT_TRUE (told.isEmpty());
}

TEST_F (StateKeeperTest, ChangesThatNeverPauseAreStillSavedAtTheLongestWait)
{
    Processor p;
    StateKeeper keeper (p, file(), tell);

    double now = 0.0;
    // Each round changes the tempo to a new value just before the check, so the 500 ms steps never
    // add up to a quiet period. The loop ends before the longest wait is reached.
    for (int i = 0; now < StateKeeper::longestMs - 500.0; ++i, now += 500.0)
    {
        p.setParam ("bpm", 100.0f + (float) i);
        keeper.check (now);
    }
    EXPECT_FALSE (file().exists());
    p.setParam ("bpm", 90.0f);
    // The first change was noticed at 0, so the longest wait is up exactly now, and the save must
    // happen although another change has just been made.
    keeper.check (StateKeeper::longestMs);
    EXPECT_TRUE (file().existsAsFile());
}

TEST_F (StateKeeperTest, GoingSavesUnsavedChangesOnly)
{
    {
        Processor p;
        // The keeper is declared after the processor and so is destroyed first, while the
        // processor it saves from still exists.
        StateKeeper keeper (p, file(), tell);
    }
    EXPECT_FALSE (file().exists()) << "an untouched processor writes nothing";

    juce::MemoryBlock expected;
    {
        Processor p;
        StateKeeper keeper (p, file(), tell);
        edit (p);
        expected = stateOf (p); // not even looked at before the keeper goes
    }
    EXPECT_EQ (bytesOf (file()), expected);
}

TEST_F (StateKeeperTest, TheKeptGrooveKitAndMixComeBack)
{
    juce::MemoryBlock saved;
    {
        Processor p;
        StateKeeper keeper (p, file(), tell);
        edit (p);
        // save() writes at once, without a check() or a quiet period.
        ASSERT_TRUE (keeper.save());
        saved = stateOf (p);
    }

    Processor q;
    StateKeeper keeper (q, file(), tell);
    ASSERT_EQ (keeper.restore(), StateKeeper::Restored::state);
    EXPECT_EQ (stateOf (q), saved);
    const auto s = q.snapshot();
    EXPECT_EQ (s.program, 3);
    EXPECT_TRUE (s.step (2, 5).on);
    EXPECT_EQ (s.lanes[1], s.lanes[4]);
    EXPECT_FLOAT_EQ (plain (q, "bpm"), 133.0f);
    EXPECT_FLOAT_EQ (plain (q, "volume2"), -17.0f);

    // What was restored counts as saved.
    EXPECT_FALSE (keeper.hasUnsavedChanges());
    // With the file gone, a file appearing after the checks would mean that restoring had been
    // mistaken for a change.
    file().deleteFile();
    keeper.check (0.0);
    keeper.check (60000.0);
    EXPECT_FALSE (file().exists());
    EXPECT_TRUE (told.isEmpty());
}

TEST_F (StateKeeperTest, NoFileLeavesTheProcessorAsItIs)
{
    Processor p;
    const auto before = stateOf (p);
    StateKeeper keeper (p, file(), tell);
    EXPECT_EQ (keeper.restore(), StateKeeper::Restored::nothing);
    EXPECT_EQ (stateOf (p), before);
    EXPECT_TRUE (told.isEmpty());
}

TEST_F (StateKeeperTest, ADamagedFileIsSetAsideWithItsDateAndTheDefaultProgramStays)
{
    juce::MemoryBlock good;
    {
        Processor p;
        edit (p);
        good = stateOf (p);
    }
    const auto half = juce::MemoryBlock (good.getData(), good.getSize() / 2);
    juce::MemoryBlock flipped (good);
    // A single byte is replaced and the size stays the same, so the damage cannot be found by
    // length alone.
    static_cast<char*> (flipped.getData())[good.getSize() / 3] = '<';

    const std::pair<const char*, juce::MemoryBlock> cases[] {
        { "empty", juce::MemoryBlock() },
        { "not a state", juce::MemoryBlock ("hello, world", 12) },
        { "cut off half way", half },
        { "a damaged byte", flipped },
    };
    const auto date = juce::Time (2026, 11, 24, 21, 5, 9); // 24 December 2026 (months count from 0)

    for (const auto& [what, bytes] : cases)
    {
        SCOPED_TRACE (what);
        told.clear();
        // Files set aside by the previous case are removed, because each case expects to find
        // exactly one.
        for (auto& f : others())
            f.deleteFile();
        // replaceWithData() with zero bytes deletes the file instead of leaving an empty one, so
        // the empty case creates it explicitly.
        ASSERT_TRUE (bytes.isEmpty() ? file().deleteFile() && file().create().wasOk()
                                     : file().replaceWithData (bytes.getData(), bytes.getSize()));
        // The date is set after writing, since writing would change it, and it has to match the
        // one in the file name checked below.
        ASSERT_TRUE (file().setLastModificationTime (date));

        Processor p;
        const auto fresh = stateOf (p);
        StateKeeper keeper (p, file(), tell);
        ASSERT_EQ (keeper.restore(), StateKeeper::Restored::damaged);

        EXPECT_EQ (stateOf (p), fresh) << "the processor keeps its default program";
        EXPECT_FALSE (file().exists());
        const auto aside = others();
        ASSERT_EQ (aside.size(), 1);
        EXPECT_EQ (aside[0].getFileName(), "Kelvo Lab damaged 2026-12-24 21-05-09.state");
        // By contents: comparing an empty MemoryBlock passes a null pointer to memcmp.
        EXPECT_EQ (bytesOf (aside[0]).toBase64Encoding(), bytes.toBase64Encoding());
        ASSERT_EQ (told.size(), 1);
        EXPECT_EQ (told[0], StateKeeper::damagedMessage (aside[0]));

        // The next change is kept in a new file; the damaged one stays where it was put.
        p.setParam ("bpm", 99.0f);
        // The first check notices the change and the second comes exactly one quiet period later,
        // which is enough to save.
        keeper.check (0.0);
        keeper.check (StateKeeper::quietMs);
        EXPECT_TRUE (file().existsAsFile());
        EXPECT_EQ (others().size(), 1);
    }
}

TEST_F (StateKeeperTest, ASecondDamagedFileOfTheSameDateDoesNotReplaceTheFirst)
{
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE (file().replaceWithText ("damaged " + juce::String (i)));
        // Both files get the same date and would so get the same name when set aside; the second
        // has to end up under another one.
        ASSERT_TRUE (file().setLastModificationTime (juce::Time (2026, 0, 2, 3, 4, 5)));
        Processor p;
        StateKeeper keeper (p, file(), tell);
        EXPECT_EQ (keeper.restore(), StateKeeper::Restored::damaged);
    }
    juce::StringArray texts;
    for (auto& f : others())
        texts.add (f.loadFileAsString());
    // The folder listing has no guaranteed order, so the texts are sorted before they are
    // compared.
    texts.sort (false);
    EXPECT_EQ (texts, juce::StringArray ({ "damaged 0", "damaged 1" }));
}

TEST_F (StateKeeperTest, AFailedSaveTellsOnceAndTriesAgain)
{
    // A plain file where the keeper's folder should be: nothing can be written inside it.
    const auto blocked = folder.getFile().getChildFile ("settings");
    ASSERT_TRUE (blocked.replaceWithText ("in the way"));
    const auto target = blocked.getChildFile ("Kelvo Lab.state");

    Processor p;
    StateKeeper keeper (p, target, tell);
    p.setParam ("bpm", 150.0f);
    keeper.check (0.0);
    // The first attempt fails here and is reported. The one a quiet period later fails as well but
    // must not add a second message.
    keeper.check (StateKeeper::quietMs);
    keeper.check (2.0 * StateKeeper::quietMs);
    EXPECT_TRUE (keeper.hasUnsavedChanges());
    ASSERT_EQ (told, juce::StringArray (StateKeeper::saveFailedMessage (target)));

    // Once the folder can be made, the next try writes the state (the folder too).
    ASSERT_TRUE (blocked.deleteFile());
    // Only half a quiet period has passed since the last attempt at 2.0, so the keeper must still
    // wait; the attempt at 3.0 succeeds.
    keeper.check (2.5 * StateKeeper::quietMs);
    EXPECT_TRUE (keeper.hasUnsavedChanges()) << "a retry waits as long as a change does";
    keeper.check (3.0 * StateKeeper::quietMs);
    EXPECT_FALSE (keeper.hasUnsavedChanges());
    EXPECT_EQ (bytesOf (target), stateOf (p));
    EXPECT_EQ (told.size(), 1);
}
