/*
 * Builds the factory programs from three sources: a table of twelve kits, one program assembled by
 * hand, and the groove catalogue. makeProgram chooses the source by program number, and each
 * builder looks up the sounds by name, sets the length and then writes the steps into a new
 * Sequence. The functions for names, banks, tempo, genre and mix use the same numbering, so a
 * change to the order of programs has to be made in all of them. Names and banks are collected
 * once, on first use, which also loads the catalogue.
 */
#include "Programs.h"
#include "Grooves.h"

#include "bank/Bank.h"

#include <algorithm>

namespace kelvo
{
namespace
{
    struct BuiltInProgram
    {
        const char* name;
        int swing;
        int length;
        // Kit position t is track t and so plays lane t of the groove. The names are UTF-8 (one
        // has an accented letter) and must go through fromUTF8 to match the bank.
        std::array<const char*, 6> kit;
    };

    // Programs 0..11 pair groove n with a six-sound kit; program 12 is built separately.
    const std::array<BuiltInProgram, 12> builtIns { {
        { "Midnight Circuit", 0, 16, { "TR-909 Study Kick", "TR-909 Study Clap", "TR-909 Study Closed Hat", "TR-808 Rim",
                                       "TR-909 Study Low Tom", "TR-909 Study Ride" } },
        { "Fracture Point", 19, 16, { "SP-1200 Study Kick", "SP-1200 Study Snare", "SP-1200 Study Closed Hat",
                                      "SP-1200 Study Rim", "SP-1200 Study Mid Tom", "SP-1200 Study Open Hat" } },
        { "Velvet Basement", 43, 16, { "MPC60 Study Kick", "MPC60 Study Snare", "MPC60 Study Closed Hat",
                                       "Studio 13in Snare Side Stick", "MPC60 Study Low Tom", "MPC60 Study Clap" } },
        { "Chrome Roller", 13, 16, { "LinnDrum Study Kick", "LinnDrum Study Clap", "LinnDrum Study Open Hat",
                                     "LinnDrum Study Rim", "LinnDrum Study Maracas", "LinnDrum Study Cowbell" } },
        { "Prism Steps", 48, 16, { "MPC60 Study Kick", "MPC60 Study Snare", "MPC60 Study Closed Hat",
                                   "TR-626 Study Woodblock", "MPC60 Study Mid Tom", "MPC60 Study Open Hat" } },
        { "Substation", 8, 16, { "TR-808 Kick 50 / 100", "TR-808 Snare 50 / 25", "TR-808 Closed Hat", "TR-808 Rim",
                                 "TR-808 Low Tom 50", "TR-808 Clap" } },
        { "Courtyard Bossa", 7, 32, { "Bass Drum 1", "Snare Drum Modern 1", "Session Egg Shaker Soft", "Session Claves",
                                      "Session Low Conga", "Agogo Bells" } },
        { "Havana Wood", 5, 32, { "Session Cajón Flamenco 1", "Session Hand Clap", "Session Maracas Fw",
                                  "Session Claves", "Session Bongo Low Accent", "Cowbells" } },
        { "Alloy Motor", 0, 16, { "KR-55 Study Kick", "KR-55 Study Snare", "KR-55 Study Closed Hat", "TR-808 Rim",
                                  "KR-55 Study Low Tom", "KR-55 Study Cowbell" } },
        { "Market Bells", 14, 16, { "Frame Drum", "Session Darbuka Tak", "Session Egg Shaker Fast", "Slit Drum",
                                    "Session Muted Conga", "Agogo Bells Alt" } },
        { "Dub Lantern", 22, 16, { "CR-78 Study Kick", "CR-78 Study Snare", "CR-78 Study Open Hat", "TR-808 Rim",
                                   "CR-78 Study Low Conga", "CR-78 Study Cowbell" } },
        { "Comet Return", 0, 16, { "SDS 7 Study Kick", "SDS 7 Study Snare", "SDS 7 Study Closed Hat",
                                   "SDS 7 Study High Tom", "SDS 7 Study Low Tom", "SDS 7 Study Crash" } },
    } };

    constexpr const char* relayName = "Copper Relay";
    // These names are plain ASCII, as buildRelay hands them to juce::String without fromUTF8.
    const std::array<const char*, 8> relayKit { "MPC3000 Study Kick", "MPC3000 Study Snare",
                                                "MPC3000 Study Closed Hat", "MPC3000 Study High Tom",
                                                "MPC3000 Study Low Tom", "Brake Drum",
                                                "Session Egg Shaker Soft", "Prism Bell" };

    struct RelayStep
    {
        // All values are narrowed to 8 bits when written, apart from track and position; only ms
        // is stored signed.
        int track, position, vel, ms, repeat, pitch, len;
    };

    // The extra parts of "Copper Relay": a five-step shaker cycle, a bell line and a snare roll.
    const std::array<RelayStep, 8> relaySteps { {
        { 6, 0, 84, 0, 1, 60, 1 },
        { 6, 3, 59, -3, 1, 60, 1 },
        { 7, 2, 78, 4, 1, 60, 2 },
        { 7, 11, 78, 4, 1, 60, 2 },
        { 7, 18, 78, 4, 1, 60, 2 },
        { 7, 26, 78, 4, 1, 67, 2 },
        { 7, 30, 78, 4, 1, 60, 2 },
        { 1, 30, 72, 0, 3, 60, 1 },
    } };

    constexpr int fxTextureFamily = 12;

    /** A kit name as a lane: unknown names (and the bank's first sound) give sound 0. */
    int laneFor (const Bank& bank, const juce::String& name) { return std::max (0, bank.find (name)); }

    struct Metadata
    {
        // Indexed by program number, whereas entryBanks below starts at the first catalogue entry.
        juce::StringArray names;
        juce::StringArray banks;
        std::vector<int> entryBanks; // per catalogue entry: index into banks
    };

    const Metadata& metadata()
    {
        static const Metadata data = [] {
            Metadata m;
            for (const auto& program : builtIns)
                m.names.add (juce::String::fromUTF8 (program.name));
            // The twelve table names and this one make 13, the value of builtInPrograms, so
            // catalogue entry k gets name 13 + k.
            m.names.add (relayName);

            // This bank must stay at index 0, which programBank returns for the built-in programs.
            // Adding "Genre bases" here fixes it at index 1, although its entries come last in the
            // catalogue.
            m.banks.add ("Kelvo Originals");
            m.banks.add ("Genre bases");

            for (const auto& entry : performances())
            {
                m.names.add (entry.name);
                m.banks.addIfNotAlreadyThere (entry.bank);
                m.entryBanks.push_back (m.banks.indexOf (entry.bank));
            }
            return m;
        }();
        return data;
    }

    const Performance* entryOf (int program)
    {
        // This loads the catalogue even when the number is a built-in one. The returned pointer
        // stays valid, because the list is static and const.
        const auto& entries = performances();
        const auto e = program - builtInPrograms;
        return e >= 0 && e < (int) entries.size() ? &entries[(size_t) e] : nullptr;
    }

    void buildBuiltIn (Sequence& sequence, int program, const Bank& bank)
    {
        const auto& p = builtIns[(size_t) program];
        for (size_t t = 0; t < p.kit.size(); ++t)
            sequence.lanes[t] = laneFor (bank, juce::String::fromUTF8 (p.kit[t]));
        sequence.swing = p.swing;
        // The length has to be set before fillBars, which fills only up to it: the two 32-step
        // programs need it to get the second half of their longer lanes.
        sequence.setLength (p.length);
        fillBars (sequence, program);
    }

    void buildRelay (Sequence& sequence, const Bank& bank)
    {
        sequence.tracks = (int) relayKit.size();
        sequence.setLength (32);
        sequence.swing = 28;
        for (size_t t = 0; t < relayKit.size(); ++t)
            sequence.lanes[t] = laneFor (bank, relayKit[t]);

        // The groove goes in before the extra steps, since fillBars resets all steps of tracks 0
        // to 5 and would erase the snare roll at step 30 of track 1.
        fillBars (sequence, 12);
        // The shaker's steps 0 and 3 come round again at 5, 8, 10 and 13, shifting against the
        // 32-step pattern.
        sequence.cycle[6] = 5;

        for (const auto& r : relaySteps)
        {
            auto& step = sequence.writeStep (r.track, r.position);
            step.on = true;
            step.chance = 100;
            step.vel = (std::uint8_t) r.vel;
            step.ms = (std::int8_t) r.ms;
            step.repeat = (std::uint8_t) r.repeat;
            step.pitch = (std::uint8_t) r.pitch;
            step.len = (std::uint8_t) r.len;
        }
    }
} // namespace

Sequence sequenceFrom (const Performance& entry, const Bank& bank)
{
    Sequence sequence;
    // The sounds decide how many tracks there are. A sound without a lane still gets its track,
    // with no hits; a lane without a sound is ignored.
    sequence.tracks = std::min (entry.sounds.size(), limits::tracks);
    // The first lane sets the length for the whole pattern. Longer lanes are cut there, and
    // shorter ones leave the remaining steps at their defaults.
    sequence.setLength (entry.lanes.empty() ? 1 : (int) entry.lanes.front().size());
    sequence.swing = std::clamp (entry.swing, 0, 100);

    const auto length = sequence.length();
    const auto spacious = entry.bank == "Ambient" || (entry.bank == "Genre bases" && entry.genre == "Ambient");

    for (int t = 0; t < sequence.tracks; ++t)
    {
        const auto lane = laneFor (bank, entry.sounds[t]);
        sequence.lanes[(size_t) t] = lane;

        if ((size_t) t >= entry.lanes.size())
            continue;

        // Textures and ambient grooves ring for a whole bar; everything else has a short gate.
        const auto texture = lane < (int) bank.sounds.size() && bank.sounds[(size_t) lane].family == fxTextureFamily;
        const auto len = (std::uint8_t) (texture || spacious ? 16 : 4);

        const auto& bytes = entry.lanes[(size_t) t];
        const auto steps = std::min (length, (int) bytes.size());
        for (int j = 0; j < steps; ++j)
        {
            if (bytes[(size_t) j] == 0)
                continue;
            auto& step = sequence.writeStep (t, j);
            step = Step{};
            step.on = true;
            step.vel = bytes[(size_t) j];
            step.len = len;
        }
    }

    // Phrasing has to follow the lanes, because writing a hit resets the step and would wipe it. A
    // row changes only shift, repeat and pitch, so one that falls on a rest does not make it
    // sound.
    for (const auto& row : entry.phrasing)
    {
        // A row outside the pattern is dropped rather than clamped, which would put its details on
        // the wrong step. This covers rows for tracks cut off by the track limit.
        if (row.track < 0 || row.track >= sequence.tracks || row.step < 0 || row.step >= length)
            continue;
        auto& step = sequence.writeStep (row.track, row.step);
        // Clamped before the cast, as a shift of 200 would otherwise wrap to -56 in 8 bits; here
        // it becomes 45.
        step.ms = (std::int8_t) std::clamp (row.ms, -45, 45);
        step.repeat = (std::uint8_t) std::clamp (row.repeat, 1, 4);
        step.pitch = (std::uint8_t) std::clamp (row.pitch, 0, 127);
    }
    return sequence;
}

const juce::StringArray& programNames() { return metadata().names; }

const juce::StringArray& programBanks() { return metadata().banks; }

int programBank (int program)
{
    const auto e = program - builtInPrograms;
    const auto& banks = metadata().entryBanks;
    return e >= 0 && e < (int) banks.size() ? banks[(size_t) e] : 0;
}

float programTempo (int program)
{
    // Built-in programs are answered from the groove table, without loading the catalogue.
    if (program >= 0 && program < builtInPrograms)
        return (float) grooves()[(size_t) program].bpm;
    if (const auto* entry = entryOf (program))
        return entry->bpm;
    return 120.0f;
}

juce::String programGenre (int program)
{
    if (program >= 0 && program < builtInPrograms)
        return grooves()[(size_t) program].name;
    if (const auto* entry = entryOf (program))
        return entry->genre;
    return {};
}

const std::vector<std::pair<juce::String, float>>& programMix (int program)
{
    // The function returns a reference, so programs without a mix need an empty list that outlives
    // the call.
    static const std::vector<std::pair<juce::String, float>> none;
    if (const auto* entry = entryOf (program))
        return entry->mix;
    return none;
}

Sequence makeProgram (int program, const Bank& bank)
{
    Sequence sequence;
    // Built-in programs never need the catalogue, so building program 0 at start-up stays cheap.
    program = program < builtInPrograms ? std::max (0, program)
                                        : std::clamp (program, 0, programNames().size() - 1);

    // After clamping, 0 to 11 are table programs, 12 is the relay and anything higher is a
    // catalogue entry. With an empty catalogue there are 13 names, so a request for 20 becomes 12.
    if (program < (int) builtIns.size())
        buildBuiltIn (sequence, program, bank);
    else if (program == builtInPrograms - 1)
        buildRelay (sequence, bank);
    else if (const auto* entry = entryOf (program))
        sequence = sequenceFrom (*entry, bank);

    // Set last, since sequenceFrom replaces the whole sequence. The clamped number is stored: a
    // request for -3 yields program 0.
    sequence.program = program;

    return sequence;
}

} // namespace kelvo
