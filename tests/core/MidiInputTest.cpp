/*
 * Feeds MIDI events into a rendered rig and reads the resulting voices back, to pin how channel
 * and note choose a track, pad or pitch, how notes end and at which sample they start. Every case
 * gets a fresh rig whose sequence is edited before rendering, since events act while a block is
 * processed. Voices are read by slot in the order they started, so the voice count is asserted
 * before slots are indexed. The last test sends random bytes down the same path and checks the
 * output samples instead.
 */
#include "PlaybackRig.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
    // Builds a buffer with one event at sample `time` from plain ints narrowed to bytes. The
    // buffer copies the bytes, so the local vector may go away on return.
    juce::MidiBuffer message (const std::vector<int>& bytes, int time = 0)
    {
        std::vector<juce::uint8> data;
        for (auto b : bytes)
            data.push_back ((juce::uint8) b);
        juce::MidiBuffer buffer;
        buffer.addEvent (data.data(), (int) data.size(), time);
        return buffer;
    }

    // What a started voice must report: a zero-based track or pad index, the shift in semitones,
    // the gate in samples, and the note that a later note-off can match, which is -1 for drum and
    // pad hits.
    struct Played { int track; double semitones; int gate; int note; bool pad; };

    struct MidiCase
    {
        const char* name;
        int tracks;
        int midiBank;
        bool padMidi;
        std::vector<int> bytes;
        std::vector<Played> expected;
    };

    constexpr int fiveSeconds = 5 * 48000, twentySeconds = 20 * 48000;
}

TEST (MidiInput, NotesMapToTracksPadsAndChromaticChannels)
{
    // The low half of the status byte is the channel less one, so 0x9a is a note-on for channel
    // 11. A channel with its own track plays it chromatically around note 60: note 64 gives +4.
    // The owned index fits (channel - 11) mod 16, plus 15 per bank: channel 1 gives 6, channel 16
    // gives 5, channel 11 in bank 1 gives 15. With 6 tracks, channel 1 has no track 7 and is
    // mapped like channel 10.
    const std::vector<MidiCase> cases {
        { "channel 11 note 64: track 1 up four semitones", 6, 0, false, { 0x9a, 64, 100 }, { { 0, 4.0, twentySeconds, 64, false } } },
        { "channel 10 note 38: track 2 at its pitch", 6, 0, false, { 0x99, 38, 100 }, { { 1, 0.0, fiveSeconds, -1, false } } },
        { "channel 10 note 61: track 2 by the 60-up keys", 6, 0, false, { 0x99, 61, 90 }, { { 1, 0.0, fiveSeconds, -1, false } } },
        { "channel 10 note 81: track 15", 16, 0, false, { 0x99, 81, 90 }, { { 14, 0.0, fiveSeconds, -1, false } } },
        { "channel 10 key of track 10 with 6 tracks", 6, 0, false, { 0x99, 56, 100 }, {} },
        { "channel 10 note 66 with 6 tracks", 6, 0, false, { 0x99, 66, 100 }, {} },
        { "channel 1 without its own track maps drums", 6, 0, false, { 0x90, 60, 100 }, { { 0, 0.0, fiveSeconds, -1, false } } },
        { "channel 1 owns track 7", 16, 0, false, { 0x90, 72, 100 }, { { 6, 12.0, twentySeconds, 72, false } } },
        { "channel 16 owns track 6", 16, 0, false, { 0x9f, 48, 100 }, { { 5, -12.0, twentySeconds, 48, false } } },
        { "bank 1: channel 10 note 36 plays track 16", 31, 1, false, { 0x99, 36, 100 }, { { 15, 0.0, fiveSeconds, -1, false } } },
        { "bank 1: channel 11 owns track 16", 31, 1, false, { 0x9a, 62, 100 }, { { 15, 2.0, twentySeconds, 62, false } } },
        { "pad mapping: note 36 is pad 1", 6, 0, true, { 0x99, 36, 100 }, { { 0, 0.0, fiveSeconds, -1, true } } },
        { "pad mapping: note 51 is pad 16 beyond the tracks", 6, 0, true, { 0x99, 51, 100 }, { { 15, 0.0, fiveSeconds, -1, true } } },
        { "no pad mapping: note 51 is track 9", 6, 0, false, { 0x99, 51, 100 }, {} },
        { "velocity 0 is a note off", 6, 0, false, { 0x9a, 64, 0 }, {} },
        { "note off", 6, 0, false, { 0x8a, 64, 0 }, {} },
        { "controller", 6, 0, false, { 0xba, 7, 100 }, {} },
        { "pitch bend", 6, 0, false, { 0xea, 0, 64 }, {} },
        { "aftertouch", 6, 0, false, { 0xaa, 64, 64 }, {} },
        { "program change", 6, 0, false, { 0xca, 3 }, {} },
        { "clock", 6, 0, false, { 0xf8 }, {} },
        { "system exclusive", 6, 0, false, { 0xf0, 0x7e, 0x09, 0x90, 0x40, 0xf7 }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.edit ([&] (Sequence& s)
        {
            s.tracks = c.tracks;
            s.midiBank = c.midiBank;
            s.padMidi = c.padMidi;
            // Every lane gets a held sound, so whichever track is hit still has an active voice
            // when it is inspected after the render.
            for (auto& lane : s.lanes)
                lane = TestSounds::held;
        });
        rig.render (1, 1, message (c.bytes));

        auto& p = *rig.processor;
        ASSERT_EQ (p.activeVoiceSlots(), (int) c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            const auto& v = p.voiceAt ((int) i);
            const auto& e = c.expected[i];
            EXPECT_EQ (v.track, e.track);
            // Without a shift the rate is 32000 / 48000 = 0.6667; four semitones up multiply it by
            // 1.2599, giving 0.8400.
            EXPECT_NEAR (v.rate, std::pow (2.0, e.semitones / 12.0) * 32000.0 / 48000.0, 1e-9);
            EXPECT_EQ (v.gate, e.gate - 1); // one sample rendered
            EXPECT_EQ (v.note, e.note);
            EXPECT_EQ (v.pad, e.pad);
        }
    }
}

TEST (MidiInput, NoteOffsReleaseTheirNoteAndControllersReleaseAll)
{
    Rig rig;
    rig.edit ([] (Sequence& s) { for (auto& lane : s.lanes) lane = TestSounds::held; });
    auto& p = *rig.processor;

    // The slots checked below depend on this order: 0 holds note 64, 1 holds note 67 and 2 holds
    // the channel 10 hit.
    juce::MidiBuffer notes;
    notes.addEvent (juce::MidiMessage::noteOn (11, 64, (juce::uint8) 100), 0);
    notes.addEvent (juce::MidiMessage::noteOn (11, 67, (juce::uint8) 100), 0);
    notes.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), 0);
    rig.render (8, 8, notes);
    ASSERT_EQ (p.activeVoiceSlots(), 3);

    rig.render (8, 8, message ({ 0x8a, 64, 0 }, 3));
    EXPECT_EQ (p.voiceAt (0).gate, 0);
    EXPECT_GT (p.voiceAt (1).gate, 0);
    EXPECT_GT (p.voiceAt (2).gate, 0);

    rig.render (8, 8, message ({ 0x99, 36, 0 })); // channel 10 has no own track: ignored
    EXPECT_GT (p.voiceAt (2).gate, 0);

    // A note-on with velocity 0 counts as a note-off, so it ends note 67.
    rig.render (8, 8, message ({ 0x9a, 67, 0 }));
    EXPECT_EQ (p.voiceAt (1).gate, 0);

    // Controller 123 is All Notes Off. It arrives on channel 6 and still ends the voice that
    // channel 10 started.
    rig.render (8, 8, message ({ 0xb5, 123, 0 }));
    EXPECT_EQ (p.voiceAt (2).gate, 0);
}

TEST (MidiInput, NotesStartAtTheirSampleAndPlayWithoutTheSequencer)
{
    for (const bool midiOnly : { false, true })
    {
        Rig rig;
        rig.edit ([&] (Sequence& s)
        {
            s.midiOnly = midiOnly;
            s.writeStep (0, 0).on = true;
        });
        rig.processor->startTransport();
        juce::MidiBuffer notes;
        notes.addEvent (juce::MidiMessage::noteOn (10, 38, (juce::uint8) 100), 300);
        notes.addEvent (juce::MidiMessage::noteOn (10, 42, (juce::uint8) 100), 700);
        rig.render (1000, 1000, notes);

        // Both notes lie inside one 1000-sample block, so onsets at 300 and 700 show that events
        // keep their offset within the block. The step at 0 joins them unless midiOnly is set.
        const auto expected = midiOnly ? std::vector<int> { 300, 700 } : std::vector<int> { 0, 300, 700 };
        EXPECT_EQ (rig.onsets(), expected);
    }
}

TEST (MidiInput, RandomBytesNeverCrashOrMakeNaN)
{
    // The fixed seed repeats the same bytes on each run, so a failure can be reproduced.
    juce::Random random (7);
    Rig rig;
    rig.edit ([] (Sequence& s) { s.tracks = 20; s.padMidi = true; });

    for (int block = 0; block < 200; ++block)
    {
        juce::MidiBuffer midi;
        for (int m = 0; m < 20; ++m)
        {
            juce::uint8 bytes[3] { (juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                   (juce::uint8) random.nextInt (256) };
            // Lengths run from 1 to 3 bytes and times from -200 to 799, so some events fall before
            // or after the 256-sample block.
            midi.addEvent (bytes, 1 + random.nextInt (3), random.nextInt (1000) - 200);
        }
        rig.render (256, 256, midi);
    }

    for (auto x : rig.left)
        ASSERT_TRUE (std::isfinite (x) && std::abs (x) < 1.0f);
}
