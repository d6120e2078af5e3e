#include "Processor.h"

namespace kelvo
{
/** One incoming MIDI message at `sampleInBlock`. Channel 10 plays the pads (when mapped) or the
    15 tracks of the MIDI bank through General MIDI drum keys; every other channel owns one track
    of the bank and plays it chromatically. Any other message, and any malformed one, is ignored. */
void Processor::handleMidi (const juce::uint8* data, int size, int sampleInBlock) noexcept
{
    if (data == nullptr || size < 2)
        return;

    const auto status = (int) data[0];
    if (status < 0x80 || status >= 0xf0)
        return;

    const auto type = status & 0xf0;
    const auto channel = status & 0x0f;
    const auto first = (int) (data[1] & 0x7f);
    const auto second = size > 2 ? (int) (data[2] & 0x7f) : 0;

    if (type == 0xb0)
    {
        if (first == 120 || first == 123) // all sound off, all notes off
            for (int s = 0; s < voiceCount; ++s)
                voices[(size_t) s].gate = 0;
        return;
    }

    if ((type != 0x90 && type != 0x80) || size < 3)
        return;

    const auto tracks = live.tracks;
    const auto bank = std::max (0, live.midiBank) * (int) midiKeys.size();
    auto own = channel == 9 ? -1 : (channel <= 8 ? bank + channel + 6 : bank + channel - 10);
    if (own >= tracks)
        own = -1;

    const auto note = first;
    const auto velocity = second;

    if (type == 0x90 && velocity > 0)
    {
        const auto drumGate = (int) (5.0 * sampleRate);

        if (channel == 9 && live.padMidi && note >= 36 && note <= 51)
        {
            startAndRecord (note - 36, 60, velocity, sampleInBlock, drumGate, false, true);
        }
        else if (own < 0)
        {
            for (int k = 0; k < (int) midiKeys.size() && bank + k < tracks; ++k)
                if (note == midiKeys[(size_t) k] || note == 60 + k)
                    startAndRecord (bank + k, 60, velocity, sampleInBlock, drumGate, false, false);
        }
        else
        {
            startAndRecord (own, note, velocity, sampleInBlock, (int) (20.0 * sampleRate), true, false);
        }
        return;
    }

    // Note off, or note on with velocity 0: releases the notes of the channel's own track.
    if (own >= 0)
        for (int s = 0; s < voiceCount; ++s)
        {
            auto& v = voices[(size_t) s];
            if (! v.isFree() && v.track == own && v.note == note)
                v.gate = 0;
        }
}

} // namespace kelvo
