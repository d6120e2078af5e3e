#pragma once

#include <JuceHeaders.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace kelvo
{
struct AudioRegion;
struct UserSound;

/** One cell of one track: seven one-byte fields. A step with every field at its default is blank. */
struct Step
{
    bool on = false;
    std::uint8_t vel = 100;    // velocity, 1..127
    std::uint8_t chance = 100; // probability in percent, 0..100
    std::int8_t ms = 0;        // micro shift in milliseconds, -45..45, positive is late
    std::uint8_t repeat = 1;   // ratchet: hits within the step, 1..8
    std::uint8_t pitch = 60;   // MIDI note; the sound plays transposed by pitch - 60 semitones
    std::uint8_t len = 4;      // gate length in steps, 1..16

    bool isBlank() const noexcept { return *this == Step{}; }

    bool operator== (const Step& o) const noexcept
    {
        return on == o.on && vel == o.vel && chance == o.chance && ms == o.ms
            && repeat == o.repeat && pitch == o.pitch && len == o.len;
    }
    bool operator!= (const Step& o) const noexcept { return ! (*this == o); }
};

static_assert (sizeof (Step) == 7, "a step is seven bytes");
static_assert (std::is_trivially_copyable_v<Step>);

namespace limits
{
    constexpr int tracks = 256;
    constexpr int pages = 64;
    constexpr int stepsPerPage = 16;
    constexpr int steps = pages * stepsPerPage; // 1,024
    constexpr int pads = 16;
    constexpr int outputs = 16; // stereo outputs of the multi-output plug-in: the main one and 15 more
}

/** One block of 16 steps for every track at once, indexed [track][slot]. */
using Page = std::array<std::array<Step, limits::stepsPerPage>, limits::tracks>;

/** The steps of a sequence in 64 copy-on-write pages. Copies share pages; writing goes through
    operator[], which makes the page exclusive and stamps it with a process-wide generation, so a
    reader holding its own copy can tell which pages changed by comparing stamps. */
struct PatternPages
{
    std::array<std::shared_ptr<Page>, limits::pages> slots {};
    std::array<std::uint64_t, limits::pages> stamps {};

    /** The page every reader sees in place of a null slot: all steps at their defaults. */
    static const Page empty;

    /** Stamps are drawn from this counter by every sequence of every instance in the process. */
    static std::atomic<std::uint64_t> nextGeneration;

    /** A writable page for block `page` (0..63): unshared, freshly stamped. Allocates when the
        slot is null, shared or not owned. */
    Page& operator[] (int page);

    /** The page for block `page` for reading; never allocates, never stamps. */
    const Page& read (int page) const noexcept
    {
        const auto& slot = slots[(size_t) page];
        return slot != nullptr ? *slot : empty;
    }
};

/** The whole musical state that is played and edited. A value: copying shares pages and clip
    regions and copies no step data. */
struct Sequence
{
    std::array<std::shared_ptr<const AudioRegion>, limits::tracks> regions {};
    std::array<std::shared_ptr<const UserSound>, limits::tracks> userSounds {}; // in place of the lane's sound
    std::array<int, limits::tracks> lanes {};
    std::array<char, 256> title {};
    int count = 1;
    int bar = 0;
    int program = 0;
    int tracks = 6;
    int lastBarSteps = 16;
    int rangeStart = 0;
    int rangeEnd = 0;
    int swing = 0;
    int midiBank = 0;
    std::array<int, limits::tracks> cycle {};
    /** Where each track's mix leaves: 0 the main output, 1..15 the extra outputs "Out 2".."Out 16"
        (used by the multi-output plug-in; the single-output one keeps the values but plays every
        track on its one output). */
    std::array<int, limits::tracks> outputs {};
    bool loopBlock = false;
    bool host = true;
    bool midiOnly = false;
    bool padMidi = false;
    PatternPages pages;

    Sequence() noexcept;

    /** Pattern length in steps, 1..1024. */
    int length() const noexcept { return (count - 1) * limits::stepsPerPage + lastBarSteps; }

    /** Sets the length (clamped to 1..1024) and pulls `bar` and the range inside it; page
        content is kept, so steps hidden by shortening come back when lengthening again. */
    void setLength (int steps) noexcept;

    /** Where track `track` plays and is written at pattern position `position`: the position
        itself, or its remainder by the track's cycle length when that is set. */
    int cyclePosition (int track, int position) const noexcept
    {
        const auto n = cycle[(size_t) track];
        return n > 0 ? position % n : position;
    }

    /** The step of `track` at pattern position `position` (0..1023), after the cycle rule. */
    const Step& step (int track, int position) const noexcept
    {
        const auto p = cyclePosition (track, position);
        return pages.read (p / limits::stepsPerPage)[(size_t) track][(size_t) (p % limits::stepsPerPage)];
    }

    /** A writable step of `track` at pattern position `position`, after the cycle rule. */
    Step& writeStep (int track, int position)
    {
        const auto p = cyclePosition (track, position);
        return pages[p / limits::stepsPerPage][(size_t) track][(size_t) (p % limits::stepsPerPage)];
    }

    juce::String getTitle() const;
    /** Stores at most 255 bytes of UTF-8, never cutting a character in half. */
    void setTitle (const juce::String& text) noexcept;

    /** Copies every member except `regions`, `userSounds` and `pages`: the fields the audio thread's pick-up
        copies wholesale. */
    void copyPlainFieldsFrom (const Sequence& other) noexcept;
};

} // namespace kelvo
