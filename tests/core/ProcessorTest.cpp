/*
 * Checks the processor without a Rig: its initial state, bus layouts, transport flags, edits and
 * the lifetime of what it shares. Edits go through change() into the edited copy that snapshot()
 * returns, while the audio thread keeps a live copy of its own, which processBlock brings up to
 * date. ProcessorTestAccess exposes that live copy, the epoch and the retired list, and lets a
 * test run the housekeeping by hand, so each hand-over step can be checked in turn.
 */
#include "ProcessorTestAccess.h"

#include <gtest/gtest.h>

using namespace kelvo;

TEST (Processor, FreshInstance)
{
    Processor p;
    EXPECT_EQ (p.getName(), "Kelvo Lab");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_FLOAT_EQ (p.tempo.load(), 124.0f);
    EXPECT_FLOAT_EQ (p.playhead.load(), -1.0f);
    EXPECT_EQ (p.currentStep.load(), -1);
    EXPECT_EQ (p.generation.load(), 1u);
    EXPECT_FALSE (p.playing || p.paused || p.armed || p.hostSynced);

    const float pans[] { 0, 0, -18, 18, -11, 27 };
    // The six pans repeat over the first sixteen tracks: track 7 is back at 0 and track 16 takes
    // entry 15 % 6 = 3, which is 18. Track 17 is past the pattern and stays centred.
    for (int n = 1; n <= 16; ++n)
        EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue ("pan" + juce::String (n))->load(), pans[(n - 1) % 6]) << n;
    EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue ("pan17")->load(), 0.0f);

    // It holds factory program 0, and the live copy starts equal to it.
    const auto edited = p.snapshot();
    const auto program = makeProgram (0, *p.bank);
    EXPECT_EQ (edited.tracks, program.tracks);
    EXPECT_EQ (edited.length(), program.length());
    EXPECT_EQ (edited.lanes, program.lanes);
    for (int t = 0; t < program.tracks; ++t)
        for (int k = 0; k < program.length(); ++k)
            EXPECT_EQ (edited.step (t, k), program.step (t, k)) << t << " " << k;

    const auto& live = ProcessorTestAccess::live (p);
    EXPECT_EQ (live.tracks, edited.tracks);
    EXPECT_EQ (live.length(), edited.length());
    EXPECT_EQ (live.pages.stamps, edited.pages.stamps);
    for (const auto& slot : live.pages.slots)
        EXPECT_NE (slot, nullptr) << "the live pages are allocated up front";
}

TEST (Processor, BusLayouts)
{
    Processor p;
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");

    using Layout = juce::AudioProcessor::BusesLayout;
    Layout stereo;
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.checkBusesLayoutSupported (stereo));

    Layout mono;
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_FALSE (p.checkBusesLayoutSupported (mono));

    // Starts from the accepted stereo layout, so the added input bus is the sole reason for the
    // refusal.
    Layout withInput = stereo;
    withInput.inputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_FALSE (p.checkBusesLayoutSupported (withInput));
}

TEST (Processor, TransportSwitches)
{
    Processor p;
    p.startTransport();
    EXPECT_TRUE (p.playing);
    EXPECT_FALSE (p.paused);

    p.pauseTransport();
    EXPECT_FALSE (p.playing);
    EXPECT_TRUE (p.paused);

    const auto stops = p.stopCount.load();
    // Set directly, because setRecording would also start the transport; the stop below then has
    // to clear the arming along with the pause.
    p.armed = true;
    p.stopTransport();
    EXPECT_FALSE (p.playing || p.paused || p.armed);
    EXPECT_EQ (p.stopCount.load(), stops + 1);

    // Arming while not following the host starts the internal transport...
    p.setRecording (true);
    EXPECT_TRUE (p.armed && p.playing);
    p.setRecording (false);
    EXPECT_FALSE (p.armed);
    EXPECT_TRUE (p.playing) << "turning recording off leaves the transport";

    // ...while following the host it only arms.
    p.stopTransport();
    p.hostSynced = true;
    p.setRecording (true);
    EXPECT_TRUE (p.armed);
    EXPECT_FALSE (p.playing);
}

TEST (Processor, ChangeClampsMidiBank)
{
    Processor p;
    struct Case { int tracks, bank, expected; };
    // The expected values fit a highest bank of (tracks - 1) / 15 in whole numbers: 16 tracks
    // allow 1, 31 allow 2 and 256 allow 17, so the last request passes unchanged. Negative
    // requests become 0, and with no tracks 0 is all that remains.
    for (const auto c : { Case { 16, 5, 1 }, Case { 31, 5, 2 }, Case { 16, -3, 0 }, Case { 0, 4, 0 }, Case { 256, 17, 17 } })
    {
        p.change ([c] (Sequence& s) { s.tracks = c.tracks; s.midiBank = c.bank; }, false);
        EXPECT_EQ (p.snapshot().midiBank, c.expected) << c.tracks << " " << c.bank;
    }
}

TEST (Processor, ChangeBumpsGenerationAndStructuralEditsStartAnEpoch)
{
    Processor p;
    const auto generation = p.generation.load();
    const auto epoch = ProcessorTestAccess::epoch (p);

    // The second argument marks an edit as structural. Both kinds raise the generation, but this
    // one, passing false, must leave the epoch alone.
    p.change ([] (Sequence& s) { s.swing = 20; }, false);
    EXPECT_EQ (p.generation.load(), generation + 1);
    EXPECT_EQ (ProcessorTestAccess::epoch (p), epoch);

    p.change ([] (Sequence& s) { s.tracks = 3; }, true);
    EXPECT_EQ (p.generation.load(), generation + 2);
    EXPECT_EQ (ProcessorTestAccess::epoch (p), epoch + 1);

    // An empty std::function throws when called, and the exception has to reach the caller of
    // change().
    EXPECT_THROW (p.change ({}, false), std::bad_function_call);
}

TEST (Processor, SnapshotSharesPages)
{
    Processor p;
    p.change ([] (Sequence& s) { s.writeStep (1, 17).on = true; }, false);
    const auto a = p.snapshot();
    const auto b = p.snapshot();
    // Compares the pointers, not the contents: equal addresses show that a snapshot shares its
    // pages instead of copying the steps.
    EXPECT_EQ (a.pages.slots[1], b.pages.slots[1]);
    EXPECT_TRUE (a.step (1, 17).on);
}

TEST (Processor, ReplacedRegionsAreRetiredUntilNobodyHoldsThem)
{
    Processor p;
    auto media = std::make_shared<ClipMedia>();
    auto region = std::make_shared<AudioRegion>();
    region->media = media;
    // A weak pointer watches the region without keeping it alive, so expired() tells when the last
    // owner has let go.
    std::weak_ptr<const AudioRegion> watch = region;

    // The lambda's own reference dies with the temporary at the end of this statement. After the
    // reset below, the processor holds the remaining references.
    p.change ([r = std::shared_ptr<const AudioRegion> (region)] (Sequence& s) { s.regions[2] = r; }, true);
    region.reset();
    renderBlock (p); // the audio thread now holds the region too

    // Clearing the slot removes the region from the edited copy, but the live copy still has it,
    // so it moves to the retired list and must survive the first tick.
    p.change ([] (Sequence& s) { s.regions[2] = nullptr; }, true);
    EXPECT_EQ (ProcessorTestAccess::retiredCount (p), 1u);

    ProcessorTestAccess::tick (p);
    EXPECT_FALSE (watch.expired()) << "still held by the live copy";

    // This block picks up the edit and drops the live copy's reference. The retired list is then
    // the last owner, which keeps the release off the audio thread until the next tick.
    renderBlock (p); // the audio thread lets go; nothing is freed on its side
    EXPECT_FALSE (watch.expired());

    ProcessorTestAccess::tick (p);
    EXPECT_TRUE (watch.expired()) << "freed by the timer on the message thread";
    EXPECT_EQ (ProcessorTestAccess::retiredCount (p), 0u);
}

TEST (Processor, KeepsTheBankForTheNextInstanceWhenItGoes)
{
    // Drops a bank that earlier tests may have left held; otherwise the final check could pass
    // without this instance having done anything.
    BankLinger::releaseNow();
    {
        Processor scanned;
    }
    EXPECT_TRUE (BankLinger::holding()); // a host's scan leaves the bank built for the real instance
}
