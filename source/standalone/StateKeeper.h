#pragma once

#include <JuceHeaders.h>

#include <cstdint>
#include <functional>
#include <atomic>

namespace kelvo
{
class Processor;

/** Keeps the standalone app's work on disk: the processor's whole state (the bytes a host stores
    in its project) goes to one file once the processor has been quiet for `quietMs` after a change
    (and at the latest `longestMs` after the first change of an unbroken run), and when the keeper
    goes. Every write replaces the file whole (a temporary file renamed over it), so a crash or a
    killed process leaves the last complete save. `restore` brings the file back at start; a file
    that does not restore is moved aside under a name with its date, and the processor keeps the
    state it has.

    Message thread only. A tick reads the processor's edit generation and whether a parameter was
    set since (every change of a parameter is announced to the processor's listeners), nothing the
    audio thread waits for. */
class StateKeeper : private juce::Timer, private juce::AudioProcessorListener
{
public:
    /** `tell` shows the user a one-sentence message (a damaged file, a save that failed). */
    StateKeeper (Processor& processor, juce::File file, std::function<void (const juce::String&)> tell = {});

    /** Saves what changed since the last save. */
    ~StateKeeper() override;

    enum class Restored { nothing, state, damaged };

    /** Reads the file into the processor: `state` when it was applied, `nothing` when there is no
        file, `damaged` when it was refused, moved aside and the user told. */
    Restored restore();

    /** Starts looking at the processor `ticksPerSecond` times a second. */
    void start() { startTimerHz (ticksPerSecond); }

    /** One look at the processor at `nowMs` (a millisecond clock): notes a change, and saves once
        it is due. */
    void check (double nowMs);

    /** Treats the processor's state as changed at `nowMs`, as if an edit had just been made. */
    void markChanged (double nowMs);

    /** Writes the state now; false (and the user told, once per run of failures) when the file
        could not be written. */
    bool save();

    bool hasUnsavedChanges() const noexcept { return pending; }
    const juce::File& getFile() const noexcept { return file; }

    /** Where a damaged file goes: beside it, its name followed by "damaged" and its date. */
    static juce::File asideName (const juce::File& damaged);

    static juce::String damagedMessage (const juce::File& aside);
    static juce::String saveFailedMessage (const juce::File& file);

    static constexpr double quietMs = 2000.0, longestMs = 10000.0;
    static constexpr int ticksPerSecond = 4;

private:
    void timerCallback() override { check (juce::Time::getMillisecondCounterHiRes()); }

    /** True when the generation or a parameter moved since the last look; remembers them. */
    bool look();

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { parameterSet = true; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    Processor& processor;
    juce::File file;
    std::function<void (const juce::String&)> tell;

    std::uint32_t seenGeneration = 0;
    std::atomic<bool> parameterSet { false }; // set on whichever thread sets a parameter
    bool pending = false, failing = false;
    double firstChange = 0.0, lastChange = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateKeeper)
};

} // namespace kelvo
