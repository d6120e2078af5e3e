/*
 * Turns finished grooves into JSON text, checks them and puts the text on disk. The generator
 * checks both catalogues first, with one shared set of names, and writes only if neither has a
 * fault. The text builder depends on that order, because it expects velocities that fit in two
 * hexadecimal digits.
 */
#include "CatalogueWriter.h"

#include <algorithm>
#include <cstdio>

namespace grooves
{
namespace
{
    juce::String quoted (const juce::String& text)
    {
        juce::String out ("\"");
        for (auto c : text)
        {
            if (c == '"' || c == '\\')
                out << '\\' << juce::String::charToString (c);
            else if (c < 0x20)
                out << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
            else
                out << juce::String::charToString (c);
        }
        return out + "\"";
    }

    // Rounds to one decimal and drops a zero decimal: 0.5 stays "0.5", 12.04 becomes "12".
    juce::String number (float value)
    {
        char text[32];
        std::snprintf (text, sizeof (text), "%.1f", (double) value);
        auto s = juce::String (text);
        return s.endsWith (".0") ? s.dropLastCharacters (2) : s;
    }
} // namespace

juce::String toJson (const std::vector<Entry>& entries)
{
    // A stream, not a growing string: the catalogues are half a megabyte.
    juce::MemoryOutputStream out;
    out << "[\n";
    for (size_t e = 0; e < entries.size(); ++e)
    {
        const auto& entry = entries[e];
        out << "  {\n"
            << "    \"name\": " << quoted (entry.name) << ",\n"
            << "    \"bank\": " << quoted (entry.bank) << ",\n"
            << "    \"genre\": " << quoted (entry.genre) << ",\n"
            << "    \"bpm\": " << entry.bpm << ",\n"
            << "    \"swing\": " << entry.swing << ",\n"
            << "    \"kit\": " << quoted (entry.kit) << ",\n"
            << "    \"sounds\": [";
        for (int i = 0; i < entry.sounds.size(); ++i)
            out << (i > 0 ? ", " : "") << quoted (entry.sounds[i]);
        out << "],\n    \"lanes\": [\n";
        for (size_t t = 0; t < entry.lanes.size(); ++t)
        {
            juce::String hex;
            // Two digits per step keep the position readable from the text: velocity 100 is "64",
            // a rest is "00", and a lane of 32 steps has 64 characters.
            for (auto v : entry.lanes[t])
                hex << juce::String::toHexString (v).paddedLeft ('0', 2);
            out << "      " << quoted (hex) << (t + 1 < entry.lanes.size() ? ",\n" : "\n");
        }
        out << "    ],\n    \"phrasing\": [";
        for (size_t r = 0; r < entry.phrasing.size(); ++r)
        {
            // Rows are bare arrays, so a reader knows the fields only by this order.
            const auto& row = entry.phrasing[r];
            out << (r > 0 ? ", " : "") << "[" << row.track << ", " << row.step << ", " << row.ms << ", "
                << row.repeat << ", " << row.pitch << "]";
        }
        out << "],\n    \"mix\": {";
        for (size_t m = 0; m < entry.mix.size(); ++m)
            out << (m > 0 ? ", " : "") << quoted (entry.mix[m].first) << ": " << number (entry.mix[m].second);
        out << "}\n  }" << (e + 1 < entries.size() ? ",\n" : "\n");
    }
    out << "]\n";
    return out.toUTF8();
}

bool writeIfChanged (const juce::File& file, const juce::String& text)
{
    // An unchanged file counts as success, and its modification time stays as it was.
    if (file.existsAsFile() && file.loadFileAsString() == text)
        return true;
    // The arguments ask for UTF-8 without a byte order mark and for plain line feeds on every
    // platform, so the next run reads back the same text and finds it equal. A folder that cannot
    // be created skips the write and returns false.
    return file.getParentDirectory().createDirectory() && file.replaceWithText (text, false, false, "\n");
}

juce::String check (const std::vector<Entry>& entries, std::set<juce::String>& names)
{
    for (const auto& e : entries)
    {
        // The set outlives the call, so the second catalogue is also compared with the first and
        // with the built-in names.
        if (! names.insert (e.name).second)
            return "Duplicate groove name " + e.name + ".";
        // This test comes first because the ones below use the first lane, which must exist.
        if (e.sounds.size() < 4 || e.sounds.size() > 16 || (int) e.lanes.size() != e.sounds.size())
            return e.name + " needs 4 to 16 tracks with one lane each.";
        for (const auto& lane : e.lanes)
        {
            if (lane.size() != e.lanes.front().size() || lane.empty() || lane.size() > 1024)
                return e.name + " has lanes of unequal or invalid length.";
            // Zero passes because it marks a rest; 1 to 127 are hits.
            for (auto v : lane)
                if (v < 0 || v > 127)
                    return e.name + " has a velocity outside 1..127.";
        }
        if (std::all_of (e.lanes.front().begin(), e.lanes.front().end(), [] (int v) { return v == 0; }))
            return e.name + " has no hit on its first track.";
    }
    return {};
}

} // namespace grooves
