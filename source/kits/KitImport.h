#pragma once

#include "bank/UserSound.h"

#include <memory>
#include <vector>

namespace kelvo
{
/** A drum kit of another instrument read into user sounds: one instrument per track to be, in
    track order, with what its strip should hold. */
struct ImportedKit
{
    struct Instrument
    {
        juce::String name;
        std::shared_ptr<const UserSound> sound;
        float volume = 0.0f; // dB, -60..6
        float pan = 0.0f;    // -100..100
        float tune = 0.0f;   // semitones, -24..24
    };

    juce::String name;
    std::vector<Instrument> instruments;
    juce::StringArray missing;  // sample files the kit names that could not be read
    juce::StringArray ignored;  // opcodes or settings the import does not use, each once
    juce::StringArray notes;    // what it plays differently, once each (e.g. choke groups)
    juce::String error;         // why nothing was imported; empty when something was

    /** The one-sentence report: "Imported N tracks from NAME." then the missing files, ignored
        opcodes and notes when there are any (or the error). */
    juce::String message() const;

    /** Adds one layer set as an instrument, or the failure to `missing`. */
    void add (const juce::String& instrument, std::vector<UserSound::Layer> layers, double rate,
              float volume, float pan, float tune);
};

/** A sample file of a kit decoded to mono at its own rate; false (nothing changed) when it
    cannot be read. */
bool readKitSample (const juce::File& file, std::vector<float>& samples, double& rate);

/** Brings `samples` from rate `from` to rate `to` (linear interpolation). */
std::vector<float> resampled (const std::vector<float>& samples, double from, double to);

/** Reads a kit: a Hydrogen kit (a folder holding drumkit.xml, that file itself, or a .h2drumkit
    archive) or an SFZ file. At most 256 instruments and 128 MiB of sounds are taken. */
ImportedKit importKit (const juce::File& path);

ImportedKit importHydrogenKit (const juce::File& drumkitXml);
ImportedKit importSfz (const juce::File& sfz);

/** Unpacks a tar archive (gzip-compressed or not) into `folder`; false when it is damaged.
    Entries that would land outside `folder` are skipped. */
bool unpackTar (const juce::File& archive, const juce::File& folder);

} // namespace kelvo
