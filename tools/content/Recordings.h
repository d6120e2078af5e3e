#pragma once

#include "Entry.h"

namespace kelvo::content
{
/** Where the recorded sounds come from: the installed Debian packages and the renderer. */
struct SourcePaths
{
    juce::File fluidsynth { "/usr/bin/fluidsynth" };
    juce::File workDirectory; // scratch space for MIDI files and renders
    int threads = 2;
    bool verbose = false; // report each fluidsynth run
};

/** One recorded take: a note rendered from a soundfont, or a sample file. */
struct Take
{
    // Soundfont take: `file` is the soundfont; drum kits play on channel 10.
    juce::File file;
    bool soundfont = false;
    bool drums = false;
    int bank = 0, program = 0, key = 60, velocity = 100;
    double holdSeconds = 2.0;
    int strokes = 1;             // more than 1: a roll of evenly spaced strokes within the hold time
    double strokeSeconds = 0.07; // time between the strokes of a roll
    double pitchSemitones = 0; // applied by resampling after rendering or reading
    double gain = 1.0;         // applied after reading (sample layers that the source scales by velocity)
};

/** A recorded sound before rendering: its entry (catalogue fields, licence, sources) and takes. */
struct RecordingPlan
{
    Entry entry;
    std::vector<Take> takes;
    bool required = false; // a name the factory programs use: kept before everything else
};

/** The candidate recorded sounds in priority order, for the acoustic and expansion catalogues;
    duplicates and extra candidates are dropped later. */
std::vector<RecordingPlan> recordingPlans();

/** Renders or reads every take of every plan into the plans' variants (mono, 32 kHz float).
    Returns false with a one-sentence message when a source cannot be rendered or read. */
bool renderRecordings (std::vector<RecordingPlan>&, const SourcePaths&, juce::String& error);

/** Every source file the plans read, for the input manifest. */
juce::Array<juce::File> recordingInputs (const std::vector<RecordingPlan>&);

} // namespace kelvo::content
