/*
 * Reads the embedded groove catalogues from JSON into Performance records. performances() fetches
 * two named resources, readCatalogue turns each array item into a record through readEntry, and
 * the joined list is kept for the life of the program. A resource that is not found becomes an
 * empty text and so adds no entries.
 */
#include "bank/BankData.h"
#include "Programs.h"

#include <algorithm>

namespace kelvo
{
namespace
{
    bool isNumber (const juce::var& v) { return v.isInt() || v.isInt64() || v.isDouble(); }

    /** Two hexadecimal digits per step; "00" is a rest. Velocities are held to 0..127. */
    std::vector<std::uint8_t> readLane (const juce::String& text)
    {
        std::vector<std::uint8_t> lane;
        lane.reserve ((size_t) (text.length() + 1) / 2);
        // "7f00ff" gives 127, 0, 127. In a text of odd length the last digit is read alone, which
        // is why the reserve above rounds up.
        for (int i = 0; i < text.length(); i += 2)
            lane.push_back ((std::uint8_t) std::min (127, text.substring (i, i + 2).getHexValue32()));
        return lane;
    }

    Performance readEntry (const juce::var& item)
    {
        Performance entry;
        entry.name = item["name"].toString();
        entry.bank = item["bank"].toString();
        entry.genre = item["genre"].toString();
        entry.bpm = (float) (double) item["bpm"];
        entry.swing = (int) item["swing"];

        if (const auto* sounds = item["sounds"].getArray())
            for (const auto& sound : *sounds)
                entry.sounds.add (sound.toString());

        if (const auto* lanes = item["lanes"].getArray())
            for (const auto& lane : *lanes)
                entry.lanes.push_back (readLane (lane.toString()));

        if (const auto* rows = item["phrasing"].getArray())
            for (const auto& row : *rows)
            {
                const auto* cells = row.getArray();
                // The five numbers are track, step, ms, repeat and pitch, in the member order of
                // Phrasing. A malformed row is dropped and the rest of the groove kept. Ranges are
                // not checked here; sequenceFrom does that once the track count and length are
                // known.
                if (cells == nullptr || cells->size() != 5 || ! std::all_of (cells->begin(), cells->end(), isNumber))
                    continue;
                entry.phrasing.push_back ({ (int) (*cells)[0], (int) (*cells)[1], (int) (*cells)[2],
                                            (int) (*cells)[3], (int) (*cells)[4] });
            }

        if (auto* mix = item["mix"].getDynamicObject())
            for (const auto& property : mix->getProperties())
                entry.mix.emplace_back (property.name.toString(), (float) (double) property.value);

        return entry;
    }

    juce::String resourceText (const char* name)
    {
        int size = 0;
        const auto* data = BankData::getNamedResource (name, size);
        return data != nullptr && size > 0 ? juce::String::fromUTF8 (data, size) : juce::String();
    }
} // namespace

std::vector<Performance> readCatalogue (const juce::String& json)
{
    std::vector<Performance> entries;
    const auto parsed = juce::JSON::parse (json);
    if (const auto* items = parsed.getArray())
    {
        entries.reserve ((size_t) items->size());
        for (const auto& item : *items)
            entries.push_back (readEntry (item));
    }
    return entries;
}

const std::vector<Performance>& performances()
{
    // Built on first use; the initialisation of a function-local static is thread-safe.
    static const std::vector<Performance> catalogue = [] {
        auto entries = readCatalogue (resourceText ("performances_json"));
        auto bases = readCatalogue (resourceText ("genrebases_json"));
        // The bases must follow the performances, because a catalogue program's number is its
        // position in this list plus builtInPrograms.
        std::move (bases.begin(), bases.end(), std::back_inserter (entries));
        return entries;
    }();
    return catalogue;
}

} // namespace kelvo
