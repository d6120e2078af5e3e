#include "PluginEntry.h"

// The entry point of "Kelvo Lab Multi"'s binaries. It is compiled into those binaries themselves,
// so the linker takes it before the library's entry point (which is then never pulled in).
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return kelvo::makePlugin (true);
}
