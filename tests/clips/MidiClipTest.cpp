/*
 * Checks the export of a step pattern as a MIDI file: note timing, channels, ports, names, the
 * choice of steps and tracks, tempo, and the cached file on disk. The tests fill a Sequence with
 * steps made by hit, run it through makeMidiClip, often by way of exportAll, and read the result
 * back with helpers such as notesOf and endTickOf. Times are compared in ticks, with 960 to a
 * quarter note and 240 to a step. File track 0 carries the tempo, and the exported sound tracks
 * follow it from file track 1, unless the clip is asked for as one single track.
 */
#include "clips/MidiClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>
#include <vector>

using namespace kelvo;

namespace
{
/** A bank with a handful of named sounds, built once per process: tracks refer to sounds by
    lane index, and only the names reach the file. */
const Bank& namedBank()
{
    static Bank bank;
    // The flag exists only to run the lambda: a function-local static is initialised once, on the
    // first call, even when threads race for it.
    static const bool filled = []
    {
        // Starting from an empty list makes lane 0 Deep Kick and lane 3 Rim Click, whatever a new
        // Bank holds.
        bank.sounds.clear();
        for (const auto* name : { "Deep Kick", "Dry Snare", "Tight Hat", "Rim Click" })
        {
            Sound s;
            s.name = name;
            s.samples.push_back (std::vector<float> (16, 0.0f));
            bank.sounds.push_back (std::move (s));
        }
        return true;
    }();
    juce::ignoreUnused (filled);
    return bank;
}

// Gives the include flags that makeMidiClip takes, one for each possible track. Tests that leave a
// track out clear its flag afterwards.
std::array<bool, limits::tracks> allTracks()
{
    std::array<bool, limits::tracks> flags {};
    flags.fill (true);
    return flags;
}

// Times are ticks, and off stays -1 when no matching note-off follows, so a hanging note fails a
// comparison instead of going unnoticed. Channels count from 1, as JUCE reports them.
struct Note
{
    int on = 0;
    int off = -1;
    int channel = 0;
    int note = 0;
    int velocity = 0;
};

/** The notes of one file track, each note-on paired with the first note-off of its key after it. */
std::vector<Note> notesOf (const juce::MidiMessageSequence& track)
{
    std::vector<Note> notes;
    for (const auto* event : track)
    {
        // JUCE reports a note-on with velocity 0 as a note-off, so both ways of ending a note are
        // handled by the two branches below.
        const auto& m = event->message;
        const auto tick = juce::roundToInt (m.getTimeStamp());
        if (m.isNoteOn())
            notes.push_back ({ tick, -1, m.getChannel(), m.getNoteNumber(), m.getVelocity() });
        else if (m.isNoteOff())
            for (auto& n : notes)
                if (n.off < 0 && n.channel == m.getChannel() && n.note == m.getNoteNumber())
                {
                    n.off = tick;
                    // One note-off closes one note, the oldest still open on its channel and key.
                    // Without the break it would close later ones as well.
                    break;
                }
    }
    return notes;
}

// The index must be valid, because getTrack returns null beyond the last track and the result is
// dereferenced. That is why callers check getNumTracks first.
std::vector<Note> notesOf (const juce::MidiFile& file, int fileTrack) { return notesOf (*file.getTrack (fileTrack)); }

// Returns -1 when the track has no end event, which cannot be mistaken for the end at tick 0 that
// an empty range gives.
int endTickOf (const juce::MidiMessageSequence& track)
{
    for (const auto* event : track)
        if (event->message.isEndOfTrackMetaEvent())
            return juce::roundToInt (event->message.getTimeStamp());
    return -1;
}

juce::String nameOf (const juce::MidiMessageSequence& track)
{
    for (const auto* event : track)
        if (event->message.isTrackNameEvent())
            return event->message.getTextFromTextMetaEvent();
    // A marker instead of an empty string, because an empty name is a valid result for a lane
    // outside the bank.
    return "<none>";
}

/** The port of a track's 0xFF 0x21 meta event, or -1 when it has none. */
int portOf (const juce::MidiMessageSequence& track)
{
    for (const auto* event : track)
    {
        const auto& m = event->message;
        // The raw message is FF 21, the length 1 and then the port, which makes four bytes with
        // the port at index 3.
        if (m.isMetaEvent() && m.getMetaEventType() == 0x21 && m.getRawDataSize() == 4)
            return m.getRawData()[3];
    }
    return -1;
}

int tempoMicroseconds (const juce::MidiFile& file)
{
    for (const auto* event : *file.getTrack (0))
        if (event->message.isTempoMetaEvent())
            return juce::roundToInt (event->message.getTempoSecondsPerQuarterNote() * 1.0e6);
    return -1;
}

// The values are narrowed to the small integer types of Step, so ms has to fit a signed byte. The
// chance keeps its default; tests of probability set it on the returned step.
Step hit (int repeat = 1, int ms = 0, int len = 4, int pitch = 60, int vel = 100)
{
    Step s;
    s.on = true;
    s.repeat = (std::uint8_t) repeat;
    s.ms = (std::int8_t) ms;
    s.len = (std::uint8_t) len;
    s.pitch = (std::uint8_t) pitch;
    s.vel = (std::uint8_t) vel;
    return s;
}

// Leaves the one-track argument at its default and passes 0 as the selected track, which matters
// only for MidiScope::selectedTrack.
juce::MidiFile exportAll (const Sequence& s, double bpm = 120.0, MidiScope scope = MidiScope::fullPattern,
                          bool drumKeys = false)
{
    return makeMidiClip (s, namedBank(), allTracks(), bpm, scope, 0, drumKeys);
}

// A separate 64-bit FNV-1a, used to work out the folder name that cacheMidiClip should choose. The
// XOR has to come before the multiplication, and the product wraps around as unsigned arithmetic
// does.
std::uint64_t fnv1a (const juce::MemoryBlock& bytes)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < bytes.getSize(); ++i)
    {
        // The cast keeps bytes from 0x80 up from being sign-extended, which would flip the upper
        // bits of the hash.
        h ^= (std::uint8_t) bytes[i];
        h *= 0x100000001b3ull;
    }
    return h;
}
} // namespace

TEST (MidiClip, TempoTrackAndTimeBase)
{
    Sequence s;
    s.setLength (32);
    const auto file = exportAll (s);

    EXPECT_EQ (file.getTimeFormat(), 960);
    ASSERT_EQ (file.getNumTracks(), 7) << "the tempo track and six sound tracks";
    EXPECT_EQ (tempoMicroseconds (file), 500000);
    // The tempo track lasts as long as the pattern, even though no step is set: 32 steps of 240
    // ticks are 7680.
    EXPECT_EQ (endTickOf (*file.getTrack (0)), 32 * 240);

    bool foundSignature = false;
    for (const auto* event : *file.getTrack (0))
        if (event->message.isTimeSignatureMetaEvent())
        {
            int numerator = 0, denominator = 0;
            event->message.getTimeSignatureInfo (numerator, denominator);
            EXPECT_EQ (numerator, 4);
            EXPECT_EQ (denominator, 4);
            EXPECT_EQ (event->message.getTimeStamp(), 0.0);
            foundSignature = true;
        }
    EXPECT_TRUE (foundSignature);

    // Track names come from the track's sound; a lane outside the bank gives an empty name.
    s.lanes[4] = 57;
    s.lanes[5] = -3;
    const auto named = exportAll (s);
    // Tracks 0 to 3 keep their default lanes, which equal their own numbers, and so take the
    // bank's four names in order.
    const char* expected[] { "Deep Kick", "Dry Snare", "Tight Hat", "Rim Click", "", "" };
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ (nameOf (*named.getTrack (t + 1)), juce::String (expected[t])) << "track " << t;
}

TEST (MidiClip, HitTimesFollowSwingRatchetsAndMicroShift)
{
    struct Case
    {
        const char* what;
        int position, repeat, ms, len, swing;
        double bpm;
        std::vector<std::pair<int, int>> notes; // (on, off) ticks
    };
    // A step is 240 ticks, and swing 50 delays odd steps by 60. Step 1 then starts at 300 with 180
    // ticks left before step 2, so three ratchets begin at 300, 360 and 420. Step 2 has 300 ticks
    // before the late step 3, so two ratchets are 150 apart. The last ratchet rings for len steps:
    // 160 + 4 * 240 = 1120. At 120 bpm a millisecond is 1.92 ticks, so -45 ms moves step 4 from
    // 960 to 873.6, rounded to 874.
    const Case cases[] {
        { "ratchet 3 at 0 splits the step in thirds", 0, 3, 0, 4, 0, 120.0, { { 0, 80 }, { 80, 160 }, { 160, 1120 } } },
        { "swing 50 on an odd step: 60 ticks late, ratchets over 180", 1, 3, 0, 1, 50, 120.0, { { 300, 360 }, { 360, 420 }, { 420, 660 } } },
        { "swing 50 on an even step stretches its ratchets", 2, 2, 0, 1, 50, 120.0, { { 480, 630 }, { 630, 870 } } },
        { "micro shift +10 ms at 120 bpm is 19.2 ticks", 0, 1, 10, 1, 0, 120.0, { { 19, 259 } } },
        { "micro shift -45 ms at the start is moved to tick 0", 0, 1, -45, 1, 0, 120.0, { { 0, 240 } } },
        { "micro shift -45 ms later in the pattern stays early", 4, 1, -45, 1, 0, 120.0, { { 874, 1114 } } },
        { "a late last step past the clip end is dropped", 15, 1, 45, 1, 0, 600.0, {} },
        { "a long last note is cut at the clip end", 14, 1, 0, 16, 0, 120.0, { { 3360, 3840 } } },
    };

    for (const auto& c : cases)
    {
        Sequence s;
        s.tracks = 1;
        s.swing = c.swing;
        s.writeStep (0, c.position) = hit (c.repeat, c.ms, c.len);

        const auto notes = notesOf (exportAll (s, c.bpm), 1);
        // Stops here on a different count, because the loop below indexes both lists by the same
        // position.
        ASSERT_EQ (notes.size(), c.notes.size()) << c.what;
        for (size_t i = 0; i < notes.size(); ++i)
        {
            EXPECT_EQ (notes[i].on, c.notes[i].first) << c.what << ", hit " << i;
            EXPECT_EQ (notes[i].off, c.notes[i].second) << c.what << ", hit " << i;
        }
    }
}

TEST (MidiClip, SwingParityCountsFromThePatternStart)
{
    // Exporting the selection [3, 5) puts pattern step 3 (odd, swung) at the clip's first step.
    Sequence s;
    s.tracks = 1;
    s.swing = 50;
    s.rangeStart = 3;
    s.rangeEnd = 5;
    s.writeStep (0, 3) = hit (1, 0, 1);
    s.writeStep (0, 4) = hit (1, 0, 1);

    const auto notes = notesOf (exportAll (s, 120.0, MidiScope::selectionOrLoop), 1);
    ASSERT_EQ (notes.size(), 2u);
    // Step 3 opens the clip at tick 0 and swing adds 60, while step 4 is even and stays at 240.
    // Counting parity from the start of the clip would give 0 and 300 instead.
    EXPECT_EQ (notes[0].on, 60);
    EXPECT_EQ (notes[1].on, 240);
    EXPECT_EQ (notes[1].off, 480);
}

TEST (MidiClip, SameNoteNeverOverlapsItself)
{
    struct Case
    {
        const char* what;
        int secondPitch;
        bool drumKeys;
        int firstOff;
    };
    // The second note starts at 240 and lasts four steps, up to 1200. The first would last until
    // 960, but a MIDI note-off names only a channel and key, so an overlap on one key would let
    // the first note's end silence the second. The comparison therefore has to use the exported
    // key, not the step's pitch.
    const Case cases[] {
        { "same pitch: the first note ends where the second begins", 60, false, 240 },
        { "other pitch: both ring for their length", 62, false, 960 },
        { "drum keys map both to one key, so they are cut", 62, true, 240 },
    };

    for (const auto& c : cases)
    {
        Sequence s;
        s.tracks = 1;
        s.writeStep (0, 0) = hit (1, 0, 4, 60);
        s.writeStep (0, 1) = hit (1, 0, 4, c.secondPitch);

        const auto notes = notesOf (exportAll (s, 120.0, MidiScope::fullPattern, c.drumKeys), 1);
        ASSERT_EQ (notes.size(), 2u) << c.what;
        EXPECT_EQ (notes[0].on, 0) << c.what;
        EXPECT_EQ (notes[0].off, c.firstOff) << c.what;
        EXPECT_EQ (notes[1].on, 240) << c.what;
        EXPECT_EQ (notes[1].off, 1200) << c.what;
    }
}

TEST (MidiClip, NotesAndVelocitiesComeFromTheSteps)
{
    Sequence s;
    s.tracks = 2;
    // The two tracks differ in pitch, velocity and position, so a value taken from the wrong track
    // is noticed.
    s.writeStep (0, 0) = hit (1, 0, 1, 48, 17);
    s.writeStep (1, 2) = hit (1, 0, 1, 72, 127);

    const auto file = exportAll (s);
    const auto first = notesOf (file, 1);
    const auto second = notesOf (file, 2);
    ASSERT_EQ (first.size(), 1u);
    ASSERT_EQ (second.size(), 1u);
    EXPECT_EQ (first[0].note, 48);
    EXPECT_EQ (first[0].velocity, 17);
    EXPECT_EQ (second[0].note, 72);
    EXPECT_EQ (second[0].velocity, 127);
}

TEST (MidiClip, ChannelsPortsAndDrumKeys)
{
    struct Case
    {
        int track, pitchedChannel, drumKey, port;
    };
    // Tracks go in groups of 15, one port per group, because channel 10 is kept for drum keys.
    // Within a group the first six tracks take channels 11 to 16 and the other nine take 1 to 9.
    // Track 21 is the seventh of the second group, so it gets channel 1 on port 1; track 255 is 17
    // * 15, so it gets channel 11 on port 17. Drum keys repeat with the same period: tracks 0, 15
    // and 30 share key 36.
    const Case cases[] {
        { 0, 11, 36, 0 },  { 1, 12, 38, 0 },  { 5, 16, 46, 0 },   { 6, 1, 39, 0 },   { 8, 3, 51, 0 },
        { 14, 9, 81, 0 },  { 15, 11, 36, 1 }, { 21, 1, 39, 1 },   { 29, 9, 81, 1 },  { 30, 11, 36, 2 },
        { 255, 11, 36, 17 },
    };

    Sequence s;
    s.tracks = 256;
    for (const auto& c : cases)
        s.writeStep (c.track, 0) = hit (1, 0, 1, 50);

    // The ports are expected in both modes, although with drum keys the notes are all on channel
    // 10.
    for (const auto drumKeys : { false, true })
    {
        const auto file = exportAll (s, 120.0, MidiScope::fullPattern, drumKeys);
        ASSERT_EQ (file.getNumTracks(), 257);
        for (const auto& c : cases)
        {
            const auto& track = *file.getTrack (c.track + 1);
            EXPECT_EQ (portOf (track), c.port) << "track " << c.track;
            const auto notes = notesOf (track);
            ASSERT_EQ (notes.size(), 1u) << "track " << c.track;
            EXPECT_EQ (notes[0].channel, drumKeys ? 10 : c.pitchedChannel) << "track " << c.track;
            EXPECT_EQ (notes[0].note, drumKeys ? c.drumKey : 50) << "track " << c.track;
        }
    }

    // Fewer than 16 tracks: no port events.
    s.tracks = 15;
    const auto small = exportAll (s);
    for (int t = 0; t < 15; ++t)
        EXPECT_EQ (portOf (*small.getTrack (t + 1)), -1) << "track " << t;
}

TEST (MidiClip, ScopesChooseRangeAndTracks)
{
    struct Case
    {
        const char* what;
        MidiScope scope;
        int length, bar, rangeStart, rangeEnd;
        bool loopBlock;
        int selected;
        int start, end;                // expected exported steps
        std::vector<int> exportedTracks;
    };
    using M = MidiScope;
    // A block is 16 steps, so bar 2 covers steps 32 to 48, or 32 to 40 when the pattern ends
    // there. Equal range ends mean no selection; then loopBlock decides between the editing block
    // and the whole pattern. The selectedTrack scope picks its steps by the same rule and only
    // narrows the tracks. A track number out of range leaves just the tempo track, still with its
    // full length.
    const Case cases[] {
        { "selection", M::selectionOrLoop, 64, 2, 20, 28, false, 0, 20, 28, { 0, 1, 2 } },
        { "no selection, full chain", M::selectionOrLoop, 64, 2, 20, 20, false, 0, 0, 64, { 0, 1, 2 } },
        { "no selection, loop the editing block", M::selectionOrLoop, 64, 2, 20, 20, true, 0, 32, 48, { 0, 1, 2 } },
        { "editing block ignores the selection", M::editingBlock, 64, 2, 20, 28, false, 0, 32, 48, { 0, 1, 2 } },
        { "short last block", M::editingBlock, 40, 2, 0, 0, false, 0, 32, 40, { 0, 1, 2 } },
        { "full pattern", M::fullPattern, 64, 2, 20, 28, true, 0, 0, 64, { 0, 1, 2 } },
        { "selected track", M::selectedTrack, 64, 2, 20, 28, false, 1, 20, 28, { 1 } },
        { "selected track, loop block", M::selectedTrack, 64, 3, 0, 0, true, 2, 48, 64, { 2 } },
        { "selected track out of range", M::selectedTrack, 64, 0, 0, 0, false, 7, 0, 64, {} },
    };

    for (const auto& c : cases)
    {
        Sequence s;
        s.tracks = 3;
        s.setLength (c.length);
        s.bar = c.bar;
        s.rangeStart = c.rangeStart;
        s.rangeEnd = c.rangeEnd;
        s.loopBlock = c.loopBlock;
        for (int t = 0; t < 3; ++t)
            for (int w = 0; w < c.length; ++w)
                s.writeStep (t, w) = hit (1, 0, 1, 60, w + 1); // the velocity tells the position

        const auto file = makeMidiClip (s, namedBank(), allTracks(), 120.0, c.scope, c.selected, false);
        ASSERT_EQ (file.getNumTracks(), 1 + (int) c.exportedTracks.size()) << c.what;
        // The end is measured from the first exported step, so the selection 20 to 28 ends at 8 *
        // 240 = 1920.
        EXPECT_EQ (endTickOf (*file.getTrack (0)), (c.end - c.start) * 240) << c.what;

        for (size_t i = 0; i < c.exportedTracks.size(); ++i)
        {
            const auto& track = *file.getTrack ((int) i + 1);
            EXPECT_EQ (nameOf (track), namedBank().sounds[(size_t) c.exportedTracks[i]].name) << c.what;
            EXPECT_EQ (endTickOf (track), (c.end - c.start) * 240) << c.what;
            const auto notes = notesOf (track);
            ASSERT_EQ ((int) notes.size(), c.end - c.start) << c.what;
            for (size_t n = 0; n < notes.size(); ++n)
            {
                EXPECT_EQ (notes[n].on, (int) n * 240) << c.what;
                // Ticks restart at 0 for the clip while the velocity still tells the pattern
                // position: in the selection from 20 the first note has velocity 21.
                EXPECT_EQ (notes[n].velocity, c.start + (int) n + 1) << c.what;
            }
        }
    }
}

TEST (MidiClip, CycledTracksRepeatTheirFirstSteps)
{
    Sequence s;
    s.tracks = 1;
    // With a cycle of 3, position p plays step p % 3, so only the first three steps of the track
    // are heard.
    s.cycle[0] = 3;
    s.writeStep (0, 0) = hit (1, 0, 1, 60, 10);
    s.writeStep (0, 2) = hit (1, 0, 1, 60, 30);

    const auto notes = notesOf (exportAll (s), 1);
    // Of the 16 positions, six have remainder 0 (0 to 15) and five have remainder 2 (2 to 14),
    // which makes 11 notes.
    ASSERT_EQ (notes.size(), 11u); // positions 0, 2, 3, 5, ..., 15
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto position = notes[i].on / 240;
        EXPECT_NE (position % 3, 1);
        EXPECT_EQ (notes[i].velocity, position % 3 == 0 ? 10 : 30);
    }
}

TEST (MidiClip, ProbabilityDrawsMatchThePlayersFirstPass)
{
    struct Case
    {
        const char* what;
        bool loopBlock;
        MidiScope scope;
        int passStart; // subtracted from the position to give the player's absolute step index
    };
    // When the player loops the selection its step counter starts at the range, so position 16
    // uses the draw of step 0. An export matches what is heard only if it subtracts the same
    // start. The full pattern is counted from position 0 even while looping.
    const Case cases[] {
        { "looping the selection: the first pass starts at the range", true, MidiScope::selectionOrLoop, 16 },
        { "playing the chain: absolute steps are positions", false, MidiScope::selectionOrLoop, 0 },
        { "looping but exporting the full pattern", true, MidiScope::fullPattern, 0 },
    };

    for (const auto& c : cases)
    {
        Sequence s;
        s.tracks = 4;
        s.setLength (64);
        s.rangeStart = 16;
        s.rangeEnd = 48;
        s.loopBlock = c.loopBlock;
        for (int t = 0; t < 4; ++t)
            for (int w = 0; w < 64; ++w)
            {
                auto step = hit (1, 0, 1);
                step.chance = 50;
                s.writeStep (t, w) = step;
            }

        const auto file = makeMidiClip (s, namedBank(), allTracks(), 120.0, c.scope, 0, false);
        const auto start = c.scope == MidiScope::fullPattern ? 0 : 16;
        const auto end = c.scope == MidiScope::fullPattern ? 64 : 48;

        for (int t = 0; t < 4; ++t)
        {
            // Sets of pattern positions let the two sides be compared directly, and a failure
            // shows which steps differ.
            std::set<int> expected, played;
            for (int w = start; w < end; ++w)
                if (chanceRoll (t, w - c.passStart) < 50) // the player's draw on its first pass
                    expected.insert (w);
            // Without swing or micro shift a note sits exactly on its step, so dividing by 240
            // gives the step within the clip, and start turns it back into a pattern position.
            for (const auto& n : notesOf (file, t + 1))
                played.insert (start + n.on / 240);

            EXPECT_EQ (played, expected) << c.what << ", track " << t;
            // Guards against a comparison that holds trivially. Of 32 draws at chance 50, between
            // 5 and 27 must play, so the draw cannot be stuck at always or never.
            EXPECT_GT (played.size(), 4u) << c.what;
            EXPECT_LT (played.size(), (size_t) (end - start - 4)) << c.what;
        }

        // The same export gives the same notes.
        const auto again = makeMidiClip (s, namedBank(), allTracks(), 120.0, c.scope, 0, false);
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ (notesOf (again, t + 1).size(), notesOf (file, t + 1).size()) << c.what;
    }

    // Chance 0 never plays, 100 always does.
    for (const auto chance : { 0, 100 })
    {
        Sequence s;
        s.tracks = 1;
        for (int w = 0; w < 16; ++w)
        {
            auto step = hit (1, 0, 1);
            step.chance = (std::uint8_t) chance;
            s.writeStep (0, w) = step;
        }
        EXPECT_EQ (notesOf (exportAll (s), 1).size(), chance == 0 ? 0u : 16u);
    }
}

TEST (MidiClip, AudioTracksAndUnflaggedTracksAreLeftOut)
{
    Sequence s;
    s.tracks = 4;
    for (int t = 0; t < 4; ++t)
        s.writeStep (t, 0) = hit();
    // Having a region is what makes track 1 an audio track. The region has no media, yet the step
    // written on that track is still left out.
    s.regions[1] = std::make_shared<const AudioRegion>();
    auto flags = allTracks();
    flags[2] = false;
    s.writeStep (5, 0) = hit(); // beyond `tracks`: never exported

    const auto file = makeMidiClip (s, namedBank(), flags, 120.0, MidiScope::fullPattern, 0, false);
    ASSERT_EQ (file.getNumTracks(), 3);
    // File tracks are numbered without gaps: pattern tracks 0 and 3 remain and become file tracks
    // 1 and 2.
    EXPECT_EQ (nameOf (*file.getTrack (1)), "Deep Kick");
    EXPECT_EQ (nameOf (*file.getTrack (2)), "Rim Click");

    s.tracks = 0;
    EXPECT_EQ (exportAll (s).getNumTracks(), 1) << "a pattern without tracks still has its tempo track";
}

TEST (MidiClip, EmptyRangeGivesEmptyTracksEndingAtZero)
{
    Sequence s;
    s.tracks = 2;
    s.setLength (32);
    s.writeStep (0, 0) = hit();
    s.writeStep (0, 20) = hit();
    // Block 5 would start at step 80 of a 32-step pattern. The range must come out empty rather
    // than negative, and the steps at 0 and 20 must not slip in.
    s.bar = 5; // an editing block past the end of the pattern

    const auto file = makeMidiClip (s, namedBank(), allTracks(), 120.0, MidiScope::editingBlock, 0, false);
    ASSERT_EQ (file.getNumTracks(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (endTickOf (*file.getTrack (i)), 0) << "file track " << i;
        EXPECT_TRUE (notesOf (file, i).empty()) << "file track " << i;
    }
    EXPECT_EQ (tempoMicroseconds (file), 500000);

    // The last argument asks for a single track, which then has to carry the tempo event even
    // though there are no notes.
    const auto one = makeMidiClip (s, namedBank(), allTracks(), 120.0, MidiScope::editingBlock, 0, false, true);
    ASSERT_EQ (one.getNumTracks(), 1);
    EXPECT_EQ (endTickOf (*one.getTrack (0)), 0);
    EXPECT_TRUE (notesOf (one, 0).empty());
    EXPECT_EQ (tempoMicroseconds (one), 500000);
}

TEST (MidiClip, TempoIsClampedAndDrivesMicroShift)
{
    struct Case
    {
        double bpm;
        int microseconds; // per quarter note
        int shiftedTick;  // of a step at 0 with +45 ms
    };
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    // The tempo is held to 10..600 bpm, and a quarter note lasts 60000000 / bpm microseconds. 45
    // ms are 0.72 * bpm ticks: 7.2 at 10 bpm, 86.4 at 120, 100.8 at 140 and 432 at 600, each then
    // rounded. NaN goes to the lower limit; it needs care because comparisons with it are false,
    // so a plain clamp would let it through.
    const Case cases[] {
        { nan, 6000000, 7 },  { -inf, 6000000, 7 }, { 0.0, 6000000, 7 }, { 9.99, 6000000, 7 },
        { 10.0, 6000000, 7 }, { 120.0, 500000, 86 }, { 140.0, 428571, 101 }, { 600.0, 100000, 432 },
        { 1000.0, 100000, 432 }, { inf, 100000, 432 },
    };

    for (const auto& c : cases)
    {
        Sequence s;
        s.tracks = 1;
        s.writeStep (0, 0) = hit (1, 45, 1);
        const auto file = exportAll (s, c.bpm);
        EXPECT_EQ (tempoMicroseconds (file), c.microseconds) << "bpm " << c.bpm;
        const auto notes = notesOf (file, 1);
        ASSERT_EQ (notes.size(), 1u) << "bpm " << c.bpm;
        // The shift has to use the clamped tempo. At 1000 bpm the tick is 432, not 720, which
        // agrees with the tempo written to the file.
        EXPECT_EQ (notes[0].on, c.shiftedTick) << "bpm " << c.bpm;
    }
}

TEST (MidiClip, CacheNamesTheFileAfterItsBytesAndKeepsIdenticalFiles)
{
    Sequence s;
    s.tracks = 2;
    s.swing = 30;
    s.writeStep (0, 0) = hit (3);
    s.writeStep (1, 5) = hit (1, -20, 2, 64, 90);

    const auto first = cacheMidiClip (exportAll (s), "Midnight Circuit");
    ASSERT_TRUE (first.existsAsFile());
    juce::MemoryBlock bytes;
    ASSERT_TRUE (first.loadFileAsData (bytes));
    // The folder is named after the hash of the file's own bytes, in hexadecimal, so equal clips
    // share a folder and the file keeps a readable name.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("Kelvo Lab MIDI")
                            .getChildFile (juce::String::toHexString ((juce::uint64) fnv1a (bytes)));
    EXPECT_EQ (first, folder.getChildFile ("Midnight Circuit.mid"));

    // Exporting the same pattern again names the same file and leaves it alone.
    const juce::Time past (2001, 0, 1, 12, 0);
    // An old modification time reveals a rewrite: if the next export wrote the same bytes again,
    // the time would change although the contents did not.
    ASSERT_TRUE (first.setLastModificationTime (past));
    const auto second = cacheMidiClip (exportAll (s), "Midnight Circuit");
    EXPECT_EQ (second, first);
    EXPECT_EQ (second.getLastModificationTime().toMilliseconds(), past.toMilliseconds());

    // A damaged file under that name is replaced.
    ASSERT_TRUE (first.replaceWithText ("not a MIDI file"));
    // Finding a file with the right name is not enough to reuse it, because this one no longer
    // holds the clip.
    const auto third = cacheMidiClip (exportAll (s), "Midnight Circuit");
    EXPECT_EQ (third, first);
    juce::MemoryBlock restored;
    ASSERT_TRUE (third.loadFileAsData (restored));
    EXPECT_EQ (restored, bytes);

    // The name is made safe for a file system; without one the clip is still a file.
    EXPECT_EQ (cacheMidiClip (exportAll (s), "Dub/Step: 2"), folder.getChildFile ("Dub Step 2.mid"));
    // The name is not part of the hash, so the same pattern under another name lands in the same
    // folder, next to the first file.
    EXPECT_EQ (cacheMidiClip (exportAll (s)), folder.getChildFile ("Kelvo Lab.mid"));

    // Another pattern gets another folder.
    auto other = s;
    other.writeStep (0, 1) = hit();
    EXPECT_NE (cacheMidiClip (exportAll (other), "Midnight Circuit").getParentDirectory(), folder);

    // The file reads back as the clip that was written.
    juce::FileInputStream in (first);
    juce::MidiFile read;
    ASSERT_TRUE (read.readFrom (in));
    EXPECT_EQ (read.getTimeFormat(), 960);
    ASSERT_EQ (read.getNumTracks(), 3);
    EXPECT_EQ (tempoMicroseconds (read), 500000);
    const auto original = exportAll (s);
    // Starts at 1 because file track 0 holds the tempo and no notes.
    for (int i = 1; i < 3; ++i)
    {
        const auto a = notesOf (read, i);
        const auto b = notesOf (original, i);
        ASSERT_EQ (a.size(), b.size());
        for (size_t n = 0; n < a.size(); ++n)
        {
            EXPECT_EQ (a[n].on, b[n].on);
            EXPECT_EQ (a[n].off, b[n].off);
            EXPECT_EQ (a[n].channel, b[n].channel);
            EXPECT_EQ (a[n].note, b[n].note);
            EXPECT_EQ (a[n].velocity, b[n].velocity);
        }
    }
}

namespace
{
/** Seventeen tracks (two port groups) with ratchets, swing, micro shifts, chance, long and
    overlapping notes, a cycle, a short last block and a looped selection; track 5 is left out. */
Sequence groovePattern()
{
    // Track 16 has channel 12 and drum key 38 in common with track 1 but begins only after that
    // track's last note has ended. Merging the tracks into one therefore cuts no note, which the
    // comparison of the two layouts relies on. Keep this in mind when adding steps.
    Sequence s;
    s.tracks = 17;
    s.setLength (40);
    s.bar = 2; // the short last block
    s.rangeStart = 6;
    s.rangeEnd = 30;
    s.loopBlock = true;
    s.swing = 40;
    // The bank has four sounds, so the lanes wrap around and every track gets a name.
    for (int t = 0; t < s.tracks; ++t)
        s.lanes[(size_t) t] = t % 4;

    for (int w = 0; w < 40; w += 4)
        s.writeStep (0, w) = hit (1, 0, 2, 36, 100);
    s.writeStep (0, 10) = hit (3, 0, 1, 36, 90);
    for (int w : { 2, 7, 14, 22, 27 })
    {
        auto& step = s.writeStep (1, w);
        // The assignment replaces the whole step, so the chance must be set after it. Even
        // positions come 30 ms early and odd ones 20 ms late, and the velocity tells the position.
        step = hit (1, w % 2 == 0 ? -30 : 20, 1, 62, 60 + w);
        step.chance = 60;
    }
    // This note would last from step 5 to step 13, so the next one, of the same pitch at step 9,
    // has to cut it short.
    s.writeStep (2, 5) = hit (1, 0, 8, 64, 70);
    s.writeStep (2, 9) = hit (2, 10, 4, 64, 71);
    s.writeStep (2, 35) = hit (4, 0, 3, 40, 72);
    s.cycle[3] = 3;
    s.writeStep (3, 1) = hit (1, 0, 1, 50, 55);
    // Track 5 is excluded by the test's flags, so this hit turns up in the result only if the flag
    // is ignored.
    s.writeStep (5, 8) = hit();
    s.writeStep (16, 33) = hit (1, 0, 1, 66, 99);
    s.writeStep (16, 37) = hit (2, 0, 1, 66, 98);
    return s;
}

/** A clip as a host reads it: written to bytes and parsed again. */
juce::MidiFile readBack (const juce::MidiFile& clip)
{
    juce::MemoryOutputStream out;
    clip.writeTo (out, 1);
    // The stream reads from the buffer of out without copying it, so out has to stay alive until
    // the file has been parsed.
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    juce::MidiFile file;
    file.readFrom (in);
    return file;
}

// Sorting removes the order of events from the comparison, since merging tracks may change which
// of several notes at one tick comes first.
std::vector<std::tuple<int, int, int, int, int>> sortedNotes (const std::vector<Note>& notes)
{
    std::vector<std::tuple<int, int, int, int, int>> result;
    for (const auto& n : notes)
        result.emplace_back (n.on, n.off, n.channel, n.note, n.velocity);
    std::sort (result.begin(), result.end());
    return result;
}

juce::StringArray textsOf (const juce::MidiMessageSequence& track)
{
    juce::StringArray texts;
    // JUCE counts several kinds of event as text, track names among them. Type 1 is plain text,
    // which is where the one-track clip keeps its track names.
    for (const auto* event : track)
        if (event->message.isTextMetaEvent() && event->message.getMetaEventType() == 1)
            texts.add (event->message.getTextFromTextMetaEvent());
    return texts;
}
} // namespace

TEST (MidiClip, OneTrackHoldsEveryNoteOfTheTracksAtTheSameTickKeyVelocityAndChannel)
{
    const auto s = groovePattern();
    auto include = allTracks();
    include[5] = false;
    constexpr int selected = 2;

    struct Case
    {
        MidiScope scope;
        bool drumKeys;
        std::vector<int> tracks; // exported, in order
    };
    const std::vector<int> all { 0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    using M = MidiScope;
    const Case cases[] {
        { M::selectionOrLoop, false, all }, { M::selectionOrLoop, true, all }, { M::editingBlock, false, all },
        { M::editingBlock, true, all },     { M::fullPattern, false, all },    { M::fullPattern, true, all },
        { M::selectedTrack, false, { 2 } }, { M::selectedTrack, true, { 2 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.scope) + (c.drumKeys ? " drum keys" : " pitched"));
        // The multi-track export serves as the reference: the same arguments with only the last
        // one changed must give the same notes.
        const auto multi = makeMidiClip (s, namedBank(), include, 120.0, c.scope, selected, c.drumKeys);
        const auto one = makeMidiClip (s, namedBank(), include, 120.0, c.scope, selected, c.drumKeys, true);
        ASSERT_EQ (multi.getNumTracks(), 1 + (int) c.tracks.size());
        ASSERT_EQ (one.getNumTracks(), 1);
        const auto& track = *one.getTrack (0);

        // Every note, unchanged, also as a host reads the file back.
        std::vector<Note> expected;
        for (int i = 1; i < multi.getNumTracks(); ++i)
            for (const auto& n : notesOf (multi, i))
                expected.push_back (n);
        // Two empty lists would compare equal and prove nothing, so each scope has to export at
        // least one note.
        ASSERT_FALSE (expected.empty());
        EXPECT_EQ (sortedNotes (notesOf (track)), sortedNotes (expected));
        const auto read = readBack (one);
        ASSERT_EQ (read.getNumTracks(), 1);
        EXPECT_EQ (read.getTimeFormat(), 960);
        EXPECT_EQ (sortedNotes (notesOf (read, 0)), sortedNotes (expected));

        // The same tempo, signature and end; the tracks named with their channel or key.
        EXPECT_EQ (tempoMicroseconds (one), tempoMicroseconds (multi));
        EXPECT_EQ (endTickOf (track), endTickOf (*multi.getTrack (0)));
        juce::StringArray names;
        for (const auto t : c.tracks)
        {
            // The position within a group of 15 gives both labels. Track 6 has g = 6 and channel
            // 1; track 16 has g = 1 and channel 12, or the drum key of track 1.
            const auto g = t % 15;
            const auto where = c.drumKeys ? "key " + juce::String (padNotes[(size_t) g])
                                          : "channel " + juce::String (g < 6 ? g + 11 : g - 5);
            names.add (namedBank().sounds[(size_t) (t % 4)].name + " (" + where + ")");
        }
        EXPECT_EQ (textsOf (track), names);

        // Nothing else, in time order, a note-off never after a note-on of its tick.
        int signatures = 0, tempos = 0;
        double last = 0.0;
        // Tells whether a note-on has been seen at the current tick. It is cleared when time moves
        // on and updated only after the note-off check, so an off that comes before the on at the
        // same tick passes. The other order could end the note that has just begun.
        bool onAtLast = false;
        for (const auto* event : track)
        {
            const auto& m = event->message;
            const auto time = m.getTimeStamp();
            EXPECT_GE (time, last);
            if (time > last)
                onAtLast = false;
            if (m.isNoteOff())
            {
                EXPECT_FALSE (onAtLast) << "a note-off after a note-on at tick " << time;
            }
            onAtLast = onAtLast || m.isNoteOn();
            last = time;
            signatures += m.isTimeSignatureMetaEvent() ? 1 : 0;
            tempos += m.isTempoMetaEvent() ? 1 : 0;
            // A list of permitted kinds, so port events and track name events, which belong to the
            // multi-track layout, fail here.
            EXPECT_TRUE (m.isNoteOnOrOff() || m.isTempoMetaEvent() || m.isTimeSignatureMetaEvent()
                         || m.isEndOfTrackMetaEvent() || (m.isTextMetaEvent() && m.getMetaEventType() == 1))
                << juce::String::toHexString (m.getRawData(), m.getRawDataSize()).toStdString();
            if (m.isTimeSignatureMetaEvent())
            {
                int numerator = 0, denominator = 0;
                m.getTimeSignatureInfo (numerator, denominator);
                EXPECT_EQ (numerator, 4);
                EXPECT_EQ (denominator, 4);
                EXPECT_EQ (time, 0.0);
            }
        }
        EXPECT_EQ (tempos, 1);
        EXPECT_EQ (signatures, 1);
        // One tempo, one signature, a text for each track, an on and an off for each note, and the
        // end of the track.
        EXPECT_EQ (track.getNumEvents(), 2 + names.size() + 2 * (int) expected.size() + 1);
    }
}

TEST (MidiClip, OneTrackEndsANoteWhereTheNextOfItsChannelAndKeyBegins)
{
    // Tracks 0 and 15 share drum key 36 on channel 10.
    Sequence s;
    s.tracks = 16;
    s.writeStep (0, 0) = hit (1, 0, 4, 60, 100);
    s.writeStep (15, 2) = hit (1, 0, 1, 60, 90);
    s.writeStep (0, 8) = hit (1, 0, 1, 60, 80);
    s.writeStep (15, 8) = hit (1, 0, 1, 60, 70); // the same tick: one note

    const auto multi = exportAll (s, 120.0, MidiScope::fullPattern, true);
    // On separate file tracks the first note keeps its four steps, 960 ticks, because the hit that
    // would cut it is on another track.
    EXPECT_EQ (notesOf (multi, 1).front().off, 960);

    const auto notes = notesOf (readBack (makeMidiClip (s, namedBank(), allTracks(), 120.0, MidiScope::fullPattern, 0, true, true)), 0);
    ASSERT_EQ (notes.size(), 3u);
    // The first note is cut from 960 to 480, where track 15 plays the same key. At tick 1920 both
    // tracks hit it and the later track wins: velocity 70 stays, although 80 is louder.
    EXPECT_EQ (sortedNotes (notes), (std::vector<std::tuple<int, int, int, int, int>> {
                                        { 0, 480, 10, 36, 100 }, { 480, 720, 10, 36, 90 }, { 1920, 2160, 10, 36, 70 } }));
}

TEST (MidiClip, ClipNamesComeFromTheTitleOrTheProgramAndAreSafeFileNames)
{
    const juce::String accents = juce::String::fromUTF8 ("\xc3\xa9"); // two bytes of UTF-8
    juce::String longTitle;
    // 150 characters of two bytes make 300 bytes, so a limit of 200 bytes leaves 100 characters.
    // Cutting by bytes must not split a character.
    for (int i = 0; i < 150; ++i)
        longTitle += accents;

    struct Case
    {
        juce::String title, program, expected;
    };
    const Case cases[] {
        { "My Groove", "Midnight Circuit", "My Groove" },
        { "", "Midnight Circuit", "Midnight Circuit" },
        { "   ", "Midnight Circuit", "Midnight Circuit" },
        { "", "", "Kelvo Lab" },
        { "AC/DC: Back\\Beat", "", "AC DC Back Beat" },
        { "What? <Now> *|\"", "", "What Now" },
        { "Tab\tand\nnew line", "", "Tab and new line" },
        { "..hidden", "", "hidden" },
        { "Take 2. ", "", "Take 2" },
        { "???", "Midnight Circuit", "Midnight Circuit" },
        { "...", "", "Kelvo Lab" },
        { "con", "", "Kelvo Lab - con" },
        { "LPT1.mid", "", "Kelvo Lab - LPT1.mid" },
        { "COM10", "", "COM10" },
        { "Groove #3, 50% swing; @home", "", "Groove #3, 50% swing; @home" },
        { juce::String::fromUTF8 ("Caf\xc3\xa9 Ol\xc3\xa9"), "", juce::String::fromUTF8 ("Caf\xc3\xa9 Ol\xc3\xa9") },
        { longTitle, "", longTitle.substring (0, 100) },
    };

    for (const auto& c : cases)
    {
        const auto name = midiClipName (c.title, c.program);
        EXPECT_EQ (name, c.expected) << c.title;
        // The limit is in bytes, not characters, because file systems commonly restrict the
        // encoded length of a name.
        EXPECT_LE (name.getNumBytesAsUTF8(), 200u);
    }
}
