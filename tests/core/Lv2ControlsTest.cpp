/*
 * Plays an LV2 host and the JUCE wrapper around one `Lv2Controls` and checks the patch:Set
 * messages it appends. Each call of `Rig::block` forges the host's input, lets the layer read it,
 * applies the host's values to the processor, forges the wrapper's output and then lets the layer
 * write behind it. One `Map` numbers the URIs for both sides, so ids in the output can be compared
 * directly with ids the tests ask for. The last test takes the same steps by hand, so that `read`
 * and `write` are measured apart from the set-up.
 */
#include "AllocationCounter.h"

#include "core/Lv2Controls.h"

#include <lv2/patch/patch.h>
#include <lv2/midi/midi.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

// The layer that keeps an LV2 host's copy of the parameters, between a host and a stand-in for
// JUCE's wrapper (which writes its own events first): what it adds to the event output, when,
// and that it neither allocates nor locks while doing so.

using kelvo::Lv2Controls;

namespace
{
    constexpr auto uri = "urn:kelvo:test";

    // The feature stores the address of this object as its handle, so a copied or moved `Map`
    // would still look up ids in the original.
    struct Map
    {
        std::map<std::string, LV2_URID> ids;
        LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle h, const char* u) -> LV2_URID
        {
            auto& ids = static_cast<Map*> (h)->ids;
            // The size is taken before the insertion, so the first URI gets 1, the second 2, and 0
            // is never given out. `emplace` leaves an existing entry alone, so a repeated URI gets
            // its old number back.
            return ids.emplace (u, (LV2_URID) ids.size() + 1).first->second;
        } };
        LV2_URID operator() (const char* u) { return feature.map (feature.handle, u); }
    };

    struct Parameters : juce::AudioProcessor
    {
        explicit Parameters (int count)
        {
            // The default is the last digit of the index, which stays inside the range 0 to 10 and
            // differs between neighbours: p9 starts at 9, p13 at 3. The processor takes ownership
            // of each parameter.
            for (int i = 0; i < count; ++i)
                addParameter (new juce::AudioParameterFloat (juce::ParameterID { "p" + juce::String (i), 1 }, "P", 0.0f, 10.0f, (float) (i % 10)));
        }
        const juce::String getName() const override { return "Parameters"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}

        // The cast holds because the constructor adds nothing but float parameters; `i` must be
        // below the count given there.
        juce::RangedAudioParameter& at (int i) { return *static_cast<juce::RangedAudioParameter*> (getParameters()[i]); }
    };

    // `value` is in the parameter's own range (0 to 10 here), not normalised to 0 to 1.
    struct Message { std::int64_t time; LV2_URID property; float value; };

    /** A host and a wrapper around one `Lv2Controls`: each block the host's input goes in, the
        wrapper writes its own events, then the layer adds its messages. */
    struct Rig
    {
        Map map;
        Parameters processor;
        // Declared after `map` and `processor` because members are built in this order and its
        // constructor is given both.
        Lv2Controls controls;
        // Words of 64 bits give the atoms the 8-byte alignment they need. The output is rounded up
        // to whole words plus one, so it is never smaller than `capacity`: 16384 bytes give 2049
        // words.
        std::vector<std::uint64_t> input = std::vector<std::uint64_t> (4096), output;
        std::uint32_t capacity;
        LV2_Atom_Forge forge {};

        Rig (int count, std::uint32_t capacityBytes)
            : processor (count), controls (processor, map.feature, uri), output (capacityBytes / 8 + 1), capacity (capacityBytes)
        {
            lv2_atom_forge_init (&forge, &map.feature);
        }

        LV2_URID property (int i) { return map ((std::string (uri) + ":p" + std::to_string (i)).c_str()); }

        static void patch (LV2_Atom_Forge& f, LV2_URID type, std::int64_t time, LV2_URID property, std::optional<float> value, Map& m)
        {
            lv2_atom_forge_frame_time (&f, time);
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object (&f, &object, 0, type);
            // No URI maps to 0, so it can stand for a message without a property, which in a
            // patch:Get asks for every parameter.
            if (property != 0)
            {
                lv2_atom_forge_key (&f, m (LV2_PATCH__property));
                lv2_atom_forge_urid (&f, property);
            }
            if (value)
            {
                lv2_atom_forge_key (&f, m (LV2_PATCH__value));
                lv2_atom_forge_float (&f, *value);
            }
            // Closes the object; without this the next event would be counted into this one's
            // size.
            lv2_atom_forge_pop (&f, &object);
        }

        /** The host's messages (patch:Get with `asks`, patch:Set with `sets`); the wrapper's own
            output: a MIDI event at `midiAt` when given, and patch:Set for `reported`. */
        void prepare (const std::vector<LV2_URID>& asks, const std::vector<std::pair<int, float>>& sets)
        {
            lv2_atom_forge_set_buffer (&forge, reinterpret_cast<std::uint8_t*> (input.data()), input.size() * 8);
            LV2_Atom_Forge_Frame sequence;
            lv2_atom_forge_sequence_head (&forge, &sequence, 0);
            for (const auto p : asks)
                patch (forge, map (LV2_PATCH__Get), 0, p, std::nullopt, map);
            for (const auto& [i, v] : sets)
                patch (forge, map (LV2_PATCH__Set), 0, property (i), v, map);
            lv2_atom_forge_pop (&forge, &sequence);
        }

        void wrapperWrites (std::optional<std::int64_t> midiAt, const std::vector<int>& reported)
        {
            // The forge starts again at the front of the buffer, so each block overwrites the
            // messages of the one before.
            lv2_atom_forge_set_buffer (&forge, reinterpret_cast<std::uint8_t*> (output.data()), capacity);
            LV2_Atom_Forge_Frame sequence;
            lv2_atom_forge_sequence_head (&forge, &sequence, 0);
            for (const auto i : reported)
                patch (forge, map (LV2_PATCH__Set), 0, property (i), processor.at (i).convertFrom0to1 (processor.at (i).getValue()), map);
            // The MIDI event comes after the reports at frame 0, since the events of a sequence
            // must be in time order.
            if (midiAt)
            {
                const std::uint8_t note[] { 0x90, 60, 100 };
                lv2_atom_forge_frame_time (&forge, *midiAt);
                lv2_atom_forge_atom (&forge, 3, map (LV2_MIDI__MidiEvent));
                lv2_atom_forge_write (&forge, note, 3);
            }
            lv2_atom_forge_pop (&forge, &sequence);
        }

        /** One block; returns the layer's messages (after the wrapper's). */
        std::vector<Message> block (const std::vector<LV2_URID>& asks = {}, const std::vector<std::pair<int, float>>& sets = {},
                                    std::optional<std::int64_t> midiAt = std::nullopt, const std::vector<int>& reported = {})
        {
            prepare (asks, sets);
            const auto* in = reinterpret_cast<const LV2_Atom_Sequence*> (input.data());
            // The layer reads the host's messages before the processor takes the values on, so at
            // this point the parameters still hold their old ones.
            controls.read (in);
            for (const auto& [i, v] : sets) // the wrapper applies the host's values
                processor.at (i).setValueNotifyingHost (processor.at (i).convertTo0to1 (v));
            wrapperWrites (midiAt, reported);
            auto* out = reinterpret_cast<LV2_Atom_Sequence*> (output.data());
            // Taken before the layer writes, this size marks where the wrapper's events end.
            const auto ownBytes = out->atom.size;
            controls.write (out, capacity);
            // An atom's size leaves out its own header, which must fit into the capacity too.
            EXPECT_LE (sizeof (LV2_Atom) + out->atom.size, capacity);
            return messagesAfter (*out, ownBytes);
        }

        std::vector<Message> messagesAfter (const LV2_Atom_Sequence& out, std::uint32_t skip)
        {
            std::vector<Message> found;
            for (auto* e = lv2_atom_sequence_begin (&out.body); ! lv2_atom_sequence_is_end (&out.body, out.atom.size, e); e = lv2_atom_sequence_next (e))
            {
                // Offsets count from the sequence body, as the atom's size does. An empty sequence
                // has size 8, its body header alone, and its first event would lie at offset 8, so
                // that event is kept.
                if ((std::uint32_t) (reinterpret_cast<const std::uint8_t*> (e) - reinterpret_cast<const std::uint8_t*> (&out.body)) < skip)
                    continue;
                const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&e->body);
                const LV2_Atom* p = nullptr;
                const LV2_Atom* v = nullptr;
                lv2_atom_object_get (object, map (LV2_PATCH__property), &p, map (LV2_PATCH__value), &v, 0);
                EXPECT_EQ (object->body.otype, map (LV2_PATCH__Set));
                // A message lacking either key is dropped here and shows up as a wrong count in
                // the tests.
                if (p != nullptr && v != nullptr)
                    found.push_back ({ e->time.frames, reinterpret_cast<const LV2_Atom_URID*> (p)->body, reinterpret_cast<const LV2_Atom_Float*> (v)->body });
            }
            return found;
        }
    };
}

TEST (Lv2Controls, TellsEveryValueOnceAfterTheWrappersEvents)
{
    Rig rig (40, 16384);
    rig.processor.at (5).setValue (rig.processor.at (5).convertTo0to1 (7.5f));

    // The wrapper reports parameter 2 and writes a MIDI event at frame 30.
    const auto first = rig.block ({}, {}, 30, { 2 });
    ASSERT_EQ (first.size(), 39u);
    for (const auto& m : first)
    {
        // The layer's messages follow the MIDI event, so an earlier time would make the sequence
        // run backwards.
        EXPECT_EQ (m.time, 30);
        EXPECT_NE (m.property, rig.property (2));
    }
    // With p2 left out the order is p0, p1, p3, p4, p5, which puts p5 at index 4.
    EXPECT_EQ (first[4].property, rig.property (5));
    EXPECT_EQ (first[4].value, 7.5f);
    EXPECT_TRUE (rig.block().empty());

    // patch:Get for all, for one, and for a property that is none of the parameters.
    EXPECT_EQ (rig.block ({ 0 }).size(), 40u);
    // The unknown property adds no message, and it does not turn the request into one for
    // everything.
    const auto one = rig.block ({ rig.property (9), rig.map ("urn:elsewhere") });
    ASSERT_EQ (one.size(), 1u);
    EXPECT_EQ (one[0].property, rig.property (9));
    EXPECT_EQ (one[0].value, 9.0f);

    // After tellAll (a restore), every value again.
    rig.controls.tellAll();
    EXPECT_EQ (rig.block().size(), 40u);
}

TEST (Lv2Controls, FindsChangesTheHostWasNotToldOfAndNeverEchoesTheHost)
{
    constexpr int count = 3 * Lv2Controls::sweepSlice;
    static_assert (count > Lv2Controls::messagesPerBlock);
    // The buffer is large, so that the limit per block, not the room, decides how many messages
    // are sent.
    Rig rig (count, 256 * 1024);
    EXPECT_EQ (rig.block().size(), (size_t) Lv2Controls::messagesPerBlock);
    EXPECT_EQ (rig.block().size(), (size_t) (count - Lv2Controls::messagesPerBlock));

    // Changed without telling the host: found within one sweep of all parameters.
    rig.processor.at (count - 1).setValue (0.25f);
    rig.processor.at (3).setValue (0.75f);
    std::vector<Message> found;
    // Three blocks of one slice each pass every parameter once, wherever the sweep stands at the
    // start.
    for (int b = 0; b < count / Lv2Controls::sweepSlice; ++b)
        for (const auto& m : rig.block())
            found.push_back (m);
    ASSERT_EQ (found.size(), 2u);

    // Set by the host: not sent back.
    for (int b = 0; b < 4; ++b)
        EXPECT_TRUE (rig.block ({}, { { 7, 3.3333333f }, { 8, 4.0f } }).empty());
    // One more full sweep, now without host input, would bring out an echo that was merely
    // delayed.
    for (int b = 0; b < count / Lv2Controls::sweepSlice; ++b)
        EXPECT_TRUE (rig.block().empty());
}

TEST (Lv2Controls, SpreadsWhatDoesNotFitOverTheNextBlocks)
{
    // Room for the wrapper's empty sequence and 10 messages a block.
    constexpr int count = 95;
    Rig rig (count, (std::uint32_t) (sizeof (LV2_Atom_Sequence) + 10 * Lv2Controls::messageBytes + 40));
    std::map<LV2_URID, int> told;
    int blocks = 0;
    for (auto messages = rig.block(); ! messages.empty(); messages = rig.block())
    {
        // What is left over has to wait: 95 values at 10 a block take nine full blocks and a tenth
        // with 5, and the empty eleventh ends the loop.
        EXPECT_LE (messages.size(), 10u);
        ++blocks;
        for (const auto& m : messages)
            ++told[m.property];
    }
    EXPECT_EQ (blocks, 10);
    EXPECT_EQ (told.size(), (size_t) count);
    // Together with the size check this shows that no value was lost or repeated where one block
    // broke off.
    for (const auto& [p, n] : told)
        EXPECT_EQ (n, 1);
}

TEST (Lv2Controls, NeitherAllocatesNorLocksWhileItRuns)
{
    if (! kelvo::testing::callsAreCounted())
        GTEST_SKIP() << "sanitizer builds count no heap calls";

    Rig rig (600, 16384); // more than one block can take
    // Forged once, ahead of the counting, and read again in all eight blocks: a request for
    // everything, one for p3 and a value for p4.
    rig.prepare ({ 0, rig.property (3) }, { { 4, 2.0f } });
    auto* out = reinterpret_cast<LV2_Atom_Sequence*> (rig.output.data());
    const auto* in = reinterpret_cast<const LV2_Atom_Sequence*> (rig.input.data());
    kelvo::testing::resetAudioThreadCalls();
    for (int b = 0; b < 8; ++b)
    {
        // Forging looks up URIs in `Map`, which builds strings and can allocate, so it stays
        // outside the scope below.
        rig.wrapperWrites (5, { 1 });
        {
            const kelvo::testing::AudioThreadScope audio;
            rig.controls.read (in);
            rig.controls.write (out, rig.capacity);
        }
        // Makes all 600 values due again, so each later block also has more to send than it can
        // take.
        rig.controls.tellAll();
    }
    const auto calls = kelvo::testing::audioThreadCalls();
    EXPECT_EQ (calls.allocations, 0);
    EXPECT_EQ (calls.frees, 0);
    EXPECT_EQ (calls.locks, 0);
}
