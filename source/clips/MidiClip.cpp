/*
 * Renders one pass of a pattern's sound tracks into MIDI and stores a finished clip as a file in
 * the temporary folder. makeMidiClip() chooses a step range and packs it with tempo, swing and the
 * clip end into a Pass, from which strikesOf() turns each track's steps into timed notes. Those
 * notes go straight into one file track per sound track, or are collected and merged by
 * addMergedNotes() into a single one. Ticks count from the clip start throughout. cacheMidiClip()
 * works separately on a finished MidiFile and names its folder by content.
 */
#include "MidiClip.h"
#include "pattern/TrackSounds.h"

#include "bank/UserSound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kelvo
{
namespace
{
    /** A half-open span of pattern steps. */
    struct StepRange
    {
        int start = 0;
        int end = 0;

        bool isEmpty() const noexcept { return end <= start; }
        bool operator== (const StepRange& o) const noexcept { return start == o.start && end == o.end; }
    };

    StepRange editingBlock (const Sequence& s)
    {
        const auto start = s.bar * limits::stepsPerPage;
        // With 16 steps to a page, bar 2 of a 40-step pattern gives 32..40; a bar beyond the
        // pattern gives an empty range.
        return { start, std::max (start, std::min (start + limits::stepsPerPage, s.length())) };
    }

    StepRange selection (const Sequence& s) { return { s.rangeStart, s.rangeEnd }; }

    /** The span the player loops: everything, or with loopBlock the selection or else the editing block. */
    StepRange playbackRange (const Sequence& s)
    {
        if (! s.loopBlock)
            return { 0, s.length() };
        return selection (s).isEmpty() ? editingBlock (s) : selection (s);
    }

    StepRange exportRange (const Sequence& s, MidiScope scope)
    {
        switch (scope)
        {
            case MidiScope::editingBlock: return editingBlock (s);
            case MidiScope::fullPattern: return { 0, s.length() };
            case MidiScope::selectionOrLoop:
            case MidiScope::selectedTrack:
            default: return selection (s).isEmpty() ? playbackRange (s) : selection (s);
        }
    }

    /** Keeps a range read from an inconsistent sequence inside the pattern. */
    StepRange insidePattern (StepRange r, int length)
    {
        r.start = juce::jlimit (0, length, r.start);
        // Limited against the new start, so the range may become empty but never inverted: 20..32
        // in a 16-step pattern becomes 16..16.
        r.end = juce::jlimit (r.start, length, r.end);
        return r;
    }

    /** Nearest integer, halves away from zero. */
    int roundTicks (double ticks) { return (int) std::lround (ticks); }

    /** Channels 11..16 for the first six tracks of a group, 1..9 for the other nine: 10 stays
        free for drum keys. */
    int pitchedChannel (int track)
    {
        const auto g = track % midiClip::tracksPerGroup;
        // Track 5 gets channel 16, track 6 gets 1, track 14 gets 9, and track 15 starts again at
        // 11.
        return g < 6 ? g + 11 : g - 5;
    }

    // Settings shared by the tracks of one render. `range` must already lie inside the pattern,
    // because strikesOf() reads each of its steps.
    struct Pass
    {
        StepRange range;
        int endTick = 0;
        int firstPassStart = 0; // subtracted from a position to get the player's absolute step index
        double swing = 0.0;     // fraction of a step an odd step is late
        double bpm = 120.0;
        bool drumKeys = false;
    };

    // Returns one track's strikes sorted by start, each trimmed to end by the next strike of its
    // note. Some may come out with no length, and the writers skip those.
    std::vector<Strike> strikesOf (const Sequence& s, int track, const Pass& pass)
    {
        std::vector<Strike> strikes;

        for (int w = pass.range.start; w < pass.range.end; ++w)
        {
            const auto& step = s.step (track, w);
            if (! step.on || step.repeat < 1)
                continue;

            // The draw the player makes on its first pass.
            if (chanceRoll (track, std::max (0, w - pass.firstPassStart)) >= (int) step.chance)
                continue;

            const auto note = pass.drumKeys ? padNotes[(size_t) (track % midiClip::tracksPerGroup)]
                                            : std::min ((int) step.pitch, 127);
            const auto velocity = juce::jlimit (1, 127, (int) step.vel);
            // A step lasts 15000 / bpm milliseconds, so 10 ms at 120 bpm is 0.08 of a step, or 19
            // ticks.
            const auto shift = step.ms * pass.bpm / 15000.0; // milliseconds to steps
            // Parity comes from the pattern step, not the place in the clip, so a range that
            // starts on an odd step keeps its swing.
            const auto odd = (w % 2) != 0;

            for (int i = 0; i < step.repeat; ++i)
            {
                const auto fraction = (double) i / step.repeat;
                // An even step and the odd one after it share two steps of time: the even one
                // stretches by the swing, the odd one starts late and shrinks by it. With swing
                // 0.25 and two repeats, step 0 strikes at 0 and 0.625 and step 1 at 1.25 and
                // 1.625, which is ticks 0, 150, 300 and 390.
                const auto time = (w - pass.range.start)
                                + (odd ? pass.swing + fraction * (1.0 - pass.swing) : fraction * (1.0 + pass.swing))
                                + shift;
                auto on = roundTicks (time * midiClip::ticksPerStep);
                // Tested before the clamp: a strike moved past the end is dropped, while one moved
                // ahead of the start is pulled to tick 0.
                if (on >= pass.endTick)
                    continue;
                on = std::max (0, on);
                // Each repeat gets the step's full length here; the backward pass below cuts it at
                // the next repeat.
                const auto off = std::min (on + step.len * midiClip::ticksPerStep, pass.endTick);
                strikes.push_back ({ on, off, note, velocity });
            }
        }

        // Micro shifts can put strikes out of step order, and the backward pass relies on start
        // order.
        std::stable_sort (strikes.begin(), strikes.end(), [] (const Strike& a, const Strike& b) { return a.on < b.on; });

        // A note never sounds past the next strike of the same note.
        std::array<int, 128> nextOn;
        nextOn.fill (pass.endTick);
        // Going backwards, `nextOn` holds the nearest later start of each note. Two strikes of a
        // note on one tick leave the earlier with no length.
        for (auto it = strikes.rbegin(); it != strikes.rend(); ++it)
        {
            auto& next = nextOn[(size_t) it->note];
            it->off = std::min (it->off, next);
            next = it->on;
        }

        return strikes;
    }

    juce::MidiMessage at (juce::MidiMessage message, int tick) { return message.withTimeStamp (tick); }

    /** The tempo and the 4/4 signature at tick 0. */
    juce::MidiMessageSequence tempoTrack (double bpm)
    {
        juce::MidiMessageSequence track;
        // Microseconds per quarter note: 120 bpm gives 500000. The lowest tempo, 10 bpm, gives
        // 6000000, which still fits the event's three bytes.
        track.addEvent (at (juce::MidiMessage::tempoMetaEvent (roundTicks (60000000.0 / bpm)), 0));
        track.addEvent (at (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0));
        return track;
    }

    /** A strike with the channel it is written on. */
    struct Voiced
    {
        int channel = 1;
        Strike strike;
    };

    /** Writes the notes of several tracks into one: in time order, a note-off before a note-on at
        the same tick, and a note never sounding past the next strike of the same channel and
        key. Then the end-of-track event at `endTick`. */
    void addMergedNotes (juce::MidiMessageSequence& track, std::vector<Voiced> notes, int endTick)
    {
        std::stable_sort (notes.begin(), notes.end(), [] (const Voiced& a, const Voiced& b) { return a.strike.on < b.strike.on; });

        // One slot per channel and key, at (channel - 1) * 128 + note. strikesOf() trimmed each
        // track alone, but tracks 0 and 15 meet on one channel, and with drum keys also on one
        // key.
        std::vector<int> nextOn (16 * 128, endTick);
        for (auto it = notes.rbegin(); it != notes.rend(); ++it)
        {
            auto& next = nextOn[(size_t) ((it->channel - 1) * 128 + it->strike.note)];
            it->strike.off = std::min (it->strike.off, next);
            next = it->strike.on;
        }

        struct Edge
        {
            int tick;
            bool on;
            size_t note;
        };
        std::vector<Edge> edges;
        edges.reserve (notes.size() * 2);
        for (size_t i = 0; i < notes.size(); ++i)
        {
            // Must go: offs sort ahead of ons on the same tick, so a note with no length would end
            // before it starts and then keep sounding.
            if (notes[i].strike.on >= notes[i].strike.off)
                continue;
            edges.push_back ({ notes[i].strike.on, true, i });
            edges.push_back ({ notes[i].strike.off, false, i });
        }
        std::stable_sort (edges.begin(), edges.end(), [] (const Edge& a, const Edge& b)
        {
            // Off first, or the end of one note would silence the next that begins on that tick
            // with the same key.
            return a.tick != b.tick ? a.tick < b.tick : (! a.on && b.on);
        });

        for (const auto& edge : edges)
        {
            const auto& n = notes[edge.note];
            track.addEvent (at (edge.on ? juce::MidiMessage::noteOn (n.channel, n.strike.note, (juce::uint8) n.strike.velocity)
                                        : juce::MidiMessage::noteOff (n.channel, n.strike.note),
                                edge.tick));
        }
        track.addEvent (at (juce::MidiMessage::endOfTrack(), endTick));
    }

    juce::String soundName (const Sequence& s, const Bank& bank, int track)
    {
        // The track's own sound wins; the bank's sound for the lane is the fallback, and an index
        // outside the bank gives an empty name.
        if (const auto* sound = trackSound (s, bank, track); sound != nullptr)
            return sound->name;
        const auto lane = s.lanes[(size_t) track];
        return juce::isPositiveAndBelow (lane, (int) bank.sounds.size()) ? bank.sounds[(size_t) lane].name
                                                                         : juce::String();
    }

    std::uint64_t fnv1a (const void* data, size_t size)
    {
        // The result becomes a folder name in cacheMidiClip(), so changing the hash would give
        // known clips new folders.
        auto hash = (std::uint64_t) 0xcbf29ce484222325ull;
        for (size_t i = 0; i < size; ++i)
        {
            hash ^= static_cast<const std::uint8_t*> (data)[i];
            hash *= 0x100000001b3ull;
        }
        return hash;
    }

    bool holdsExactly (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        if (! file.existsAsFile() || file.getSize() != (juce::int64) bytes.getSize())
            return false;
        juce::MemoryBlock existing;
        return file.loadFileAsData (existing) && existing == bytes;
    }
} // namespace

juce::MidiFile makeMidiClip (const Sequence& sequence,
                             const Bank& bank,
                             const std::array<bool, limits::tracks>& include,
                             double bpm,
                             MidiScope scope,
                             int selectedTrack,
                             bool drumKeys,
                             bool oneTrack)
{
    bpm = bpm >= 10.0 ? std::min (bpm, 600.0) : 10.0; // NaN fails the comparison and becomes 10

    const auto length = sequence.length();
    const auto playback = insidePattern (playbackRange (sequence), length);

    Pass pass;
    pass.range = insidePattern (exportRange (sequence, scope), length);
    pass.endTick = (pass.range.end - pass.range.start) * midiClip::ticksPerStep;
    // When the export is the very range the player loops, chance draws count from its start: with
    // a loop of 16..32, step 16 draws as index 0. For other ranges the pattern step itself is the
    // index.
    pass.firstPassStart = sequence.loopBlock && pass.range == playback ? pass.range.start : 0;
    pass.swing = juce::jlimit (0, 100, sequence.swing) / 200.0;
    pass.bpm = bpm;
    pass.drumKeys = drumKeys;

    juce::MidiFile file;
    file.setTicksPerQuarterNote (midiClip::ticksPerQuarter);

    auto merged = tempoTrack (bpm); // the single track of a one-track clip
    std::vector<Voiced> mergedNotes;
    if (! oneTrack)
    {
        // The copy is closed at once; `merged` stays open, because the notes of a one-track clip
        // still follow in it.
        auto tempo = merged;
        tempo.addEvent (at (juce::MidiMessage::endOfTrack(), pass.endTick));
        file.addTrack (tempo);
    }

    const auto tracks = juce::jlimit (0, limits::tracks, sequence.tracks);
    for (int t = 0; t < tracks; ++t)
    {
        // Tracks holding an audio region are left out even when `include` is set.
        if (sequence.regions[(size_t) t] != nullptr || ! include[(size_t) t])
            continue;
        if (scope == MidiScope::selectedTrack && t != selectedTrack)
            continue;

        const auto channel = drumKeys ? 10 : pitchedChannel (t);
        if (oneTrack)
        {
            const auto name = soundName (sequence, bank, t);
            const auto where = drumKeys ? "key " + juce::String (padNotes[(size_t) (t % midiClip::tracksPerGroup)])
                                        : "channel " + juce::String (channel);
            merged.addEvent (at (juce::MidiMessage::textMetaEvent (1, name.isEmpty() ? where : name + " (" + where + ")"), 0));
            for (const auto& strike : strikesOf (sequence, t, pass))
                mergedNotes.push_back ({ channel, strike });
            continue;
        }

        juce::MidiMessageSequence track;
        // Channels repeat every 15 tracks, so from 16 tracks on a port event keeps the groups
        // apart: track 15 is on channel 11 like track 0, but on port 1.
        if (sequence.tracks >= 16)
        {
            const juce::uint8 port[] { 0xff, 0x21, 0x01, (juce::uint8) (t / midiClip::tracksPerGroup) };
            track.addEvent (juce::MidiMessage (port, (int) sizeof (port), 0.0));
        }
        track.addEvent (at (juce::MidiMessage::textMetaEvent (3, soundName (sequence, bank, t)), 0));

        for (const auto& strike : strikesOf (sequence, t, pass))
        {
            if (strike.on >= strike.off)
                continue;
            // Added in start order, so the note-off of a trimmed note already stands ahead of the
            // next note-on at its tick; events of equal time keep the order of adding.
            track.addEvent (at (juce::MidiMessage::noteOn (channel, strike.note, (juce::uint8) strike.velocity), strike.on));
            track.addEvent (at (juce::MidiMessage::noteOff (channel, strike.note), strike.off));
        }
        track.addEvent (at (juce::MidiMessage::endOfTrack(), pass.endTick));
        file.addTrack (track);
    }

    if (oneTrack)
    {
        addMergedNotes (merged, std::move (mergedNotes), pass.endTick);
        file.addTrack (merged);
    }
    return file;
}

juce::File cacheMidiClip (const juce::MidiFile& clip, const juce::String& name)
{
    juce::MemoryOutputStream out;
    if (! clip.writeTo (out, 1))
        return {};
    const auto bytes = out.getMemoryBlock();

    // One folder per content, so that the file itself can carry the name the host shows.
    const auto hash = fnv1a (bytes.getData(), bytes.getSize());
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("Kelvo Lab MIDI")
                            .getChildFile (juce::String::toHexString ((juce::uint64) hash));
    // Also succeeds when the folder is already there from an earlier call.
    if (! folder.createDirectory().wasOk())
        return {};

    const auto target = folder.getChildFile (midiClipName (name, {}) + ".mid");

    // Hosts may still be reading a file dragged earlier: leave an identical one alone.
    if (holdsExactly (target, bytes))
        return target;
    return target.replaceWithData (bytes.getData(), bytes.getSize()) ? target : juce::File();
}

} // namespace kelvo
