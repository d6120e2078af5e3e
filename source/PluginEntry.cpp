#include "PluginEntry.h"

// The entry point that JUCE's wrappers call in "Kelvo Lab"'s binaries; the multi-output
// plug-in's binaries link their own (source/multi/MultiEntry.cpp) in its place.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return kelvo::makePlugin (false);
}
