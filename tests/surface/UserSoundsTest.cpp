/*
 * Gives tracks sounds loaded from audio files, by way of the track and pad menus, drops on the
 * grid, the kit import and the list of the sound folder, and reads the result from the processor's
 * snapshot. A user sound sits in its track's slot of `userSounds` beside the bank sound number in
 * `lanes`. Dialogs answers the file chooser and collects the failure messages, so a test can check
 * both the refusal and its wording. Other tests carry sounds through undo, a restored state and a
 * preset file.
 */
#include "SurfaceFixture.h"

#include "bank/UserSound.h"
#include "clips/ClipFiles.h"
#include "MessagePump.h"

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
/** Three sound tracks playing bank sounds 20, 21 and 22; track 1 selected. */
void threeTracks (SurfaceRig& rig)
{
    rig.change ([] (Sequence& s)
    {
        // Starts from a fresh sequence, so steps, user sounds and title are at their initial
        // values.
        s = Sequence();
        s.tracks = 3;
        for (int t = 0; t < 3; ++t)
            s.lanes[(size_t) t] = 20 + t;
    }, true);
    rig.surface.sync();
    rig.access.selectedTrack() = 1;
    rig.surface.sync();
}

/** A short WAV file named `name` in a folder of its own. */
struct SoundFile
{
    explicit SoundFile (const juce::String& name, double seconds = 0.1)
    {
        // createTempFile only picks an unused name, so the folder has to be created before a file
        // can go in it.
        folder.createDirectory();
        file = folder.getChildFile (name);
        const auto data = wav (ramp (2, (int) (seconds * 8000.0)), 8000.0);
        file.replaceWithData (data.getData(), data.getSize());
    }
    // Takes the whole folder along, including the files a test has put beside the first one.
    ~SoundFile() { folder.deleteRecursively(); }

    juce::File folder = juce::File::createTempFile ("sounds");
    juce::File file;
};

struct Dialogs
{
    // Both callbacks capture `this`, so the object has to stay in place while the surface may
    // still call them.
    explicit Dialogs (Surface& s)
    {
        s.launchChooser = [this] (juce::FileChooser&, int, std::function<void (const juce::File&)> chosen) { answer = std::move (chosen); };
        s.showFailure = [this] (const juce::String& message) { failures.add (message); };
    }
    std::function<void (const juce::File&)> answer;
    juce::StringArray failures;
};
}

TEST (SurfaceUserSounds, TheTrackMenuLoadsAFileAsTheTracksSoundAndUndoTakesItBack)
{
    SurfaceRig rig;
    threeTracks (rig);
    Dialogs dialogs (rig.surface);
    SoundFile sound ("My snare 02.wav");

    rig.surface.editMenuChosen (menuId (Command::loadSoundFile), rig.surface.menuOrigin());
    ASSERT_TRUE (dialogs.answer != nullptr);
    dialogs.answer (sound.file);

    auto s = rig.processor.snapshot();
    ASSERT_NE (s.userSounds[1], nullptr);
    // The sound is named after the file without its extension, and it keeps the file's own 8000
    // Hz.
    EXPECT_EQ (s.userSounds[1]->sound.name, "My snare 02");
    EXPECT_EQ (s.userSounds[1]->sampleRate, 8000.0);
    EXPECT_EQ (s.userSounds[0], nullptr);
    // The bank sound number stays under the user sound, so undo only has to take the user sound
    // away.
    EXPECT_EQ (s.lanes[1], 21);
    rig.surface.showView (Surface::View::pad);
    EXPECT_EQ (rig.access.pads().keys[1].label, "My snare 02");
    EXPECT_TRUE (dialogs.failures.isEmpty());

    rig.surface.historyMove (false);
    EXPECT_EQ (rig.processor.snapshot().userSounds[1], nullptr);

    // A bank sound chosen for the track afterwards replaces the user sound.
    rig.surface.historyMove (true);
    ASSERT_NE (rig.processor.snapshot().userSounds[1], nullptr);
    // Sets the new bank sound and drops the user sound; otherwise the track would still hold both.
    rig.access.grid().onReplaceSound (1, 30);
    s = rig.processor.snapshot();
    EXPECT_EQ (s.userSounds[1], nullptr);
    EXPECT_EQ (s.lanes[1], 30);
}

TEST (SurfaceUserSounds, APadsMenuLoadsAFileOnThePadAddingTracksUpToIt)
{
    SurfaceRig rig;
    threeTracks (rig);
    Dialogs dialogs (rig.surface);
    SoundFile sound ("Clap.wav");

    const auto menu = rig.surface.padMenuItems (9);
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Load sound file...");

    // The id comes from the menu's first item, so the test follows whatever number the menu gives
    // it.
    rig.surface.padMenuChosen (9, items.getItem().itemID);
    ASSERT_TRUE (dialogs.answer != nullptr);
    dialogs.answer (sound.file);

    const auto s = rig.processor.snapshot();
    // Pad 9 needs ten tracks and there were three; the slots between are filled with the default
    // pad sounds.
    EXPECT_EQ (s.tracks, 10);
    ASSERT_NE (s.userSounds[9], nullptr);
    EXPECT_EQ (s.userSounds[9]->sound.name, "Clap");
    EXPECT_EQ (s.lanes[5], PadRecording::defaultPadSounds[5]);
    rig.surface.showView (Surface::View::pad);
    EXPECT_EQ (rig.access.pads().keys[9].label, "Clap");

    // Dropping the file on a pad does the same.
    rig.access.pads().onSoundFile (4, sound.file);
    EXPECT_NE (rig.processor.snapshot().userSounds[4], nullptr);
}

TEST (SurfaceUserSounds, AFileThatCannotBeASoundChangesNothingAndSaysWhy)
{
    SurfaceRig rig;
    threeTracks (rig);
    Dialogs dialogs (rig.surface);

    SoundFile notAudio ("notes.wav");
    // The name still ends in .wav, so it is the content that gets the file refused.
    notAudio.file.replaceWithText ("not audio at all");
    // One second over the limit of 30 that the message names.
    SoundFile tooLong ("long.wav", 31.0);

    const auto generation = rig.processor.generation.load();
    // Holds a reference to the file, which is valid here because the SoundFile objects outlive the
    // loop.
    struct Case { const juce::File& file; const char* message; };
    for (const auto& c : { Case { notAudio.file, "Choose a supported mono or stereo file (WAV, AIFF, FLAC or Ogg)." },
                           Case { tooLong.file, "The sound file is longer than a sound may be (30 seconds, 32 MiB decoded)." } })
    {
        // Emptied for each case, so the comparison also shows that there was exactly one message.
        dialogs.failures.clear();
        EXPECT_FALSE (rig.surface.loadSoundFile (1, c.file, false));
        EXPECT_EQ (dialogs.failures, juce::StringArray (c.message));
    }
    EXPECT_EQ (rig.processor.generation.load(), generation);
    EXPECT_EQ (rig.processor.snapshot().userSounds[1], nullptr);
}

TEST (SurfaceUserSounds, TrackOperationsCarryTheSound)
{
    SurfaceRig rig;
    threeTracks (rig);
    Dialogs dialogs (rig.surface);
    SoundFile sound ("Tom.wav");
    ASSERT_TRUE (rig.surface.loadSoundFile (1, sound.file, false));
    // Keeps the pointer: the checks below ask for the very same sound object and not just an equal
    // one.
    const auto user = rig.processor.snapshot().userSounds[1];

    // The copy goes to the end, into slot 3, and shares the sound of track 1.
    rig.surface.editMenuChosen (menuId (Command::duplicateTrack), rig.surface.menuOrigin());
    EXPECT_EQ (rig.processor.snapshot().userSounds[3], user);

    rig.access.selectedTrack() = 1;
    rig.surface.editMenuChosen (menuId (Command::moveUp), rig.surface.menuOrigin());
    auto s = rig.processor.snapshot();
    EXPECT_EQ (s.userSounds[0], user);
    EXPECT_EQ (s.userSounds[1], nullptr);

    rig.access.selectedTrack() = 0;
    // Before this the sound is in slots 0 and 3. Removing track 0 closes the gap, so the copy
    // moves to slot 2 and slot 3 has to be emptied.
    rig.surface.editMenuChosen (menuId (Command::deleteTrack), rig.surface.menuOrigin());
    s = rig.processor.snapshot();
    EXPECT_EQ (s.tracks, 3);
    EXPECT_EQ (s.userSounds[0], nullptr);
    EXPECT_EQ (s.userSounds[2], user);
    EXPECT_EQ (s.userSounds[3], nullptr); // the slot the last track left
}

TEST (SurfaceUserSounds, ADamagedSoundInARestoredStateIsShownOnce)
{
    SurfaceRig rig;
    Dialogs dialogs (rig.surface);
    juce::String error;
    // Despite its name the sound is intact at this point; the damage is done below in the saved
    // state.
    auto broken = UserSound::make ("Broken", { { std::vector<float> (100, 0.1f), 1, 127 } }, 44100.0, error);
    rig.change ([&] (Sequence& s) { s.userSounds[0] = broken; }, true);

    juce::MemoryBlock state;
    rig.processor.getStateInformation (state);
    auto root = juce::ValueTree::fromXml (*juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()));
    auto child = root.getChildWithName ("Sequence").getChildWithName ("UserSound");
    // The stored hash no longer fits the stored sound, which is how the damage is noticed when the
    // state is read.
    child.setProperty ("hash", "0123456789abcdef", nullptr);
    juce::MemoryBlock damaged;
    juce::AudioProcessor::copyXmlToBinary (*root.createXml(), damaged);

    // One damaged sound doesn't make the restore fail; the message is left for the next sync.
    ASSERT_TRUE (rig.processor.restore (damaged.getData(), (int) damaged.getSize()));
    rig.surface.sync();
    // A second sync must not repeat the message, so the list still holds just one.
    rig.surface.sync();
    EXPECT_EQ (dialogs.failures, juce::StringArray ("The sound \"Broken\" is damaged, so its track is silent."));
}

TEST (SurfaceUserSounds, TheFileMenuImportsAKitAsANewPatternInOneUndoStep)
{
    SurfaceRig rig;
    threeTracks (rig);
    Dialogs dialogs (rig.surface);
    // This volume and the step below have to give way to the kit and come back with a single undo.
    rig.processor.setParam ("volume2", -12.0f);
    rig.change ([] (Sequence& s) { s.writeStep (1, 2).on = true; }, true);
    rig.surface.sync();

    SoundFile kick ("kick.wav");
    kick.file.copyFileTo (kick.folder.getChildFile ("snare.wav"));
    const auto sfz = kick.folder.getChildFile ("My kit.sfz");
    // The regions are out of key order on purpose: key 36 becomes track 0 and key 38 track 1, with
    // its -4 going to "volume2". The region of key 40 names a file that doesn't exist, so it is
    // reported and adds no track.
    sfz.replaceWithText ("<region> key=38 sample=snare.wav volume=-4\n<region> key=36 sample=kick.wav\n<region> key=40 sample=lost.wav\n");

    const auto menu = rig.surface.fileMenuItems();
    juce::PopupMenu::MenuItemIterator items (menu);
    juce::StringArray texts;
    while (items.next())
        texts.add (items.getItem().text);
    EXPECT_TRUE (texts.contains ("Import kit..."));

    rig.surface.fileMenuChosen (3);
    ASSERT_TRUE (dialogs.answer != nullptr);
    dialogs.answer (sfz);

    auto s = rig.processor.snapshot();
    ASSERT_EQ (s.tracks, 2);
    EXPECT_EQ (s.getTitle(), "My kit");
    EXPECT_EQ (s.userSounds[0]->sound.name, "kick");
    EXPECT_EQ (s.userSounds[1]->sound.name, "snare");
    EXPECT_FALSE (s.step (1, 2).on);
    EXPECT_FLOAT_EQ (rig.processor.parameters.getRawParameterValue ("volume2")->load(), -4.0f);
    EXPECT_EQ (dialogs.failures, juce::StringArray ("Imported 2 tracks from My kit; missing: lost.wav."));

    rig.surface.historyMove (false);
    s = rig.processor.snapshot();
    EXPECT_EQ (s.tracks, 3);
    EXPECT_EQ (s.userSounds[0], nullptr);
    EXPECT_TRUE (s.step (1, 2).on);
    EXPECT_FLOAT_EQ (rig.processor.parameters.getRawParameterValue ("volume2")->load(), -12.0f);
}

TEST (SurfaceUserSounds, TheUserSourceListsTheSoundFolderSearchablyAndItsFilesDragOntoTracks)
{
    SurfaceRig rig;
    threeTracks (rig);
    Dialogs dialogs (rig.surface);
    SoundFile kick ("Deep kick.wav");
    kick.folder.getChildFile ("Snares/Tight").createDirectory();
    // WAV data under another extension, two folders down. It is listed, and further on it still
    // loads.
    kick.file.copyFileTo (kick.folder.getChildFile ("Snares/Tight/Snap.flac"));
    kick.folder.getChildFile ("notes.txt").replaceWithText ("not a sound");
    rig.surface.useUserSoundFolder (kick.folder);

    const auto firstRow = []
    {
        juce::SparseSet<int> rows;
        // The range is half open, so it holds row 0 alone.
        rows.addRange ({ 0, 1 });
        return rows;
    };
    const auto rows = [&rig]
    {
        juce::StringArray names;
        for (int row = 0; row < rig.access.model().getNumRows(); ++row)
            names.add (rig.access.model().getNameForRow (row));
        return names;
    };
    const auto waitForList = [&rig]
    {
        // The list is filled while messages are pumped. After 500 rounds the wait ends, so a list
        // that never arrives fails the test instead of hanging it.
        for (int i = 0; i < 500 && rig.access.model().getNameForRow (0) == "Reading your sounds..."; ++i)
            pumpMessages (10);
    };

    rig.access.sourceBox().setSelectedId (6, juce::sendNotificationSync);
    waitForList();
    EXPECT_EQ (rows(), juce::StringArray ({ "Deep kick", "Snap" }));

    // The word occurs in the folder name "Tight" and not in "Snap", so the search covers the path
    // and ignores case.
    rig.access.search().setText ("tight", true);
    pumpPending();
    EXPECT_EQ (rows(), juce::StringArray ("Snap"));

    // Dragged onto a track name, a row becomes that track's sound.
    const auto drag = rig.access.model().getDragSourceDescription (firstRow());
    EXPECT_EQ (UserSoundScan::fileOfDrag (drag), kick.folder.getChildFile ("Snares/Tight/Snap.flac"));
    rig.access.grid().onSoundFileDropped (2, UserSoundScan::fileOfDrag (drag));
    ASSERT_NE (rig.processor.snapshot().userSounds[2], nullptr);
    EXPECT_EQ (rig.processor.snapshot().userSounds[2]->sound.name, "Snap");

    // An empty folder says where the files go; it is read again when the source is chosen again.
    rig.access.search().setText ({}, true);
    kick.folder.deleteRecursively();
    kick.folder.createDirectory();
    // Choosing the id that is already selected sends no change, so another source is chosen in
    // between to have the folder read again.
    rig.access.sourceBox().setSelectedId (1, juce::sendNotificationSync);
    rig.access.sourceBox().setSelectedId (6, juce::sendNotificationSync);
    waitForList();
    EXPECT_EQ (rows(), juce::StringArray ("Put audio files in " + kick.folder.getFullPathName() + " (sub-folders too)."));
    // The hint is a row like the others, but dragging it must not yield a file.
    EXPECT_EQ (UserSoundScan::fileOfDrag (rig.access.model().getDragSourceDescription (firstRow())),
               juce::File());
}

TEST (SurfaceUserSounds, ASoundThatWouldPassTheStatesLimitIsRefused)
{
    SurfaceRig rig;
    threeTracks (rig);
    Dialogs dialogs (rig.surface);

    // Stand-ins of the stored size only: 10 bytes under the limit, and a small one.
    const auto sized = [] (const char* name, juce::int64 bytes)
    {
        auto sound = std::make_shared<UserSound>();
        sound->sound.name = name;
        sound->sound.samples.emplace_back (std::vector<float> (16, 0.1f));
        sound->hash = name;
        // The size of this block is what counts towards the limit, so the sound needs no real
        // encoded data.
        sound->flac.setSize ((size_t) bytes, true);
        return std::shared_ptr<const UserSound> (std::move (sound));
    };
    // With 10 bytes left, the 100 of "Small" would pass the limit by 90.
    const auto big = sized ("Big", UserSound::maxStateBytes - 10);
    const auto small = sized ("Small", 100);

    EXPECT_TRUE (rig.surface.giveUserSound (0, big, false));
    EXPECT_TRUE (rig.surface.giveUserSound (2, big, false)); // the same sound is stored once
    EXPECT_FALSE (rig.surface.giveUserSound (1, small, false));
    EXPECT_EQ (dialogs.failures, juce::StringArray ("The sound \"Small\" would pass the 128 MiB of sounds a preset can hold."));
    EXPECT_EQ (rig.processor.snapshot().userSounds[1], nullptr);

    // A track's own sound is not counted against the one that replaces it.
    rig.surface.historyMove (false); // track 2 has its bank sound again
    ASSERT_EQ (rig.processor.snapshot().userSounds[2], nullptr);
    // Passes only if the sound being replaced is left out of the sum, because the two together
    // would be nearly twice the limit.
    EXPECT_TRUE (rig.surface.giveUserSound (0, sized ("Other big", UserSound::maxStateBytes - 200), false));
}

TEST (SurfaceUserSounds, AUserFileDroppedBetweenTracksInsertsATrackPlayingIt)
{
    SurfaceRig rig;
    threeTracks (rig);
    Dialogs dialogs (rig.surface);
    // Only the last extension is cut off, so ".aiff" stays in the name.
    SoundFile shaker ("Shaker.aiff.wav");

    ASSERT_TRUE (rig.access.grid().onInsertSoundFile != nullptr);
    rig.access.grid().onInsertSoundFile (1, shaker.file);
    const auto s = rig.processor.snapshot();
    ASSERT_EQ (s.tracks, 4);
    ASSERT_NE (s.userSounds[1], nullptr);
    EXPECT_EQ (s.userSounds[1]->sound.name, "Shaker.aiff");
    EXPECT_EQ (s.lanes[2], 21); // the track that was there moved down
    EXPECT_EQ (s.userSounds[2], nullptr);

    rig.surface.historyMove (false);
    EXPECT_EQ (rig.processor.snapshot().tracks, 3);
}

TEST (SurfaceUserSounds, APresetFileCarriesTheSoundToAnotherInstance)
{
    SoundFile sound ("Rim.wav");
    const auto preset = sound.folder.getChildFile ("with sounds.kelvo");
    std::vector<float> samples;
    {
        SurfaceRig rig;
        threeTracks (rig);
        Dialogs dialogs (rig.surface);
        ASSERT_TRUE (rig.surface.loadSoundFile (2, sound.file, false));
        // Copied out because the first rig is gone by the time the samples are compared.
        samples = rig.processor.snapshot().userSounds[2]->sound.samples[0].toVector();
        // `true` saves to the file and `false`, further down, loads from it.
        rig.surface.presetChosen (true, preset);
        EXPECT_TRUE (dialogs.failures.isEmpty()) << dialogs.failures.joinIntoString (" ");
    }
    sound.file.deleteFile(); // the preset needs no file beside it

    SurfaceRig other;
    Dialogs dialogs (other.surface);
    other.surface.presetChosen (false, preset);
    const auto s = other.processor.snapshot();
    ASSERT_NE (s.userSounds[2], nullptr) << dialogs.failures.joinIntoString (" ");
    EXPECT_EQ (s.userSounds[2]->sound.name, "Rim");
    // Compared without a tolerance: the sound has to come back sample for sample.
    EXPECT_EQ (s.userSounds[2]->sound.samples[0].toVector(), samples);
}
