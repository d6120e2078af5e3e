#include "Processor.h"
#include "core/DeviceWatch.h"
#include "core/JackTransport.h"

#include "bank/UserSound.h"

namespace kelvo
{
namespace
{
    juce::AudioProcessorListener::ChangeDetails nonParameterChange()
    {
        return juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true);
    }
}

Processor::Processor (bool multi)
    : juce::AudioProcessor (outputBuses (multi)),
      hold (wrapperType == wrapperType_LV2 || wrapperType == wrapperType_VST3),
      parameters (*this, nullptr, "Controls", layout()),
      multiOutput (multi)
{
    hold.release();

    lastFired.fill (0);
    clipPosition.fill (-1.0);
    events.resize ((size_t) eventCapacity);
    voiceSums.assign ((size_t) limits::tracks * subBlockLength, 0.0f);
    clipSumsLeft.assign ((size_t) limits::tracks * subBlockLength, 0.0f);
    clipSumsRight.assign ((size_t) limits::tracks * subBlockLength, 0.0f);
    auditionBuffer.setSize (2, subBlockLength);
    auditionMidi.ensureSize (256);
    cacheParameterPointers();

    // Pads beyond the track count, and recorded pads, play these before any edit names them.
    for (const auto sound : PadRecording::defaultPadSounds)
        bank->prepare (sound);

    // A new instance holds factory program 0; the parameters keep their declared defaults.
    edited = makeProgram (0, *bank);
    prepareSounds (edited);
    setDefaultPans();
    copyIntoLive (edited);
    seenGeneration = 0;
    seenEpoch = 0;

    pulse.start (pulseHz);

    if (wrapperType == wrapperType_Standalone && DeviceWatch::standaloneDevices != nullptr)
        deviceWatch = std::make_unique<DeviceWatch> (DeviceWatch::standaloneDevices, [this] (bool stopped) { audioDeviceStopped (stopped); });
    if (wrapperType == wrapperType_Standalone && JackClock::standalone != nullptr)
        jackClock = JackClock::standalone();
    if (wrapperType == wrapperType_Standalone && standaloneCompanion != nullptr)
        companion = standaloneCompanion (*this);
}

Processor::~Processor()
{
    // Hosts may destroy the processor on a thread other than the message thread.
    companion.reset();
    deviceWatch.reset();
    pulse.stop();
    hold.take(); // released once the parameters are gone
}

const juce::String Processor::getName() const { return multiOutput ? "Kelvo Lab Multi" : "Kelvo Lab"; }

void Processor::releaseResources() {}


//==================================================================================================
void Processor::prepareSounds (const Sequence& sequence) const
{
    for (int t = 0; t < std::min (sequence.tracks, limits::tracks); ++t)
        bank->prepare (sequence.lanes[(size_t) t]);
}

void Processor::drainRecordings()
{
    if (recording.drain (edited, epoch))
    {
        ++generation;
        dirty = true;
    }
}

void Processor::change (const std::function<void (Sequence&)>& edit, bool structural)
{
    {
        const juce::SpinLock::ScopedLockType lock (editLock);
        drainRecordings();

        if (structural)
            ++epoch;

        const auto before = edited.regions; // holds every old region while the edit runs
        const auto soundsBefore = edited.userSounds;
        edit (edited);

        for (size_t t = 0; t < before.size(); ++t)
        {
            const auto& old = before[t];
            if (old != nullptr && old != edited.regions[t]
                && std::find (retired.begin(), retired.end(), old) == retired.end())
                retired.push_back (old);
        }
        // Likewise the user sounds: the audio thread lets go of its copies, never of the last one.
        for (size_t t = 0; t < soundsBefore.size(); ++t)
        {
            const auto& old = soundsBefore[t];
            if (old != nullptr && old != edited.userSounds[t]
                && std::find (retiredSounds.begin(), retiredSounds.end(), old) == retiredSounds.end())
                retiredSounds.push_back (old);
        }

        edited.midiBank = juce::jlimit (0, std::max (0, (edited.tracks - 1) / 15), edited.midiBank);

        // The audio thread may play every track's sound once it sees the new generation.
        prepareSounds (edited);
        ++generation;
    }

    updateHostDisplay (nonParameterChange());
}

Sequence Processor::snapshot()
{
    const juce::SpinLock::ScopedLockType lock (editLock);
    drainRecordings();
    return edited;
}

void Processor::copyIntoLive (const Sequence& from) noexcept
{
    for (size_t t = 0; t < live.regions.size(); ++t)
        if (live.regions[t] != from.regions[t]) // equal pointers need no reference-count traffic
            live.regions[t] = from.regions[t];
    for (size_t t = 0; t < live.userSounds.size(); ++t)
        if (live.userSounds[t] != from.userSounds[t])
            live.userSounds[t] = from.userSounds[t];

    live.copyPlainFieldsFrom (from);

    for (int p = 0; p < limits::pages; ++p)
    {
        const auto i = (size_t) p;
        if (live.pages.slots[i] == nullptr)
        {
            // Only in the constructor: every slot is filled once, made as a copy of its page.
            live.pages.slots[i] = std::make_shared<Page> (from.pages.read (p));
            live.pages.stamps[i] = from.pages.stamps[i];
        }
        else if (live.pages.stamps[i] != from.pages.stamps[i])
        {
            *live.pages.slots[i] = from.pages.read (p);
            live.pages.stamps[i] = from.pages.stamps[i];
        }
    }
}

void Processor::pickUpEdits() noexcept
{
    if (generation.load() == seenGeneration)
        return;

    const juce::SpinLock::ScopedTryLockType lock (editLock);
    if (! lock.isLocked())
        return; // busy: play this block with the old pattern, try again next block

    if (seenEpoch != epoch)
        lastFired.fill (-1);

    const auto tracks = std::max (live.tracks, edited.tracks);
    for (int t = 0; t < tracks; ++t)
    {
        const auto& was = live.regions[(size_t) t];
        const auto& now = edited.regions[(size_t) t];
        if (was != now && (was == nullptr || now == nullptr || was->media != now->media))
            clipPosition[(size_t) t] = -1.0;
    }

    stopDroppedSounds();
    copyIntoLive (edited);
    seenEpoch = epoch;
    seenGeneration = generation.load();
}

void Processor::stopDroppedSounds() noexcept
{
    for (size_t t = 0; t < live.userSounds.size(); ++t)
    {
        const auto* old = live.userSounds[t].get();
        if (old == nullptr || old == edited.userSounds[t].get())
            continue;
        if (std::any_of (edited.userSounds.begin(), edited.userSounds.end(), [old] (const auto& s) { return s.get() == old; }))
            continue;

        // The sound goes once the message thread lets go of it: no voice may still read it.
        const auto& variants = old->sound.samples;
        for (int s = 0; s < voiceCount; ++s)
        {
            auto& v = voices[(size_t) s];
            if (! v.isFree() && ! variants.empty() && v.sample >= variants.data() && v.sample < variants.data() + variants.size())
                v.free();
        }
    }
}

void Processor::takeNotices (juce::StringArray& into)
{
    const juce::SpinLock::ScopedLockType lock (noticeLock);
    into.addArray (notices);
    notices.clear();
}

void Processor::housekeeping()
{
    bool notify = false;
    {
        const juce::SpinLock::ScopedLockType lock (editLock);
        drainRecordings();
        notify = dirty;
        dirty = false;
        retired.erase (std::remove_if (retired.begin(), retired.end(),
                                       [] (const auto& region) { return region.use_count() == 1; }),
                       retired.end());
        retiredSounds.erase (std::remove_if (retiredSounds.begin(), retiredSounds.end(),
                                             [] (const auto& sound) { return sound.use_count() == 1; }),
                             retiredSounds.end());
    }

    if (notify)
        updateHostDisplay (nonParameterChange());

    // Pad hits are recorded only while the transport runs; standing, each wake of the message
    // thread is most of what an idle window costs, and a change may reach the host 0.1 s later.
    const int hz = currentStep.load() >= 0 || playing.load() ? housekeepingHzPlaying : housekeepingHzStopped;
    if (hz != pulseHz)
    {
        pulseHz = hz;
        pulse.start (hz);
    }
}

//==================================================================================================
void Processor::setPlayHead (juce::AudioPlayHead* head)
{
    // The LV2 wrapper reports the host's transport only in the blocks where it changed.
    if (wrapperType == wrapperType_LV2)
    {
        lv2Transport.follow (head);
        head = head != nullptr ? &lv2Transport : nullptr;
    }
    juce::AudioProcessor::setPlayHead (head);
}

void Processor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The host's transport moves on while the plug-in is bypassed.
    if (wrapperType == wrapperType_LV2)
        lv2Transport.beginBlock (buffer.getNumSamples(), sampleRate, (double) fx (params::bpm));
    juce::AudioProcessor::processBlockBypassed (buffer, midi);
}

//==================================================================================================
void Processor::startTransport() noexcept
{
    paused = false;
    playing = true;
}

void Processor::pauseTransport() noexcept
{
    paused = true;
    playing = false;
}

void Processor::stopTransport() noexcept
{
    armed = false;
    playing = false;
    paused = false;
    ++stopCount;
}

void Processor::audioDeviceStopped (bool stopped)
{
    if (stopped)
    {
        stopTransport();
        currentStep = -1;
        playhead = -1.0f;
        levelLeft = 0.0f;
        levelRight = 0.0f;
        cursorPosition = -1.0;
    }
    showDeviceStopped (stopped);
}

void Processor::setRecording (bool on) noexcept
{
    armed = on;
    if (on && ! hostSynced)
    {
        paused = false;
        playing = true;
    }
}

} // namespace kelvo
