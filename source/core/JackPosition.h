#pragma once

#include <JuceHeaders.h>

#include <cstdint>

namespace kelvo
{
/** The JACK transport's position as the app reads it (the fields of jack_position_t that matter
    here, without JACK's headers). A JACK beat is a 1/`beatType` note, so `beatsPerMinute` counts
    those. */
struct JackPosition
{
    std::int64_t frame = 0;     // the transport frame at the start of the cycle
    double frameRate = 0.0;     // 0: unknown (the processor's rate is used)
    bool rolling = false;

    bool barBeat = false;       // a timebase master gave the fields below
    int bar = 1, beat = 1;      // both count from 1
    double tick = 0.0;          // within the beat
    double ticksPerBeat = 1920.0;
    double beatsPerBar = 4.0, beatType = 4.0;
    double beatsPerMinute = 120.0;
    std::int64_t barBeatOffset = 0; // the bar/beat/tick fields refer to this many frames before `frame`
};

/** The play-head position of a JACK transport position: playing while rolling, quarter notes
    from the bar, beat and tick with the master's tempo and meter when a master gave them,
    otherwise from the frame at `ownTempo` (quarter notes per minute, and no tempo given). */
juce::AudioPlayHead::PositionInfo positionFromJack (const JackPosition& jack, double ownTempo, double sampleRate) noexcept;

/** What a timebase master publishes for a place `quarters` into the transport at `tempo`
    (quarter notes per minute), in 4/4 with 1920 ticks a beat: bar, beat, tick (with its
    fraction) and the bar's start tick. The frame fields are left as they are. */
void placeOnBarBeat (JackPosition& jack, double quarters, double tempo) noexcept;

} // namespace kelvo
