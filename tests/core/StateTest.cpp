/*
 * Checks how a processor writes its state, restores it, upgrades older versions, refuses broken
 * input and loads programs. Most state tests follow one path: a processor is set up, its state
 * becomes a memory block, the block may be opened as a tree, edited and wrapped again, and a
 * processor restores it, after which bytes and parameter values are compared. The program tests
 * mainly read parameters and the snapshot after a program change. A bank held for the whole run is
 * shared by the many processors made along the way.
 */
#include "ProcessorTestAccess.h"

#include "clips/ClipFiles.h"
#include "fuzz/RestoreCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace kelvo;
using kelvo::fuzzing::stateOf;

namespace
{
/** Keeps the shared bank alive while the tests run, so processors made one after another do not
    rebuild it; made once JUCE is up and let go before it shuts down. */
struct KeepBank : ::testing::Environment
{
    void SetUp() override { bank.emplace(); }
    void TearDown() override { bank.reset(); }
    // Optional because the environment object is created during static initialisation, before JUCE
    // is up; the bank itself has to wait for SetUp.
    std::optional<juce::SharedResourcePointer<Bank>> bank;
};
// GoogleTest takes ownership of the environment and deletes it, so this `new` needs no delete. The
// variable exists to get the registration done before the tests are run.
[[maybe_unused]] const auto* const keepBank = ::testing::AddGlobalTestEnvironment (new KeepBank);

// The pattern repeats every six tracks, counted from zero: pan3 is index 2 and gives -18, and pan9
// is index 8, where 8 % 6 = 2 gives -18 again.
constexpr float standardPans[] { 0, 0, -18, 18, -11, 27 };

// The literal is split after \xbc because a hex escape takes in every hex digit that follows, and
// the "b" and "e" of "ber" would count as such.
const juce::String title (juce::CharPointer_UTF8 ("Nacht \xc3\xbc" "ber Berlin"));

// Reads the plain value, not the normalised one. The id has to exist, since JUCE returns a null
// pointer for an unknown id and the result is dereferenced at once.
float value (Processor& p, const juce::String& id) { return p.parameters.getRawParameterValue (id)->load(); }

/** Every parameter's plain value, in the host's order. */
std::vector<float> values (Processor& p)
{
    // getValue() is normalised to 0 to 1, so each value is converted back through its parameter's
    // own range. A parameter that is not a ranged one is left out.
    std::vector<float> all;
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            all.push_back (ranged->convertFrom0to1 (ranged->getValue()));
    return all;
}

// Gives an invalid tree when the block cannot be unwrapped and parsed as XML.
juce::ValueTree treeOf (const juce::MemoryBlock& state)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

// The way back from treeOf, used after a test has edited the tree. An invalid tree has no XML and
// gives an empty block.
juce::MemoryBlock wrap (const juce::ValueTree& tree)
{
    juce::MemoryBlock state;
    if (const auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, state);
    return state;
}

/** The framework's binary wrapping of raw XML text, byte for byte. */
juce::MemoryBlock wrapText (const std::string& text)
{
    // Works on text rather than on a tree, so a test can pack XML that a ValueTree could not
    // produce. The length field counts the closing zero as well: "abc" is stored with length 4.
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) text.size() + 1);
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

bool restore (Processor& p, const juce::MemoryBlock& state) { return p.restore (state.getData(), (int) state.getSize()); }

/** Removes every "PARAM" whose id the predicate picks from the "Controls" child. */
void dropParams (juce::ValueTree& root, const std::function<bool (const juce::String&)>& picks)
{
    auto controls = root.getChildWithName ("Controls");
    // Counts down so that removing a child does not shift the ones still to be looked at.
    for (int i = controls.getNumChildren(); --i >= 0;)
        if (picks (controls.getChild (i)["id"].toString()))
            controls.removeChild (i, nullptr);
}

// The range runs from 5 to three before the end, so 600 frames give 5 to 597. `frames` has to be
// above 8, or the range would be empty.
std::shared_ptr<const AudioRegion> clipRegion (int frames)
{
    auto region = std::make_shared<AudioRegion>();
    region->media = kelvo::testing::media (kelvo::testing::ramp (2, frames), 44100.0, "loop.wav");
    region->end = frames - 3;
    region->first = 5;
    region->at = 4;
    region->gain = 0.6f;
    region->reverse = true;
    return region;
}

/** A processor whose pattern, clips and parameters all differ from a fresh one's. */
void makeDistinct (Processor& p)
{
    p.change ([] (Sequence& s)
    {
        s.tracks = 20;
        s.setLength (48);
        s.setTitle (title);
        s.swing = 17;
        s.midiBank = 1;
        s.host = false;
        s.padMidi = true;
        s.cycle[2] = 12;
        // With 20 tracks and 48 steps, (0, 0) and (19, 47) are opposite corners of the pattern, so
        // an error at either edge shows up. The step at (3, 37) carries a set of values that the
        // round-trip test reads back.
        s.writeStep (0, 0).on = true;
        s.writeStep (3, 37) = Step { true, 90, 60, -12, 3, 72, 2 };
        s.writeStep (19, 47).on = true;
        s.regions[7] = clipRegion (600);
        s.regions[12] = s.regions[7]; // two tracks sharing one clip
    }, true);

    // These are plain values in each parameter's own range, such as -50 for a pan, not normalised
    // ones.
    p.setParam ("drive", 40.0f);
    p.setParam ("tail", 3.2f);
    p.setParam ("pan7", -50.0f);
    p.setParam ("mute3", 1.0f);
    p.setParam ("reverbOn", 0.0f);
    p.setParam ("punch", 30.0f);
}
} // namespace

//==================================================================================================
TEST (State, WrittenStateRestoresTheSameBytesAndValues)
{
    Processor source;
    makeDistinct (source);
    const auto written = stateOf (source);

    // Pins the layout as well as the round trip: version 6 at the root, then the sequence, then
    // the controls. Writer and reader could otherwise change together without a test noticing.
    const auto root = treeOf (written);
    EXPECT_TRUE (root.hasType ("KelvoLab"));
    EXPECT_EQ ((int) root["version"], 6);
    ASSERT_EQ (root.getNumChildren(), 2);
    EXPECT_TRUE (root.getChild (0).hasType ("Sequence"));
    EXPECT_TRUE (root.getChild (1).hasType ("Controls"));

    Processor target;
    target.armed = true;
    // Read just before the restore, so the difference of one further down belongs to the restore
    // alone.
    const auto epoch = ProcessorTestAccess::epoch (target);
    ASSERT_TRUE (restore (target, written));

    // Equal bytes show that the written form survives, and equal values show that the live
    // parameters really took it on.
    EXPECT_EQ (stateOf (target), written);
    EXPECT_EQ (values (target), values (source));
    EXPECT_FALSE (target.armed) << "a restore turns recording off";
    EXPECT_EQ (ProcessorTestAccess::epoch (target), epoch + 1) << "a restore is one structural edit";

    const auto s = target.snapshot();
    EXPECT_EQ (s.tracks, 20);
    EXPECT_EQ (s.getTitle(), title);
    EXPECT_FALSE (s.host);
    EXPECT_EQ (s.step (3, 37), (Step { true, 90, 60, -12, 3, 72, 2 }));
    ASSERT_NE (s.regions[7], nullptr);
    ASSERT_NE (s.regions[12], nullptr);
    // In the source both tracks hold the same region. Here only the media has to be the same
    // object, so the two regions themselves may be separate after a restore.
    EXPECT_EQ (s.regions[7]->media, s.regions[12]->media) << "shared clips stay shared";
    EXPECT_EQ (s.regions[7]->media->numSamples(), 600);
}

TEST (State, SetStateInformationRestores)
{
    // The host's entry point returns nothing, so only the state written afterwards can show that
    // the restore took place.
    Processor source;
    makeDistinct (source);
    const auto written = stateOf (source);

    Processor target;
    target.setStateInformation (written.getData(), (int) written.getSize());
    EXPECT_EQ (stateOf (target), written);
}

//==================================================================================================
// Upgrades of older states.

TEST (State, OlderStatesWithoutPansGetTheStandardPansOnSoundTracks)
{
    struct Case
    {
        // `audioTracks` holds zero-based track indices, while the parameter ids count from one:
        // index 3 belongs to pan4.
        int tracks;
        std::vector<int> audioTracks;
    };
    // The track counts lie on both sides of the 16 used in the expectation below, and the clips
    // sit on first, middle and last tracks.
    const Case cases[] { { 6, {} }, { 8, { 3 } }, { 20, { 0, 17 } }, { 256, { 255 } } };

    for (const auto& c : cases)
    {
        Processor source;
        source.change ([&c] (Sequence& s)
        {
            s.tracks = c.tracks;
            for (auto t : c.audioTracks)
                s.regions[(size_t) t] = clipRegion (64);
        }, true);

        // An older state is made from a current one by lowering its version and removing the pans.
        // Removing them alone is not enough: the next test shows that a version 6 state without
        // pans leaves the target's pans as they are.
        auto root = treeOf (stateOf (source));
        root.setProperty ("version", 5, nullptr);
        dropParams (root, [] (const juce::String& id) { return id.startsWith ("pan"); });

        Processor target;
        // Every pan starts at 50, which no case expects, so a pan that the restore failed to touch
        // shows up.
        for (int n = 1; n <= limits::tracks; ++n)
            target.setParam ("pan" + juce::String (n), 50.0f);
        ASSERT_TRUE (restore (target, wrap (root))) << c.tracks;

        for (int n = 1; n <= limits::tracks; ++n)
        {
            const auto track = n - 1;
            const auto audio = std::find (c.audioTracks.begin(), c.audioTracks.end(), track) != c.audioTracks.end();
            // Standard pans reach at least 16 tracks even if fewer are in use. With 6 tracks,
            // pan16 is index 15, and 15 % 6 = 3 gives 18, while pan17 expects 0. A track with a
            // clip also expects 0: with 8 tracks and a clip at index 3, pan4 is 0 instead of 18.
            const auto expected = track < std::max (16, c.tracks) && ! audio ? standardPans[track % 6] : 0.0f;
            EXPECT_FLOAT_EQ (value (target, "pan" + juce::String (n)), expected) << c.tracks << " tracks, pan" << n;
        }
    }
}

TEST (State, MissingParametersByVersion)
{
    // Versions up to 2 predate the later effects, which then start from their defaults; later
    // states simply leave missing parameters as they are. "punch" is 0 whenever it is missing.
    struct Case
    {
        int version;
        float echoOn, delayMs, pan3;
    };
    // The last three columns are the values expected after the restore. At version 3 the target
    // keeps its own echoOn of 0 and delayMs of 900, but pan3 still becomes -18, because the pan
    // upgrade reaches later versions than the effect defaults do.
    const Case cases[] {
        { 1, 1.0f, 285.0f, -18.0f },
        { 2, 1.0f, 285.0f, -18.0f }, // pans come from their own upgrade, not the declared default
        { 3, 0.0f, 900.0f, -18.0f },
        { 6, 0.0f, 900.0f, 40.0f },
    };

    for (const auto& c : cases)
    {
        Processor source;
        auto root = treeOf (stateOf (source));
        root.setProperty ("version", c.version, nullptr);
        dropParams (root, [] (const juce::String& id) { return id == "echoOn" || id == "delayMs" || id == "punch" || id.startsWith ("pan"); });

        Processor target;
        // These starting values differ from what an upgrade sets, so a kept value and a reset one
        // cannot be confused: delayMs ends at 900 if left alone and at 285 if reset.
        target.setParam ("echoOn", 0.0f);
        target.setParam ("delayMs", 900.0f);
        target.setParam ("pan3", 40.0f);
        target.setParam ("punch", 60.0f);
        ASSERT_TRUE (restore (target, wrap (root))) << c.version;

        EXPECT_FLOAT_EQ (value (target, "echoOn"), c.echoOn) << c.version;
        EXPECT_FLOAT_EQ (value (target, "delayMs"), c.delayMs) << c.version;
        EXPECT_FLOAT_EQ (value (target, "pan3"), c.pan3) << c.version;
        EXPECT_FLOAT_EQ (value (target, "punch"), 0.0f) << c.version;
    }
}

TEST (State, StoredValuesThatAreNotNumbersFallBackToDefaults)
{
    // Damaged values read as the default, like missing ones; numbers are clamped into the range.
    struct Case
    {
        const char* id;
        juce::var stored;
        float expected;
    };
    // A text has to be a number as a whole: "12abc" gives the default 0 and not 12, while " 5 " is
    // accepted with its spaces. "1e999" is too large for a double and gives the default 285, but
    // 1.0e30 is a finite number and is clamped to 6.
    const Case cases[] {
        { "drive", "nan", 22.0f },     { "tail", "-inf", 1.15f },   { "master", "", -3.0f },
        { "bpm", "abc", 124.0f },      { "tune4", "12abc", 0.0f },  { "delayMs", "1e999", 285.0f },
        { "hallMix", "--4", 38.0f },   { "toDrive9", ".", 100.0f }, { "echoTime", " 5 ", 5.0f },
        { "volume5", "-1.5e1", -15.0f }, { "volume2", 1.0e30, 6.0f }, { "size", "+.5E2", 50.0f },
    };

    Processor source;
    auto root = treeOf (stateOf (source));
    auto controls = root.getChildWithName ("Controls");
    for (const auto& c : cases)
        controls.getChildWithProperty ("id", c.id).setProperty ("value", c.stored, nullptr);

    Processor target;
    // Asks for 1 everywhere, which no case expects, so a value the restore skipped does not pass
    // as a default.
    for (const auto& c : cases)
        target.setParam (c.id, 1.0f);
    ASSERT_TRUE (restore (target, wrap (root)));
    for (const auto& c : cases)
        EXPECT_NEAR (value (target, c.id), c.expected, 1e-4f) << c.id << " stored as \"" << c.stored.toString() << "\"";
    EXPECT_EQ (fuzzing::checkParameters (target), juce::String());
}

//==================================================================================================
// Broken input is refused and changes nothing.

TEST (State, BrokenStatesAreRefusedAndChangeNothing)
{
    Processor source;
    makeDistinct (source);
    const auto good = stateOf (source);

    // Parses the good state afresh for each case, because edits change the tree in place and one
    // case's damage must not reach the next.
    const auto edited = [&good] (const std::function<void (juce::ValueTree&)>& edit)
    {
        auto root = treeOf (good);
        edit (root);
        return wrap (root);
    };

    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    juce::Random random (42);
    juce::MemoryBlock noise (3000);
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    const auto xmlText = treeOf (good).toXmlString();
    // The same XML that is accepted inside the wrapping, here without marker, length and closing
    // zero.
    const juce::MemoryBlock bareXml (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());

    // Raw text around the "Controls" element, for what the XML reader cannot take safely.
    const auto text = (treeOf (good).createXml()->toString (juce::XmlElement::TextFormat().singleLine())).toStdString();
    const auto withText = [&text] (const std::string& insert)
    {
        auto changed = text;
        // "<Controls>" is 10 characters long, so the text goes in right behind the opening tag.
        // This relies on the element being written without attributes.
        changed.insert (changed.find ("<Controls>") + 10, insert);
        return wrapText (changed);
    };
    // Each opened element is closed again, so the text is well formed and only its depth is
    // unusual.
    std::string deep;
    for (int i = 0; i < 2000; ++i)
        deep += "<a>";
    for (int i = 0; i < 2000; ++i)
        deep += "</a>";

    // Each case starts from a good state and spoils one thing, or is no wrapped state at all.
    // Versions 0 and 7 lie just outside the range of 1 to 6.
    const std::pair<const char*, juce::MemoryBlock> cases[] {
        { "version 0", edited ([] (auto& root) { root.setProperty ("version", 0, nullptr); }) },
        { "version 7", edited ([] (auto& root) { root.setProperty ("version", 7, nullptr); }) },
        { "no version", edited ([] (auto& root) { root.removeProperty ("version", nullptr); }) },
        { "root Controls only", edited ([] (auto& root) { root = root.getChildWithName ("Controls").createCopy(); }) },
        { "other root", edited ([] (auto& root) {
              // A ValueTree cannot change its type, so another root name needs a new tree that
              // copies the properties and children.
              juce::ValueTree other ("Kelvo");
              other.copyPropertiesAndChildrenFrom (root, nullptr);
              root = other; }) },
        { "no Controls", edited ([] (auto& root) { root.removeChild (root.getChildWithName ("Controls"), nullptr); }) },
        { "no Sequence", edited ([] (auto& root) { root.removeChild (root.getChildWithName ("Sequence"), nullptr); }) },
        { "bad Base64 steps", edited ([] (auto& root) {
              // The bad characters follow four valid ones, so the error only appears partway
              // through the decoding.
              root.getChildWithName ("Sequence").getChildWithName ("Page").setProperty ("events", "AAAA!!!!", nullptr); }) },
        { "bad clip", edited ([] (auto& root) {
              root.getChildWithName ("Sequence").getChildWithName ("ClipMedia").setProperty ("bytes", "UklGRg==", nullptr); }) },
        { "invalid UTF-8 at the end", wrapText (text + "\xeb") },
        { "invalid UTF-8 in a value", withText ("<PARAM id=\"drive\" value=\"\xeb\xeb\"/>") },
        { "comment inside an element", withText ("<!-- kept -->x") },
        { "declaration inside an element", withText ("<?xml version=\"1.0\"?>x") },
        { "nested 2000 deep", withText (deep) },
        { "random bytes", noise },
        { "XML without the binary wrapping", bareXml },
        { "cut in half", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
        { "empty", juce::MemoryBlock() },
    };

    Processor target;
    makeDistinct (target);
    // The source has punch at 30, so 60 makes the target differ from it. A state that was applied
    // in part before being refused would then show in the bytes or the values.
    target.setParam ("punch", 60.0f);
    target.armed = true;
    const auto before = stateOf (target);
    const auto valuesBefore = values (target);
    const auto generation = target.generation.load();

    // One target takes all the broken states in turn and is compared with the same starting point
    // each time, so even a small change left by one case is caught.
    for (const auto& [name, state] : cases)
    {
        EXPECT_FALSE (restore (target, state)) << name;
        EXPECT_EQ (stateOf (target), before) << name;
        EXPECT_EQ (values (target), valuesBefore) << name;
        EXPECT_TRUE (target.armed) << name;
    }
    EXPECT_EQ (target.generation.load(), generation) << "refused states make no edit";
    // A null pointer with a positive size: the size alone must not lead to a read.
    EXPECT_FALSE (target.restore (nullptr, 100));
}

/** The committed fuzzing corpus (and any input the fuzzer once failed on) keeps passing in every
    build, not only in the fuzzing tree. */
TEST (State, FuzzCorpusKeepsTheRestoreProperty)
{
    const juce::File corpus (juce::String (KELVO_SOURCE_DIR) + "/tests/fuzz/corpus/restore");
    const auto files = corpus.findChildFiles (juce::File::findFiles, false);
    // Without this, a missing or empty folder would let the test pass with nothing checked.
    EXPECT_FALSE (files.isEmpty());

    Processor p;
    const auto baseline = stateOf (p);
    for (const auto& file : files)
    {
        juce::MemoryBlock input;
        ASSERT_TRUE (file.loadFileAsData (input));
        EXPECT_EQ (fuzzing::checkRestore (p, baseline, input.getData(), input.getSize()), juce::String()) << file.getFileName();
    }
}

//==================================================================================================
// Factory programs.

namespace
{
/** The value a program gives `id`: the last entry of its mix for that id, else `otherwise`. */
float afterMix (int program, const juce::String& id, float otherwise)
{
    // Runs on after a match so that a later entry replaces an earlier one: drive 30 followed by
    // drive 40 gives 40.
    for (const auto& [mixId, value] : programMix (program))
        if (mixId == id)
            otherwise = value;
    return otherwise;
}

/** The first catalogue program of `genre` whose preset bank is (or is not) "Genre bases"; -1. */
int findProgram (const juce::String& genre, bool genreBase)
{
    // Starts behind the built-in programs, so only catalogue entries can match. A caller has to
    // check for -1 before using the result as an index.
    for (int i = builtInPrograms; i < programNames().size(); ++i)
        if (programGenre (i) == genre && (programBanks()[programBank (i)] == "Genre bases") == genreBase)
            return i;
    return -1;
}
} // namespace

TEST (Programs, TheHostSeesEveryFactoryProgram)
{
    Processor p;
    EXPECT_EQ (p.getNumPrograms(), programNames().size());
    EXPECT_GE (p.getNumPrograms(), builtInPrograms);
    for (int i = 0; i < p.getNumPrograms(); i += 7)
        EXPECT_EQ (p.getProgramName (i), programNames()[i]);
}

TEST (Programs, ProgramTenKeepsTheClockAndSetsItsRoom)
{
    Processor p;
    p.change ([] (Sequence& s) { s.host = false; s.padMidi = true; }, false);
    // Both are set away from what the program should leave, 38 and 0, to show that a program
    // change also resets parameters it has no special value for.
    p.setParam ("hallMix", 90.0f);
    p.setParam ("pan30", 40.0f);
    p.armed = true;
    // Read after the preparing edits, so that only the program change is counted.
    const auto epoch = ProcessorTestAccess::epoch (p);

    p.setCurrentProgram (10);

    const auto s = p.snapshot();
    EXPECT_EQ (p.getCurrentProgram(), 10);
    EXPECT_FALSE (s.host) << "host sync stays off";
    EXPECT_TRUE (s.padMidi);
    EXPECT_FALSE (p.armed);
    EXPECT_EQ (ProcessorTestAccess::epoch (p), epoch + 1);

    struct Expected
    {
        const char* id;
        float value;
    };
    // These are the values expected without the program's mix. An entry in the mix for the same id
    // takes their place in the comparison, through afterMix.
    const Expected expected[] {
        { "size", 81.0f }, { "tail", 2.36f }, { "roomMix", 27.0f }, { "toEcho4", 52.0f }, { "echoTime", 3.0f },
        { "echoFeedback", 41.0f }, { "master", -2.4f }, { "bpm", programTempo (10) }, { "drive", 22.0f },
        { "pan3", -18.0f }, { "pan6", 27.0f }, { "decay3", 76.0f },
        { "hallMix", 38.0f }, // back to its default
        { "pan30", 0.0f },
    };
    for (const auto& e : expected)
        EXPECT_NEAR (value (p, e.id), afterMix (10, e.id, e.value), 1.0e-4f) << e.id;
}

TEST (Programs, GenreSettingsOfCatalogueGrooves)
{
    // "Hardcore" is hard only among the genre bases.
    struct Case
    {
        const char* genre;
        bool genreBase;
        bool hard, spacious;
    };
    // A hard case expects drive 53 and driveMix 38, a spacious one roomMix 26 and tail 2.45, and a
    // case that is neither gets 18, 12, 11 and 0.85.
    const Case cases[] {
        { "Hardcore", false, false, false },
        { "Hardcore", true, true, false },
        { "Hard Techno", true, true, false },
        { "Experimental", true, false, true },
    };

    // Shared by all cases, so each program also has to overwrite the settings of the one before
    // it.
    Processor p;
    for (const auto& c : cases)
    {
        const auto program = findProgram (c.genre, c.genreBase);
        if (program < 0)
        {
            // Records the failure and goes on, so the remaining genres are still checked.
            ADD_FAILURE() << "no " << c.genre << (c.genreBase ? " genre base" : " performance") << " in the catalogue";
            continue;
        }

        p.setCurrentProgram (program);
        const auto tracks = p.snapshot().tracks;
        const auto what = programNames()[program] + " (" + c.genre + ")";
        EXPECT_FLOAT_EQ (value (p, "drive"), afterMix (program, "drive", c.hard ? 53.0f : 18.0f)) << what;
        EXPECT_FLOAT_EQ (value (p, "driveMix"), afterMix (program, "driveMix", c.hard ? 38.0f : 12.0f)) << what;
        EXPECT_FLOAT_EQ (value (p, "roomMix"), afterMix (program, "roomMix", c.spacious ? 26.0f : 11.0f)) << what;
        EXPECT_FLOAT_EQ (value (p, "tail"), afterMix (program, "tail", c.spacious ? 2.45f : 0.85f)) << what;

        // For a genre base the reverb send sits on the last track, so 5 tracks give toReverb5 and
        // 8 give toReverb8. Other catalogue programs use track 5 whatever their track count.
        const auto reverb = c.genreBase ? "toReverb" + juce::String (tracks) : juce::String ("toReverb5");
        const auto sent = c.hard || c.spacious;
        EXPECT_FLOAT_EQ (value (p, reverb), afterMix (program, reverb, sent ? (c.spacious ? 48.0f : 17.0f) : 0.0f)) << what;
        EXPECT_FLOAT_EQ (value (p, "master"), afterMix (program, "master", -3.0f)) << what << ": master keeps its default";
    }
}

TEST (Programs, OutOfRangeIndicesChangeNothing)
{
    Processor p;
    makeDistinct (p);
    const auto before = stateOf (p);
    // One below the range, the first index past its end, and one far beyond it.
    for (const auto index : { -1, programNames().size(), programNames().size() + 100 })
    {
        p.setCurrentProgram (index);
        EXPECT_EQ (stateOf (p), before) << index;
    }
}

#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  // The inner test is nested because a compiler without __has_feature could not parse it within
  // the outer condition.
  #define KELVO_SANITIZED 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 // GCC announces its sanitizers with these macros. If both blocks apply, the second definition is
 // allowed because it is identical to the first.
 #define KELVO_SANITIZED 1
#endif

TEST (Programs, EveryProgramSurvivesAStateRoundTrip)
{
    // Two state writes and a restore per program; the sanitizer trees, several times slower,
    // take every seventh program (the plain build takes them all).
#ifdef KELVO_SANITIZED
    constexpr int stride = 7;
#else
    constexpr int stride = 1;
#endif

    // Both processors are reused for all programs, so anything a program fails to reset or a
    // restore fails to replace carries over and shows up as a difference.
    Processor source, target;
    for (int i = 0; i < programNames().size(); i += stride)
    {
        source.loadProgram (i);
        const auto written = stateOf (source);
        ASSERT_TRUE (restore (target, written)) << programNames()[i];
        ASSERT_EQ (stateOf (target), written) << programNames()[i];
        ASSERT_EQ (values (target), values (source)) << programNames()[i];
        ASSERT_EQ (target.getCurrentProgram(), i);
    }
}

namespace
{
/** "Chrome Roller" chosen, then Drive turned to 70 and a step painted on track 6. */
void chromeRollerEdited (Processor& p)
{
    p.loadProgram (3);
    p.setParam ("drive", 70.0f);
    // Track and step count from zero, so (5, 1) is the second step of track 6. The velocity of 99
    // marks the painted step for the reload test below.
    p.change ([] (Sequence& s) { s.writeStep (5, 1) = Step { true, 99, 100, 0, 1, 60, 4 }; }, false);
}
} // namespace

TEST (Programs, TheHostsProgramAroundARestoreKeepsTheSavedState)
{
    Processor source;
    chromeRollerEdited (source);
    const auto saved = stateOf (source);
    ASSERT_FLOAT_EQ (value (source, "drive"), 70.0f);

    // The restored state already names program 3, so the host's repeated choice must not load it
    // again; that would lose the drive of 70 and the painted step.
    Processor restoredFirst;
    ASSERT_TRUE (restore (restoredFirst, saved));
    restoredFirst.setCurrentProgram (3);
    EXPECT_EQ (stateOf (restoredFirst), saved) << "restore, then program";
    EXPECT_EQ (values (restoredFirst), values (source)) << "restore, then program";

    // The other order: program 3 is loaded first, the restore has to replace its settings, and the
    // second choice again must change nothing.
    Processor programFirst;
    programFirst.setCurrentProgram (3);
    ASSERT_TRUE (restore (programFirst, saved));
    programFirst.setCurrentProgram (3);
    EXPECT_EQ (stateOf (programFirst), saved) << "program, restore, program";
    EXPECT_EQ (values (programFirst), values (source)) << "program, restore, program";
}

TEST (Programs, TheCurrentProgramReloadsOnlyOnTheExplicitPath)
{
    Processor p;
    chromeRollerEdited (p);
    p.armed = true;
    const auto before = stateOf (p);
    // Equal bytes could also come from an edit that ends where it began; the generation shows that
    // none was made.
    const auto generation = p.generation.load();

    p.setCurrentProgram (3); // what a host does
    EXPECT_EQ (stateOf (p), before);
    EXPECT_EQ (p.generation.load(), generation) << "no edit at all";
    EXPECT_TRUE (p.armed);

    p.loadProgram (3); // what the editor does
    // Drive goes from the edited 70 back to the program's 22, even though program 3 was already
    // current.
    EXPECT_FLOAT_EQ (value (p, "drive"), 22.0f);
    EXPECT_FALSE (p.snapshot().step (5, 1).on);
    // Checked besides `on`, because a reload has to replace the whole step and not merely switch
    // it off.
    EXPECT_NE (p.snapshot().step (5, 1).vel, 99);
    EXPECT_FALSE (p.armed);
}

TEST (Programs, TheClockAndMidiSettingsSurviveEveryProgramChange)
{
    Processor p;
    int program = 1;
    // Three flags make eight combinations, one per round: bits 5 means host and padMidi on,
    // midiOnly off.
    for (int bits = 0; bits < 8; ++bits)
    {
        const auto host = (bits & 1) != 0, midiOnly = (bits & 2) != 0, padMidi = (bits & 4) != 0;
        p.change ([=] (Sequence& s) { s.host = host; s.midiOnly = midiOnly; s.padMidi = padMidi; }, false);

        program = (program * 53 + 11) % programNames().size(); // built-in and catalogue programs
        // Even rounds take the host's path and odd ones the explicit path, since both have to keep
        // the flags.
        if (bits % 2 == 0)
            p.setCurrentProgram (program);
        else
            p.loadProgram (program);

        const auto s = p.snapshot();
        EXPECT_EQ (s.program, program);
        EXPECT_EQ (s.host, host) << program;
        EXPECT_EQ (s.midiOnly, midiOnly) << program;
        EXPECT_EQ (s.padMidi, padMidi) << program;
    }
}

TEST (Programs, SettingsOfChosenPrograms)
{
    // Values written out from the program tables and the groove catalogue.
    struct Case
    {
        int program;
        const char* name;
        std::vector<std::pair<const char*, float>> settings;
    };
    // Program 0 also shows where the standard pans end: pan16 is 18 and pan17 is 0. Ids missing
    // from a list are not checked for that program.
    const Case cases[] {
        { 0, "Midnight Circuit", { { "master", -4.0f }, { "bpm", 124 }, { "volume1", -3 }, { "volume3", -9 }, { "volume4", -5 },
                                   { "volume6", -9 }, { "decay3", 76 }, { "decay4", 88 }, { "drive", 22 }, { "tone", 62 },
                                   { "driveMix", 18 }, { "size", 55 }, { "tail", 1.15f }, { "roomMix", 13 }, { "pan3", -18 },
                                   { "pan16", 18 }, { "pan17", 0 }, { "echoFeedback", 38 } } },
        { 2, "Velvet Basement", { { "drive", 39 }, { "master", -2.7f }, { "volume3", -9 }, { "volume6", -5 }, { "bpm", 89 } } },
        { 3, "Chrome Roller", { { "master", -2.1f }, { "volume3", -9 }, { "volume6", -5 }, { "bpm", 116 }, { "drive", 22 } } },
        { 5, "Substation", { { "master", -1.0f }, { "volume3", -6 }, { "volume6", -5 }, { "bpm", 142 } } },
        { 8, "Alloy Motor", { { "driveMix", 32 }, { "master", -3.8f }, { "volume3", -9 }, { "bpm", 146 }, { "drive", 22 } } },
        { 9, "Market Bells", { { "volume6", -9 }, { "volume3", -6 }, { "master", -2.5f }, { "bpm", 108 } } },
        { 11, "Comet Return", { { "master", -4.6f }, { "volume3", -9 }, { "volume6", -5 }, { "bpm", 126 } } },
        { 12, "Copper Relay", { { "master", -3.0f }, { "volume3", -9 }, { "toEcho8", 62 }, { "toCrush4", 51 }, { "toRoom1", 14 },
                                { "volume7", -8 }, { "volume8", -12 }, { "bpm", 118 }, { "pan9", -18 } } },
        { 13, "Chicago Floor", { { "drive", 18 }, { "driveMix", 12 }, { "roomMix", 11 }, { "tail", 0.85f }, { "master", -3 },
                                 { "volume3", -5.5f }, { "pan3", 4 }, { "decay2", 70 }, { "pan11", -11 }, { "toReverb5", 0 },
                                 { "bpm", 124 } } },
        { 113, "Drifting Haze", { { "roomMix", 26 }, { "tail", 2.45f }, { "drive", 18 }, { "driveMix", 12 },
                                  { "toReverb5", 40 }, { "toDelay6", 25 }, { "toReverb1", 40 }, { "bpm", 80 } } },
        { 190, "Iron Hammer", { { "drive", 53 }, { "driveMix", 38 }, { "roomMix", 11 }, { "tail", 0.85f }, { "toReverb5", 17 },
                                { "toDelay6", 13 }, { "master", -4 }, { "toCrush5", 28 }, { "bpm", 150 } } },
        { 298, "Hard Techno - One Bar", { { "drive", 53 }, { "driveMix", 38 }, { "toReverb5", 17 }, { "toDelay5", 13 },
                                          { "toDelay6", 0 }, { "toCrush5", 21 }, { "master", -4 } } },
        { 346, "Ambient - One Bar", { { "roomMix", 26 }, { "tail", 2.45f }, { "toReverb5", 37 }, { "toDelay5", 39 },
                                      { "toDelay6", 0 }, { "toDelay4", 16 }, { "bpm", 80 } } },
    };

    Processor p;
    for (const auto& c : cases)
    {
        // The numbers belong to a program and not to its index, so a changed order stops the test
        // here instead of giving many misleading differences.
        ASSERT_EQ (programNames()[c.program], c.name);
        // Starting from 50, "Iron Hammer" has to end at 13 and "Hard Techno - One Bar" at 0.
        p.setParam ("toDelay6", 50.0f); // a value the program resets
        p.loadProgram (c.program);
        for (const auto& [id, expected] : c.settings)
            EXPECT_NEAR (value (p, id), expected, 1e-4f) << c.name << ": " << id;
    }
}
