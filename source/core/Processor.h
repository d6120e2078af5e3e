#pragma once

#include "bank/Bank.h"
#include "bank/BankLinger.h"
#include "clips/AudioClip.h"
#include "core/PadRecording.h"
#include "core/StepScheduler.h"
#include "core/Parameters.h"
#include "effects/LinearRamp.h"
#include "core/Lv2Transport.h"
#include "core/MessagePulse.h"
#include "core/MessageThreadHold.h"
#include "core/TrackStrip.h"
#include "core/Voice.h"
#include "effects/Effects.h"
#include "pattern/Pattern.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace kelvo
{
class DeviceWatch;
class JackClock;

/** The plug-in's processor: owns the edited pattern (changed on the message thread through
    `change`) and a private live copy that only the audio thread reads, the host parameters, and
    the audio engine. */
class Processor : public juce::AudioProcessor
{
public:
    /** The processor of the single-output plug-in, or with `multiOutput` that of the
        multi-output one: the main output and 15 more stereo outputs the host may switch on. */
    explicit Processor (bool multiOutput = false);
    ~Processor() override;

    /** True for the multi-output plug-in's processor. */
    bool hasExtraOutputs() const noexcept { return multiOutput; }

    /** The names of the outputs: "Main", then "Out 2".."Out 16". */
    static juce::String outputName (int output);

private:
    static BusesProperties outputBuses (bool multiOutput);
public:

    //==============================================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    void setPlayHead (juce::AudioPlayHead* head) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int size) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    /** Applies factory program `index` (parameters, pattern, tempo and mix), also when it is the
        current one: the editor's way of choosing a program. The host's setCurrentProgram does
        nothing for the current program. Out-of-range indices do nothing. */
    void loadProgram (int index);

    /** Reads a state written by getStateInformation (or a preset file); true when it was
        accepted and applied, false (and nothing changed) otherwise. A user sound that could not
        be read leaves its track silent and leaves a notice for the editor. */
    bool restore (const void* data, int size);

    /** Moves the one-sentence notices of the last restores (damaged sounds) into `into`. Any
        thread but the audio thread. */
    void takeNotices (juce::StringArray& into);

    //==============================================================================================
    /** The parameter list in the host's order. */
    static juce::AudioProcessorValueTreeState::ParameterLayout layout();

    /** Sets a parameter to a plain value as one complete host gesture; unknown ids do nothing. */
    void setParam (const juce::String& id, float plainValue);

    //==============================================================================================
    /** Applies `edit` to the edited sequence and hands the result to the audio thread. Structural
        edits (program loads, restores, undo, track moves...) start a new epoch. Message thread. */
    void change (const std::function<void (Sequence&)>& edit, bool structural);

    /** A copy of the edited sequence (pages and regions shared), after merging recorded pads. */
    Sequence snapshot();

    //==============================================================================================
    void startTransport() noexcept;
    void pauseTransport() noexcept;
    void stopTransport() noexcept;
    void setRecording (bool on) noexcept;

    /** Message thread, standalone app: its audio device stopped by itself (true), or that is over
        (false). Stops the transport and clears what the audio thread publishes, since no block
        comes to do it, and tells the user. */
    void audioDeviceStopped (bool stopped);

    /** The standalone app's JACK clock; null in the plug-ins. */
    JackClock* getJackClock() const noexcept { return jackClock; }

    //==============================================================================================
    static constexpr int voiceSlots = 512;
    static constexpr int eventCapacity = 24576;
    static constexpr int subBlockLength = MixBuses::maxLength;

    /** The General MIDI drum keys that play the 15 tracks of a MIDI bank, in track order. */
    static constexpr std::array<int, 15> midiKeys { 36, 38, 42, 37, 45, 46, 39, 49, 51, 56, 50, 54, 75, 82, 81 };

    /** One note of the sequencer inside the current sub-block. */
    using Event = StepEvent;

    /** The browser's preview of a bank sound, played at the bank's rate without the track strip. */
    struct BrowserVoice
    {
        const Samples* sample = nullptr; // null when idle
        double position = 0.0;
        double sourceRate = Bank::sampleRate; // of the samples

        /** The next sample (linear interpolation), then advances by `rate`; 0 and idle at the end. */
        float next (double rate) noexcept;
    };

    /** Audio thread: starts one voice on `track` (or triggers its audio clip) at once. `gate` is
        in samples; a note-tracked voice can be released by a note-off of `note`; a pad voice may
        play on tracks 0..15 beyond the track count. */
    void hit (int track, int note, int velocity, int gate, bool noteTracked, bool pad) noexcept;

    /** True for each of the first `count` tracks that mute and solo leave audible. */
    std::array<bool, limits::tracks> audibleTracks (int count) const noexcept;

    //==============================================================================================
    /** Message thread: queues a hit of pad 0..15 (velocity clamped to 1..127) for the next block. */
    void playPad (int pad, int velocity) noexcept;

    /** Message thread: plays one hit of `track` (2 s gate) at the next block, replacing a hit not
        yet played. */
    void preview (int track, int note, int velocity) noexcept;

    /** Message thread: plays bank sound `index` in the browser preview; returns the sound count. */
    int previewSound (int index);

    /** Message thread: plays a user sound in the browser preview, at its own rate. The processor
        keeps it until the audio thread can no longer read it. */
    void previewUserSound (std::shared_ptr<const UserSound> sound);

    /** Message thread: renders `preview` (prepared at `hostRate`, or null to stop) in place of
        this processor's output. The caller keeps it alive until it has set null again. */
    void setGroovePreview (Processor* preview);

    /** Audio thread, end of every block: crossfades the groove audition into the output. */
    void monitorPreview (juce::AudioBuffer<float>& buffer) noexcept;

    /** Read-only view of the voice slots, for tests and measurements. */
    const Voice& voiceAt (int slot) const noexcept { return voices[(size_t) slot]; }
    int activeVoiceSlots() const noexcept { return voiceCount; }

    //==============================================================================================
    juce::SharedResourcePointer<Bank> bank;
private:
    BankLinger bankLinger; // keeps the bank built for a while after this processor goes
    MessageThreadHold hold; // around the parameters' construction and destruction, in a wrapper
public:
    juce::AudioProcessorValueTreeState parameters;

    // Values published by the audio thread; single atomic words the editor polls.
    std::atomic<bool> playing { false }, paused { false }, armed { false }, hostSynced { false };
    std::atomic<bool> tempoFromHost { false }; // while synced: the tempo is the host's, not the tempo control's
    std::atomic<float> playhead { -1.0f };
    std::atomic<int> currentStep { -1 };
    std::atomic<float> tempo { 124.0f };
    std::atomic<float> levelLeft { 0.0f }, levelRight { 0.0f };
    std::array<std::atomic<int>, limits::pads> padActivity {};
    std::atomic<int> stopCount { 0 };
    std::atomic<double> hostRate { 48000.0 };
    std::atomic<int> cursorTrack { -1 };
    std::atomic<double> cursorPosition { -1.0 };
    std::atomic<bool> stopClips { false };
    std::atomic<std::uint32_t> generation { 1 };

    /** The size of this instance's editor when it was last laid out, within its limits (message
        thread; 0 x 0 before the first editor). A view setting: not part of the saved state. */
    juce::Point<int> editorSize;

    /** Made by a file of the standalone app's own target (null in the plug-ins): what the app adds
        to its processor, made at the end of the constructor and gone first in the destructor. */
    static inline std::shared_ptr<void> (*standaloneCompanion) (Processor&) = nullptr;

private:
    /** Message thread, 30 times a second while the transport runs and 10 while it stands: takes in
        pad recordings, lets go of regions the audio thread no longer plays, and tells the host of
        changes. */
    void housekeeping();

    static constexpr int housekeepingHzPlaying = 30, housekeepingHzStopped = 10;

    /** Tells the user that the audio device stopped by itself, or that it runs again (in the
        editor, and in the standalone app's log); beside the editor (Editor.cpp). */
    void showDeviceStopped (bool stopped);

    /** Makes the samples of every track's sound ready, before the audio thread can reach them. */
    void prepareSounds (const Sequence& sequence) const;

    /** Caller holds editLock: merges recorded pad hits into `edited`. */
    void drainRecordings();

    /** Audio thread: copies what changed in `edited` into `live`, if the lock is free. */
    void pickUpEdits() noexcept;

    /** Audio thread, holding the edit lock: frees the voices that play a user sound the next
        pick-up drops from every track, before the message thread may let go of it. */
    void stopDroppedSounds() noexcept;

    /** Copies `from` into the private pages of `live` (stamps that differ only). */
    void copyIntoLive (const Sequence& from) noexcept;

    void cacheParameterPointers();
    void setDefaultPans();

    float param (int track, params::TrackParam which) const noexcept { return trackParams[(size_t) track][(size_t) which]->load (std::memory_order_relaxed); }
    float fx (params::Fx which) const noexcept { return fxParams[(size_t) which]->load (std::memory_order_relaxed); }

    //==============================================================================================
    // One block, in the order processBlock runs it.
    void decideClock (int blockLength) noexcept;
    void takeMailboxes() noexcept;
    void setLoopRange() noexcept;
    void updateAudible() noexcept;
    void takePads() noexcept;
    void updateStripTargets() noexcept;
    void listAudioTracks (bool midiEmpty) noexcept;
    void renderSubBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                         juce::MidiBufferIterator& nextMidi, int start, int length) noexcept;
    void handleMidi (const juce::uint8* data, int size, int sampleInBlock) noexcept;
    void startAndRecord (int track, int note, int velocity, int sampleInBlock, int gate, bool noteTracked, bool pad) noexcept;
    void renderSources (int start, int from, int to) noexcept;
    void renderAudioTracks (int start, int from, int to) noexcept;
    void routeOutputs (int bufferChannels) noexcept;
    void mixTracks (juce::AudioBuffer<float>& buffer, int start, int length) noexcept;
    void renderBrowserPreview (float* out, int length) noexcept;
    void renderOutput (juce::AudioBuffer<float>& buffer, int start, int length) noexcept;
    void publish (int blockLength) noexcept;

    void freeAllVoices() noexcept;
    void stopAllClips() noexcept;
    float* voiceSum (int track) noexcept { return voiceSums.data() + (size_t) track * subBlockLength; }
    void markSounding (int track) noexcept;

    //==============================================================================================
    // The edit channel.
    juce::SpinLock editLock;
    Sequence edited;
    std::uint32_t epoch = 1;
    bool dirty = false;
    std::vector<std::shared_ptr<const AudioRegion>> retired;
    std::vector<std::shared_ptr<const UserSound>> retiredSounds;
    juce::SpinLock noticeLock;
    juce::StringArray notices;
    PadRecording recording;

    // The audio thread's copy.
    Sequence live;
    std::uint32_t seenGeneration = 0, seenEpoch = 0;
    std::array<std::int64_t, limits::tracks> lastFired {};

    // Cached raw parameter values, read by the audio thread.
    std::array<std::array<std::atomic<float>*, params::perTrack>, limits::tracks> trackParams {};
    std::array<std::atomic<float>*, params::fxIds.size()> fxParams {};
    std::atomic<float>* punchParam = nullptr;

    // Pads from the message thread: one writer, one reader.
    juce::AbstractFifo padFifo { 1025 };
    std::array<std::pair<int, int>, 1025> padRing {};

    //==============================================================================================
    // The engine (audio thread).
    const bool multiOutput;
    // The buffer channel of each output's left channel this block; 0 (the main output's) for
    // the main output and for outputs that are off, whose tracks play on the main output.
    std::array<int, limits::outputs> outputChannels {};
    int outputChannel (int track) const noexcept
    {
        return track < live.tracks ? outputChannels[(size_t) juce::jlimit (0, limits::outputs - 1, live.outputs[(size_t) track])] : 0;
    }

    double sampleRate = 48000.0;
    Lv2Transport lv2Transport; // the play head under the LV2 wrapper
    double position = 0.0; // steps since the start of the run
    bool wasPlaying = false, wasHostSynced = false;
    int seenStopCount = 0;
    int subBlockLimit = subBlockLength;
    int rampLength = 288;
    bool rampsJump = true;
    double releaseMultiplier = 1.0;

    /** What the current block decided before its sub-blocks run. */
    struct Block
    {
        bool playing = false;
        bool hostSynced = false;
        double tempo = 124.0;
        double samplesPerStep = 48000.0 * 15.0 / 124.0;
        double start = 0.0; // position at the block start, in steps
        int loopStart = 0;
        int loopLength = 16;
        int length = 0;     // samples
    } block;

    std::array<Voice, voiceSlots> voices {};
    int voiceCount = 0;
    std::array<unsigned, limits::tracks> roundRobin {};

    StepScheduler scheduler;
    std::vector<Event> events;
    int eventCount = 0;

    std::array<double, limits::tracks> clipPosition {};
    std::array<float, limits::tracks> clipGain {};
    std::array<int, limits::tracks> clipTracks {};
    std::array<double, limits::tracks> clipRate {};
    std::array<float, limits::tracks> clipLevel {};
    int clipTrackCount = 0;

    std::array<bool, limits::tracks> audible {};
    std::array<TrackStrip, limits::tracks> strips {};
    int stripCount = 16; // strips that follow their parameters this block: max(16, tracks)

    // Per-track sums of the current sub-block: voices (mono) and audio clips (stereo).
    std::vector<float> voiceSums, clipSumsLeft, clipSumsRight;
    std::array<bool, limits::tracks> sounding {}, clipSounding {};
    std::array<int, limits::tracks> soundingTracks {};
    int soundingCount = 0;

    MixBuses buses;
    EffectsChain effects;
    std::array<float, 2> blockPeak {};

    // Previews: the single-hit mailbox, the browser sound and the groove audition.
    std::atomic<int> previewMailbox { -1 }, soundMailbox { -1 };

    // User sounds in the browser preview: posted by number through a ring; the audio thread
    // reads only the one it takes and the one fading out, so every older one can go.
    static constexpr int userPreviewSlots = 16;
    std::array<std::atomic<const UserSound*>, userPreviewSlots> userPreviewRing {};
    std::atomic<std::int64_t> userPreviewMailbox { -1 };
    std::atomic<std::int64_t> userPreviewOldest { 0 }; // audio thread: no voice reads an older number
    std::int64_t userPreviewPlaying = 0;               // audio thread: the number of the newest taken
    std::int64_t userPreviewPosted = 0;                // message thread
    std::vector<std::pair<std::int64_t, std::shared_ptr<const UserSound>>> userPreviewsHeld; // message thread
    BrowserVoice browserVoice, fadingVoice;
    LinearRamp<float> browserFade;
    int browserFadeLength = 240;
    std::array<float, subBlockLength> browserSignal {};
    bool browserSounding = false;

    juce::SpinLock previewLock;
    Processor* groovePreview = nullptr;
    int grooveChanges = 0;
    int grooveSeen = 0;
    juce::AudioBuffer<float> auditionBuffer;
    juce::MidiBuffer auditionMidi;
    float auditionFade = 0.0f, auditionBlend = 0.0f;
    std::array<float, 2> auditionLast {}, auditionHeld {};

    MessagePulse pulse { [this] { housekeeping(); } };
    int pulseHz = housekeepingHzPlaying;
    std::unique_ptr<DeviceWatch> deviceWatch; // the standalone app's only
    JackClock* jackClock = nullptr;           // the standalone app's only; outlives the processor
    std::shared_ptr<void> companion;          // the standalone app's only: keeps its work between runs

    friend struct ProcessorTestAccess; // lets tests look at the audio thread's copy

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Processor)
};

} // namespace kelvo
