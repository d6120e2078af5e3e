/*
 * Builds small SFZ and Hydrogen kits in a temporary folder, imports them and compares names,
 * volumes, pans, tunings, layers and the message listing what was missing or ignored. The sample
 * files alternate between plus and minus one level, so a layer's gain can be read from its first
 * sample. Two tests go on through applyKit and a Rig, hitting tracks at chosen velocities to see
 * which layer sounds. One needs an installed Hydrogen kit and skips itself without it; another
 * runs the tar program.
 */
#include "PlaybackRig.h"

#include "kits/KitImport.h"
#include "clips/ClipFiles.h"
#include "kits/KitPattern.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
    const juce::File hydrogenKits ("/usr/share/hydrogen/data/drumkits");

    /** A folder of its own for one test's files, removed afterwards. */
    struct Folder
    {
        // createTempFile just picks an unused name, so the directory has to be made here. `root`
        // is declared last but is still initialised before this body runs.
        Folder() { root.createDirectory(); }
        ~Folder() { root.deleteRecursively(); }

        /** A mono WAV file of `length` samples at `level` under `path`. */
        juce::File sample (const juce::String& path, float level, int length = 2000, double rate = 44100.0)
        {
            const auto file = root.getChildFile (path);
            file.getParentDirectory().createDirectory();
            // The sign flips at each sample while the size stays at `level`. With 24 bits the
            // rounding lies far below the 1e-4 that the level check allows.
            const auto data = wav (makeBuffer (1, length, [level] (int, int i) { return level * (i % 2 == 0 ? 1.0f : -1.0f); }), rate, 24);
            file.replaceWithData (data.getData(), data.getSize());
            return file;
        }

        juce::File text (const juce::String& path, const juce::String& content)
        {
            const auto file = root.getChildFile (path);
            file.getParentDirectory().createDirectory();
            file.replaceWithText (content);
            return file;
        }

        juce::File root = juce::File::createTempFile ("kit");
    };

    /** The peak of each layer's first sample (the fixtures alternate ±level). */
    std::vector<float> layerLevels (const UserSound& sound)
    {
        std::vector<float> levels;
        for (const auto& variant : sound.sound.samples)
            levels.push_back (std::abs (variant[0]));
        return levels;
    }
}

TEST (KitImport, SfzInheritancePathsNamesLineEndsAndComments)
{
    Folder folder;
    folder.sample ("samples/kick soft.wav", 0.25f);
    folder.sample ("samples/kick hard.wav", 0.5f);
    folder.sample ("samples/snare.wav", 0.75f, 3000, 48000.0);
    folder.sample ("hat.wav", 0.5f);

    // The paths start from the SFZ file's folder: default_path leads from kits to samples, and
    // ../hat.wav is joined to it and so ends up in the root. Names with spaces and a block comment
    // across a line end test the parsing.
    const auto sfz = folder.text ("kits/Test kit.sfz",
        "// a drum kit\r\n"
        "<control> default_path=../samples/\r\n"
        "<global> volume=-6 amp_veltrack=100 /* block\r\ncomment */ pan=10\r\n"
        "<group> key=36 group=1\r\n"
        "<region> sample=kick soft.wav hivel=63\r\n"
        "<region> sample=kick hard.wav lovel=64 volume=0\r\n"
        "<group> off_by=1\r\n"
        "<region> sample=snare.wav key=d1 tune=50 transpose=1 // trailing comment\r\n"
        "<region> sample=../hat.wav lokey=42 hikey=42 pitch_keycenter=44\r\n"
        "<region> sample=gone.wav key=50\r\n"
        "<curve> v000=0\r\n");

    // Five regions come to three instruments: the two on key 36 become one instrument with a layer
    // each, and the one whose file is missing gives none.
    const auto kit = importSfz (sfz);
    EXPECT_EQ (kit.name, "Test kit");
    ASSERT_EQ (kit.instruments.size(), 3u) << kit.message();

    // General MIDI keys keep the tracks that play them: 36, 38, then 42.
    EXPECT_EQ (kit.instruments[0].name, "kick soft");
    EXPECT_EQ (kit.instruments[1].name, "snare");
    EXPECT_EQ (kit.instruments[2].name, "hat");

    const auto& kick = kit.instruments[0];
    EXPECT_FLOAT_EQ (kick.volume, -6.0f); // inherited from <global>
    EXPECT_FLOAT_EQ (kick.pan, 10.0f);
    ASSERT_EQ (kick.sound->sound.samples.size(), 2u);
    EXPECT_EQ (kick.sound->layerFor (63), 0);
    EXPECT_EQ (kick.sound->layerFor (64), 1);
    // The hard layer's own volume (0 dB against the first layer's -6 dB) is in its samples.
    const auto levels = layerLevels (*kick.sound);
    EXPECT_NEAR (levels[0], 0.25f, 1e-4f);
    // 6 dB is a factor of 1.995, so 0.5 is stored as 0.998; the instrument's own -6 dB then brings
    // it back to about 0.5 in playback.
    EXPECT_NEAR (levels[1], 0.5f * std::pow (10.0f, 6.0f / 20.0f), 1e-3f);

    EXPECT_FLOAT_EQ (kit.instruments[1].tune, 1.5f);           // transpose 1 + 50 cents
    EXPECT_EQ (kit.instruments[1].sound->sampleRate, 48000.0);
    EXPECT_FLOAT_EQ (kit.instruments[2].tune, -2.0f);          // key 42 against its centre 44

    EXPECT_EQ (kit.missing, juce::StringArray ("../samples/gone.wav"));
    // group and off_by are not in this list because the message reports them in a sentence of its
    // own.
    EXPECT_EQ (kit.ignored, juce::StringArray ({ "amp_veltrack", "<curve>", "v000" }));
    EXPECT_EQ (kit.message(), "Imported 3 tracks from Test kit; missing: ../samples/gone.wav; ignored: amp_veltrack, <curve>, v000; "
                              "choke groups (group, off_by) play as plain polyphony.");

    // Rendered through the processor, every key sounds, the kick at the level of its layer.
    Rig rig;
    applyKit (*rig.processor, kit);
    rig.render (1);
    for (int t = 0; t < 3; ++t)
    {
        // `left` keeps growing with each render, so its size before the hit is where that hit's
        // output begins.
        const auto from = (int) rig.left.size();
        rig.processor->hit (t, 60, 100, 2000, false, false);
        rig.render (2400);
        EXPECT_GT (rig.peak (from, 2400), 0.01f) << t;
    }
    const auto peakAt = [&rig] (int velocity)
    {
        rig.render (48000); // the earlier hits are over
        const auto from = (int) rig.left.size();
        rig.processor->hit (0, 60, velocity, 2000, false, false);
        rig.render (400);
        return rig.peak (from, 400);
    };
    const auto soft = peakAt (63), hard = peakAt (64);
    // The ratio cancels what both hits share, such as volume and pan. One step of velocity
    // accounts for a factor of about 1.02 and the layers for 0.998 / 0.25 = 3.99, together 4.08;
    // without a switch of layer the ratio would stay near 1.02.
    EXPECT_NEAR (hard / soft, (64.0f / 63.0f) * std::pow (64.0f / 63.0f, 0.35f) * levels[1] / levels[0], 0.05f);
}

// Both cases give an empty kit, but the reasons are kept apart: no region found, or regions whose
// files cannot be read.
TEST (KitImport, SfzWithoutReadableRegionsSaysSo)
{
    Folder folder;
    struct Case { const char* text; const char* message; };
    const std::vector<Case> cases {
        { "", "The SFZ file empty.sfz holds no regions." },
        { "<group> key=36 <region> sample=none.wav", "None of the samples of the SFZ file empty.sfz could be read." },
    };
    for (const auto& c : cases)
    {
        const auto kit = importSfz (folder.text ("empty.sfz", c.text));
        EXPECT_TRUE (kit.instruments.empty());
        EXPECT_EQ (kit.message(), c.message);
    }
}

TEST (KitImport, AHydrogenKitOfDebianPlaysEveryInstrumentWithLayersByVelocity)
{
    const auto kitFolder = hydrogenKits.getChildFile ("Millo_MultiLayered2");
    if (! kitFolder.getChildFile ("drumkit.xml").existsAsFile())
        GTEST_SKIP() << "Debian's hydrogen-drumkits package is not installed";

    const auto kit = importKit (kitFolder);
    EXPECT_EQ (kit.name, "Millo_MultiLayered2");
    ASSERT_EQ (kit.instruments.size(), 15u) << kit.message(); // its other 17 slots hold no sample
    // The package lacks two of the files the kit names; the message says which.
    EXPECT_EQ (kit.missing, juce::StringArray ({ "misc_Cowbell.flac", "emptySample.flac" })) << kit.message();
    EXPECT_EQ (kit.instruments[0].name, "Kick");
    EXPECT_EQ (kit.instruments[2].name, "Snare Jazz");
    EXPECT_NEAR (kit.instruments[0].volume, 20.0f * std::log10 (0.98f), 1e-3f);

    const auto& kick = *kit.instruments[0].sound;
    ASSERT_EQ (kick.sound.samples.size(), 5u);
    EXPECT_EQ (kick.layerFor (10), 0);  // 0..0.21
    EXPECT_EQ (kick.layerFor (127), 4); // 0.8..1

    // Through the processor: a new pattern of one track per instrument, every one sounding, the
    // kick's layer chosen by velocity.
    Rig rig;
    applyKit (*rig.processor, kit);
    rig.render (1);
    auto& p = *rig.processor;
    const auto s = p.snapshot();
    ASSERT_EQ (s.tracks, 15);
    EXPECT_EQ (s.getTitle(), "Millo_MultiLayered2");
    // The pattern holds the very sound object of the kit, not a copy. The last two checks rely on
    // that, since they compare sample addresses.
    EXPECT_EQ (s.userSounds[0], kit.instruments[0].sound);

    for (int t = 0; t < 15; ++t)
    {
        juce::MidiBuffer none;
        rig.left.clear();
        rig.right.clear();
        p.hit (t, 60, 100, 24000, false, false);
        rig.render (4800);
        EXPECT_GT (rig.peak (0, 4800), 0.001f) << kit.instruments[(size_t) t].name;
    }

    // The voice a hit starts: the slot that was free before it.
    const auto started = [&p] (int velocity)
    {
        // Hits from the loop above may still be ringing, so a busy slot says nothing by itself;
        // the state before the hit singles out the new voice.
        std::vector<bool> busy;
        for (int slot = 0; slot < Processor::voiceSlots; ++slot)
            busy.push_back (! p.voiceAt (slot).isFree());
        p.hit (0, 60, velocity, 4800, false, false);
        for (int slot = 0; slot < Processor::voiceSlots; ++slot)
            if (! busy[(size_t) slot] && ! p.voiceAt (slot).isFree())
                return p.voiceAt (slot).sample;
        // The cast gives both returns one type, as the lambda needs. Null means that no free slot
        // was taken, and the comparisons below then fail.
        return (const Samples*) nullptr;
    };
    const auto* soft = started (10);
    // No block is rendered in between, so the first voice still holds its slot and the second hit
    // has to show up in another.
    const auto* hard = started (127);
    EXPECT_EQ (soft, &kick.sound.samples[0]);
    EXPECT_EQ (hard, &kick.sound.samples[4]);
}

TEST (KitImport, HydrogenArchivesOlderSingleFileKitsAndMissingSamples)
{
    Folder folder;
    folder.sample ("Old kit/kick.wav", 0.5f);
    folder.sample ("Old kit/snare.wav", 0.5f);
    // Three ways to name a sample: directly on the instrument, in a layer inside
    // instrumentComponent, and in a layer right under the instrument. The first instrument uses
    // pan_L and pan_R, the second a single pan.
    folder.text ("Old kit/drumkit.xml",
        "<drumkit_info><name>Old kit</name><instrumentList>"
        "<instrument><id>0</id><filename>kick.wav</filename><name>Kick</name><volume>0.5</volume>"
        "<pan_L>1</pan_L><pan_R>0.5</pan_R></instrument>"
        "<instrument><id>1</id><name>Snare</name><volume>1</volume><pan>0.4</pan><pitchOffset>2</pitchOffset>"
        "<instrumentComponent><layer><filename>snare.wav</filename><min>0</min><max>1</max><gain>1</gain><pitch>-1</pitch></layer>"
        "</instrumentComponent></instrument>"
        "<instrument><id>2</id><name>Gone</name><layer><filename>gone.wav</filename><min>0</min><max>1</max></layer></instrument>"
        "</instrumentList></drumkit_info>");

    const auto direct = importKit (folder.root.getChildFile ("Old kit"));
    ASSERT_EQ (direct.instruments.size(), 2u) << direct.message();
    EXPECT_NEAR (direct.instruments[0].volume, -6.02f, 0.01f);
    // The right side at half the left's level counts as half way to the left.
    EXPECT_FLOAT_EQ (direct.instruments[0].pan, -50.0f);
    EXPECT_FLOAT_EQ (direct.instruments[1].pan, 40.0f);
    // The instrument's offset of 2 and the layer's -1 add up.
    EXPECT_FLOAT_EQ (direct.instruments[1].tune, 1.0f);
    EXPECT_EQ (direct.missing, juce::StringArray ("gone.wav"));
    EXPECT_EQ (direct.message(), "Imported 2 tracks from Old kit; missing: gone.wav.");

    // The same kit as a .h2drumkit archive (a gzipped tar of its folder).
    const auto archive = folder.root.getChildFile ("Old kit.h2drumkit");
    juce::ChildProcess tar;
    ASSERT_TRUE (tar.start (juce::StringArray { "tar", "-czf", archive.getFullPathName(), "-C", folder.root.getFullPathName(), "Old kit" }));
    tar.waitForProcessToFinish (20000);
    ASSERT_TRUE (archive.existsAsFile());

    const auto packed = importKit (archive);
    ASSERT_EQ (packed.instruments.size(), 2u) << packed.message();
    // The same audio reached the import by another path, so equal hashes show that a sound's hash
    // does not depend on where its file lay.
    EXPECT_EQ (packed.instruments[1].sound->hash, direct.instruments[1].sound->hash);

    const auto broken = folder.text ("broken.h2drumkit", "not an archive");
    EXPECT_EQ (importKit (broken).message(), "The archive broken.h2drumkit holds no readable Hydrogen kit.");
}
