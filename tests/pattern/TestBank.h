#pragma once

#include "bank/Bank.h"

namespace kelvo::test
{
/** The process's sound bank, shared by every test of this executable. */
inline const Bank& sharedBank()
{
    static juce::SharedResourcePointer<Bank> bank;
    return *bank;
}

/** True once the bank holds the recorded library as well as the 288 synthesised sounds. */
inline bool hasRecordedLibrary() { return sharedBank().sounds.size() > 288; }

/** A bank whose first 288 sounds are the synthesised ones with their names and families: the
    shared bank when it has them, otherwise a stand-in with names and families only. */
inline const Bank& familyBank()
{
    if (sharedBank().sounds.size() >= 288)
        return sharedBank();

    static const Bank standIn = [] {
        static const char* const colours[3][8] {
            { "Circuit", "Velvet", "Wire", "Ember", "Hollow", "Chrome", "Dust", "Pulse" },
            { "Vector", "Prism", "Ion", "Quartz", "Lattice", "Pixel", "Alloy", "Phase" },
            { "Debris", "Tidal", "Spark", "Fault", "Orbit", "Glass", "Static", "Comet" },
        };
        static const int families[12] { 0, 1, 2, 3, 4, 5, 6, 2, 7, 8, 9, 12 };
        Bank b;
        for (int s = 0; s < 3; ++s)
            for (int c = 0; c < 8; ++c)
                for (int r = 0; r < 12; ++r)
                {
                    Sound sound;
                    sound.name = juce::String (colours[s][c]) + " " + Bank::roles[(size_t) r];
                    sound.family = families[r];
                    sound.samples = { { 0.0f } };
                    b.index.emplace (sound.name, (int) b.sounds.size());
                    b.sounds.push_back (std::move (sound));
                }
        return b;
    }();
    return standIn;
}

} // namespace kelvo::test
