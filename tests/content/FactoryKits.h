/*
 * Pairs each sound name used by a kit with the family number it must have. The tests walk the
 * table, look each name up in the catalogues and in the bank, and compare the family found there
 * with the one given here. A new row is therefore checked without any change to the tests.
 */
#pragma once

// The sounds that the built-in programs' kits name, with the family each one's role calls for.

namespace kelvo::testing
{
// An aggregate filled by position, so the table's rows depend on the order name, then family.
struct KitSound
{
    // Points at a string literal, so nothing is owned or freed. The lookups need the exact
    // catalogue spelling, and the text is read as UTF-8 because of names such as "Session Cajón
    // Flamenco 1".
    const char* name;
    // Compared for equality with the "family" value in the catalogue. It follows the sound rather
    // than words in its name: "Brake Drum" is 5, with the metals, and "Slit Drum" is 8, with the
    // woods.
    int family;
};

// Families: 0 kick, 1 snare, 2 hi-hat, 3 rim / stick, 4 tom, 5 metal / cymbal, 6 clap,
// 7 shaker / jingle, 8 wood / clave, 9 bell, 11 hand drum, 12 FX, 14 concert bass drum.
inline const KitSound kitSounds[] = {
    { "TR-909 Study Kick", 0 }, { "TR-909 Study Clap", 6 }, { "TR-909 Study Closed Hat", 2 }, { "TR-808 Rim", 3 },
    { "TR-909 Study Low Tom", 4 }, { "TR-909 Study Ride", 5 },
    { "SP-1200 Study Kick", 0 }, { "SP-1200 Study Snare", 1 }, { "SP-1200 Study Closed Hat", 2 }, { "SP-1200 Study Rim", 3 },
    { "SP-1200 Study Mid Tom", 4 }, { "SP-1200 Study Open Hat", 2 },
    { "MPC60 Study Kick", 0 }, { "MPC60 Study Snare", 1 }, { "MPC60 Study Closed Hat", 2 },
    { "Studio 13in Snare Side Stick", 3 }, { "MPC60 Study Low Tom", 4 }, { "MPC60 Study Clap", 6 },
    { "LinnDrum Study Kick", 0 }, { "LinnDrum Study Clap", 6 }, { "LinnDrum Study Open Hat", 2 }, { "LinnDrum Study Rim", 3 },
    { "LinnDrum Study Maracas", 7 }, { "LinnDrum Study Cowbell", 9 },
    { "TR-626 Study Woodblock", 8 }, { "MPC60 Study Mid Tom", 4 }, { "MPC60 Study Open Hat", 2 },
    { "TR-808 Kick 50 / 100", 0 }, { "TR-808 Snare 50 / 25", 1 }, { "TR-808 Closed Hat", 2 }, { "TR-808 Low Tom 50", 4 },
    { "TR-808 Clap", 6 },
    { "Bass Drum 1", 0 }, { "Snare Drum Modern 1", 1 }, { "Session Egg Shaker Soft", 7 }, { "Session Claves", 8 },
    { "Session Low Conga", 11 }, { "Agogo Bells", 9 },
    { "Session Cajón Flamenco 1", 11 }, { "Session Hand Clap", 6 }, { "Session Maracas Fw", 7 },
    { "Session Bongo Low Accent", 11 }, { "Cowbells", 9 },
    { "KR-55 Study Kick", 0 }, { "KR-55 Study Snare", 1 }, { "KR-55 Study Closed Hat", 2 }, { "KR-55 Study Low Tom", 4 },
    { "KR-55 Study Cowbell", 9 },
    { "Frame Drum", 11 }, { "Session Darbuka Tak", 11 }, { "Session Egg Shaker Fast", 7 }, { "Slit Drum", 8 },
    { "Session Muted Conga", 11 }, { "Agogo Bells Alt", 9 },
    { "CR-78 Study Kick", 0 }, { "CR-78 Study Snare", 1 }, { "CR-78 Study Open Hat", 2 }, { "CR-78 Study Low Conga", 11 },
    { "CR-78 Study Cowbell", 9 },
    { "SDS 7 Study Kick", 0 }, { "SDS 7 Study Snare", 1 }, { "SDS 7 Study Closed Hat", 2 }, { "SDS 7 Study High Tom", 4 },
    { "SDS 7 Study Low Tom", 4 }, { "SDS 7 Study Crash", 5 },
    { "MPC3000 Study Kick", 0 }, { "MPC3000 Study Snare", 1 }, { "MPC3000 Study Closed Hat", 2 },
    { "MPC3000 Study High Tom", 4 }, { "MPC3000 Study Low Tom", 4 }, { "Brake Drum", 5 },
    { "TR-606 Mod Siren Sweep", 12 },
};

} // namespace kelvo::testing
