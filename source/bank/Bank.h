#pragma once

#include <JuceHeaders.h>

#include "EmbeddedResources.h"
#include "Samples.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace kelvo
{
class SampleStore;

/** One catalogue entry: a percussion sound with its normalised variants. */
struct Sound
{
    juce::String name;
    juce::String category;
    std::vector<Samples> samples; // mono variants at 32 kHz; never empty in the bank (read them
                                  // only once the bank has prepared the sound, see Bank)
    int family = 0;               // index into Bank::families()
    juce::String collection;      // browsing path, e.g. "Acoustic / World & orchestra"
    bool layers = false;          // variants are velocity layers (softest first), else round robin
    juce::String articulation;
    juce::String timbre;

    /** The one-line description the editor shows, e.g. "Sound design / Kick / medium, bass-heavy". */
    juce::String identification() const;
};

/** The shared, read-only catalogue of every built-in sound, built once per process (through
    juce::SharedResourcePointer) and read by every thread without a lock afterwards.

    Building it reads only the catalogues and the archives' directories and FLAC headers: every
    sound's name, description, variant count and variant lengths are known at once, and its
    variants' memory is planned (see SampleStore), but the samples themselves are made on first
    use: `prepare` synthesises or decodes one sound, on the calling thread, exactly once per
    process however many threads ask at the same time (a caller that finds the sound being made
    waits for it). Until then its variants read as silence.

    The rule that keeps the audio thread from ever waiting for a sound or reading one half made:
    a sound is prepared before anything the audio thread reads can name it. So the message or host
    thread prepares
    - every lane of the edited pattern's tracks before it publishes an edit (Processor::change,
      and with it program loads, state restores and every kit change), and a new processor's
      first pattern before its first block;
    - the pads' default sounds (PadRecording::defaultPadSounds) when a processor is built, since
      pads beyond the track count and recorded pads play them;
    - the browser's sound before it is posted to the audio thread (Processor::previewSound).
    Publishing goes through the edit channel's atomic generation and lock (or the preview
    mailbox's atomic exchange), which orders the samples' writing before the audio thread's
    reading. Code that reads samples on other threads (editor drawing, tools) calls `prepare`
    first. */
class Bank
{
public:
    /** Builds the whole catalogue from the resources compiled into the binary. */
    Bank();

    /** Builds the catalogue from the given resources: the 288 synthesised sounds, then the
        recorded sounds of the catalogues and archives among `resources`, whose bytes must
        outlive the bank (the samples are decoded from them on first use). */
    explicit Bank (const Resources& resources);

    Bank (Bank&&) noexcept;
    Bank& operator= (Bank&&) noexcept;
    ~Bank();

    std::vector<Sound> sounds;
    std::map<juce::String, int> index;

    /** Index of the sound with exactly this name (case-sensitive), or -1. */
    int find (const juce::String& name) const;

    /** Makes the samples of sound `index` ready (synthesised or decoded) unless they are; safe
        from any thread, returns once they are ready. Out-of-range indices do nothing. */
    void prepare (int index) const;

    /** Prepares every sound, on several threads. */
    void prepareAll() const;

    /** True when sound `index` can be read: prepared, or not made by the bank (a sound made from
        floats). */
    bool isPrepared (int index) const noexcept;

    static const juce::StringArray& families();
    static const std::array<const char*, 12> roles;

    /** Sample rate of every sound in the bank. */
    static constexpr double sampleRate = 32000.0;

private:
    std::unique_ptr<SampleStore> store;
};

} // namespace kelvo
