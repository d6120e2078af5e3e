#pragma once

#include "pattern/Pattern.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kelvo
{
/** One note of the sequencer inside the current sub-block. */
struct StepEvent
{
    int offset = 0;          // sample offset inside the sub-block
    int track = 0;
    int pitch = 60;
    int velocity = 100;
    unsigned gate = 0;       // length in samples
    std::int64_t step = 0;   // absolute step index
};

/** Turns the play position into the sequencer's notes. A run (playback from a start, a resume or
    a jump until the next one) lays its samples on one timeline: each hit's sample is decided once
    on it, and the hit goes to the one sub-block whose samples hold it, so no hit is dropped or
    doubled at a block edge however the blocks are cut.

    A jump while playing (a host's loop or relocation) starts a new run at the new position. Hits
    that belong to steps at or after a run's start but fall before it (an early micro shift) play
    at the run's first sample, except those that already sounded early just before the jump: a
    host loop then plays a shifted first step once per pass, as the internal loop does.

    Audio thread only; nothing allocates. */
class StepScheduler
{
public:
    /** Forgets the run and everything played. */
    void prepare (double sampleRate) noexcept;

    /** Starts a block of `length` samples whose first sample sits at `position` (steps). A
        playing block carries the run on when its position is where the run stands (within a
        millisecond; a small difference is absorbed without dropping or repeating a hit), unless
        `rewound` (the transport was stopped since the last block). */
    void beginBlock (bool playing, double position, double tempo, int length, bool rewound) noexcept;

    /** True when this block carries on the run of the previous block that played. */
    bool continuesRun() const noexcept { return continuing; }

    /** Writes the notes that start in samples [start, start + length) of the block into `events`
        (at most `capacity`; further ones are dropped), sorted by offset, and returns their count. */
    int collect (const Sequence& live, int loopStart, int loopLength, int start, int length,
                 StepEvent* events, int capacity) noexcept;

private:
    /** A straight line between steps and samples: `step` sits at the centre of `sample`. */
    struct Timeline
    {
        double step = 0.0;
        std::int64_t sample = 0;
        double samplesPerStep = 1.0;

        /** The sample a time in steps lands on, halves rounding up. */
        std::int64_t sampleOf (double time) const noexcept
        {
            return sample + (std::int64_t) std::floor ((time - step) * samplesPerStep + 0.5);
        }

        double stepAt (std::int64_t s) const noexcept { return step + (double) (s - sample) / samplesPerStep; }
    };

    /** Hits of one track already played for steps that the run had not reached yet. */
    struct Ahead
    {
        static constexpr int slots = 4; // a 45 ms shift reaches at most two steps ahead at 600 bpm

        std::array<std::int64_t, slots> step {};  // absolute step, -1 when the slot is free
        std::array<int, slots> wrapped {};       // the pattern step it played
        std::array<std::uint32_t, slots> hits {}; // bit m: ratchet hit m sounded
    };

    void startRun (double position, double samplesPerStep, bool carryAhead) noexcept;
    void remember (int track, std::int64_t step, int wrapped, int hit) noexcept;
    bool playedAhead (int track, int wrapped, int hit) const noexcept;
    void forgetReached() noexcept;

    double sampleRate = 48000.0;
    double tempo = 120.0;

    Timeline timeline;
    std::int64_t blockSample = 0; // the current block's first sample on the timeline
    int blockLength = 0;
    std::int64_t runEnd = 0;      // one past the last sample the run has played
    bool running = false;         // a run exists that a later block may carry on
    bool continuing = false;
    bool wasPlaying = false;

    // After the line was redrawn inside a run (a new tempo, a small correction), the hits that
    // the previous line placed before `seam` have been played.
    Timeline previous;
    std::int64_t seam = 0;
    bool hasSeam = false;

    double runStart = 0.0;        // where the run started, in steps

    std::array<Ahead, limits::tracks> ahead {}, carried {};
    int aheadCount = 0;           // occupied slots in `ahead`
    bool hasCarried = false;      // `carried` holds hits played ahead before the jump into this run
};

} // namespace kelvo
