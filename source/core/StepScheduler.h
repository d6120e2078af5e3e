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

/** A host's loop, in steps; none when `end` is not above `start`. */
struct HostLoop
{
    double start = 0.0, end = 0.0;
};

/** Turns the play position into the sequencer's notes. A run (playback from a start, a resume or
    a jump until the next one) lays its samples on one timeline: each hit's sample is decided once
    on it, and the hit goes to the one sub-block whose samples hold it, so no hit is dropped or
    doubled at a block edge however the blocks are cut.

    A jump while playing (a host's loop or relocation) starts a new run at the new position, and
    the steps on either side of it keep all their hits, once: the steps the old run had reached
    finish after the jump as they would have without it (late ratchets, swing and shifts), and the
    new run plays its steps from the new position on. A hit of such a step that falls before the
    run's start (an early micro shift) plays at the start, unless that pattern step already
    sounded it early just before the jump. A host loop thus sounds like the internal loop: one
    hit per pass. A run started from a stop also plays the late hits of the step it starts in.

    A host that says it loops gives the loop's end: no step at or past it sounds before the
    jump back, and where the run reaches the end inside a block the jump happens there.

    Audio thread only; nothing allocates. */
class StepScheduler
{
public:
    /** Forgets the run and everything played. */
    void prepare (double sampleRate) noexcept;

    /** Starts a block of `length` samples whose first sample sits at `position` (steps). A
        playing block carries the run on when its position is where the run stands (within a
        millisecond, unless `rewound`: the transport was stopped since the last block). Within
        half of that the run keeps its own count, as hosts round their positions; beyond it the
        run follows the host without dropping or repeating a hit, and a correction that would
        move hits earlier takes effect from the next block, so that it never pulls a hit into
        this one from the block after (where the host may jump back). */
    void beginBlock (bool playing, double position, double tempo, int length, bool rewound,
                     HostLoop loop = {}) noexcept;

    /** True when this block carries on the run of the previous block that played. */
    bool continuesRun() const noexcept { return continuing; }

    /** Writes the notes that start in samples [start, start + length) of the block into `events`
        (at most `capacity`; further ones are dropped), sorted by offset, and returns their count. */
    int collect (const Sequence& live, int loopStart, int loopLength, int start, int length,
                 StepEvent* events, int capacity) noexcept;

private:
    /** Steps to samples: a time lands on `offset` + its absolute sample (time x samples per
        step, halves rounding up). Being a function of the time alone, a hit's sample does not
        depend on where blocks begin, and lines of one tempo agree wherever they were drawn. */
    struct Timeline
    {
        double samplesPerStep = 1.0;
        std::int64_t offset = 0;

        /** The line at this tempo on which `position` lands on `sample`. */
        static Timeline through (double position, std::int64_t sample, double samplesPerStep) noexcept
        {
            return { samplesPerStep, sample - absolute (position, samplesPerStep) };
        }

        static std::int64_t absolute (double time, double samplesPerStep) noexcept
        {
            return (std::int64_t) std::floor (time * samplesPerStep + 0.5);
        }

        std::int64_t sampleOf (double time) const noexcept { return offset + absolute (time, samplesPerStep); }
        double stepAt (std::int64_t s) const noexcept { return (double) (s - offset) / samplesPerStep; }
    };

    /** Hits of one track played for steps that the run had not reached yet when they sounded. */
    struct Ahead
    {
        static constexpr int slots = 4; // a 45 ms shift reaches at most two steps ahead at 600 bpm

        std::array<std::int64_t, slots> step {};  // absolute step, -1 when the slot is free
        std::array<int, slots> wrapped {};       // the pattern step it played
        std::array<std::uint32_t, slots> hits {}; // bit m: ratchet hit m sounded
    };

    /** A new run from `position` whose first sample is `at`. */
    void startRun (double position, double samplesPerStep, bool jumped, std::int64_t at) noexcept;
    /** The host's loop end inside the block at `at`: the run jumps back to the loop's start. */
    void wrapBack (std::int64_t at) noexcept;
    /** Adds the notes that start in samples [first, end) to the `count` in `events`, at offsets
        from the sub-block's first sample `base`, and returns the new count. */
    int collectRange (const Sequence& live, int loopStart, int loopLength, std::int64_t base, std::int64_t first,
                      std::int64_t end, StepEvent* events, int count, int capacity) noexcept;
    /** Steps after its grid point that a step's last hit can come. */
    double latest (double samplesPerStep) const noexcept;
    static double hitTime (const Step& step, std::int64_t k, bool odd, int m, double swing, double stepsPerMs) noexcept;
    void remember (int track, std::int64_t step, int wrapped, int hit) noexcept;
    bool playedAhead (int track, int wrapped, int hit) const noexcept;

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

    // A correction measured in this block that moves hits earlier: the line from the next block.
    Timeline pending;
    bool hasPending = false;

    // The host's loop while the run stands before its end; the sample where the run reaches the
    // end inside the current block, or -1.
    HostLoop loop;
    bool cutting = false;
    std::int64_t wrapSample = -1;

    double runStart = 0.0;        // where the run started, in steps
    bool jumpedIn = false;        // the run began with a jump while playing

    // After a jump while playing: the hits of the steps the old run had reached that it had not
    // played yet, moved by the jump.
    struct Owed
    {
        Timeline timeline;        // the old run's
        std::int64_t end = 0;     // one past its last sample
        double tempo = 120.0;
        double shift = 0.0;       // steps from the old run's position to the new one's
        std::int64_t until = 0;   // no owed hit lands at or after this sample of the new run
    } owed;
    bool owing = false;

    std::array<Ahead, limits::tracks> ahead {}, carried {};
    bool aheadUsed = false;       // `ahead` holds a step (reached steps are left in place)
    bool hasCarried = false;      // `carried` holds hits played ahead before the jump into this run
};

} // namespace kelvo
