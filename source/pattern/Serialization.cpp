/*
 * Turns a sequence into a value tree and back. Packing writes the settings as properties, then one
 * child per 16-step block that holds a non-blank step, each step as an eight-byte record, and
 * finally hands the tree to the audio and user sound savers. Unpacking fills a local sequence in
 * dependency order, since length and track count bound what follows, and moves it into the target
 * as the last step, so a failed read changes nothing. Both directions must agree on the property
 * names and the record layout.
 */
#include "Serialization.h"
#include "pattern/TrackSounds.h"

#include "Base64.h"
#include "TreeValues.h"
#include "bank/Bank.h"
#include "bank/UserSound.h"
#include "clips/AudioClip.h"

#include <algorithm>

namespace kelvo
{
namespace
{
    const juce::Identifier sequenceType ("Sequence");
    const juce::Identifier pageType ("Page");
    const juce::Identifier noteType ("Note");

    /** Number of factory programs: 13 built-in programs, 255 performances and 153 genre bases. */
    constexpr int factoryPrograms = 13 + 255 + 153;

    /** One stored step: track, slot (+16 when on), vel, chance, ms + 45, repeat, pitch, len. */
    constexpr int recordSize = 8;
    // A completely filled page: 256 tracks x 16 slots x 8 bytes = 32768.
    constexpr int maxRecordBytes = 32768;
    constexpr int maxEventsChars = 43692; // the Base64 length of 32768 bytes

    // Per-track properties carry the zero-based track number as a suffix: "lane" and 3 give
    // "lane3".
    juce::Identifier indexed (const char* name, int track)
    {
        return juce::Identifier (name + juce::String (track));
    }

    /** The record of a step, every field pulled into its stored range so that whatever a step
        holds, the record reads back. */
    std::array<std::uint8_t, recordSize> recordOf (int track, int slot, const Step& step) noexcept
    {
        // An active step on track 2, slot 3 with the other fields at their defaults becomes 2, 19,
        // 100, 100, 45, 1, 60, 4: 19 is slot 3 plus 16 for on, and 45 is a shift of 0 ms. The
        // offset keeps the shift unsigned, and track numbers up to 255 fit the first byte.
        return { (std::uint8_t) track,
                 (std::uint8_t) (slot + (step.on ? 16 : 0)),
                 (std::uint8_t) std::clamp<int> (step.vel, 1, 127),
                 (std::uint8_t) std::clamp<int> (step.chance, 0, 100),
                 (std::uint8_t) (std::clamp<int> (step.ms, -45, 45) + 45),
                 (std::uint8_t) std::clamp<int> (step.repeat, 1, 8),
                 (std::uint8_t) std::clamp<int> (step.pitch, 0, 127),
                 (std::uint8_t) std::clamp<int> (step.len, 1, 16) };
    }

    // Accepts exactly the ranges recordOf writes. The track is checked against the sequence's own
    // track count, so that count has to be read before any page.
    bool validRecord (const std::uint8_t* r, int tracks) noexcept
    {
        return r[0] < tracks && r[1] <= 31 && r[2] >= 1 && r[2] <= 127 && r[3] <= 100 && r[4] <= 90
            && r[5] >= 1 && r[5] <= 8 && r[6] <= 127 && r[7] >= 1 && r[7] <= 16;
    }

    // Expects a record that passed validRecord; r[4] is then 0..90, so the shift comes out as
    // -45..45. Track and slot are left to the caller.
    Step stepOf (const std::uint8_t* r) noexcept
    {
        Step step;
        step.on = r[1] >= 16;
        step.vel = r[2];
        step.chance = r[3];
        step.ms = (std::int8_t) (r[4] - 45);
        step.repeat = r[5];
        step.pitch = r[6];
        step.len = r[7];
        return step;
    }

    /** A "Page" child into its page of `sequence`; false when the block is damaged. */
    bool readPage (const juce::ValueTree& child, Sequence& sequence)
    {
        // A missing block number reads as -1 and so fails the range check instead of landing in
        // block 0.
        const auto block = readInt (child, "b", -1);
        if (block < 0 || block >= limits::pages)
            return false;

        const auto text = child.getProperty ("events").toString();
        juce::MemoryBlock records;
        // The text length is checked first so that an oversized block is refused before it is
        // decoded.
        if (text.getNumBytesAsUTF8() > (size_t) maxEventsChars || ! decodeBase64 (text, records))
            return false;
        // Still needed after the text check: 43692 characters without padding can decode to 32769
        // bytes, one more than a page. A size that is no multiple of eight means a cut record.
        if (records.getSize() > (size_t) maxRecordBytes || records.getSize() % recordSize != 0)
            return false;

        const auto* bytes = static_cast<const std::uint8_t*> (records.getData());
        const auto end = bytes + records.getSize();

        // All records are checked before the first is written, so a damaged block leaves its page
        // untouched.
        for (auto* r = bytes; r != end; r += recordSize)
            if (! validRecord (r, sequence.tracks))
                return false;

        // Fetched once, outside the loop, because each call of the writing operator[] draws a new
        // stamp and may copy the page. Steps without a record keep what the page holds, which is
        // the default in a new page.
        auto& page = sequence.pages[block];
        for (auto* r = bytes; r != end; r += recordSize)
            page[r[0]][r[1] % limits::stepsPerPage] = stepOf (r);

        return true;
    }

    /** An old-style "Note" child (one step per child); skipped when its position is out of range. */
    void readNote (const juce::ValueTree& child, Sequence& sequence)
    {
        const auto block = readInt (child, "b", -1);
        const auto track = readInt (child, "l", -1);
        const auto slot = readInt (child, "i", -1);

        // Unlike a damaged page, a misplaced note is dropped and the rest of the tree is still
        // read.
        if (block < 0 || block >= limits::pages || track < 0 || track >= sequence.tracks || slot < 0
            || slot >= limits::stepsPerPage)
            return;

        // The fallbacks repeat the defaults of Step, so a note that lacks a property reads as a
        // default step in that field. Pitch is held to 36..84 here, narrower than the 0..127 a
        // record allows.
        Step step;
        step.on = (bool) child.getProperty ("on", false);
        step.vel = (std::uint8_t) readInt (child, "vel", 100, 1, 127);
        step.chance = (std::uint8_t) readInt (child, "chance", 100, 0, 100);
        step.ms = (std::int8_t) readInt (child, "ms", 0, -45, 45);
        step.repeat = (std::uint8_t) readInt (child, "repeat", 1, 1, 8);
        step.pitch = (std::uint8_t) readInt (child, "pitch", 60, 36, 84);
        step.len = (std::uint8_t) readInt (child, "len", 4, 1, 16);

        sequence.pages[block][(size_t) track][(size_t) slot] = step;
    }
} // namespace

juce::ValueTree pack (const Sequence& s, const Bank& bank)
{
    juce::ValueTree tree (sequenceType);
    const auto tracks = std::clamp (s.tracks, 0, limits::tracks);

    tree.setProperty ("title", s.getTitle(), nullptr);
    tree.setProperty ("count", s.count, nullptr);
    tree.setProperty ("bar", s.bar, nullptr);
    tree.setProperty ("program", s.program, nullptr);
    tree.setProperty ("loopBlock", s.loopBlock, nullptr);
    tree.setProperty ("host", s.host, nullptr);
    tree.setProperty ("midiOnly", s.midiOnly, nullptr);
    tree.setProperty ("padMidi", s.padMidi, nullptr);
    tree.setProperty ("swing", s.swing, nullptr);
    tree.setProperty ("midiBank", s.midiBank, nullptr);
    for (int t = 0; t < tracks; ++t)
        tree.setProperty (indexed ("cycle", t), s.cycle[(size_t) t], nullptr);
    tree.setProperty ("tracks", tracks, nullptr);
    tree.setProperty ("length", s.length(), nullptr);
    tree.setProperty ("rangeStart", s.rangeStart, nullptr);
    tree.setProperty ("rangeEnd", s.rangeEnd, nullptr);
    for (int t = 0; t < tracks; ++t)
    {
        // The sound is stored by name, not index, so it is found again if its place in the bank
        // changes. A lane outside the bank is stored as an empty name.
        const auto lane = s.lanes[(size_t) t];
        const auto known = lane >= 0 && (size_t) lane < bank.sounds.size();
        tree.setProperty (indexed ("lane", t), known ? bank.sounds[(size_t) lane].name : juce::String(), nullptr);
    }
    // Optional: a track on the main output writes nothing, so older readers see what they know.
    for (int t = 0; t < tracks; ++t)
        if (const auto output = s.outputs[(size_t) t]; output > 0 && output < limits::outputs)
            tree.setProperty (indexed ("output", t), output, nullptr);

    // Goes through all 64 blocks, not just those within the length, so steps hidden by shortening
    // the pattern are stored too. Steps on tracks at or beyond the track count are left out.
    for (int block = 0; block < limits::pages; ++block)
    {
        const auto& slot = s.pages.slots[(size_t) block];
        if (slot == nullptr)
            continue;

        juce::MemoryOutputStream records;
        for (int t = 0; t < tracks; ++t)
            for (int i = 0; i < limits::stepsPerPage; ++i)
            {
                const auto& step = (*slot)[(size_t) t][(size_t) i];
                // Blank means every field at its default, not merely off: a silent step with
                // velocity 90 is stored, so its edit survives.
                if (! step.isBlank())
                {
                    const auto record = recordOf (t, i, step);
                    records.write (record.data(), record.size());
                }
            }

        // A page can exist and still hold nothing but blank steps; it then reads back as a null
        // slot, which plays the same.
        if (records.getDataSize() == 0)
            continue;

        juce::ValueTree page (pageType);
        page.setProperty ("b", block, nullptr);
        page.setProperty ("events", juce::Base64::toBase64 (records.getData(), records.getDataSize()), nullptr);
        tree.appendChild (page, nullptr);
    }

    saveAudio (tree, s.regions, tracks);
    saveUserSounds (tree, s, tracks);
    return tree;
}

bool unpack (const juce::ValueTree& tree, const Bank& bank, Sequence& target, juce::StringArray* notices)
{
    if (! tree.hasType (sequenceType))
        return false;

    Sequence s;

    s.setTitle (tree.getProperty ("title").toString());
    // Only bounds `bar` and supplies the length when none is stored: a count of 3 alone gives 48
    // steps. A stored length wins, as setLength works the count out again: 40 gives 3 blocks with
    // 8 steps in the last, and pulls `bar` inside them.
    const auto count = readInt (tree, "count", 1, 1, limits::pages);
    s.bar = readInt (tree, "bar", 0, 0, count - 1);
    s.setLength (readInt (tree, "length", count * limits::stepsPerPage, 1, limits::steps));
    // Read before the per-track properties and the children, which are all limited to this many
    // tracks.
    s.tracks = readInt (tree, "tracks", 6, 0, limits::tracks);
    s.padMidi = (bool) tree.getProperty ("padMidi", false);
    s.swing = readInt (tree, "swing", 0, 0, 100);
    s.midiBank = readInt (tree, "midiBank", 0, 0, 17);
    for (int t = 0; t < s.tracks; ++t)
        s.cycle[(size_t) t] = readInt (tree, indexed ("cycle", t), 0, 0, limits::steps);
    // Needs the final length. The start then serves as the lower bound of the end, so the range
    // cannot turn round: a start of 8 with no stored end gives 8..8.
    s.rangeStart = readInt (tree, "rangeStart", 0, 0, s.length());
    s.rangeEnd = readInt (tree, "rangeEnd", 0, s.rangeStart, s.length());
    s.program = readInt (tree, "program", 0, 0, factoryPrograms - 1);
    s.loopBlock = (bool) tree.getProperty ("loopBlock", false);
    s.host = (bool) tree.getProperty ("host", true);
    s.midiOnly = (bool) tree.getProperty ("midiOnly", false);
    // A name that is missing or not in the bank leaves the constructor's lane: the track's own
    // number for the first six tracks, 0 for the others.
    for (int t = 0; t < s.tracks; ++t)
        if (const auto* name = tree.getPropertyPointer (indexed ("lane", t)))
            if (const auto index = bank.find (name->toString()); index >= 0)
                s.lanes[(size_t) t] = index;
    for (int t = 0; t < s.tracks; ++t)
        s.outputs[(size_t) t] = readInt (tree, indexed ("output", t), 0, 0, limits::outputs - 1);

    for (const auto& child : tree)
    {
        if (child.hasType (pageType))
        {
            if (! readPage (child, s))
                return false;
        }
        else if (child.hasType (noteType))
        {
            readNote (child, s);
        }
    }

    // Has to come before the user sounds, which are not given to a track that already has an audio
    // region.
    if (! loadAudio (tree, s.regions, s.tracks))
        return false;

    // Collected apart and passed on after the last step that can fail, so a refused tree adds no
    // notices.
    juce::StringArray damaged;
    loadUserSounds (tree, s, s.tracks, damaged);
    if (notices != nullptr)
        notices->addArray (damaged);

    target = std::move (s);
    return true;
}

} // namespace kelvo
