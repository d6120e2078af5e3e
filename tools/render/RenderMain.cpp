// kelvo-render: renders a factory program or a preset file to a WAV file (and optionally a MIDI
// file) without a host, on the same processor the plug-in runs.

#include "OfflineRender.h"
#include "clips/MidiClip.h"
#include "kits/KitPattern.h"

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace
{
using namespace kelvo;

constexpr const char* usage =
    "kelvo-render: render Kelvo Lab grooves to audio without a host.\n"
    "\n"
    "  kelvo-render --program N|NAME [--bars B | --seconds S] [--rate R] [--bpm T] --out FILE.wav\n"
    "               [--midi FILE.mid [--mapping drum|pitched] [--one-track]]\n"
    "  kelvo-render --preset FILE.kelvo [same options]\n"
    "  kelvo-render --program N|NAME | --preset FILE.kelvo --out FILE.kelvo\n"
    "  kelvo-render --program N|NAME | --preset FILE.kelvo --audition [--rate R] --out FILE.wav\n"
    "  kelvo-render --import-kit PATH --out FILE.kelvo\n"
    "  kelvo-render --list programs|sounds\n"
    "\n"
    "Renders on the internal clock at the program's tempo (or --bpm), one pass of the pattern\n"
    "unless --bars or --seconds is given, then lets the effects ring out until silent.\n"
    "--midi writes the whole pattern as a MIDI file: drum keys on channel 10 (the default) or\n"
    "pitched notes on one channel per track, one file track per groovebox track, or with\n"
    "--one-track every note in a single track.\n"
    "--out FILE.kelvo saves the program (or the preset, as this version writes it) as a preset\n"
    "file instead of rendering it.\n"
    "--audition plays every track's sound once instead of the pattern, one second apart in\n"
    "track order at velocity 100.\n"
    "--import-kit converts a Hydrogen kit (its folder, drumkit.xml or a .h2drumkit file) or an\n"
    "SFZ file into a preset holding its sounds, and names the sample files it could not read.\n"
    "--list prints tab-separated lines: programs as number, name, bank, genre, tempo;\n"
    "sounds as index, name, family, collection.\n";

/** A failure the user caused: the message is printed and the exit code is 1. */
struct UsageError
{
    // A full sentence, because main prints it as it stands after the tool's name.
    juce::String message;
};

/** Options are words starting with "--" (and -h); anything else, "-2" included, is a value. */
bool isOption (const juce::ArgumentList::Argument& arg)
{
    // A negative number therefore counts as a value, and "--bars -2" gets the range message from
    // number() instead of being called an unknown option.
    return arg.text.startsWith ("--") || arg.text == "-h";
}

// Returns an empty string for an absent option, which callers read as "not given". An option that
// ends the line or stands right before another one throws, so "--out --midi a.mid" cannot take
// "--midi" as its file name. When an option is repeated, the first value counts.
juce::String optionValue (const juce::ArgumentList& args, const char* option)
{
    const auto index = args.indexOfOption (option);
    if (index < 0)
        return {};
    if (index + 1 >= args.size() || isOption (args[index + 1]))
        throw UsageError { juce::String ("The option ") + option + " needs a value." };
    return args[index + 1].text;
}

// Both bounds are allowed values. The character check comes before the conversion because
// getDoubleValue reads as far as it can: "120bpm" would pass as 120 without it. It also refuses
// exponents such as "1e3".
double number (const juce::String& text, const char* what, double minimum, double maximum)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("-0123456789.") || trimmed.getDoubleValue() < minimum
        || trimmed.getDoubleValue() > maximum)
        throw UsageError { juce::String (what) + " must be a number from " + juce::String (minimum) + " to "
                           + juce::String (maximum) + "." };
    return trimmed.getDoubleValue();
}

// A relative path is taken from the working directory; getChildFile returns an absolute path
// unchanged.
juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Checks the shape of the command line before any option is read. A value has to come directly
// after an option, so in "--program 3 4" the 4 is refused.
void checkOptions (const juce::ArgumentList& args)
{
    // The whole word is compared, so "--bars=4" is refused as unknown; values are separate words.
    // A new option has to be added here as well as to the usage text.
    static const juce::StringArray known { "--program", "--preset", "--bars", "--seconds", "--rate", "--bpm",
                                           "--out", "--midi", "--mapping", "--one-track", "--list", "--audition",
                                           "--import-kit", "--help", "-h" };
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        if (isOption (arg) && ! known.contains (arg.text))
            throw UsageError { "The option " + arg.text + " is not known; see kelvo-render --help." };
        // This does not know which options take a value, so a word after --one-track or --audition
        // passes here and is refused in run().
        if (! isOption (arg) && (i == 0 || ! isOption (args[i - 1])))
            throw UsageError { "The argument " + arg.text + " belongs to no option; see kelvo-render --help." };
    }
}

// Text made up of digits is always a program number, counted from 0, and is never compared with
// the names. Other text must match a name exactly, including upper and lower case.
int findProgram (Processor& processor, const juce::String& text)
{
    const auto count = processor.getNumPrograms();
    if (text.containsOnly ("0123456789") && text.isNotEmpty())
    {
        const auto index = text.getIntValue();
        if (index >= count)
            throw UsageError { "Program numbers run from 0 to " + juce::String (count - 1) + "." };
        return index;
    }
    for (int i = 0; i < count; ++i)
        if (processor.getProgramName (i) == text)
            return i;
    throw UsageError { "There is no factory program named \"" + text + "\"." };
}

/** Prints a listing. Programs need only the program catalogue, not the sound bank; sounds are
    the bank's own content, so listing them builds it. */
void list (const juce::String& what)
{
    if (what == "programs")
    {
        const auto& names = programNames();
        for (int i = 0; i < names.size(); ++i)
        {
            std::printf ("%d\t%s\t%s\t%s\t%s\n", i, names[i].toRawUTF8(),
                         programBanks()[programBank (i)].toRawUTF8(), programGenre (i).toRawUTF8(),
                         juce::String (programTempo (i)).toRawUTF8());
        }
    }
    else if (what == "sounds")
    {
        // Holds the shared bank until the listing is done; the reference to its sounds below
        // depends on it.
        const juce::SharedResourcePointer<Bank> bank;
        const auto& sounds = bank->sounds;
        for (size_t i = 0; i < sounds.size(); ++i)
            std::printf ("%d\t%s\t%s\t%s\n", (int) i, sounds[i].name.toRawUTF8(),
                         Bank::families()[sounds[i].family].toRawUTF8(), sounds[i].collection.toRawUTF8());
    }
    else
    {
        throw UsageError { "--list takes programs or sounds." };
    }
}

// A file that cannot be read or restored ends the run. Notices are only printed, and the caller
// carries on with the preset.
void loadPreset (Processor& processor, const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.existsAsFile() || ! file.loadFileAsData (data))
        throw UsageError { "The preset file " + file.getFullPathName() + " could not be read." };
    if (! processor.restore (data.getData(), (int) data.getSize()))
        throw UsageError { "The preset could not be opened." };

    juce::StringArray notices; // damaged sounds: their tracks render silent
    processor.takeNotices (notices);
    for (const auto& notice : notices)
        std::fprintf (stderr, "kelvo-render: %s\n", notice.toRawUTF8());
}

// Redraws one line in place: the carriage return goes back to its start and no newline follows, so
// run() ends the line after rendering. A fraction of 0.5 gives 20 marks, 20 spaces and 50%.
void showProgress (double fraction)
{
    constexpr int width = 40;
    const auto filled = (int) (juce::jlimit (0.0, 1.0, fraction) * width);
    std::fprintf (stderr, "\r[%s%s] %3d%%", std::string ((size_t) filled, '#').c_str(),
                  std::string ((size_t) (width - filled), ' ').c_str(), (int) (fraction * 100.0));
    std::fflush (stderr);
}

/** --import-kit: the kit as a preset file, and what it left out. */
int convertKit (const juce::ArgumentList& args)
{
    const auto kitText = optionValue (args, "--import-kit");
    const auto outText = optionValue (args, "--out");
    if (outText.isEmpty() || ! outText.endsWithIgnoreCase (".kelvo"))
        throw UsageError { "Give the preset file with --out, ending in .kelvo." };
    for (const auto* other : { "--program", "--preset", "--audition", "--midi", "--bars", "--seconds" })
        if (args.containsOption (other))
            throw UsageError { juce::String ("--import-kit takes no ") + other + "." };

    // A kit without instruments is how a failed import shows, and the kit's own message says why.
    // This is settled before a Processor is built.
    const auto kit = importKit (fileArgument (kitText));
    if (kit.instruments.empty())
        throw UsageError { kit.message() };

    Processor processor;
    applyKit (processor, kit);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto out = fileArgument (outText);
    if (! out.replaceWithData (state.getData(), state.getSize()))
        throw UsageError { "The preset file " + out.getFullPathName() + " could not be written." };

    // Missing samples and ignored entries are reported on standard output but leave the exit code
    // at 0, since the preset has been written by now.
    std::printf ("Imported %d tracks from %s\n", (int) kit.instruments.size(), kit.name.toRawUTF8());
    for (const auto& file : kit.missing)
        std::printf ("Missing: %s\n", file.toRawUTF8());
    if (! kit.ignored.isEmpty())
        std::printf ("Ignored: %s\n", kit.ignored.joinIntoString (", ").toRawUTF8());
    for (const auto& note : kit.notes)
        std::printf ("Note: %s\n", note.toRawUTF8());
    return 0;
}

/** --out FILE.kelvo: the program or preset as a preset file, as the plug-in saves its state. */
int savePreset (const juce::ArgumentList& args, const juce::String& programText, const juce::String& presetText,
                const juce::String& outText)
{
    // These options only shape a rendering. Refusing --bpm also makes clear that the preset is
    // saved without a changed tempo.
    for (const auto* other : { "--audition", "--midi", "--bars", "--seconds", "--rate", "--bpm" })
        if (args.containsOption (other))
            throw UsageError { juce::String ("Saving a preset takes no ") + other + "." };

    Processor processor;
    // run() has made sure that exactly one of the two texts is filled. The processor must exist
    // first, because findProgram asks it for the names.
    if (programText.isNotEmpty())
        processor.loadProgram (findProgram (processor, programText));
    else
        loadPreset (processor, fileArgument (presetText));

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto out = fileArgument (outText);
    if (! out.replaceWithData (state.getData(), state.getSize()))
        throw UsageError { "The preset file " + out.getFullPathName() + " could not be written." };
    return 0;
}

// Returns the exit code, or throws UsageError for main to print. The modes that need no program
// (help, listing, kit import) leave first, then saving a preset; what remains is rendering a WAV
// file, with a MIDI file on request.
int run (const juce::ArgumentList& args)
{
    // Tested before checkOptions, so --help works even beside a mistyped option. Running without
    // arguments prints the same text but counts as a failure.
    if (args.size() == 0 || args.containsOption ("--help|-h"))
    {
        std::fputs (usage, stdout);
        return args.size() == 0 ? 1 : 0;
    }
    checkOptions (args);

    if (args.containsOption ("--list"))
    {
        list (optionValue (args, "--list"));
        return 0;
    }

    if (args.containsOption ("--import-kit"))
        return convertKit (args);

    const auto programText = optionValue (args, "--program");
    const auto presetText = optionValue (args, "--preset");
    const auto outText = optionValue (args, "--out");
    // The two sides are equal when both options are given and when neither is, so this one test
    // refuses both cases.
    if (programText.isEmpty() == presetText.isEmpty())
        throw UsageError { "Give either --program or --preset; see kelvo-render --help." };
    // The ending of the output file selects the mode: .kelvo saves a preset here, and anything but
    // .wav is refused below.
    if (outText.endsWithIgnoreCase (".kelvo"))
        return savePreset (args, programText, presetText, outText);
    if (outText.isEmpty() || ! outText.endsWithIgnoreCase (".wav"))
        throw UsageError { "Give the output file with --out, ending in .wav." };
    if (args.containsOption ("--bars") && args.containsOption ("--seconds"))
        throw UsageError { "Give either --bars or --seconds, not both." };

    const auto midiText = optionValue (args, "--midi");
    const auto mapping = optionValue (args, "--mapping");
    if (mapping.isNotEmpty() && (midiText.isEmpty() || (mapping != "drum" && mapping != "pitched")))
        throw UsageError { "--mapping takes drum or pitched, together with --midi." };
    const auto oneTrack = args.containsOption ("--one-track");
    // --one-track is a plain switch. checkOptions accepts a word after any option, so a stray
    // value has to be caught here.
    if (const auto at = args.indexOfOption ("--one-track"); at >= 0 && at + 1 < args.size() && ! isOption (args[at + 1]))
        throw UsageError { "The option --one-track takes no value." };
    if (oneTrack && midiText.isEmpty())
        throw UsageError { "--one-track goes together with --midi." };
    const auto audition = args.containsOption ("--audition");
    if (const auto at = args.indexOfOption ("--audition"); at >= 0 && at + 1 < args.size() && ! isOption (args[at + 1]))
        throw UsageError { "The option --audition takes no value." };
    if (audition && (args.containsOption ("--bars") || args.containsOption ("--seconds") || midiText.isNotEmpty()))
        throw UsageError { "--audition takes no --bars, --seconds or --midi." };

    // Every number is checked before the sound bank is built, so a mistyped one fails at once.
    RenderSettings settings;
    if (args.containsOption ("--rate"))
        settings.sampleRate = number (optionValue (args, "--rate"), "The sample rate", 22050, 192000);
    // An empty optional means "not given". Seconds and bars are never both set, as giving both was
    // refused above.
    std::optional<double> tempo, seconds, bars;
    if (args.containsOption ("--bpm"))
        tempo = number (optionValue (args, "--bpm"), "The tempo", 40, 260);
    if (args.containsOption ("--seconds"))
        seconds = number (optionValue (args, "--seconds"), "The length in seconds", 0.1, 3600);
    else if (args.containsOption ("--bars"))
        bars = number (optionValue (args, "--bars"), "The number of bars", 1, 1000);

    Processor processor;
    if (programText.isNotEmpty())
        processor.loadProgram (findProgram (processor, programText));
    else
        loadPreset (processor, fileArgument (presetText));

    // Has to follow the loading, so the requested tempo has the last word over the one the program
    // or preset brings, and precede the reading of bpm below, from which the lengths are worked
    // out.
    if (tempo)
        processor.setParam ("bpm", (float) *tempo);

    // Offline rendering runs on the internal clock.
    processor.change ([] (Sequence& s) { s.host = false; s.midiOnly = false; }, false);
    // Taken after the change above, so the track count, the pattern length and the MIDI file all
    // come from the same state.
    const auto sequence = processor.snapshot();
    const auto bpm = (double) processor.parameters.getRawParameterValue ("bpm")->load();
    // A step is a quarter of a beat, 60 / bpm / 4 seconds, and a bar has 16 steps. At 120 BPM a
    // step lasts 0.125 s, so --bars 4 gives 4 * 16 * 0.125 = 8 seconds.
    const auto secondsPerStep = 15.0 / bpm;

    if (audition)
    {
        // Track t starts at t seconds, exactly: a block ends where the next hit falls.
        const auto rate = settings.sampleRate;
        const auto tracks = sequence.tracks;
        // One second per track, and at least one second in all. With 3 tracks the hits fall at 0,
        // 1 and 2 seconds, and the last one rings on into the tail.
        settings.seconds = std::max (1, tracks) * 1.0;
        settings.playPattern = false;
        // Holds the processor by reference, which is sound because renderToWav finishes before
        // this function returns.
        settings.beforeBlock = [&processor, rate, tracks] (juce::int64 done, int length)
        {
            // At 48000 Hz track 1 is due at sample 48000. The block starting at 47872 would run to
            // 48128, so it is cut to 128 samples; the next call finds done at 48000 and plays the
            // hit at the start of its block.
            for (int t = 0; t < tracks; ++t)
            {
                const auto at = (juce::int64) std::llround (t * rate);
                if (at == done)
                    processor.preview (t, 60, 100);
                else if (at > done && at < done + length)
                    return (int) (at - done);
            }
            return length;
        };
    }
    else if (seconds)
        settings.seconds = *seconds;
    else if (bars)
        settings.seconds = *bars * 16.0 * secondsPerStep;
    else
        settings.seconds = sequence.length() * secondsPerStep;

    juce::String error;
    // The bar is drawn only on a terminal; in a log file its carriage returns would pile up.
    // Otherwise an empty function is passed, which renderToWav does not call.
    const auto showBar = isatty (fileno (stderr)) != 0;
    if (! renderToWav (processor, settings, fileArgument (outText), showBar ? showProgress : std::function<void (double)>(), error))
        throw UsageError { error };
    if (showBar)
        std::fputs ("\n", stderr);

    // Comes after the audio, so if the MIDI file fails, the finished WAV file stays in place and
    // the exit code is still 1.
    if (midiText.isNotEmpty())
    {
        // Muted tracks stay out of the file, as in the editor's MIDI drag.
        const auto include = processor.audibleTracks (sequence.tracks);
        // Drum keys are used unless "pitched" was asked for, so an absent --mapping means drum.
        const auto clip = makeMidiClip (sequence, *processor.bank, include, bpm, MidiScope::fullPattern, 0, mapping != "pitched",
                                        oneTrack);
        const auto midiFile = fileArgument (midiText);
        // The clip is put together in memory first, so an existing MIDI file is replaced only once
        // the clip has been written out in full.
        juce::MemoryOutputStream bytes;
        if (! clip.writeTo (bytes, 1) || ! midiFile.replaceWithData (bytes.getData(), bytes.getDataSize()))
            throw UsageError { "The MIDI file " + midiFile.getFullPathName() + " could not be written." };
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // Stands outside the try block so that JUCE stays initialised until the processors made inside
    // run() are gone, also when an error unwinds them.
    juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        return run (juce::ArgumentList (argc, argv));
    }
    catch (const UsageError& e)
    {
        std::fprintf (stderr, "kelvo-render: %s\n", e.message.toRawUTF8());
        return 1;
    }
}
