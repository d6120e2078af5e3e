#pragma once

#include <JuceHeaders.h>

#include <atomic>
#include <cstdint>

namespace kelvo
{
/** The play head the processor reads under the LV2 wrapper, in front of the wrapper's own.

    LV2 hosts send a time:Position only when their transport changes (start, stop, relocation,
    tempo), and the wrapper reports it for that one block only, with a quarter-note position only
    when the host sent time:beat, which Ardour and jalv never do. This keeps the last position
    the host gave and moves it on by the samples processed while the host is rolling, so every
    block sees the position a host reporting on every block would give.

    Which report says where the host is:
    - time:beat, when given: it is the position (the wrapper hands it over as quarter notes).
    - Otherwise time:frame. A frame inside the block now starting is a change where the transport
      already is (a start, a stop, or a tempo change, which Ardour reports at its place inside
      the block while the wrapper hands every event over at the block start), so the position
      carries on, at the new tempo from there; only a new tempo that the host's bar (or, where
      the bar cannot tell, a stopped transport) shows to be the whole session's places it anew. Any other frame
      is a relocation, placed at frame x tempo: the quarter notes since the session start at a
      constant tempo. The bar and meter cannot place a relocation better: the wrapper drops
      time:barBeat, and the bar alone leaves the position inside it unknown.
    - time:beatsPerMinute is taken as quarter notes per minute, as Ardour sends it and as the
      processor reads a VST3 host's tempo. A host that gives none (jalv without a JACK timebase)
      runs at the processor's own tempo.
    The host's speed tells rolling from stopped only: the wrapper passes no other speed.

    Audio thread only, apart from `follow`; nothing allocates or locks. */
class Lv2Transport : public juce::AudioPlayHead
{
public:
    /** Puts this in front of `wrapperHead` (null: none). Before processing starts. */
    void follow (juce::AudioPlayHead* wrapperHead) noexcept;

    /** Moves the transport on by the previous block, then takes what the host reported for the
        block of `length` samples now starting. `ownTempo` is used while the host gave none. */
    void beginBlock (int length, double sampleRate, double ownTempo) noexcept;

    /** The position at the start of the current block; none until the host has given one. */
    juce::Optional<PositionInfo> getPosition() const override { return current; }

private:
    void take (const PositionInfo& report, double sampleRate) noexcept;
    double quartersAt (std::int64_t at, double sampleRate) const noexcept;
    bool inBar (double quarters, const PositionInfo& report) const noexcept;
    void setTempo (double bpm, double sampleRate) noexcept;

    std::atomic<juce::AudioPlayHead*> wrapper { nullptr };

    bool known = false, rolling = false;
    std::int64_t frame = 0;        // the host's frame at the current block start
    int pending = 0;               // samples of the block now running
    std::int64_t anchorFrame = 0;  // a frame whose position is known...
    double anchorQuarters = 0.0;   // ...and that position; the tempo runs from there
    double tempo = 120.0;          // quarter notes per minute
    bool hostTempo = false;
    juce::Optional<juce::AudioPlayHead::TimeSignature> meter;
    juce::Optional<PositionInfo> current;
};

} // namespace kelvo
