/*
 * Creates the processor for either plug-in and passes it to Lv2Catch before returning it.
 */
#include "PluginEntry.h"

#include "core/Lv2Catch.h"
#include "core/Processor.h"

namespace kelvo
{
juce::AudioProcessor* makePlugin (bool multiOutput)
{
    auto* processor = new Processor (multiOutput);
    Lv2Catch::made (*processor);
    return processor;
}
} // namespace kelvo
