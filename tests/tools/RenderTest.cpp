/*
 * Starts the kelvo-render program as a child process and checks its exit code, its text and the
 * files it leaves behind. Most tests go through render(), which captures the text; the memory test
 * uses peakMemory(), which discards it and measures the process instead. Files live in one shared
 * scratch folder that outlasts a run, so tests delete an old output before they check whether a
 * new one was written. Several tests chain runs, feeding a preset saved by one call into the next.
 */
#include <JuceHeaders.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tuple>
#include <vector>

// Runs the built kelvo-render as a user would and checks its answers.

namespace
{
    struct Result
    {
        // Stays -1 when the process cannot be started, which matches neither the 0 nor the 1 that
        // the tests expect.
        int exitCode = -1;
        juce::String output;
    };

    // Runs the program to its end and returns its exit code with standard output and standard
    // error joined in one string, so a test need not know which of the two a message went to.
    Result render (const juce::StringArray& arguments)
    {
        juce::StringArray command { juce::String (KELVO_BINARY_DIR) + "/kelvo-render" };
        command.addArray (arguments);
        juce::ChildProcess process;
        Result result;
        if (process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        {
            // Reading comes before waiting: it drains the pipe until the child closes it, whereas
            // a child with much to say could block on a full pipe while we wait for it to finish.
            result.output = process.readAllProcessOutput();
            process.waitForProcessToFinish (120000);
            result.exitCode = (int) process.getExitCode();
        }
        return result;
    }

    /** Runs kelvo-render with its output discarded; its peak resident memory in kilobytes, or -1. */
    long peakMemory (const juce::StringArray& arguments)
    {
        const auto program = (juce::String (KELVO_BINARY_DIR) + "/kelvo-render").toStdString();
        std::vector<std::string> words { program };
        for (const auto& a : arguments)
            words.push_back (a.toStdString());
        // The pointers lead into the strings of words, so words must be complete before this loop
        // and must stay alive and unchanged until the spawn. The array ends with a null pointer,
        // as posix_spawn requires.
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back (w.data());
        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // Descriptors 1 and 2 are sent to /dev/null in the child, so there is no pipe to drain
        // before waiting.
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const auto started = posix_spawn (&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy (&actions);
        if (! started)
            return -1;

        int status = 0;
        rusage usage {};
        // wait4 reports the usage of this one child, where getrusage with RUSAGE_CHILDREN would
        // give the largest of all children so far and mix the measurements. A child that was
        // killed by a signal or exited with an error yields -1, since its peak says nothing about
        // the task.
        if (wait4 (pid, &status, 0, &usage) != pid || ! WIFEXITED (status) || WEXITSTATUS (status) != 0)
            return -1;
        return usage.ru_maxrss;
    }

    // Gives a path in the scratch folder and creates the folder if needed. The file itself is
    // neither created nor cleared, so it may still hold what an earlier run wrote.
    juce::File scratch (const juce::String& name)
    {
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kelvo-render-test");
        folder.createDirectory();
        return folder.getChildFile (name);
    }
}

TEST (Render, BadArgumentsGetOneSentenceAndNoFile)
{
    const auto out = scratch ("bad.wav");
    // A file left from an earlier run would make the check for no output fail.
    out.deleteFile();

    // The message is looked for as a part of the output, so an entry may stop early: the one for
    // program 9999 leaves the upper limit open.
    struct Case { juce::StringArray arguments; const char* message; };
    const Case cases[] {
        { { "--frobnicate" }, "The option --frobnicate is not known; see kelvo-render --help." },
        { { "--program", "0" }, "Give the output file with --out, ending in .wav." },
        { { "--program", "0", "--out", out.getFullPathName() + ".mp3" }, "Give the output file with --out, ending in .wav." },
        { { "--out", out.getFullPathName() }, "Give either --program or --preset; see kelvo-render --help." },
        { { "--program", "9999", "--out", out.getFullPathName() }, "Program numbers run from 0 to" },
        { { "--program", "No Such Groove", "--out", out.getFullPathName() }, "There is no factory program named \"No Such Groove\"." },
        { { "--program", "0", "--bars", "2", "--seconds", "3", "--out", out.getFullPathName() }, "Give either --bars or --seconds, not both." },
        { { "--program", "0", "--bars", "-2", "--out", out.getFullPathName() }, "The number of bars must be a number from 1 to 1000." },
        { { "--program", "0", "--rate", "8000", "--out", out.getFullPathName() }, "The sample rate must be a number from 22050 to 192000." },
        { { "--program", "0", "--bpm", "fast", "--out", out.getFullPathName() }, "The tempo must be a number from 40 to 260." },
        { { "--program", "0", "--out" }, "The option --out needs a value." },
        { { "--program", "0", "--out", out.getFullPathName(), "--mapping", "drum" }, "--mapping takes drum or pitched, together with --midi." },
        { { "--program", "0", "--out", out.getFullPathName(), "--one-track" }, "--one-track goes together with --midi." },
        { { "--program", "0", "--out", out.getFullPathName(), "--midi", scratch ("bad.mid").getFullPathName(), "--one-track", "yes" },
          "The option --one-track takes no value." },
        { { "--preset", scratch ("missing.kelvo").getFullPathName(), "--out", out.getFullPathName() }, "could not be read." },
        { { "--list", "everything" }, "--list takes programs or sounds." },
        { { "--program", "0", "--out", "/nonexistent-folder/x.wav" }, "could not be written." },
    };

    for (const auto& c : cases)
    {
        const auto result = render (c.arguments);
        EXPECT_EQ (result.exitCode, 1) << c.arguments.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (c.message)) << result.output;
        // Trimming removes the final line break, so any line break still found means a second line
        // was printed.
        EXPECT_EQ (result.output.trim().indexOfChar ('\n'), -1) << "one line: " << result.output;
        EXPECT_FALSE (out.exists());
    }
}

TEST (Render, RejectsAFileThatIsNotAPreset)
{
    const auto preset = scratch ("garbage.kelvo");
    // The file exists and can be read, so the failure has to come from its content; a missing
    // preset gets a different message, "could not be read."
    preset.replaceWithText ("this is not a preset");
    const auto out = scratch ("garbage.wav");
    out.deleteFile();

    const auto result = render ({ "--preset", preset.getFullPathName(), "--out", out.getFullPathName() });
    EXPECT_EQ (result.exitCode, 1);
    EXPECT_TRUE (result.output.contains ("The preset could not be opened.")) << result.output;
    EXPECT_FALSE (out.exists());
}

TEST (Render, RendersAProgramToWavAndMidi)
{
    const auto out = scratch ("program0.wav");
    const auto midi = scratch ("program0.mid");
    out.deleteFile();
    midi.deleteFile();

    const auto result = render ({ "--program", "0", "--bars", "1", "--rate", "44100", "--out", out.getFullPathName(),
                                  "--midi", midi.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (out));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    // A step lasts 15 / tempo seconds, so 16 steps at 260 bpm, the top of the accepted range, come
    // to 44100 * 16 * 15 / 260 = 40707 samples, about 0.92 s. Slower programs are longer, so the
    // bound holds whatever tempo program 0 has.
    EXPECT_GE (reader->lengthInSamples, (juce::int64) (44100 * 16 * 15 / 260)) << "at least one bar at the fastest tempo";

    juce::FileInputStream stream (midi);
    juce::MidiFile file;
    EXPECT_TRUE (file.readFrom (stream));
    EXPECT_GE (file.getNumTracks(), 1);
    // No file with the .partial suffix may remain beside the output after a successful run.
    EXPECT_FALSE (out.getSiblingFile (out.getFileName() + ".partial").exists());
}

TEST (Render, SavesAProgramAsAPresetThatRendersAsTheProgramDoes)
{
    const auto preset = scratch ("saved.kelvo");
    preset.deleteFile();
    // The .kelvo ending of the output makes this call save a preset instead of rendering audio.
    const auto saved = render ({ "--program", "3", "--out", preset.getFullPathName() });
    ASSERT_EQ (saved.exitCode, 0) << saved.output;
    ASSERT_TRUE (preset.existsAsFile());

    const auto fromProgram = scratch ("saved-program.wav");
    const auto fromPreset = scratch ("saved-preset.wav");
    ASSERT_EQ (render ({ "--program", "3", "--bars", "1", "--out", fromProgram.getFullPathName() }).exitCode, 0);
    ASSERT_EQ (render ({ "--preset", preset.getFullPathName(), "--bars", "1", "--out", fromPreset.getFullPathName() }).exitCode, 0);
    juce::MemoryBlock a, b;
    ASSERT_TRUE (fromProgram.loadFileAsData (a));
    ASSERT_TRUE (fromPreset.loadFileAsData (b));
    // Guards the comparison below, since two empty or header-only files would also be equal.
    EXPECT_GT (a.getSize(), 1000u);
    // Whole files are compared byte for byte, so this also needs two renders of the same program
    // to be identical.
    EXPECT_TRUE (a == b) << "the preset plays as the program";

    // Rendering options do not go with saving.
    const auto refused = scratch ("refused.kelvo");
    refused.deleteFile();
    // A tempo of 100 is within the accepted range, so the refusal comes from combining it with
    // saving.
    const auto result = render ({ "--program", "3", "--bpm", "100", "--out", refused.getFullPathName() });
    EXPECT_EQ (result.exitCode, 1);
    EXPECT_TRUE (result.output.contains ("Saving a preset takes no --bpm.")) << result.output;
    EXPECT_FALSE (refused.exists());
}

TEST (Render, OneTrackHoldsTheNotesOfEveryTrackInOne)
{
    // One note event, ordered by all of its fields. Equality is derived from that order, so
    // sorting and comparing cannot disagree.
    struct Note
    {
        int tick, channel, key, velocity;
        bool on;
        bool operator< (const Note& o) const
        {
            return std::tie (tick, channel, key, velocity, on) < std::tie (o.tick, o.channel, o.key, o.velocity, o.on);
        }
        bool operator== (const Note& o) const { return ! (*this < o) && ! (o < *this); }
    };
    // Collects the note events of all tracks in a file into one sorted list and reports the track
    // count through the reference. Sorting removes the influence of track order, so events on the
    // same tick compare equal whichever track held them. It uses EXPECT because the ASSERT macros
    // return without a value and do not compile in a function that returns one.
    const auto read = [] (const juce::File& f, int& tracks)
    {
        juce::FileInputStream stream (f);
        juce::MidiFile file;
        EXPECT_TRUE (file.readFrom (stream));
        tracks = file.getNumTracks();
        std::vector<Note> notes;
        for (int t = 0; t < file.getNumTracks(); ++t)
            for (const auto* event : *file.getTrack (t))
            {
                const auto& m = event->message;
                // A note-on with velocity 0 counts as a note-off here, and the velocity of
                // note-offs is set to 0, so release velocities do not affect the comparison.
                if (m.isNoteOnOrOff())
                    notes.push_back ({ juce::roundToInt (m.getTimeStamp()), m.getChannel(), m.getNoteNumber(),
                                       m.isNoteOn() ? (int) m.getVelocity() : 0, m.isNoteOn() });
            }
        std::sort (notes.begin(), notes.end());
        return notes;
    };

    for (const auto* mapping : { "drum", "pitched" })
    {
        SCOPED_TRACE (mapping);
        const auto out = scratch ("one.wav");
        const auto multi = scratch (juce::String ("multi-") + mapping + ".mid");
        const auto one = scratch (juce::String ("one-") + mapping + ".mid");
        // Both runs take the same arguments apart from --one-track, so a difference in the notes
        // can come from nothing else.
        for (const auto& [midi, extra] : { std::pair { multi, juce::String() }, { one, juce::String ("--one-track") } })
        {
            midi.deleteFile();
            juce::StringArray arguments { "--program", "1", "--bars", "1", "--out", out.getFullPathName(), "--midi",
                                          midi.getFullPathName(), "--mapping", mapping };
            if (extra.isNotEmpty())
                arguments.add (extra);
            const auto result = render (arguments);
            ASSERT_EQ (result.exitCode, 0) << result.output;
        }

        int multiTracks = 0, oneTracks = 0;
        const auto expected = read (multi, multiTracks);
        // Without several tracks in the first file there would be nothing to merge and the test
        // would pass trivially.
        EXPECT_GT (multiTracks, 2);
        EXPECT_FALSE (expected.empty());
        // The lists keep duplicates, so a note that is lost or written twice in the merge shows up
        // as a difference.
        EXPECT_EQ (read (one, oneTracks), expected);
        EXPECT_EQ (oneTracks, 1);
    }
}

TEST (Render, ListsSoundsTabSeparated)
{
    const auto result = render ({ "--list", "sounds" });
    EXPECT_EQ (result.exitCode, 0);
    // Trimming the output first drops the final line break, which would otherwise count as one
    // more line.
    for (const auto& line : juce::StringArray::fromLines (result.output.trim()))
    {
        if (line.isNotEmpty())
        {
            EXPECT_EQ (juce::StringArray::fromTokens (line, "\t", {}).size(), 4) << line;
        }
    }
}

TEST (Render, ListingProgramsDoesNotBuildTheSoundBank)
{
    const auto result = render ({ "--list", "programs" });
    EXPECT_EQ (result.exitCode, 0);
    const auto lines = juce::StringArray::fromLines (result.output.trim());
    ASSERT_EQ (lines.size(), 421);
    // Program numbers start at 0, so program 3 is found at index 3.
    EXPECT_EQ (lines[3], "3\tChrome Roller\tKelvo Originals\tDisco Lift\t116");
    for (const auto& line : lines)
        EXPECT_EQ (juce::StringArray::fromTokens (line, "\t", {}).size(), 5) << line;

    // Listing sounds builds the bank (its content is what is listed); listing programs must add
    // a small part of that memory to what the program needs anyway (its help text, measured the
    // same way, so a sanitizer's own overhead cancels out).
    const auto baseline = peakMemory ({ "--help" });
    const auto programs = peakMemory ({ "--list", "programs" });
    const auto sounds = peakMemory ({ "--list", "sounds" });
    // A failed run gives -1, which would make the differences below meaningless.
    ASSERT_GT (baseline, 0);
    ASSERT_GT (programs, 0);
    ASSERT_GT (sounds, 0);
    // The programs may add less than half of what the sounds add. With 20000 kB for the help and
    // 60000 kB for the sounds, 24000 kB for the programs passes (8000 < 40000), but 45000 kB fails
    // (50000).
    EXPECT_LT ((programs - baseline) * 2, sounds - baseline)
        << baseline << " kB for the help, " << programs << " kB for the programs, " << sounds << " kB with the bank";
}

TEST (Render, ImportsAKitIntoAPresetAndAuditionsItsTracksOneSecondApart)
{
    // An SFZ kit of three clicks, one of its samples missing.
    const auto folder = scratch ("kit");
    // Clears the whole folder so that no stray sample from earlier can stand in for the missing
    // one.
    folder.deleteRecursively();
    folder.createDirectory();
    juce::WavAudioFormat wav;
    for (const auto* name : { "kick", "snare", "hat" })
    {
        juce::AudioBuffer<float> click (1, 200);
        // Alternates between 0.8 and -0.8, so the click is loud from its very first sample and
        // over in about 4.5 ms.
        for (int i = 0; i < 200; ++i)
            click.setSample (0, i, 0.8f * (i % 2 == 0 ? 1.0f : -1.0f));
        auto stream = std::make_unique<juce::FileOutputStream> (folder.getChildFile (juce::String (name) + ".wav"));
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        // A writer that was created owns the stream, so it is released here to avoid deleting it
        // twice. Had creation failed, the stream would still belong to the unique_ptr. The writer
        // completes the file when it is destroyed at the end of the pass, before the kit is
        // imported.
        stream.release();
        writer->writeFromAudioSampleBuffer (click, 0, 200);
    }
    const auto sfz = folder.getChildFile ("Three clicks.sfz");
    sfz.replaceWithText ("<region> key=36 sample=kick.wav\n<region> key=38 sample=snare.wav\n"
                         "<region> key=42 sample=hat.wav\n<region> key=46 sample=open hat.wav\n");

    const auto preset = scratch ("three.kelvo");
    preset.deleteFile();
    const auto converted = render ({ "--import-kit", sfz.getFullPathName(), "--out", preset.getFullPathName() });
    ASSERT_EQ (converted.exitCode, 0) << converted.output;
    // The text is compared exactly: the kit is named after the file without its ending, three of
    // the four regions become tracks, and the missing sample is reported without failing the
    // import.
    EXPECT_EQ (converted.output, "Imported 3 tracks from Three clicks\nMissing: open hat.wav\n");
    EXPECT_TRUE (preset.existsAsFile());

    const auto refused = render ({ "--import-kit", folder.getChildFile ("none.sfz").getFullPathName(), "--out", preset.getFullPathName() });
    EXPECT_EQ (refused.exitCode, 1);
    EXPECT_TRUE (refused.output.contains ("could not be read.")) << refused.output;

    const auto out = scratch ("audition.wav");
    out.deleteFile();
    const auto result = render ({ "--preset", preset.getFullPathName(), "--audition", "--out", out.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (out));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);

    // Sound starts at 0, 1 and 2 seconds, and nowhere else.
    std::vector<int> onsets;
    bool sounding = false;
    int quiet = 0;
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        // Both channels are added up, so a sound panned to one side is still heard.
        const auto loud = std::abs (audio.getSample (0, i)) + std::abs (audio.getSample (1, i)) > 1.0e-3f;
        if (loud && ! sounding)
            onsets.push_back (i);
        quiet = loud ? 0 : quiet + 1;
        // A sound ends after 4800 quiet samples in a row, 0.1 s at 48 kHz. Without this hold, a
        // brief dip below the threshold within a click would count as a new onset.
        sounding = loud || (sounding && quiet < 4800);
    }
    // Onsets 48000 samples apart are one second at 48 kHz, the rate used when --rate is not given.
    // The leading 0 means that the render starts without any silence.
    EXPECT_EQ (onsets, (std::vector<int> { 0, 48000, 96000 }));

    // A preset whose sound is damaged still renders, and says which sound went silent.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (preset.loadFileAsData (bytes));
    auto text = std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
    const auto at = text.find ("hash=\"");
    ASSERT_NE (at, std::string::npos);
    // Skips the 6 characters of the search text and overwrites the 16 that follow, so the length
    // of the file does not change. This is the first hash in the file, and the message expected
    // below names the first region, kick.
    text.replace (at + 6, 16, "0000000000000000");
    const auto damaged = scratch ("damaged.kelvo");
    damaged.replaceWithData (text.data(), text.size());
    const auto rendered = render ({ "--preset", damaged.getFullPathName(), "--out", out.getFullPathName() });
    // Damage to one sound is a warning: the run still succeeds, unlike the unreadable preset
    // tested earlier.
    EXPECT_EQ (rendered.exitCode, 0) << rendered.output;
    EXPECT_TRUE (rendered.output.contains ("The sound \"kick\" is damaged, so its track is silent.")) << rendered.output;
}
