#include "core/Lv2Catch.h"
#include "core/Processor.h"

// The plug-in entry point that JUCE's wrappers call; the host owns the returned processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new kelvo::Processor();
    kelvo::Lv2Catch::made (*processor);
    return processor;
}
