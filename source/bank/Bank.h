#pragma once

#include <JuceHeaders.h>

#include "EmbeddedResources.h"

#include <array>
#include <map>
#include <vector>

namespace kelvo
{
/** One catalogue entry: a percussion sound with its decoded, normalised variants. */
struct Sound
{
    juce::String name;
    juce::String category;
    std::vector<std::vector<float>> samples; // mono variants at 32 kHz; never empty in the bank
    int family = 0;                          // index into Bank::families()
    juce::String collection;                 // browsing path, e.g. "Acoustic / World & orchestra"
    bool layers = false;                     // variants are velocity layers (softest first), else round robin
    juce::String articulation;
    juce::String timbre;

    /** The one-line description the editor shows, e.g. "Sound design / Kick / medium, bass-heavy". */
    juce::String identification() const;
};

/** The shared, read-only catalogue of every built-in sound, built once per process (through
    juce::SharedResourcePointer) and read by every thread without a lock afterwards. */
class Bank
{
public:
    /** Builds the whole catalogue from the resources compiled into the binary. */
    Bank();

    /** Builds the catalogue from the given resources: the 288 synthesised sounds, then the
        recorded sounds of the catalogues and archives among `resources` (which need only
        outlive the constructor). */
    explicit Bank (const Resources& resources);

    std::vector<Sound> sounds;
    std::map<juce::String, int> index;

    /** Index of the sound with exactly this name (case-sensitive), or -1. */
    int find (const juce::String& name) const;

    static const juce::StringArray& families();
    static const std::array<const char*, 12> roles;

    /** Sample rate of every sound in the bank. */
    static constexpr double sampleRate = 32000.0;
};

} // namespace kelvo
