/*
 * Exercises the JACK transport code at three depths: the conversions positionFromJack and
 * placeOnBarBeat, then a JackTransport asking a query callback, then a whole processor rendering
 * blocks. FakeClient holds the position that the callback hands out, and JackRig moves its frame
 * on before a block, so a transport state is checked by the sample offsets at which steps sound.
 * MadeStandalone offers the clock through the static JackClock::standalone and sets the wrapper
 * type, which has to happen before the processor is constructed.
 */
#include "AllocationCounter.h"
#include "PlaybackRig.h"

#include "core/JackTransport.h"

#include <gtest/gtest.h>

#include <thread>

// The standalone app's JACK clock without a server: the mapping of a JACK transport position to
// a play-head position, what a timebase master publishes, and a standalone processor following
// a transport whose positions a fake client gives.

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
    // The bar and beat fields stay at their defaults, which leaves the frame as the one thing that
    // places the transport. At 48000 frames a second, frame 96000 is 2 s in.
    JackPosition rollingAt (std::int64_t frame)
    {
        JackPosition j;
        j.frame = frame;
        j.frameRate = 48000.0;
        j.rolling = true;
        return j;
    }

    JackPosition withBarBeat (JackPosition j, int bar, int beat, double tick, double bpm,
                              double beatsPerBar = 4.0, double beatType = 4.0, std::int64_t offset = 0)
    {
        j.barBeat = true;
        j.bar = bar;
        j.beat = beat;
        j.tick = tick;
        j.ticksPerBeat = 1920.0;
        j.beatsPerBar = beatsPerBar;
        j.beatType = beatType;
        j.beatsPerMinute = bpm;
        j.barBeatOffset = offset;
        return j;
    }
}

TEST (JackPosition, MapsTheTransportToAPlayHeadPosition)
{
    struct Case
    {
        const char* name;
        JackPosition jack;
        double quarters;
        std::optional<double> bpm;          // none: the app's own tempo stands
        std::optional<std::int64_t> bar;    // counted from 0
        std::optional<int> numerator, denominator;
    };
    auto stopped = rollingAt (96000);
    stopped.rolling = false;
    auto unknownRate = rollingAt (24000);
    // A rate of 0 makes the mapping fall back on the rate passed in: 24000 / 32000 is 0.75 s, at
    // 90 bpm 1.125 quarter notes.
    unknownRate.frameRate = 0.0;
    // This position and the next still carry 120 bpm, yet their cases expect no tempo and no bar:
    // one unusable field drops the whole bar and beat reading, and the frame takes over.
    auto zeroBeat = withBarBeat (rollingAt (0), 1, 0, 0.0, 120.0);
    auto noMeter = withBarBeat (rollingAt (96000), 2, 1, 0.0, 120.0, 0.0);

    const std::vector<Case> cases {
        // Without a master: quarter notes from the frame at the app's own tempo (90).
        { "frame only", rollingAt (96000), 3.0, {}, {}, {}, {} },
        { "frame only, stopped", stopped, 3.0, {}, {}, {}, {} },
        { "unknown frame rate: the processor's", unknownRate, 1.125, {}, {}, {}, {} },
        // A master's bar, beat and tick (bar 3, beat 2, half a beat: 4 + 4 + 1 + 0.5 quarters).
        { "bar, beat and tick in 4/4", withBarBeat (rollingAt (12345), 3, 2, 960.0, 140.0), 9.5, 140.0, 2, 4, 4 },
        { "a fraction of a tick", withBarBeat (rollingAt (0), 1, 1, 0.25, 120.0), 0.25 / 1920.0, 120.0, 0, 4, 4 },
        // In 6/8 a beat is an eighth note: 120 eighths a minute are 60 quarter notes.
        { "6/8", withBarBeat (rollingAt (0), 2, 4, 0.0, 120.0, 6.0, 8.0), 3.0 + 1.5, 60.0, 1, 6, 8 },
        // Bar and beat given for 12000 frames before the cycle: half a quarter note at 120 later.
        { "bar and beat before the cycle", withBarBeat (rollingAt (50000), 2, 1, 0.0, 120.0, 4.0, 4.0, 12000), 4.5, 120.0, 1, 4, 4 },
        // Fields no master would give: the frame places the transport.
        { "beat 0", zeroBeat, 0.0, {}, {}, {}, {} },
        { "no meter", noMeter, 3.0, {}, {}, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto info = positionFromJack (c.jack, 90.0, 32000.0);
        EXPECT_EQ (info.getIsPlaying(), c.jack.rolling);
        ASSERT_TRUE (info.getPpqPosition().hasValue());
        EXPECT_NEAR (*info.getPpqPosition(), c.quarters, 1.0e-9);
        EXPECT_EQ (info.getTimeInSamples(), juce::makeOptional (c.jack.frame));
        EXPECT_EQ (info.getBpm().hasValue(), c.bpm.has_value());
        if (c.bpm)
        {
            EXPECT_DOUBLE_EQ (*info.getBpm(), *c.bpm);
        }
        EXPECT_EQ (info.getBarCount().hasValue(), c.bar.has_value());
        if (c.bar)
        {
            EXPECT_EQ (*info.getBarCount(), *c.bar);
        }
        if (c.numerator)
        {
            ASSERT_TRUE (info.getTimeSignature().hasValue());
            EXPECT_EQ (info.getTimeSignature()->numerator, *c.numerator);
            EXPECT_EQ (info.getTimeSignature()->denominator, *c.denominator);
        }
    }
}

TEST (JackPosition, AMastersBarBeatAndTickReadBackAsTheSamePlace)
{
    // 6.3411666 is 2.3411666 quarters into bar 2: beat 3, and 0.3411666 * 1920 gives tick 655.04.
    // 7.99999999 comes to tick 1919.99998, which may not round up to 1920, as that would be the
    // next beat. A negative place becomes the very start.
    struct Case { double quarters; int bar, beat, tick; };
    for (const auto& c : { Case { 0.0, 1, 1, 0 }, Case { 3.5, 1, 4, 960 }, Case { 4.0, 2, 1, 0 },
                           Case { 6.3411666, 2, 3, 655 }, Case { 7.99999999, 2, 4, 1919 }, Case { -1.0, 1, 1, 0 } })
    {
        SCOPED_TRACE (c.quarters);
        auto jack = rollingAt (1000);
        // The frame stays at 1000, which by itself would read as 0.03 quarter notes at 90, so the
        // place read back below has to come from the bar, beat and tick.
        placeOnBarBeat (jack, c.quarters, 124.0);
        EXPECT_EQ (jack.bar, c.bar);
        EXPECT_EQ (jack.beat, c.beat);
        EXPECT_EQ ((int) jack.tick, c.tick);
        EXPECT_LT (jack.tick, 1920.0);
        EXPECT_EQ (jack.frame, 1000);

        const auto info = positionFromJack (jack, 90.0, 48000.0);
        EXPECT_NEAR (*info.getPpqPosition(), std::max (0.0, c.quarters), 1.0e-9);
        EXPECT_DOUBLE_EQ (*info.getBpm(), 124.0);
    }
}

namespace
{
    /** A JACK client's answers, set by the test. */
    struct FakeClient
    {
        JackPosition position;
        bool available = true;

        // A static function taking the object as a void pointer, since connect is given the two
        // separately. The position is written even when the answer is false, so the caller has to
        // go by the return value.
        static bool query (void* client, JackPosition& out) noexcept
        {
            const auto* self = static_cast<FakeClient*> (client);
            out = self->position;
            return self->available;
        }
    };

    struct FakeJackClock : JackClock
    {
        bool onJack() const override { return true; }
        void choose (JackTransport::Mode mode) override { transport.setMode (mode); }
    };
}

// A position needs a connected client that answers and a mode that uses it. The test adds the
// connection and the mode in turn, then takes the answer and the connection away.
TEST (JackTransport, GivesAPositionOnlyWhileFollowingAClient)
{
    JackTransport transport;
    FakeClient client;
    client.position = withBarBeat (rollingAt (0), 2, 1, 0.0, 100.0);
    transport.setOwnTempo (130.0, 48000.0);

    EXPECT_FALSE (transport.getPosition().hasValue()) << "no client, not following";
    transport.connect (&FakeClient::query, &client);
    EXPECT_FALSE (transport.getPosition().hasValue()) << "not following";

    transport.setMode (JackTransport::Mode::follow);
    ASSERT_TRUE (transport.getPosition().hasValue());
    EXPECT_EQ (transport.getPosition()->getBpm(), juce::makeOptional (100.0));
    EXPECT_DOUBLE_EQ (*transport.getPosition()->getPpqPosition(), 4.0);

    // As the master the bar and beat are the app's own, and so is the tempo.
    transport.setMode (JackTransport::Mode::master);
    ASSERT_TRUE (transport.getPosition().hasValue());
    EXPECT_FALSE (transport.getPosition()->getBpm().hasValue());
    EXPECT_DOUBLE_EQ (transport.ownTempo(), 130.0);

    client.available = false;
    EXPECT_FALSE (transport.getPosition().hasValue());
    client.available = true;
    transport.connect (nullptr, nullptr);
    EXPECT_FALSE (transport.getPosition().hasValue());
}

namespace
{
    // A base of its own so that its constructor runs before Rig's: bases are built in the order
    // they are listed, and JUCE gives a processor its wrapper type at construction. Destruction
    // runs the other way, so the clock outlives the processor.
    struct MadeStandalone
    {
        FakeJackClock clock;
        MadeStandalone()
        {
            // The lambda captures nothing and finds the clock through the static `current`. Two of
            // these objects alive at once would share the later one's clock, and the first
            // destructor to run would clear it for both.
            JackClock::standalone = [] { return current; };
            current = &clock;
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        }
        ~MadeStandalone() { JackClock::standalone = nullptr; current = nullptr; }
        static inline JackClock* current = nullptr;
    };

    /** A standalone processor on a fake JACK transport that rolls from `start` (frames) while
        `rolling`, a click on every step of track 0, its own tempo at 120. */
    struct JackRig : MadeStandalone, Rig
    {
        FakeClient client;
        std::int64_t start = 0;

        explicit JackRig (std::int64_t startFrame, JackTransport::Mode mode = JackTransport::Mode::follow)
            : start (startFrame)
        {
            // The wrapper type set by MadeStandalone stays in force until changed; without this
            // reset, processors made later on this thread would be standalone too.
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            edit ([] (Sequence& s)
            {
                for (int k = 0; k < 16; ++k)
                    s.writeStep (0, k).on = true;
            });
            clock.transport.connect (&FakeClient::query, &client);
            clock.choose (mode);
            client.position = rollingAt (start);
            // `done` counts the samples rendered before the block, so a rolling transport advances
            // one frame a sample, while a stopped one stays at `start`.
            beforeBlock = [this] (int done) { client.position.frame = start + (client.position.rolling ? done : 0); };
        }
    };
}

TEST (JackTransport, TheStandaloneProcessorPlaysOnTheTransportsSteps)
{
    struct Case { const char* name; std::int64_t start; JackTransport::Mode mode; bool rolling; std::vector<int> onsets; };
    const std::vector<Case> cases {
        // Own tempo 120: a step is 6000 frames; frame 50000 is 2000 frames before step 9.
        { "rolling from frame 50000", 50000, JackTransport::Mode::follow, true, { 4000, 10000 } },
        { "rolling from a step", 54000, JackTransport::Mode::follow, true, { 0, 6000, 12000 } },
        { "as the master", 50000, JackTransport::Mode::master, true, { 4000, 10000 } },
        { "stopped", 50000, JackTransport::Mode::follow, false, {} },
        { "not following: its own clock, stopped", 50000, JackTransport::Mode::off, true, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        JackRig rig (c.start, c.mode);
        rig.client.position.rolling = c.rolling;
        rig.render (15000, 256);
        EXPECT_EQ (rig.onsets(), c.onsets);
        // A stopped transport still counts as synced; its case differs from the rolling ones in
        // the missing onsets.
        EXPECT_EQ (rig.processor->hostSynced.load(), c.mode != JackTransport::Mode::off);
        EXPECT_FALSE (rig.processor->tempoFromHost.load());
    }
}

TEST (JackTransport, AMastersTempoAndBarPlaceTheSteps)
{
    // A master at 100 bpm puts frame 0 at bar 2: steps of 7200 frames from quarter note 4.
    JackRig rig (0);
    rig.beforeBlock = [&rig] (int done)
    {
        auto& p = rig.client.position;
        p.frame = done;
        // 0.5 * 0.25 starts the run half a step past quarter note 4, so the next step comes after
        // 3600 frames and the one after it at 10800. At the processor's own 120 bpm they would
        // sound at 3000 and 9000.
        placeOnBarBeat (p, 4.0 + 0.5 * 0.25 + done * 100.0 / (60.0 * 48000.0), 100.0);
    };
    rig.render (16000, 512);
    EXPECT_EQ (rig.onsets(), (std::vector<int> { 3600, 10800 }));
    EXPECT_TRUE (rig.processor->tempoFromHost.load());
    EXPECT_FLOAT_EQ (rig.processor->tempo.load(), 100.0f);
}

TEST (JackTransport, PluginsNeverAskTheAppsClock)
{
    MadeStandalone made;
    // Overrides the standalone type that MadeStandalone has just set. The hook still offers a
    // clock, so the wrapper type is what has to keep the processor from asking it.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    Rig rig;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    EXPECT_EQ (rig.processor->getJackClock(), nullptr);
    made.clock.transport.setMode (JackTransport::Mode::follow);
    rig.render (2000, 500);
    EXPECT_FALSE (rig.processor->hostSynced.load());
}

// Following the transport, or leading it, costs the audio thread no heap call, lock or wait,
// while the message thread changes the choice.
TEST (JackTransport, TheAudioThreadNeverAllocatesLocksOrWaitsOnTheTransport)
{
    JackRig rig (50000);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    std::atomic<bool> done { false };
    resetAudioThreadCalls();

    std::thread audioThread ([&]
    {
        for (int b = 0; b < 3000; ++b)
        {
            auto& p = rig.client.position;
            p.frame = 50000 + b * 256;
            // Blocks 0 to 199 are stopped, the next 400 roll, and so on, to cover starts and
            // stops. Bar and beat come and go every other block, and the master's tempo with them.
            p.rolling = (b / 200) % 3 != 0;
            if (b % 2 == 0)
                placeOnBarBeat (p, (double) p.frame * 110.0 / (60.0 * 48000.0), 110.0);
            else
                p.barBeat = false;
            // Opened after the position is written, so that the count covers processBlock and not
            // the test's own work. The call goes straight to the processor because rig.render
            // appends to the recorded output, which may allocate.
            AudioThreadScope scope;
            rig.processor->processBlock (buffer, midi);
        }
        done = true;
    });

    const JackTransport::Mode modes[] { JackTransport::Mode::follow, JackTransport::Mode::master, JackTransport::Mode::off };
    for (int i = 0; ! done; ++i)
    {
        rig.clock.choose (modes[i % 3]);
        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }
    audioThread.join();

    if (callsAreCounted())
    {
        const auto calls = audioThreadCalls();
        EXPECT_EQ (calls.allocations, 0);
        EXPECT_EQ (calls.frees, 0);
        EXPECT_EQ (calls.locks, 0);
        EXPECT_EQ (calls.yields, 0);
    }
}
