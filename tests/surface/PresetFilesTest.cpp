/*
 * Tests saving and opening presets through the surface, including writes that fail and files that
 * must be refused. PresetRig stands in for the file dialog and the alert box: a test either picks
 * a menu entry and then calls the stored answer, or goes straight to presetChosen through save()
 * and open(). Success and failure are both judged by comparing whole states and files byte for
 * byte, together with the title, the undo history and the collected alerts. Files are made in
 * temporary folders, so a stray file shows in a count of the folder's entries.
 */
#include "SurfaceFixture.h"

#include "clips/ClipFiles.h"
#include "surface/FileReplacement.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
// The processor's complete serialised state. A saved preset holds these same bytes, so the result
// can be compared with bytesOf() directly.
juce::MemoryBlock stateOf (Processor& p)
{
    juce::MemoryBlock state;
    p.getStateInformation (state);
    return state;
}

// A file that is missing or cannot be read gives an empty block, which then differs from any real
// preset in a comparison.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

/** A rig whose dialogs are answered by the test and whose alerts are collected. */
struct PresetRig : SurfaceRig
{
    PresetRig()
    {
        // No dialog opens. The flags and the callback are kept, and nothing is saved or opened
        // until the test calls answer with a file.
        surface.launchChooser = [this] (juce::FileChooser&, int f, std::function<void (const juce::File&)> chosen)
        {
            flags = f;
            answer = std::move (chosen);
        };
        surface.showFailure = [this] (const juce::String& message) { alerts.add (message); };
        // TemporaryFile only picks an unused name; the folder itself has to be made before
        // anything is saved in it.
        folder.getFile().createDirectory();
    }

    void save (const juce::File& file) { surface.presetChosen (true, file); }
    void open (const juce::File& file) { surface.presetChosen (false, file); }

    /** Some edits with undo entries, so that what clears or keeps the history shows. */
    void edit (int swing)
    {
        // The undo entry is taken ahead of the change. The sync afterwards brings the new swing
        // into surface.sequence, where the tests read it.
        surface.remember (0, 0);
        change ([swing] (Sequence& s) { s.swing = swing; s.writeStep (0, 3).on = true; });
        surface.sync();
    }

    juce::String title() { return surface.sequence.getTitle(); }

    const juce::TemporaryFile folder;
    std::function<void (const juce::File&)> answer;
    int flags = 0;
    juce::StringArray alerts;
};

/** A stream that accepts `capacity` bytes and then fails, as a full disk does. */
struct FullDisk : juce::OutputStream
{
    explicit FullDisk (juce::File f, size_t capacityBytes) : file (std::move (f)), capacity (capacityBytes) {}
    // The accepted bytes reach the file only when the stream is destroyed, leaving a fragment on
    // disk that the code under test has to clear away.
    ~FullDisk() override { file.replaceWithData (written.getData(), written.getDataSize()); }
    bool write (const void* data, size_t size) override
    {
        // The inner jmin keeps the unsigned subtraction from going below zero. With a capacity of
        // 5000, one write of 100000 bytes stores 5000 and returns false; a write after that stores
        // nothing and fails too.
        const auto fits = juce::jmin (size, capacity - juce::jmin (capacity, written.getDataSize()));
        written.write (data, fits);
        return fits == size;
    }
    void flush() override {}
    juce::int64 getPosition() override { return (juce::int64) written.getDataSize(); }
    bool setPosition (juce::int64) override { return false; }

    juce::File file;
    size_t capacity;
    juce::MemoryOutputStream written;
};
}

TEST (SurfacePresetFiles, SavingThenOpeningRoundTripsTheWholeStateAndRenamesThePattern)
{
    PresetRig rig;
    rig.edit (33);
    rig.processor.setParam ("volume3", -7.5f);

    rig.surface.fileMenuChosen (1);
    ASSERT_NE (rig.answer, nullptr);
    EXPECT_TRUE (rig.flags & juce::FileBrowserComponent::saveMode);
    EXPECT_TRUE (rig.flags & juce::FileBrowserComponent::warnAboutOverwriting);
    const auto file = rig.folder.getFile().getChildFile ("Night Drive.kelvo");
    rig.answer (file);

    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (rig.alerts.isEmpty());
    EXPECT_EQ (rig.title(), "Night Drive");
    EXPECT_EQ (rig.access.kitBox().getText(), "Night Drive");
    EXPECT_TRUE (rig.surface.undoStack.empty());
    EXPECT_FALSE (rig.access.control ("Undo")->isEnabled());
    // Read after the save has set the title, so the file has to match the state as it stands now
    // and not as it was before the save.
    const auto saved = bytesOf (file);
    EXPECT_EQ (saved, stateOf (rig.processor));

    // Change everything, then open the file again.
    rig.edit (70);
    EXPECT_TRUE (rig.access.control ("Undo")->isEnabled());
    rig.processor.setParam ("volume3", 0.0f);
    rig.surface.fileMenuChosen (2);
    EXPECT_TRUE (rig.flags & juce::FileBrowserComponent::openMode);
    rig.answer (file);
    EXPECT_TRUE (rig.alerts.isEmpty());
    EXPECT_EQ (stateOf (rig.processor), saved);
    EXPECT_EQ (rig.surface.sequence.swing, 33);
    EXPECT_TRUE (rig.surface.undoStack.empty());

    // Another processor (another machine, another session) opens it to the same state.
    PresetRig other;
    other.open (file);
    EXPECT_TRUE (other.alerts.isEmpty());
    EXPECT_EQ (stateOf (other.processor), saved);
    EXPECT_EQ (other.access.kitBox().getText(), "Night Drive");

    // A cancelled dialog does nothing.
    rig.surface.fileMenuChosen (1);
    // An empty File is what JUCE's chooser hands back when the user cancels.
    rig.answer (juce::File());
    EXPECT_EQ (stateOf (rig.processor), saved);
}

TEST (SurfacePresetFiles, ANameWithAnotherExtensionIsSavedAsKelvo)
{
    PresetRig rig;
    // The extension is replaced, not added to, and the title is the file name without it.
    rig.save (rig.folder.getFile().getChildFile ("My Groove.txt"));
    EXPECT_TRUE (rig.folder.getFile().getChildFile ("My Groove.kelvo").existsAsFile());
    EXPECT_FALSE (rig.folder.getFile().getChildFile ("My Groove.txt").exists());
    EXPECT_EQ (rig.access.kitBox().getText(), "My Groove");
}

TEST (SurfacePresetFiles, AFailedWriteKeepsTheOldFileAndTheOldTitle)
{
    PresetRig rig;
    const auto file = rig.folder.getFile().getChildFile ("Keep.kelvo");
    rig.save (file);
    const auto kept = bytesOf (file);
    // Title and swing now differ from what Keep.kelvo holds, so a write that got through would
    // change its bytes. The sync inside edit() also brings this title to the surface.
    rig.change ([] (Sequence& s) { s.setTitle ("Working title"); });
    rig.edit (45);
    const auto undo = rig.surface.undoStack.size();

    // Run after a failed save. It clears the alerts at the end, so the next failure must again
    // produce exactly one message.
    const auto expectFailure = [&] (const char* what)
    {
        SCOPED_TRACE (what);
        EXPECT_EQ (rig.alerts, juce::StringArray { "The preset could not be written." });
        EXPECT_EQ (bytesOf (file), kept);
        EXPECT_EQ (rig.title(), "Working title");
        EXPECT_EQ (rig.processor.snapshot().getTitle(), "Working title");
        EXPECT_EQ (rig.surface.undoStack.size(), undo);
        // Keep.kelvo is the single entry expected; the second count includes hidden files, which
        // the first would miss.
        EXPECT_EQ (rig.folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
        EXPECT_EQ (rig.folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1); // no temporary left
        rig.alerts.clear();
    };

    // A full disk: the process may write no more than 4 KiB to any file.
    {
        // Exceeding the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write return an error instead.
        const auto previous = std::signal (SIGXFSZ, SIG_IGN);
        rlimit old {};
        getrlimit (RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Only the soft limit is lowered, so the old value can be restored without privileges. The
        // case depends on the preset being larger than 4096 bytes.
        small.rlim_cur = 4096;
        ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
        rig.save (file);
        // Restored before the checks, so that the limit cannot affect anything the test program
        // itself writes.
        setrlimit (RLIMIT_FSIZE, &old);
        std::signal (SIGXFSZ, previous);
        expectFailure ("size-limited file");
    }

    // A read-only folder (which does not stop the superuser).
    if (geteuid() != 0)
    {
        rig.folder.getFile().setReadOnly (true);
        rig.save (file);
        // Made writable again before the checks, so the cases below and the removal of the folder
        // are not hindered.
        rig.folder.getFile().setReadOnly (false);
        expectFailure ("read-only folder");
    }

    // A folder that cannot exist: its parent is a file.
    rig.save (file.getChildFile ("Inside.kelvo"));
    EXPECT_EQ (rig.alerts, juce::StringArray { "The preset could not be written." });
    EXPECT_EQ (rig.title(), "Working title");
    rig.alerts.clear();
}

TEST (SurfacePresetFiles, AWriteThatFailsHalfWayLeavesTheTargetAlone)
{
    const juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    const auto target = folder.getFile().getChildFile ("target.kelvo");
    target.replaceWithText ("the old preset");

    juce::MemoryBlock data (100000);
    data.fillWith (7);
    // The stream takes 5000 of the 100000 bytes and then fails. The old text must survive, and the
    // count of one shows that the fragment was removed.
    EXPECT_FALSE (replaceFileContent (target, data.getData(), data.getSize(),
                                      [] (const juce::File& f) { return std::make_unique<FullDisk> (f, 5000); }));
    EXPECT_EQ (target.loadFileAsString(), "the old preset");
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    EXPECT_TRUE (replaceFileContent (target, data.getData(), data.getSize()));
    EXPECT_EQ (bytesOf (target), data);
    EXPECT_FALSE (replaceFileContent (folder.getFile(), data.getData(), data.getSize())); // a folder is not replaced
    EXPECT_TRUE (folder.getFile().isDirectory());
}

TEST (SurfacePresetFiles, AnythingButAPresetIsRefusedAndChangesNothing)
{
    PresetRig rig;
    const auto valid = rig.folder.getFile().getChildFile ("Valid.kelvo");
    rig.save (valid);
    const auto good = bytesOf (valid);
    // Moves the rig away from the saved preset, so even a partly loaded file would show in the
    // state, the swing or the undo count.
    rig.edit (21);
    const auto before = stateOf (rig.processor);
    const auto undo = rig.surface.undoStack.size();

    // Packs XML in JUCE's binary form, so these cases get past the header and have to be refused
    // for their content.
    const auto wrap = [] (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    };
    auto future = juce::AudioProcessor::getXmlFromBinary (good.getData(), (int) good.getSize());
    ASSERT_NE (future, nullptr);
    future->setAttribute ("version", 7);
    auto noControls = juce::AudioProcessor::getXmlFromBinary (good.getData(), (int) good.getSize());
    noControls->removeChildElement (noControls->getChildByName ("Controls"), true);

    juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);
    juce::MemoryBlock cutTail (good.getData(), good.getSize() - 40);
    juce::MemoryBlock trailing (good);
    // These bytes lie beyond the length stored in the header. JUCE's getXmlFromBinary reads no
    // further than that length, so refusing them takes a check of its own.
    trailing.append ("junk", 4);
    // Just the magic number and the length, with no XML behind them.
    juce::MemoryBlock header (good.getData(), 8);

    const struct { const char* name; juce::MemoryBlock bytes; } cases[] {
        { "empty", {} },
        { "truncated", truncated },
        { "end cut off", cutTail },
        { "trailing bytes", trailing },
        { "header only", header },
        { "text", juce::MemoryBlock ("just some text", 14) },
        { "another program's state", wrap (juce::XmlElement ("OtherSynth")) },
        { "a later version", wrap (*future) },
        { "no controls", wrap (*noControls) },
        { "audio", wav (ramp (1, 1000)) },
    };
    const auto expectUnchanged = [&] (const juce::String& name)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (rig.alerts, juce::StringArray { "The preset could not be opened." });
        EXPECT_EQ (stateOf (rig.processor), before);
        EXPECT_EQ (rig.surface.undoStack.size(), undo);
        EXPECT_EQ (rig.surface.sequence.swing, 21);
        rig.alerts.clear();
    };
    for (const auto& c : cases)
    {
        const auto file = rig.folder.getFile().getChildFile (juce::String (c.name) + ".kelvo");
        file.replaceWithData (c.bytes.getData(), c.bytes.getSize());
        rig.open (file);
        expectUnchanged (c.name);
    }

    // A huge file (sparse, so it takes no disk space) is refused without being read; so is a
    // file that vanished and a folder.
    const auto huge = rig.folder.getFile().getChildFile ("huge.kelvo");
    huge.replaceWithData (good.getData(), good.getSize());
    // The file still begins with a valid preset, so only its size gives it away. 3 << 30 is
    // 3221225472 bytes, more than a 32-bit int holds, hence the cast before the shift.
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), (std::uintmax_t) 3 << 30);
    rig.open (huge);
    expectUnchanged ("huge");
    rig.open (rig.folder.getFile().getChildFile ("missing.kelvo"));
    expectUnchanged ("missing");
    rig.open (rig.folder.getFile());
    expectUnchanged ("folder");

    // The untouched preset still opens, so the refusals above were not caused by the rig refusing
    // everything.
    rig.open (valid);
    EXPECT_TRUE (rig.alerts.isEmpty());
}

TEST (SurfacePresetFiles, TheDialogsStartInTheFolderUnderDocuments)
{
    // A home of its own, so the folder the dialog creates can be looked for.
    const juce::TemporaryFile home;
    home.getFile().createDirectory();
    const auto savedHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    // JUCE finds the documents folder through HOME, so this has to be set before a dialog is asked
    // for.
    setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
    const auto folder = home.getFile().getChildFile ("Documents/Dasko Audio/Kelvo Lab");

    for (const bool save : { true, false })
    {
        PresetRig rig;
        // Removed in each round, so opening has to create the folder just as saving does.
        folder.deleteRecursively();
        rig.surface.chooseFile (save);
        EXPECT_TRUE (folder.isDirectory()) << save;
        EXPECT_NE (rig.answer, nullptr);
        EXPECT_EQ ((rig.flags & juce::FileBrowserComponent::saveMode) != 0, save);
    }
    EXPECT_EQ (home.getFile().getChildFile ("Documents").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    // Later tests in this process need the real HOME. The checks above are EXPECTs, which do not
    // return early, so this line is reached even when one fails.
    setenv ("HOME", savedHome.toRawUTF8(), 1);
}
