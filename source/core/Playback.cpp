/*
 * Turns each host block into sound and reports the result to the editor. processBlock takes in
 * edits, settles clock and loop range in `block`, collects queued hits and then cuts the block
 * into sub-blocks. renderSubBlock interleaves MIDI, sequencer events and source rendering sample
 * by sample, mixes the tracks into `buses` and hands over to renderOutput for effects and peaks.
 * publish finally writes playhead, levels and clip cursor to atomics and moves `position` on.
 * prepareToPlay comes first, as it sets every time-based length and prepares scheduler and
 * effects.
 */
#include "EffectParameters.h"
#include "Processor.h"

#include <algorithm>
#include <cmath>

namespace kelvo
{
namespace
{
    // std::fmod keeps the sign of x, so a negative remainder is lifted by m: -1 with m = 16 gives
    // 15. m must be above 0.
    double positiveModulo (double x, double m) noexcept
    {
        const auto r = std::fmod (x, m);
        return r < 0.0 ? r + m : r;
    }
}

//==================================================================================================
void Processor::prepareToPlay (double newSampleRate, int maximumBlockSize)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also falls back
    // to 48000.
    if (! (newSampleRate >= 1000.0 && newSampleRate <= 1.0e6))
        newSampleRate = 48000.0; // a host that reports nonsense still gets a working engine

    // Previews.
    previewMailbox = -1;
    browserVoice = {};
    fadingVoice = {};
    // 5 ms, or 240 samples at 48000 Hz. The fade rests at 1, fully on browserVoice, until a new
    // preview restarts it.
    browserFadeLength = (int) std::floor (0.005 * newSampleRate);
    browserFade.setLength (browserFadeLength);
    browserFade.jumpTo (1.0f);
    browserSounding = false;

    // Everything that depends on time.
    stopAllClips();
    padFifo.finishedRead (padFifo.getNumReady()); // pending pads are dropped
    lastFired.fill (-1);
    scheduler.prepare (newSampleRate);
    wasHostSynced = false;
    seenStopCount = stopCount.load();
    soundMailbox = -1;
    levelLeft = 0.0f;
    levelRight = 0.0f;

    sampleRate = newSampleRate;
    hostRate = newSampleRate;
    subBlockLimit = std::min (subBlockLength, std::max (64, maximumBlockSize));
    // Allocated at full length here so that monitorPreview can resize it on the audio thread
    // without allocating.
    auditionBuffer.setSize (2, subBlockLength, false, true, true);
    freeAllVoices();
    playhead = -1.0f;
    roundRobin.fill (0);
    wasPlaying = false;
    position = 0.0;

    // Per-sample factor that falls to 1/e in 9 ms, which is 432 samples at 48000 Hz.
    releaseMultiplier = std::exp (-1.0 / (sampleRate * 0.009));
    rampLength = (int) std::floor (sampleRate * 0.006);
    rampsJump = true;
    effects.prepare (sampleRate, maximumBlockSize);
}

// Silences voices, clips, previews and effects and drops queued hits. Unlike prepareToPlay it
// leaves position, the scheduler and the transport flags alone.
void Processor::reset()
{
    freeAllVoices();
    roundRobin.fill (0);
    lastFired.fill (-1);
    padFifo.finishedRead (padFifo.getNumReady());
    previewMailbox = -1;
    soundMailbox = -1;
    browserVoice = {};
    fadingVoice = {};
    browserSounding = false;
    stopAllClips();
    effects.reset();
    levelLeft = 0.0f;
    levelRight = 0.0f;
}

void Processor::freeAllVoices() noexcept
{
    for (auto& v : voices)
        v.free();
    voiceCount = 0;
}

// A negative clipPosition marks a stopped clip; publish tests for that before it reports a cursor.
void Processor::stopAllClips() noexcept
{
    clipPosition.fill (-1.0);
    cursorTrack = -1;
    cursorPosition = -1.0;
}

//==================================================================================================
void Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    const auto length = buffer.getNumSamples();
    // With fewer than two channels or no samples the output stays silent, edits, pads and
    // mailboxes wait for a later block, and position does not move.
    if (buffer.getNumChannels() < 2 || length <= 0)
    {
        midi.clear();
        return;
    }

    pickUpEdits();
    routeOutputs (buffer.getNumChannels());
    if (wrapperType == wrapperType_LV2)
        lv2Transport.beginBlock (length, sampleRate, (double) fx (params::bpm));
    decideClock (length);
    takeMailboxes();
    effects.setParameters (readEffectSettings (fxParams, punchParam), block.tempo);
    setLoopRange();
    updateAudible();
    takePads();
    updateStripTargets();
    listAudioTracks (midi.isEmpty());

    blockPeak = { 0.0f, 0.0f };
    auto nextMidi = midi.cbegin();
    for (int start = 0; start < length; start += subBlockLimit)
        renderSubBlock (buffer, midi, nextMidi, start, std::min (subBlockLimit, length - start));

    // The levels come from the peaks renderOutput measured, so the groove audition added next does
    // not show in them.
    publish (length);
    monitorPreview (buffer);
    midi.clear();
}

// Event offsets and `i` count from the sub-block, MIDI times from the host block, hence the
// conversions with `start`. nextMidi is a reference so that each message is handled once across
// sub-blocks.
void Processor::renderSubBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                juce::MidiBufferIterator& nextMidi, int start, int length) noexcept
{
    buses.clear();

    eventCount = 0;
    if (block.playing)
        eventCount = scheduler.collect (live, block.loopStart, block.loopLength, start, length,
                                        events.data(), eventCapacity);

    const auto end = midi.cend();
    const auto lastSample = block.length - 1;
    auto midiTime = [lastSample] (const juce::MidiBufferIterator& it)
    {
        // A time outside the block is pulled to its edge: 600 in a block of 512 plays at 511
        // instead of being lost.
        return juce::jlimit (0, lastSample, (*it).samplePosition);
    };

    // Sample by sample in order: MIDI at or before the sample, then the events that start there,
    // then the sources. Between two such moments all voices render in one stretch.
    int event = 0;
    for (int i = 0; i < length;)
    {
        while (nextMidi != end && midiTime (nextMidi) <= start + i)
        {
            const auto message = *nextMidi;
            handleMidi (message.data, message.numBytes, start + i);
            ++nextMidi;
        }

        // Matches on equality, so it relies on events sorted by ascending offset.
        for (; event < eventCount && events[(size_t) event].offset == i; ++event)
        {
            const auto& e = events[(size_t) event];
            if (lastFired[(size_t) e.track] < 0 || lastFired[(size_t) e.track] != e.step) // else just recorded from a pad, which already sounded
                hit (e.track, e.pitch, e.velocity, (int) e.gate, false, false);
        }

        // With i = 0, an event at 100 and MIDI at 40, this stretch is 0..40; the next round
        // handles the message and renders 40..100.
        auto next = length;
        if (event < eventCount)
            next = std::min (next, events[(size_t) event].offset);
        if (nextMidi != end)
            next = std::min (next, midiTime (nextMidi) - start);
        // At least one sample per round, otherwise an offset at or behind i would keep the loop
        // from ending.
        next = std::max (next, i + 1);

        renderSources (start, i, next);
        i = next;
    }

    // Trims free slots off the top; a free slot below a busy one stays counted.
    while (voiceCount > 0 && voices[(size_t) voiceCount - 1].isFree())
        --voiceCount;

    mixTracks (buffer, start, length);
    renderBrowserPreview (browserSignal.data(), length);
    renderOutput (buffer, start, length);
}

/** The mixed buses through the send effects and the master stage into the output. A sub-block in
    which nothing reached any bus skips the chain while the chain has nothing left ringing. */
void Processor::renderOutput (juce::AudioBuffer<float>& buffer, int start, int length) noexcept
{
    auto* left = buffer.getWritePointer (0, start);
    auto* right = buffer.getWritePointer (1, start);

    const auto anyBus = buses.dryUsed || buses.driveToRoomUsed
                     || std::any_of (buses.sendUsed.begin(), buses.sendUsed.end(), [] (bool used) { return used; });

    if (! anyBus && ! browserSounding && effects.isIdle())
    {
        effects.skipIdle (length, left, right);
        return;
    }

    // browserSignal keeps old samples while the preview is idle, so it is passed on only when this
    // sub-block wrote it.
    effects.process (buses.input(), length, left, right, browserSounding ? browserSignal.data() : nullptr);

    blockPeak[0] = std::max (blockPeak[0], juce::FloatVectorOperations::findMaximum (left, length));
    blockPeak[0] = std::max (blockPeak[0], -juce::FloatVectorOperations::findMinimum (left, length));
    blockPeak[1] = std::max (blockPeak[1], juce::FloatVectorOperations::findMaximum (right, length));
    blockPeak[1] = std::max (blockPeak[1], -juce::FloatVectorOperations::findMinimum (right, length));
}

//==================================================================================================
void Processor::setLoopRange() noexcept
{
    const auto length = juce::jlimit (1, limits::steps, live.length());
    int start = 0, end = length;

    if (live.loopBlock)
    {
        // A marked range wins over the page of live.bar; a start at or past the end means that no
        // range is marked.
        if (live.rangeStart < live.rangeEnd)
        {
            start = live.rangeStart;
            end = live.rangeEnd;
        }
        else
        {
            start = live.bar * limits::stepsPerPage;
            end = std::min (start + limits::stepsPerPage, length);
        }
    }

    // At least one step must remain, because publish takes a modulo by loopLength. A bar past the
    // pattern's end gives a negative difference, which is raised to 1.
    block.loopStart = juce::jlimit (0, limits::steps - 1, start);
    block.loopLength = juce::jlimit (1, limits::steps - block.loopStart, end - block.loopStart);
}

void Processor::publish (int blockLength) noexcept
{
    const auto advance = (double) blockLength / block.samplesPerStep;
    // Wraps the whole steps and keeps the fraction: loopStart 16, loopLength 16 and p = 35.25 give
    // 19.25.
    const auto wrapped = [this] (double p)
    {
        return (double) block.loopStart + positiveModulo (std::floor (p), (double) block.loopLength) + (p - std::floor (p));
    };

    if (block.playing && block.start >= 0.0)
    {
        const auto at = wrapped (block.start);
        playhead = (float) at;
        currentStep = (int) std::floor (at) % limits::stepsPerPage;
        position += advance;
    }
    else
    {
        // A standing transport shows its place only when paused and not synced to the host.
        // Playing with a negative start also lands here, and position still advances.
        playhead = (block.hostSynced || ! paused.load()) ? -1.0f : (float) wrapped (block.start);
        currentStep = -1;
        if (block.playing)
            position += advance;
    }

    const auto track = cursorTrack.load();
    const auto* region = track >= 0 && track < limits::tracks ? live.regions[(size_t) track].get() : nullptr;
    if (region != nullptr && clipPosition[(size_t) track] >= 0.0)
    {
        const auto at = clipPosition[(size_t) track];
        // clipPosition counts up in both directions, so a reversed region runs down from end - 1:
        // first 1000, end 5000 and at = 10 give 4989, forwards 1010.
        cursorPosition = region->reverse ? (double) region->end - 1.0 - at : (double) region->first + at;
    }
    else
    {
        cursorPosition = -1.0;
        cursorTrack = -1;
    }

    wasPlaying = block.playing;
    wasHostSynced = block.hostSynced;

    // Levels decay to 1/e in 0.19 s whatever the block size; a higher new peak takes over at once.
    const auto fall = (float) std::exp (-(double) blockLength / (sampleRate * 0.19));
    levelLeft = std::max (levelLeft.load() * fall, blockPeak[0]);
    levelRight = std::max (levelRight.load() * fall, blockPeak[1]);
}

//==================================================================================================
double Processor::getTailLengthSeconds() const
{
    auto anyTrack = [this] (params::TrackParam which)
    {
        for (int t = 0; t < limits::tracks; ++t)
            if (param (t, which) > 0.0f)
                return true;
        return false;
    };

    // Passes until the feedback has fallen to 0.001 (-60 dB), plus the first one: 50 % gives about
    // 11. This needs values below 100, as log (1) is 0.
    auto repeats = [] (float feedbackPercent)
    {
        return feedbackPercent > 0.0f ? 1.0 + std::log (0.001) / std::log (feedbackPercent / 100.0) : 1.0;
    };

    double tail = 7.0;

    if (fx (params::echoOn) > 0.0f && fx (params::echoMix) > 0.0f && anyTrack (params::toEcho))
    {
        const auto beats = hostSynced.load() ? (double) tempo.load() : (double) fx (params::bpm);
        // echoTime counts steps of 15 / tempo seconds: 3 steps at 120 last 0.375 s. The floor of
        // 10 keeps a tempo of 0 out of the division.
        const auto echoSeconds = fx (params::echoTime) * 15.0 / std::max (beats, 10.0);
        tail = std::max (tail, echoSeconds * repeats (fx (params::echoFeedback)));
    }

    if (fx (params::delayOn) > 0.0f && fx (params::delayMix) > 0.0f && anyTrack (params::toDelay))
        tail = std::max (tail, fx (params::delayMs) / 1000.0 * repeats (fx (params::delayFeedback)));

    // A fixed 15 s, whatever hall size and damping are set to.
    if (fx (params::reverbOn) > 0.0f && fx (params::hallMix) > 0.0f && anyTrack (params::toReverb))
        tail = std::max (tail, 15.0);

    return tail;
}

} // namespace kelvo
