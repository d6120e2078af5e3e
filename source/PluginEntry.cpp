#include "core/Processor.h"

// The plug-in entry point that JUCE's wrappers call; the host owns the returned processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new kelvo::Processor();
}
