/*
 * Checks how pack() turns a Sequence into a ValueTree and unpack() reads it back, using a bank
 * because lanes are stored by sound name. Small helpers build steps, raw 8-byte records and trees
 * by hand, so that unpack() can be fed input that pack() would not write. The tests separate two
 * outcomes: out-of-range settings are clamped or defaulted, while malformed pages and clip
 * children make unpack() return false and leave its target untouched. A successful read gives the
 * pages it fills new stamps.
 */
#include "pattern/Pattern.h"

#include "bank/Bank.h"
#include "clips/AudioClip.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kelvo;

namespace
{
/** A small bank with known names, built in place once per process; the catalogue's own content
    does not matter here. */
const Bank& testBank()
{
    static Bank bank;
    // The initialiser of this static runs once, so later calls return the bank as first filled
    // instead of refilling it while references to it are in use.
    static const bool filled = []
    {
        bank.sounds.clear();
        bank.index.clear();
        for (int i = 0; i < 12; ++i)
        {
            Sound sound;
            sound.name = "Sound " + juce::String (i);
            sound.samples.push_back (std::vector<float> (8, 0.0f));
            // The index is taken before the push, when the current size is still the position the
            // new sound will get: "Sound 0" maps to 0.
            bank.index[sound.name] = (int) bank.sounds.size();
            bank.sounds.push_back (std::move (sound));
        }
        return true;
    }();
    juce::ignoreUnused (filled);
    return bank;
}

Step makeStep (bool on, int vel, int chance, int ms, int repeat, int pitch, int len)
{
    // The casts do no clamping, so a test can build steps outside the normal ranges, such as
    // chance 200, as long as the value fits the 8-bit member.
    Step s;
    s.on = on;
    s.vel = (std::uint8_t) vel;
    s.chance = (std::uint8_t) chance;
    s.ms = (std::int8_t) ms;
    s.repeat = (std::uint8_t) repeat;
    s.pitch = (std::uint8_t) pitch;
    s.len = (std::uint8_t) len;
    return s;
}

/** One "events" record as stored. */
std::array<std::uint8_t, 8> record (int track, int slot, bool on, int vel, int chance, int msStored, int repeat, int pitch, int len)
{
    // The second byte holds the slot plus 16 when the step is on: slot 5 on gives 21. The shift is
    // passed as its stored byte, which is 45 above the real value, so 65 stands for a shift of 20
    // and 45 for none.
    return { (std::uint8_t) track, (std::uint8_t) (slot + (on ? 16 : 0)), (std::uint8_t) vel, (std::uint8_t) chance,
             (std::uint8_t) msStored, (std::uint8_t) repeat, (std::uint8_t) pitch, (std::uint8_t) len };
}

juce::ValueTree pageChild (int block, const juce::String& events)
{
    juce::ValueTree page ("Page");
    page.setProperty ("b", block, nullptr);
    page.setProperty ("events", events, nullptr);
    return page;
}

juce::ValueTree pageChild (int block, std::initializer_list<std::array<std::uint8_t, 8>> records)
{
    // Records are joined without separators before encoding, so the reader can only tell them
    // apart by their fixed size of 8 bytes.
    juce::MemoryOutputStream bytes;
    for (const auto& r : records)
        bytes.write (r.data(), r.size());
    return pageChild (block, juce::Base64::toBase64 (bytes.getData(), bytes.getDataSize()));
}

/** A tree with the given properties and children. */
juce::ValueTree sequenceTree (std::vector<std::pair<const char*, juce::var>> properties, std::vector<juce::ValueTree> children = {})
{
    // Values keep the type they are given, which lets a test store the same setting as a number, a
    // double or text.
    juce::ValueTree tree ("Sequence");
    for (const auto& [name, value] : properties)
        tree.setProperty (name, value, nullptr);
    for (auto& child : children)
        tree.appendChild (child, nullptr);
    return tree;
}

/** Every member that is stored, and the steps of the tracks in use. */
void expectSameContent (const Sequence& a, const Sequence& b)
{
    EXPECT_EQ (a.getTitle(), b.getTitle());
    EXPECT_EQ (a.count, b.count);
    EXPECT_EQ (a.bar, b.bar);
    EXPECT_EQ (a.program, b.program);
    EXPECT_EQ (a.tracks, b.tracks);
    EXPECT_EQ (a.lastBarSteps, b.lastBarSteps);
    EXPECT_EQ (a.rangeStart, b.rangeStart);
    EXPECT_EQ (a.rangeEnd, b.rangeEnd);
    EXPECT_EQ (a.swing, b.swing);
    EXPECT_EQ (a.midiBank, b.midiBank);
    EXPECT_EQ (a.loopBlock, b.loopBlock);
    EXPECT_EQ (a.host, b.host);
    EXPECT_EQ (a.midiOnly, b.midiOnly);
    EXPECT_EQ (a.padMidi, b.padMidi);
    // Only tracks in use are compared, because pack() drops the others. For the same reason a
    // sequence may differ from its stored form on track 200 and still pass.
    for (int t = 0; t < a.tracks; ++t)
    {
        EXPECT_EQ (a.lanes[(size_t) t], b.lanes[(size_t) t]) << t;
        EXPECT_EQ (a.cycle[(size_t) t], b.cycle[(size_t) t]) << t;
        EXPECT_EQ (a.outputs[(size_t) t], b.outputs[(size_t) t]) << t;
        // Regions are compared only for presence, since unpacking builds new region objects and
        // their addresses differ.
        EXPECT_EQ (a.regions[(size_t) t] == nullptr, b.regions[(size_t) t] == nullptr) << t;
        // read() yields blank steps for a page that was never allocated, so a missing page and an
        // allocated blank one count as equal here. Tests that care about allocation look at the
        // slots themselves.
        for (int block = 0; block < limits::pages; ++block)
            for (int i = 0; i < limits::stepsPerPage; ++i)
                ASSERT_EQ (a.pages.read (block)[(size_t) t][(size_t) i], b.pages.read (block)[(size_t) t][(size_t) i])
                    << "track " << t << " block " << block << " slot " << i;
    }
}

/** A sequence that uses most of what can be stored. */
Sequence richSequence()
{
    Sequence s;
    s.setTitle (juce::String::fromUTF8 ("Kr\xc3\xa4" "ftig groove"));
    s.tracks = 9;
    // 40 steps are three bars with 8 steps in the last, so bar 2 below is the highest valid index.
    // The length is set first because setLength() pulls bar and range in.
    s.setLength (40);
    s.bar = 2;
    s.program = 37;
    s.loopBlock = true;
    s.host = false;
    s.midiOnly = true;
    s.padMidi = true;
    s.swing = 55;
    s.midiBank = 0;
    s.rangeStart = 5;
    s.rangeEnd = 33;
    s.cycle[2] = 5;
    s.cycle[8] = 1024;
    // Reversed lanes differ from the default of lane t for track t, so a reader that ignored the
    // names would be noticed. Track 3 gets 11 - 3 = 8.
    for (int t = 0; t < 9; ++t)
        s.lanes[(size_t) t] = 11 - t;

    // The indices are page, track and slot. Together the steps below cover both ends of several
    // ranges, such as shift -45 and 45, and pitch 0 and 127.
    s.pages[0][0][0] = makeStep (true, 127, 100, 0, 1, 60, 4);
    s.pages[0][8][15] = makeStep (true, 1, 0, -45, 8, 0, 16);
    s.pages[0][4][3] = makeStep (false, 90, 50, 45, 3, 127, 1); // off, but not blank: kept
    s.pages[2][1][7] = makeStep (true, 64, 75, 12, 2, 84, 2);
    s.pages[63][3][15] = makeStep (true, 100, 100, 0, 1, 61, 4); // beyond the length: kept too
    s.pages[0][200][0] = makeStep (true, 100, 100, 0, 1, 60, 4); // a track not in use: dropped
    s.pages[5][9][0] = makeStep (true, 100, 100, 0, 1, 60, 4);   // only an unused track on this page
    s.pages[6][1][1] = Step {};                                  // written, yet blank
    return s;
}
} // namespace

TEST (Serialization, RoundTripKeepsEverythingStored)
{
    const auto& bank = testBank();
    const auto original = richSequence();
    const auto tree = pack (original, bank);

    EXPECT_EQ (tree.getType().toString(), "Sequence");
    EXPECT_EQ (tree["lane3"].toString(), "Sound 8");
    // With 9 tracks the last index is 8, so a property ending in 9 would belong to an unused
    // track.
    EXPECT_FALSE (tree.hasProperty ("lane9"));
    EXPECT_FALSE (tree.hasProperty ("cycle9"));

    std::vector<int> blocks;
    for (const auto& child : tree)
        if (child.hasType ("Page"))
            blocks.push_back ((int) child["b"]);
    // Page 5 holds a step only on track 9, which is unused, and page 6 was written with a blank
    // step, so neither leaves a child. Page 63 is stored although the length is 40.
    EXPECT_EQ (blocks, (std::vector<int> { 0, 2, 63 })) << "pages with only blank or unused steps are not stored";

    // Directly, and through XML as the plug-in state holds it.
    const juce::ValueTree trees[] = { tree, juce::ValueTree::fromXml (*tree.createXml()) };
    // XML attributes hold text, so the second pass also shows that unpack() accepts every number
    // and flag in text form.
    for (const auto& stored : trees)
    {
        // The counter is read before unpacking, so a stamp above this value must have been drawn
        // during the read and cannot be one carried over from the original.
        const auto before = PatternPages::nextGeneration.load();
        Sequence read;
        ASSERT_TRUE (unpack (stored, bank, read));
        expectSameContent (read, original);
        EXPECT_EQ (read.step (200, 0), Step {}) << "steps of tracks not in use are not kept";
        EXPECT_EQ (read.pages.read (5)[9][0], Step {});

        for (int block = 0; block < limits::pages; ++block)
        {
            const auto written = block == 0 || block == 2 || block == 63;
            // Pages without a child must stay null with stamp 0, exactly as in a fresh sequence;
            // allocating them would cost memory and mark them as written.
            EXPECT_EQ (read.pages.slots[(size_t) block] != nullptr, written) << block;
            if (written)
                EXPECT_GT (read.pages.stamps[(size_t) block], before) << "every page read is freshly stamped";
            else
                EXPECT_EQ (read.pages.stamps[(size_t) block], 0u);
        }
    }
}

TEST (Serialization, PropertiesAreWrittenInOrder)
{
    Sequence s;
    // Two tracks keep the list short while still showing the order of the numbered properties: the
    // cycles stand before the track count and the lanes come last.
    s.tracks = 2;
    const auto tree = pack (s, testBank());

    juce::StringArray names;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.add (tree.getPropertyName (i).toString());

    // The expected text also shows that defaults are written out, except for the outputs, which
    // appear only when a track leaves the main one.
    EXPECT_EQ (names.joinIntoString (","), "title,count,bar,program,loopBlock,host,midiOnly,padMidi,swing,midiBank,"
                                           "cycle0,cycle1,tracks,length,rangeStart,rangeEnd,lane0,lane1");
    EXPECT_EQ (tree.getNumChildren(), 0);
}

TEST (Serialization, TrackOutputsAreOptionalAttributes)
{
    Sequence s;
    s.tracks = 4;
    s.outputs[1] = 1;  // "Out 2"
    s.outputs[3] = 15; // "Out 16"
    s.outputs[5] = 7;  // a track not in use: dropped
    const auto tree = pack (s, testBank());

    EXPECT_FALSE (tree.hasProperty ("output0")) << "the main output is not written";
    EXPECT_EQ ((int) tree["output1"], 1);
    EXPECT_FALSE (tree.hasProperty ("output2"));
    EXPECT_EQ ((int) tree["output3"], 15);
    EXPECT_FALSE (tree.hasProperty ("output5"));

    Sequence read;
    ASSERT_TRUE (unpack (juce::ValueTree::fromXml (*tree.createXml()), testBank(), read));
    // The initialiser names the first four outputs and the language sets the rest to zero, so this
    // also checks that the 7 on unused track 5 is gone.
    EXPECT_EQ (read.outputs, (std::array<int, limits::tracks> { 0, 1, 0, 15 }));

    // A tree without them (an older state) plays everything on the main output; stored values
    // outside the outputs are pulled in.
    const std::pair<juce::var, int> cases[] { { juce::var(), 0 }, { 3, 3 }, { -2, 0 }, { 40, 15 }, { "5", 5 } };
    // A void value stands for a property that is not in the tree at all, which differs from a
    // stored 0.
    for (const auto& [stored, expected] : cases)
    {
        auto properties = std::vector<std::pair<const char*, juce::var>> { { "tracks", 2 } };
        if (! stored.isVoid())
            properties.push_back ({ "output1", stored });
        Sequence r;
        // Starting from 9 proves that unpack() resets outputs the tree does not mention; with a
        // fresh sequence the zeros could simply be left over.
        r.outputs.fill (9);
        ASSERT_TRUE (unpack (sequenceTree (properties), testBank(), r));
        EXPECT_EQ (r.outputs[0], 0);
        EXPECT_EQ (r.outputs[1], expected) << stored.toString();
    }
}

TEST (Serialization, SettingsAreClampedOrDefaulted)
{
    struct Expected
    {
        // The order of these members matters, because the table below fills them by position.
        int tracks, length, bar, rangeStart, rangeEnd, swing, midiBank, program;
    };
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, juce::var>> properties;
        Expected expected;
    };
    // Without a length, count decides: 3 bars give 48 steps. Bar is limited both by count and by
    // the final length: bar 9 with count 4 and length 32 ends at 1, the second of two bars, but
    // without a count it ends at 0. The range start is limited to the length and the end to no
    // less than the start, so 50 and 10 with length 32 both become 32. Doubles lose their
    // fraction, and 1e30 tracks become 256.
    const Case cases[] = {
        { "nothing stored", {}, { 6, 16, 0, 0, 0, 0, 0, 0 } },
        { "tracks 300", { { "tracks", 300 } }, { 256, 16, 0, 0, 0, 0, 0, 0 } },
        { "tracks -4", { { "tracks", -4 } }, { 0, 16, 0, 0, 0, 0, 0, 0 } },
        { "length 0", { { "length", 0 } }, { 6, 1, 0, 0, 0, 0, 0, 0 } },
        { "length 5000", { { "length", 5000 } }, { 6, 1024, 0, 0, 0, 0, 0, 0 } },
        { "length from count", { { "count", 3 } }, { 6, 48, 0, 0, 0, 0, 0, 0 } },
        { "count 4, bar 9, length 32", { { "count", 4 }, { "bar", 9 }, { "length", 32 } }, { 6, 32, 1, 0, 0, 0, 0, 0 } },
        { "bar 9, length 32, no count", { { "bar", 9 }, { "length", 32 } }, { 6, 32, 0, 0, 0, 0, 0, 0 } },
        { "range beyond the length", { { "length", 32 }, { "rangeStart", 50 }, { "rangeEnd", 10 } }, { 6, 32, 0, 32, 32, 0, 0, 0 } },
        { "range before its start", { { "length", 32 }, { "rangeStart", 8 }, { "rangeEnd", 4 } }, { 6, 32, 0, 8, 8, 0, 0, 0 } },
        { "settings too high", { { "swing", 150 }, { "midiBank", 18 }, { "program", 5000 } }, { 6, 16, 0, 0, 0, 100, 17, 420 } },
        { "settings too low", { { "swing", -1 }, { "midiBank", -3 }, { "program", -2 } }, { 6, 16, 0, 0, 0, 0, 0, 0 } },
        { "numbers as text", { { "count", "4" }, { "bar", "2" }, { "swing", "33" } }, { 6, 64, 2, 0, 0, 33, 0, 0 } },
        { "numbers as doubles", { { "length", 20.9 }, { "tracks", 1e30 } }, { 256, 20, 0, 0, 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        Sequence s;
        // Each case gets a new sequence, so a value from the previous one cannot make a missing
        // property look correctly defaulted.
        ASSERT_TRUE (unpack (sequenceTree (c.properties), testBank(), s)) << c.what;
        const auto& e = c.expected;
        EXPECT_EQ (s.tracks, e.tracks) << c.what;
        EXPECT_EQ (s.length(), e.length) << c.what;
        EXPECT_EQ (s.bar, e.bar) << c.what;
        EXPECT_EQ (s.rangeStart, e.rangeStart) << c.what;
        EXPECT_EQ (s.rangeEnd, e.rangeEnd) << c.what;
        EXPECT_EQ (s.swing, e.swing) << c.what;
        EXPECT_EQ (s.midiBank, e.midiBank) << c.what;
        EXPECT_EQ (s.program, e.program) << c.what;
    }
}

TEST (Serialization, IntegerTextsReadAsJuceVarReadsThem)
{
    // A stored text gives the integer juce::var converts it to (its leading integer), then clamped.
    const std::pair<const char*, int> cases[] {
        { "2e1", 2 }, { "7.9", 7 }, { " 7", 7 }, { "+5", 5 }, { "-3", 0 }, { "abc", 0 }, { "", 0 },
        { "12abc", 12 }, { "0x10", 0 }, { "1e10", 1 }, { "\t42", 42 }, { "\n\v\f\r 9", 9 }, { "- 5", 0 },
        { "+-5", 0 }, { "00042", 42 }, { "4 2", 4 }, { "300.5", 300 }, { "99999999999", 420 }, { "-99999999999", 0 },
    };

    // Program suits this check because its range of 0 to 420 leaves most small integers unchanged.
    // Negative texts end at 0 like texts without a number, and parsing stops at the first
    // character that does not fit: "2e1" gives 2 and "0x10" gives 0.
    for (const auto& [text, expected] : cases)
    {
        Sequence s;
        ASSERT_TRUE (unpack (sequenceTree ({ { "program", text } }), testBank(), s)) << text;
        EXPECT_EQ (s.program, expected) << '"' << text << '"';
        // The two longest texts exceed an int, where the conversion by juce::var is no useful
        // reference. They must saturate instead of wrapping, giving 420 and 0, which the
        // expectation above already covers.
        if (juce::String (text).length() < 9) // within the int range
        {
            EXPECT_EQ (s.program, juce::jlimit (0, 420, (int) juce::var (text))) << '"' << text << '"';
        }
    }
}

TEST (Serialization, DefaultsTitlesCyclesAndLanes)
{
    juce::String longTitle;
    for (int i = 0; i < 200; ++i)
        longTitle += juce::String::fromUTF8 ("\xc3\xa9"); // two bytes each

    // With 8 tracks the valid indices are 0 to 7, so cycle8 and lane8 sit just past the end, while
    // lane7 is the last that counts.
    const auto tree = sequenceTree ({ { "title", longTitle },
                                      { "tracks", 8 },
                                      { "cycle0", 2000 },
                                      { "cycle1", -7 },
                                      { "cycle2", 12 },
                                      { "cycle8", 5 },
                                      { "lane1", "Sound 9" },
                                      { "lane3", "No such sound" },
                                      { "lane7", "Sound 2" },
                                      { "lane8", "Sound 4" },
                                      { "host", false },
                                      { "padMidi", "1" } });
    Sequence s;
    ASSERT_TRUE (unpack (tree, testBank(), s));

    // The title has 400 bytes. 127 whole characters fill 254, and byte 255 would be half a
    // character, so it is left out.
    EXPECT_EQ (s.getTitle().getNumBytesAsUTF8(), 254u) << "cut at a character boundary within 255 bytes";
    EXPECT_TRUE (longTitle.startsWith (s.getTitle()));
    EXPECT_EQ (s.cycle[0], 1024);
    EXPECT_EQ (s.cycle[1], 0);
    EXPECT_EQ (s.cycle[2], 12);
    EXPECT_EQ (s.cycle[8], 0) << "tracks beyond the count are not read";
    // A lane is found by looking its name up in the bank, so "Sound 9" becomes index 9. The stored
    // text carries no index of its own.
    EXPECT_EQ (s.lanes[1], 9);
    EXPECT_EQ (s.lanes[3], 3) << "an unknown sound keeps the default lane";
    EXPECT_EQ (s.lanes[4], 4);
    EXPECT_EQ (s.lanes[7], 2);
    EXPECT_EQ (s.lanes[8], 0);
    EXPECT_FALSE (s.host);
    // A flag stored as the text "1" must read as true, because that is how flags look after a trip
    // through XML.
    EXPECT_TRUE (s.padMidi);
    EXPECT_FALSE (s.midiOnly);
}

TEST (Serialization, OldNoteChildrenAndPageRecords)
{
    // Properties left out of the list are truly absent from the child, so the tests can see which
    // default each one falls back to.
    const auto note = [] (std::vector<std::pair<const char*, juce::var>> properties)
    {
        juce::ValueTree child ("Note");
        for (const auto& [name, value] : properties)
            child.setProperty (name, value, nullptr);
        return child;
    };

    // In a Note, b is the page, l the track and i the slot. A Note that points outside the
    // pattern, or lacks b, is skipped and the rest is still read, whereas a Page record with a bad
    // position makes the whole read fail.
    const auto tree = sequenceTree (
        { { "tracks", 4 }, { "length", 64 } },
        {
            note ({ { "b", 0 }, { "l", 1 }, { "i", 2 }, { "on", true }, { "pitch", 20 } }),
            note ({ { "b", 1 }, { "l", 2 }, { "i", 3 }, { "vel", 0 }, { "chance", 300 }, { "ms", -90 }, { "repeat", 12 }, { "len", 0 } }),
            note ({ { "b", 1 }, { "l", 3 }, { "i", 15 }, { "pitch", 100 }, { "ms", 60 } }),
            note ({ { "b", 64 }, { "l", 0 }, { "i", 0 }, { "on", true } }), // out of range: skipped
            note ({ { "b", 0 }, { "l", 4 }, { "i", 0 }, { "on", true } }),
            note ({ { "b", 0 }, { "l", 0 }, { "i", 16 }, { "on", true } }),
            note ({ { "l", 0 }, { "i", 0 }, { "on", true } }),
            pageChild (2, { record (0, 5, true, 80, 90, 45 + 20, 2, 20, 3),
                            record (1, 6, true, 10, 10, 0, 1, 60, 4),
                            record (1, 6, false, 20, 20, 90, 1, 60, 4) }), // the later record wins
            juce::ValueTree ("SomethingElse"),
        });

    Sequence s;
    ASSERT_TRUE (unpack (tree, testBank(), s));

    // Properties that are absent take the values of a blank step, here 100 for vel and chance and
    // 4 for len, while pitch 20 is raised to 36.
    EXPECT_EQ (s.pages.read (0)[1][2], makeStep (true, 100, 100, 0, 1, 36, 4)) << "an old note's pitch is clamped to 36..84";
    // This note has no "on", so it reads as off. Its other values are clamped one by one: 0 to 1,
    // 300 to 100, -90 to -45, 12 to 8 and 0 to 1.
    EXPECT_EQ (s.pages.read (1)[2][3], makeStep (false, 1, 100, -45, 8, 60, 1));
    EXPECT_EQ (s.pages.read (1)[3][15], makeStep (false, 100, 100, 45, 1, 84, 4));
    // The Note without b must not be taken as page 0, which would have switched on this very step.
    EXPECT_EQ (s.pages.read (0)[0][0], Step {});
    // The length of 64 covers page 3, but nothing is stored for it, so it stays unallocated.
    EXPECT_EQ (s.pages.slots[3], nullptr);
    // The shift byte 65 reads as 65 - 45 = 20. Pitch 20 survives here although the same pitch in a
    // Note becomes 36.
    EXPECT_EQ (s.pages.read (2)[0][5], makeStep (true, 80, 90, 20, 2, 20, 3)) << "a record's pitch is stored as is";
    EXPECT_EQ (s.pages.read (2)[1][6], makeStep (false, 20, 20, 45, 1, 60, 4));
}

TEST (Serialization, EmptyEventsAllocateABlankPage)
{
    Sequence s;
    // Empty text decodes to zero records, which is well formed, so the page is allocated and
    // stamped although no step is set.
    ASSERT_TRUE (unpack (sequenceTree ({}, { pageChild (7, juce::String()) }), testBank(), s));
    ASSERT_NE (s.pages.slots[7], nullptr);
    EXPECT_GT (s.pages.stamps[7], 0u);
    EXPECT_EQ (s.pages.read (7)[0][0], Step {});

    // And packing it again stores nothing for that page.
    EXPECT_EQ (pack (s, testBank()).getNumChildren(), 0);
}

TEST (Serialization, BrokenTreesLeaveTheTargetUnchanged)
{
    const auto& bank = testBank();

    // One byte over 4096 records of 8. It encodes to 43692 characters, the same as a full page, so
    // a limit on the text length alone would not stop it.
    juce::MemoryBlock tooMany (32769, true);
    juce::MemoryBlock notWhole (12, true);
    juce::String tooLong;
    tooLong = juce::String::repeatedString ("AAAA", 10923) + "A"; // 43693 characters

    // Shift byte 45 means no shift. The invalid records in the table change one field of this
    // record at a time, so the refusal can be put down to that field.
    const auto ok = record (0, 0, true, 100, 100, 45, 1, 60, 4);
    const auto wav = []
    {
        juce::MemoryBlock data;
        auto stream = std::make_unique<juce::MemoryOutputStream> (data, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));
        // The writer takes over the stream and deletes it, so the unique_ptr must give it up to
        // avoid a second deletion.
        stream.release();
        juce::AudioBuffer<float> buffer (1, 32);
        buffer.clear();
        writer->writeFromAudioSampleBuffer (buffer, 0, 32);
        // Destroying the writer completes the WAV header and the stream behind it. Encoding the
        // block earlier could give an unfinished file.
        writer.reset();
        return juce::Base64::toBase64 (data.getData(), data.getSize());
    }();
    const auto clipMedia = [&] (int id)
    {
        juce::ValueTree child ("ClipMedia");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("name", "c.wav", nullptr);
        child.setProperty ("bytes", wav, nullptr);
        return child;
    };
    const auto audioLane = [] (int lane)
    {
        juce::ValueTree child ("AudioLane");
        child.setProperty ("lane", lane, nullptr);
        return child;
    };

    struct Case
    {
        const char* what;
        juce::ValueTree tree;
    };
    // The slot byte case passes slot 16 and on, giving 16 + 16 = 32, one above the largest valid
    // byte. The track cases show that the limit comes from the tree's own track count: track 3 is
    // refused with 3 tracks, and with 0 tracks even track 0 is. The padding case has a length
    // divisible by 4, so only the position of the padding is wrong.
    const std::vector<Case> cases = {
        { "not a Sequence tree", juce::ValueTree ("Pattern") },
        { "an invalid tree", juce::ValueTree() },
        { "block -1", sequenceTree ({}, { pageChild (-1, { ok }) }) },
        { "block 64", sequenceTree ({}, { pageChild (64, { ok }) }) },
        { "block missing", sequenceTree ({}, { juce::ValueTree ("Page") }) },
        { "not Base64", sequenceTree ({}, { pageChild (0, "AAAA!AAA") }) },
        { "Base64 cut short", sequenceTree ({}, { pageChild (0, "AAAAAAAAAAA") }) },
        { "padding inside", sequenceTree ({}, { pageChild (0, "AA==AAAAAAAA") }) },
        { "whitespace", sequenceTree ({}, { pageChild (0, "AAAA AAAAAAA") }) },
        { "events too long", sequenceTree ({}, { pageChild (0, tooLong) }) },
        { "more than 32768 bytes", sequenceTree ({}, { pageChild (0, juce::Base64::toBase64 (tooMany.getData(), tooMany.getSize())) }) },
        { "not whole records", sequenceTree ({}, { pageChild (0, juce::Base64::toBase64 (notWhole.getData(), notWhole.getSize())) }) },
        { "track equal to tracks", sequenceTree ({ { "tracks", 3 } }, { pageChild (0, { ok, record (3, 0, true, 100, 100, 45, 1, 60, 4) }) }) },
        { "track with zero tracks", sequenceTree ({ { "tracks", 0 } }, { pageChild (0, { ok }) }) },
        { "slot byte 32", sequenceTree ({}, { pageChild (0, { record (0, 16, true, 100, 100, 45, 1, 60, 4) }) }) },
        { "velocity 0", sequenceTree ({}, { pageChild (0, { record (0, 0, true, 0, 100, 45, 1, 60, 4) }) }) },
        { "velocity 128", sequenceTree ({}, { pageChild (0, { record (0, 0, true, 128, 100, 45, 1, 60, 4) }) }) },
        { "chance 101", sequenceTree ({}, { pageChild (0, { record (0, 0, true, 100, 101, 45, 1, 60, 4) }) }) },
        { "shift byte 91", sequenceTree ({}, { pageChild (0, { record (0, 0, true, 100, 100, 91, 1, 60, 4) }) }) },
        { "repeat 0", sequenceTree ({}, { pageChild (0, { record (0, 0, true, 100, 100, 45, 0, 60, 4) }) }) },
        { "repeat 9", sequenceTree ({}, { pageChild (0, { record (0, 0, true, 100, 100, 45, 9, 60, 4) }) }) },
        { "pitch 128", sequenceTree ({}, { pageChild (0, { record (0, 0, true, 100, 100, 45, 1, 128, 4) }) }) },
        { "length 0", sequenceTree ({}, { pageChild (0, { record (0, 0, true, 100, 100, 45, 1, 60, 0) }) }) },
        { "length 17", sequenceTree ({}, { pageChild (0, { record (0, 0, true, 100, 100, 45, 1, 60, 17) }) }) },
        { "a bad page after a good one", sequenceTree ({}, { pageChild (0, { ok }), pageChild (1, "!!!!") }) },
        { "duplicate clip ids", sequenceTree ({}, { clipMedia (0), audioLane (0), clipMedia (0), audioLane (1) }) },
        { "clip id equal to tracks", sequenceTree ({ { "tracks", 2 } }, { clipMedia (2) }) },
        { "audio lane beyond tracks", sequenceTree ({ { "tracks", 2 } }, { audioLane (2) }) },
    };

    auto target = richSequence();
    // A region is added so that a refused tree would also be noticed if it cleared the audio,
    // which the steps and settings would not show.
    target.regions[1] = std::make_shared<const AudioRegion>();
    // The copy shares its pages with the target, so later checks can compare page pointers and not
    // only contents.
    const auto before = target;

    for (const auto& c : cases)
    {
        // One target goes through every case. It has to stay whole even when a good page precedes
        // the bad one, so nothing may reach it until the entire tree has been accepted.
        EXPECT_FALSE (unpack (c.tree, bank, target)) << c.what;
        expectSameContent (target, before);
        EXPECT_EQ (target.regions[1], before.regions[1]) << c.what;
        for (int block = 0; block < limits::pages; ++block)
        {
            // Equal pointers and stamps mean the pages were not even replaced by identical ones,
            // so code that watches stamps sees no change.
            ASSERT_EQ (target.pages.slots[(size_t) block], before.pages.slots[(size_t) block]) << c.what;
            ASSERT_EQ (target.pages.stamps[(size_t) block], before.pages.stamps[(size_t) block]) << c.what;
        }
    }

    // The largest well-formed block is accepted: 4096 records, 43692 characters.
    juce::MemoryOutputStream full;
    // 4096 records of 8 bytes are 32768 bytes, which encode to 10923 groups of 4 characters. They
    // all address the same step, and repeats are allowed.
    for (int i = 0; i < 4096; ++i)
        full.write (ok.data(), ok.size());
    const auto largest = juce::Base64::toBase64 (full.getData(), full.getDataSize());
    ASSERT_EQ (largest.length(), 43692);
    EXPECT_TRUE (unpack (sequenceTree ({}, { pageChild (0, largest) }), bank, target));
}

TEST (Serialization, AudioTracksRoundTrip)
{
    juce::MemoryBlock data;
    {
        // The inner scope ends the writer's life, so the WAV data is complete before it is decoded
        // below.
        auto stream = std::make_unique<juce::MemoryOutputStream> (data, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), 44100.0, 2, 16, {}, 0));
        stream.release();
        juce::AudioBuffer<float> buffer (2, 500);
        buffer.clear();
        writer->writeFromAudioSampleBuffer (buffer, 0, 500);
    }
    juce::String error;
    const auto clip = ClipMedia::decode ("pad.wav", data, error);
    ASSERT_NE (clip, nullptr) << error;

    Sequence s;
    auto region = std::make_shared<AudioRegion>();
    region->media = clip;
    // The region covers 100 to 400 of the clip's 500 frames, and its values differ from each other
    // so that swapped members would show.
    region->first = 100;
    region->end = 400;
    region->at = 12;
    // Two tracks share one region and therefore one clip. Tracks 2 and 4 are within the default 6,
    // while 7 is not and must be dropped.
    s.regions[2] = region;
    s.regions[4] = region;
    s.regions[7] = region; // beyond the track count

    const auto tree = pack (s, testBank());
    EXPECT_EQ (tree.getChild (0).getType().toString(), "ClipMedia");
    Sequence read;
    ASSERT_TRUE (unpack (tree, testBank(), read));
    ASSERT_NE (read.regions[2], nullptr);
    ASSERT_NE (read.regions[4], nullptr);
    EXPECT_EQ (read.regions[7], nullptr);
    // Comparing pointers shows that the clip is decoded once and shared again after reading,
    // instead of being held once per track.
    EXPECT_EQ (read.regions[2]->media, read.regions[4]->media);
    EXPECT_EQ (read.regions[2]->first, 100);
    EXPECT_EQ (read.regions[2]->end, 400);
    EXPECT_EQ (read.regions[4]->at, 12);
}

TEST (Serialization, AFullPageAndOutOfRangeStepsStillReadBack)
{
    Sequence s;
    s.tracks = limits::tracks;
    // The reference is used for writing again further down. That works as long as the sequence is
    // not copied in between, since a copy would share this page and see those writes.
    auto& page = s.pages[9];
    // Every formula stays in its valid range while varying by track or slot. Track 255, slot 15
    // gets velocity 1 + 270 % 127 = 17 and shift 255 % 91 - 45 = 28. As each step is on, none is
    // blank and none is left out.
    for (int t = 0; t < limits::tracks; ++t)
        for (int i = 0; i < limits::stepsPerPage; ++i)
            page[(size_t) t][(size_t) i] = makeStep (true, 1 + (t + i) % 127, (t * 3) % 101, (t % 91) - 45, 1 + i % 8, t % 128, 1 + t % 16);

    // Values no editor should produce are stored clamped rather than making the pattern unreadable.
    page[3][4] = makeStep (true, 0, 200, 100, 0, 200, 30);

    const auto tree = pack (s, testBank());
    ASSERT_EQ (tree.getChildWithName ("Page")["events"].toString().length(), 43692) << "256 x 16 records is the largest block";

    Sequence read;
    ASSERT_TRUE (unpack (tree, testBank(), read));
    // The out-of-range step comes back at the nearest limits: velocity 0 as 1, chance 200 as 100,
    // shift 100 as 45, repeat 0 as 1, pitch 200 as 127 and length 30 as 16.
    EXPECT_EQ (read.pages.read (9)[3][4], makeStep (true, 1, 100, 45, 1, 127, 16));
    // The one step that was clamped is copied back into the original, so the full comparison can
    // demand equality everywhere else.
    page[3][4] = read.pages.read (9)[3][4];
    expectSameContent (read, s);
}
