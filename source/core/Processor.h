#pragma once

#include "bank/Bank.h"
#include "clips/AudioClip.h"
#include "core/PadRecording.h"
#include "core/Parameters.h"
#include "pattern/Pattern.h"

#include <array>
#include <atomic>
#include <functional>
#include <vector>

namespace kelvo
{
/** The plug-in's processor: owns the edited pattern (changed on the message thread through
    `change`) and a private live copy that only the audio thread reads, the host parameters, and
    the audio engine. */
class Processor : public juce::AudioProcessor,
                  private juce::Timer
{
public:
    Processor();
    ~Processor() override;

    //==============================================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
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

    /** Reads a state written by getStateInformation (or a preset file); true when it was
        accepted and applied, false (and nothing changed) otherwise. */
    bool restore (const void* data, int size);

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

    //==============================================================================================
    juce::SharedResourcePointer<Bank> bank;
    juce::AudioProcessorValueTreeState parameters;

    // Values published by the audio thread; single atomic words the editor polls.
    std::atomic<bool> playing { false }, paused { false }, armed { false }, hostSynced { false };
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

private:
    void timerCallback() override;

    /** Caller holds editLock: merges recorded pad hits into `edited`. */
    void drainRecordings();

    /** Audio thread: copies what changed in `edited` into `live`, if the lock is free. */
    void pickUpEdits() noexcept;

    /** Copies `from` into the private pages of `live` (stamps that differ only). */
    void copyIntoLive (const Sequence& from) noexcept;

    void cacheParameterPointers();
    void setDefaultPans();

    // The edit channel.
    juce::SpinLock editLock;
    Sequence edited;
    std::uint32_t epoch = 1;
    bool dirty = false;
    std::vector<std::shared_ptr<const AudioRegion>> retired;
    PadRecording recording;

    // The audio thread's copy.
    Sequence live;
    std::uint32_t seenGeneration = 0, seenEpoch = 0;
    std::array<std::int64_t, limits::tracks> lastFired {};
    double lastPosition = -1.0;
    std::array<double, limits::tracks> clipPosition {};

    // Cached raw parameter values, read by the audio thread.
    std::array<std::array<std::atomic<float>*, params::perTrack>, limits::tracks> trackParams {};
    std::array<std::atomic<float>*, params::fxIds.size()> fxParams {};
    std::atomic<float>* punchParam = nullptr;

    juce::AbstractFifo padFifo { 1025 };
    std::array<std::pair<int, int>, 1025> padRing {};

    double sampleRate = 48000.0;
    double position = 0.0;

    friend struct ProcessorTestAccess; // lets tests look at the audio thread's copy

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Processor)
};

} // namespace kelvo
