#pragma once

#include <JuceHeaders.h>

#include <vector>

namespace kelvo::content
{
/** The three sample catalogues the library ships. */
enum class Catalogue
{
    acoustic,
    expansion,
    design
};

/** One sound of the library while it is being made: its catalogue fields, its audio (mono float
    at 32 kHz, one vector per variant) and where the audio came from. */
struct Entry
{
    Catalogue catalogue = Catalogue::design;
    juce::String name;
    juce::String category;
    juce::String collection;
    juce::String articulation;
    int family = 0;
    bool layers = false;
    std::vector<std::vector<float>> variants;

    juce::StringArray sources; // one line per source (package and file, or the synthesis model)
    juce::String license;      // SPDX-style identifier of the sources' licence

    double lengthCapSeconds = 2.0;
};

constexpr double sampleRate = 32000.0;

/** Longest a sound of a family may ring, in seconds: cymbals, bells, tuned sounds and textures
    ring longer than drums. */
inline double lengthCapFor (int family)
{
    switch (family)
    {
        case 5: case 9: case 10: case 12: return 4.0;
        case 13: case 14: return 3.0;
        case 0: case 4: case 11: return 2.0;
        default: return 1.5;
    }
}

} // namespace kelvo::content
