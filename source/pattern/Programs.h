#pragma once

#include "Sequence.h"

#include <utility>
#include <vector>

namespace kelvo
{
class Bank;

/** A per-step detail of a catalogue groove: micro shift, ratchet and pitch of one step. */
struct Phrasing
{
    int track = 0;
    int step = 0;
    int ms = 0;
    int repeat = 1;
    int pitch = 60;
};

/** One groove of the catalogue: a complete pattern with its kit, tempo, swing and mix. */
struct Performance
{
    juce::String name;
    juce::String bank;
    juce::String genre;
    float bpm = 120.0f;
    int swing = 0;
    juce::StringArray sounds;                        // one sound name per track
    std::vector<std::vector<std::uint8_t>> lanes;    // per track, per step: 0 rest, else velocity
    std::vector<Phrasing> phrasing;
    std::vector<std::pair<juce::String, float>> mix; // parameter id and value, in order
};

/** Parses one catalogue file (a JSON array of groove objects). Text that is not a JSON array
    gives no entries. */
std::vector<Performance> readCatalogue (const juce::String& json);

/** The groove catalogue: the performances followed by the genre bases, read once from the
    embedded resources on first use (from any thread). */
const std::vector<Performance>& performances();

/** Number of built-in programs; program builtInPrograms + k is catalogue entry k. */
constexpr int builtInPrograms = 13;

/** The names of every factory program: the built-in ones, then the catalogue's. */
const juce::StringArray& programNames();

/** The preset banks: "Kelvo Originals", "Genre bases", then the catalogue's banks in order of
    first appearance. */
const juce::StringArray& programBanks();

/** Metadata of program `program` (0..programNames().size() - 1). */
int programBank (int program);
float programTempo (int program);
juce::String programGenre (int program);
const std::vector<std::pair<juce::String, float>>& programMix (int program);

/** The sequence of one catalogue groove: its kit, length, swing, steps and phrasing. */
Sequence sequenceFrom (const Performance& entry, const Bank& bank);

/** Builds factory program `program` (clamped to the valid range) as a fresh sequence: kit,
    length, swing and steps. Tempo and mix are applied by the caller. */
Sequence makeProgram (int program, const Bank& bank);

} // namespace kelvo
