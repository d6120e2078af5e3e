#pragma once

#include <JuceHeaders.h>

namespace kelvo
{
/** What the program list shows of a factory program. */
struct ProgramInfo
{
    juce::String bank, genre;
    double tempo = 0.0;
};

ProgramInfo programInfo (int index);

} // namespace kelvo
