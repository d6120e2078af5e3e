/*
 * Runs the surface's track operations (insert, append, move, remove, clear, pad assignment) and
 * its audio imports, then checks the sequence, the mixer parameters, the selection and the undo
 * stack together. makePattern gives the tracks values derived from their index, so a test can tell
 * which track landed in which slot. Imports read real temporary WAV files, and ChooserCapture
 * holds a dialog's callback so that a test can change the surface between opening and answering.
 * Track indexes count from 0, while parameter names count from 1.
 */
#include "SurfaceFixture.h"

#include "clips/ClipFiles.h"

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
// Index 3 reads "volume4". The value is in the parameter's own unit, such as dB, and not in the 0
// to 1 range. The name must belong to an existing parameter, because the pointer is dereferenced
// directly.
float param (Processor& p, const char* name, int track)
{
    return p.parameters.getRawParameterValue (juce::String (name) + juce::String (track + 1))->load();
}

/** The default plain value of a track parameter. */
float fresh (Processor& p, const char* name, int track)
{
    auto* parameter = p.parameters.getParameter (juce::String (name) + juce::String (track + 1));
    // getDefaultValue() is normalised to 0 to 1, so it is converted before it can be compared with
    // what param() returns.
    return parameter->convertFrom0to1 (parameter->getDefaultValue());
}

/** A pattern of `tracks` tracks where track t plays sound 20 + t, has cycle t (0 for none), a
    hit with velocity 10 + t at step t and a volume of -t dB; track `selected` is selected. */
void makePattern (SurfaceRig& rig, int tracks, int selected = 0)
{
    rig.change ([tracks] (Sequence& s)
    {
        s.tracks = tracks;
        s.setLength (16);
        // Goes over every slot and not just the used ones, so that nothing from an earlier pattern
        // in the same test is left beyond the new track count.
        for (int t = 0; t < limits::tracks; ++t)
        {
            s.regions[(size_t) t] = nullptr;
            s.lanes[(size_t) t] = t < tracks ? 20 + t : 0;
            s.cycle[(size_t) t] = 0;
        }
        // Drops the steps written before; the hits below are then the only ones in the pattern.
        s.pages.slots.fill (nullptr);
        for (int t = 0; t < tracks; ++t)
        {
            // Tracks 1 to 15 get 16, the length of the pattern; track 0 and those from 16 up get
            // 0.
            s.cycle[(size_t) t] = t > 0 && t < 16 ? 16 : 0;
            // The remainder keeps the hit inside the 16 steps: track 17 would have its hit at step
            // 1.
            auto& step = s.writeStep (t, t % 16);
            step.on = true;
            step.vel = (std::uint8_t) (10 + t);
        }
    }, true);
    // Volumes are parameters and not part of the sequence, so they are set separately. At least
    // eight strips are written, which puts the slots after a short pattern back to 0 dB when a
    // test calls this again.
    for (int t = 0; t < juce::jmax (tracks, 8); ++t)
        rig.processor.setParam ("volume" + juce::String (t + 1), t < tracks ? (float) -t : 0.0f);
    rig.surface.sync();
    // The selection is set once the surface has taken over the new track count, and the second
    // sync lets the surface follow it.
    rig.access.selectedTrack() = selected;
    rig.surface.sync();
}

/** Writes an audio file of `seconds` of a mono ramp at 8 kHz and returns it. */
juce::File writeClip (const juce::TemporaryFile& temp, double seconds)
{
    // The number of samples is seconds times 8000, so 4 seconds give 32000, the region end the
    // import tests expect.
    const auto data = wav (ramp (1, (int) (seconds * 8000.0)), 8000.0);
    temp.getFile().replaceWithData (data.getData(), data.getSize());
    return temp.getFile();
}

/** Answers the surface's file dialogs without a window: the last launched one waits in `answer`. */
struct ChooserCapture
{
    explicit ChooserCapture (Surface& s)
    {
        // The callback captures `this`, so the object has to stay where it is for as long as the
        // surface may open a dialog.
        s.launchChooser = [this] (juce::FileChooser&, int flags, std::function<void (const juce::File&)> chosen)
        {
            lastFlags = flags;
            answer = std::move (chosen);
        };
    }
    int lastFlags = 0;
    std::function<void (const juce::File&)> answer;
};
}

TEST (SurfaceTrackOperations, RemovingCarriesTheFollowingStripsAndKeepsTheIndex)
{
    SurfaceRig rig;
    makePattern (rig, 5, 3);
    // "pan5" belongs to index 4, the track right after the one removed, and has to arrive in slot
    // 3 with it.
    rig.processor.setParam ("pan5", 40.0f);

    // An offset of 0 removes the selected track; other values move it by that many places. Here
    // index 3 goes and index 4 takes its slot, bringing sound 24, the hit with velocity 14 at step
    // 4 and -4 dB.
    rig.surface.moveOrRemoveTrack (0);
    const auto& s = rig.surface.sequence;
    EXPECT_EQ (s.tracks, 4);
    EXPECT_EQ (rig.access.selectedTrack(), 3);
    EXPECT_EQ (s.lanes[3], 24);
    EXPECT_EQ (s.step (3, 4).vel, 14);
    EXPECT_EQ (param (rig.processor, "volume", 3), -4.0f);
    EXPECT_EQ (param (rig.processor, "pan", 3), 40.0f);
    EXPECT_EQ (param (rig.processor, "volume", 4), fresh (rig.processor, "volume", 4)); // the freed slot is back at its defaults
    EXPECT_EQ (param (rig.processor, "pan", 4), fresh (rig.processor, "pan", 4));
    EXPECT_EQ (s.lanes[4], 0);
    EXPECT_FALSE (s.step (4, 4).on);

    // Undo brings the track, its steps and its strip back and selects it.
    rig.surface.historyMove (false);
    EXPECT_EQ (rig.surface.sequence.tracks, 5);
    EXPECT_EQ (rig.surface.sequence.lanes[3], 23);
    EXPECT_EQ (param (rig.processor, "volume", 3), -3.0f);
    EXPECT_EQ (param (rig.processor, "volume", 4), -4.0f);

    // Index 4 is the last of five tracks. Once it is removed no track follows, so the selection
    // falls back to index 3.
    rig.access.selectedTrack() = 4;
    rig.surface.moveOrRemoveTrack (0);
    EXPECT_EQ (rig.access.selectedTrack(), 3);

    makePattern (rig, 1, 0);
    const auto undo = rig.surface.undoStack.size();
    // The last remaining track cannot be removed, and the refused call must not leave an undo
    // point behind.
    rig.surface.moveOrRemoveTrack (0);
    EXPECT_EQ (rig.surface.sequence.tracks, 1);
    EXPECT_EQ (rig.surface.undoStack.size(), undo);
}

TEST (SurfaceTrackOperations, MovesShiftTheTracksBetweenWithEverythingTheyOwn)
{
    SurfaceRig rig;
    makePattern (rig, 7, 0);
    // Both moves below would leave the pattern, the first track upwards and the last one
    // downwards. An unchanged generation shows that no new sequence reached the processor.
    const auto generation = rig.processor.generation.load();
    rig.surface.moveOrRemoveTrack (-1);
    rig.access.selectedTrack() = 6;
    rig.surface.moveOrRemoveTrack (1);
    EXPECT_EQ (rig.processor.generation.load(), generation);

    rig.access.selectedTrack() = 2;
    // makePattern gave tracks 1 to 6 the same cycle, so a value of its own is needed to see that
    // the cycle travels with track 2.
    rig.change ([] (Sequence& s) { s.cycle[2] = 3; }, false);
    rig.surface.sync();
    // Track 2 goes to slot 5, and tracks 3, 4 and 5 each close up by one slot.
    rig.surface.moveOrRemoveTrack (3);

    const auto& s = rig.surface.sequence;
    EXPECT_EQ (rig.access.selectedTrack(), 5);
    EXPECT_EQ (s.lanes[5], 22);
    EXPECT_EQ (s.cycle[5], 3);
    EXPECT_EQ (s.step (5, 2).vel, 12);
    EXPECT_EQ (param (rig.processor, "volume", 5), -2.0f);
    // Slot t now holds the former track t + 1: sound 20 + (t + 1), velocity 10 + (t + 1) at step t
    // + 1. Slot 2, for example, has sound 23 and velocity 13 at step 3.
    for (int t = 2; t < 5; ++t)
    {
        SCOPED_TRACE (t);
        EXPECT_EQ (s.lanes[(size_t) t], 21 + t);
        EXPECT_EQ (s.step (t, t + 1).vel, 11 + t);
        EXPECT_TRUE (s.step (t, t + 1).on);
        EXPECT_EQ (param (rig.processor, "volume", t), (float) -(t + 1));
    }
    EXPECT_EQ (s.lanes[6], 26); // beyond the move nothing changed
}

TEST (SurfaceTrackOperations, InsertingAndAppendingStartFromDefaultStripsAndStopAtTheLimit)
{
    SurfaceRig rig;
    makePattern (rig, 4, 1);

    // The new track takes slot 1, and the former track 1 moves to slot 2 with its sound 21 and its
    // -1 dB.
    rig.surface.insertSound (1, 99);
    // A reference to the surface's own sequence, so the checks further down see the results of the
    // later calls too.
    auto& s = rig.surface.sequence;
    EXPECT_EQ (s.tracks, 5);
    EXPECT_EQ (s.lanes[1], 99);
    EXPECT_EQ (s.lanes[2], 21);
    EXPECT_EQ (rig.access.selectedTrack(), 1);
    EXPECT_EQ (param (rig.processor, "volume", 1), fresh (rig.processor, "volume", 1));
    EXPECT_EQ (param (rig.processor, "volume", 2), -1.0f);
    EXPECT_FALSE (s.step (1, 1).on);

    rig.access.selectedTrack() = 2;
    // With `true` the selected track is copied and the sound number 0 is not used: slot 5 gets
    // sound 21, the hit and the volume of slot 2.
    rig.surface.appendTrack (0, true);
    EXPECT_EQ (s.tracks, 6);
    EXPECT_EQ (s.lanes[5], 21);
    EXPECT_EQ (s.step (5, 1).vel, 11);
    EXPECT_EQ (param (rig.processor, "volume", 5), -1.0f);
    EXPECT_EQ (rig.access.selectedTrack(), 5);

    rig.surface.appendTrack (7, false);
    EXPECT_EQ (s.tracks, 7);
    EXPECT_EQ (s.lanes[6], 7);

    // Raising the count alone is enough to reach the limit; the added tracks stay without content.
    rig.change ([] (Sequence& seq) { seq.tracks = limits::tracks; }, true);
    rig.surface.sync();
    const auto undo = rig.surface.undoStack.size();
    // Four ways to add a track, each of which has to be refused without an undo point.
    rig.surface.insertSound (3, 5);
    rig.surface.appendTrack (5, false);
    rig.surface.appendTrack (5, true);
    rig.surface.newAudioTrack();
    EXPECT_EQ (rig.surface.sequence.tracks, limits::tracks);
    EXPECT_EQ (rig.surface.undoStack.size(), undo);
}

TEST (SurfaceTrackOperations, AssigningAPadBeyondTheTracksAddsDefaultPadTracks)
{
    SurfaceRig rig;
    makePattern (rig, 6, 0);
    rig.change ([] (Sequence& s)
    {
        // A region without a clip is enough to make track 2 an audio track for the pad assignment
        // further down.
        s.regions[2] = std::make_shared<const AudioRegion>();
        s.writeStep (7, 3).on = true; // left beyond the tracks by a pasted block
        s.cycle[7] = 5;
    }, true);
    rig.surface.sync();

    // Pad 9 needs ten tracks and there are six, so slots 6 to 9 are added. Slots 6, 7 and 8 get
    // the default pad sounds, and slot 9 gets sound 321.
    rig.surface.assignPad (9, 321);
    EXPECT_FALSE (rig.surface.sequence.step (7, 3).on); // the new track starts clean
    EXPECT_EQ (rig.surface.sequence.cycle[7], 0);
    const auto& s = rig.surface.sequence;
    EXPECT_EQ (s.tracks, 10);
    for (int k = 6; k < 9; ++k)
        EXPECT_EQ (s.lanes[(size_t) k], PadRecording::defaultPadSounds[k]) << k;
    EXPECT_EQ (s.lanes[9], 321);
    EXPECT_EQ (rig.access.selectedTrack(), 9);
    EXPECT_EQ (rig.access.selectedPad(), 9);

    rig.surface.assignPad (2, 5); // an audio track becomes a sound track
    EXPECT_EQ (rig.surface.sequence.regions[2], nullptr);
    EXPECT_EQ (rig.surface.sequence.lanes[2], 5);

    const auto undo = rig.surface.undoStack.size();
    // Valid sounds run from 0 to size() - 1. The first number past the end and -1 both leave sound
    // 23 on the track.
    rig.surface.assignPad (3, (int) rig.processor.bank->sounds.size());
    rig.surface.assignPad (3, -1);
    EXPECT_EQ (rig.surface.undoStack.size(), undo);
    EXPECT_EQ (rig.surface.sequence.lanes[3], 23);
}

TEST (SurfaceTrackOperations, ANewAudioTrackIsEmptyAndOpensTheAudioView)
{
    SurfaceRig rig;
    makePattern (rig, 3, 0);
    rig.processor.setParam ("volume4", -20.0f); // left over in the slot the track takes
    rig.surface.newAudioTrack();

    const auto& s = rig.surface.sequence;
    ASSERT_EQ (s.tracks, 4);
    // A region marks a track as an audio track, and its missing media means that no clip has been
    // loaded yet.
    ASSERT_NE (s.regions[3], nullptr);
    EXPECT_EQ (s.regions[3]->media, nullptr);
    EXPECT_EQ (s.regions[3]->gain, 1.0f);
    EXPECT_EQ (rig.access.selectedTrack(), 3);
    EXPECT_EQ (rig.access.view(), Surface::View::audio);
    EXPECT_EQ (param (rig.processor, "volume", 3), fresh (rig.processor, "volume", 3));
}

TEST (SurfaceAudioImport, AClipGrowsThePatternToFitButNeverShrinksIt)
{
    SurfaceRig rig;
    rig.processor.setParam ("bpm", 120.0f);
    const juce::TemporaryFile temp (".wav");
    const auto file = writeClip (temp, 4.0);

    // At 120 BPM, 4 seconds are 8 beats or 32 steps at four steps to the beat. A pattern of 16
    // steps therefore grows to 32, while one of 64 has room already.
    const struct { int length, expected; } cases[] { { 16, 32 }, { 64, 64 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        // Also takes the pattern back to three tracks, so the clip lands in slot 3 in both cases.
        makePattern (rig, 3, 1);
        rig.change ([&c] (Sequence& s) { s.setLength (c.length); });
        rig.surface.sync();
        const auto undo = rig.surface.undoStack.size();

        rig.surface.importAudio (file, true);
        const auto& s = rig.surface.sequence;
        ASSERT_EQ (s.tracks, 4);
        ASSERT_NE (s.regions[3], nullptr);
        ASSERT_NE (s.regions[3]->media, nullptr);
        EXPECT_EQ (s.regions[3]->end, 32000);
        EXPECT_EQ (s.regions[3]->first, 0);
        EXPECT_EQ (s.length(), c.expected);
        EXPECT_EQ (s.lanes[3], 0);
        EXPECT_EQ (rig.access.selectedTrack(), 3);
        EXPECT_EQ (rig.access.view(), Surface::View::audio);
        // The new track, its clip and the longer pattern make up one undo step.
        EXPECT_EQ (rig.surface.undoStack.size(), undo + 1);
        EXPECT_TRUE (rig.access.audioPanel().getStatus().isEmpty());
    }

    // Replacing the clip of the selected audio track keeps its place in the pattern.
    rig.change ([] (Sequence& s)
    {
        // The edit is made on a copy that then takes the slot, so whoever still holds the old
        // region sees no change.
        auto moved = std::make_shared<AudioRegion> (*s.regions[3]);
        moved->at = 40;
        s.regions[3] = moved;
    }, true);
    rig.surface.sync();
    const juce::TemporaryFile shortTemp (".wav");
    // With `false` the clip of the selected audio track is replaced. Half a second gives 4000
    // samples, or 4 steps at 120 BPM.
    rig.surface.importAudio (writeClip (shortTemp, 0.5), false);
    const auto& s = rig.surface.sequence;
    EXPECT_EQ (s.tracks, 4);
    EXPECT_EQ (s.regions[3]->at, 40);
    EXPECT_EQ (s.regions[3]->end, 4000);
    EXPECT_EQ (s.length(), 64); // 40 + 4 steps fit already
}

TEST (SurfaceAudioImport, FailuresAreShownInTheAudioPanelAndChangeNothing)
{
    SurfaceRig rig;
    makePattern (rig, 3, 0);
    const juce::TemporaryFile bad (".wav");
    bad.getFile().replaceWithText ("RIFF but not really a wave file");
    const juce::TemporaryFile empty (".wav");
    // The file exists but holds 0 bytes, so it meets the size check's message and not the one
    // about formats.
    empty.getFile().create();
    const juce::TemporaryFile text (".txt");
    text.getFile().replaceWithText ("hello");
    juce::String decoderSays;
    // The expected text is taken from the decoder itself, so the test holds whatever the wording
    // is.
    ClipMedia::open (bad.getFile(), decoderSays);
    ASSERT_TRUE (decoderSays.isNotEmpty());

    const struct { juce::File file; juce::String message; } cases[] {
        { bad.getFile(), decoderSays },
        { text.getFile(), "Choose a supported mono or stereo file (WAV, AIFF, FLAC or Ogg)." },
        { empty.getFile(), "Choose an audio file up to 256 MiB." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        // Read anew for each file, so a change can be traced to the file that caused it.
        const auto generation = rig.processor.generation.load();
        const auto undo = rig.surface.undoStack.size();
        rig.surface.importAudio (c.file, true);
        EXPECT_EQ (rig.access.audioPanel().getStatus(), c.message);
        EXPECT_EQ (rig.access.view(), Surface::View::audio);
        EXPECT_EQ (rig.processor.generation.load(), generation);
        EXPECT_EQ (rig.surface.undoStack.size(), undo);
        EXPECT_EQ (rig.surface.sequence.tracks, 3);
    }

    rig.change ([] (Sequence& s) { s.tracks = limits::tracks; }, true);
    rig.surface.sync();
    const juce::TemporaryFile good (".wav");
    // This clip is a valid one, which leaves the full pattern as the reason for the refusal.
    rig.surface.importAudio (writeClip (good, 0.1), true);
    EXPECT_EQ (rig.access.audioPanel().getStatus(), "The pattern already has 256 tracks.");
    EXPECT_EQ (rig.surface.sequence.tracks, limits::tracks);
}

TEST (SurfaceAudioImport, AReplaceWhoseDestinationChangedWhileChoosingImportsNothing)
{
    SurfaceRig rig;
    ChooserCapture dialog (rig.surface);
    makePattern (rig, 4, 0);
    const juce::TemporaryFile temp (".wav");
    const auto file = writeClip (temp, 0.25);
    // The two imports make six tracks, with audio on indexes 4 and 5.
    rig.surface.importAudio (file, true); // track 4, selected
    rig.surface.importAudio (file, true); // track 5, selected
    const auto stale = "The destination track changed. Select it again.";

    // Another track selected meanwhile.
    rig.access.selectedTrack() = 4;
    rig.surface.sync();
    // The destination is settled when the dialog opens, here index 4. Selecting index 5 before the
    // answer makes it stale.
    rig.surface.chooseAudio (false);
    ASSERT_NE (dialog.answer, nullptr);
    EXPECT_TRUE (dialog.lastFlags & juce::FileBrowserComponent::openMode);
    rig.access.selectedTrack() = 5;
    rig.surface.sync();
    // Comparing regions compares pointers, so even an equal clip put in place of the old one would
    // be noticed.
    auto regions = rig.surface.sequence.regions;
    auto undo = rig.surface.undoStack.size();
    dialog.answer (file);
    EXPECT_EQ (rig.access.audioPanel().getStatus(), stale);
    EXPECT_EQ (rig.surface.sequence.regions, regions);
    EXPECT_EQ (rig.surface.undoStack.size(), undo);

    // The same track, but its clip replaced meanwhile (an undo).
    rig.access.selectedTrack() = 5;
    rig.surface.sync();
    rig.surface.chooseAudio (false);
    // Gives track 5 a new region while the dialog waits. Index and file stay the same, yet the
    // destination is no longer the one the dialog was opened for.
    rig.surface.importAudio (file, false);
    rig.access.selectedTrack() = 5;
    // Emptied so that the message checked below comes from the answer that follows.
    rig.access.audioPanel().setStatus ({});
    regions = rig.processor.snapshot().regions;
    undo = rig.surface.undoStack.size();
    dialog.answer (file);
    EXPECT_EQ (rig.access.audioPanel().getStatus(), stale);
    EXPECT_EQ (rig.processor.snapshot().regions, regions);

    // Nothing changed: the clip is replaced on the same track.
    rig.surface.chooseAudio (false);
    regions = rig.processor.snapshot().regions;
    dialog.answer (file);
    EXPECT_TRUE (rig.access.audioPanel().getStatus().isEmpty());
    EXPECT_EQ (rig.surface.sequence.tracks, 6);
    // The same file is loaded again, so the new pointer is what shows the replacement; the
    // neighbour in slot 4 keeps its own.
    EXPECT_NE (rig.surface.sequence.regions[5], regions[5]);
    EXPECT_EQ (rig.surface.sequence.regions[4], regions[4]);

    // A sound track selected: the clip goes on a new track whatever happens meanwhile; a
    // cancelled dialog or a surface gone does nothing.
    rig.access.selectedTrack() = 1;
    rig.surface.chooseAudio (false);
    rig.access.selectedTrack() = 2;
    dialog.answer (file);
    EXPECT_EQ (rig.surface.sequence.tracks, 7);
    EXPECT_EQ (rig.access.selectedTrack(), 6);
    rig.surface.chooseAudio (true);
    // An empty File is the result of a cancelled dialog.
    dialog.answer (juce::File());
    EXPECT_EQ (rig.surface.sequence.tracks, 7);
}

TEST (SurfaceAudioImport, TheChooserIsIgnoredOnceTheSurfaceIsGone)
{
    Processor processor;
    std::function<void (const juce::File&)> answer;
    {
        // The inner scope destroys the surface while its dialog is still unanswered. `answer`
        // lives outside and keeps the callback, and the processor outlives both, so its track
        // count can still be compared.
        Surface surface (processor, {});
        surface.launchChooser = [&answer] (juce::FileChooser&, int, std::function<void (const juce::File&)> chosen) { answer = std::move (chosen); };
        surface.chooseAudio (true);
    }
    const juce::TemporaryFile temp (".wav");
    const auto tracks = processor.snapshot().tracks;
    ASSERT_NE (answer, nullptr);
    answer (writeClip (temp, 0.1));
    EXPECT_EQ (processor.snapshot().tracks, tracks);
}

TEST (SurfaceTrackOperations, ClearingWritesOnlyTheMixerValuesThatChange)
{
    // Parameters the host hears about: a strip already at its values is not written again.
    struct Writes : juce::AudioProcessorListener
    {
        // Notified for the parameters of the whole processor, so nothing else may change one while
        // the listener is attached.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++count; }
        // Pure virtual in the listener, so it has to be defined although it isn't counted.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        int count = 0;
    };
    const struct { int tracks, turned; } cases[] {
        { 1, 0 }, // the strip is all defaults: nothing is written
        { 4, 2 }, // tracks 1 and 2 had their volume turned down: two writes
    };
    for (const auto& c : cases)
    {
        SurfaceRig rig;
        makePattern (rig, c.tracks);
        // makePattern turned track t down by t dB, so each strip is first put at its defaults.
        // Otherwise those volumes would add to the count.
        for (int t = 0; t < c.tracks; ++t)
            for (const auto* word : params::trackWords)
                rig.processor.setParam (word + juce::String (t + 1), fresh (rig.processor, word, t));
        for (int t = 0; t < c.turned; ++t)
            rig.processor.setParam ("volume" + juce::String (t + 1), -20.0f);
        Writes writes;
        // Attached after the setup so that just the writes of the clearing are counted, and
        // removed before `writes` goes out of scope.
        rig.processor.addListener (&writes);
        rig.access.grid().onClearAll();
        rig.processor.removeListener (&writes);
        EXPECT_EQ (rig.surface.sequence.tracks, 0);
        // Four tracks with two volumes turned down give two writes, however many parameters a
        // strip has.
        EXPECT_EQ (writes.count, c.turned) << c.tracks;
        for (int t = 0; t < c.tracks; ++t)
            EXPECT_EQ (param (rig.processor, "volume", t), fresh (rig.processor, "volume", t)) << t;
    }
}

TEST (SurfaceAudioImport, LoadClipReplacesAnAudioTracksClipWhenEveryTrackIsUsed)
{
    SurfaceRig rig;
    ChooserCapture dialog (rig.surface);
    rig.processor.setParam ("bpm", 120.0f);
    makePattern (rig, 4, 0);
    const juce::TemporaryFile first (".wav"), second (".wav"), third (".wav");
    rig.surface.importAudio (writeClip (first, 1.0), true); // track 5, selected
    ASSERT_EQ (rig.surface.sequence.tracks, 5);
    // With the count at the limit no track can be added, so a clip can only go in by replacing
    // one.
    rig.change ([] (Sequence& s) { s.tracks = limits::tracks; }, true);
    rig.surface.sync();
    ASSERT_EQ (rig.access.selectedTrack(), 4);
    ASSERT_EQ (rig.access.view(), Surface::View::audio);

    auto& panel = rig.access.audioPanel();
    // The two buttons differ here: one needs a free slot, the other can replace the clip of the
    // selected audio track.
    EXPECT_FALSE (panel.button ("+ Audio track")->isEnabled());
    ASSERT_TRUE (panel.button ("Load clip")->isEnabled());

    // Through the dialog and by a file dropped on the panel, the clip is replaced in place.
    const struct { const char* how; juce::File file; int end; } cases[] {
        { "Load clip", writeClip (second, 0.5), 4000 },
        { "dropped on the panel", writeClip (third, 0.25), 2000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        if (juce::String (c.how) == "Load clip")
        {
            panel.button ("Load clip")->onClick();
            ASSERT_NE (dialog.answer, nullptr);
            dialog.answer (c.file);
        }
        else
        {
            panel.onFile (c.file);
        }
        const auto& s = rig.surface.sequence;
        EXPECT_EQ (s.tracks, limits::tracks);
        ASSERT_NE (s.regions[4], nullptr);
        ASSERT_NE (s.regions[4]->media, nullptr);
        EXPECT_EQ (s.regions[4]->end, c.end);
        EXPECT_TRUE (panel.getStatus().isEmpty()) << panel.getStatus();
    }

    // A sound track selected: a clip would need a new track, and there is none to add.
    rig.access.selectedTrack() = 0;
    rig.surface.showView (Surface::View::audio);
    // Selected again after the view is shown, so the sync works from track 0 even if showing the
    // view moved the selection.
    rig.access.selectedTrack() = 0;
    rig.surface.sync();
    EXPECT_FALSE (panel.button ("Load clip")->isEnabled());
}
