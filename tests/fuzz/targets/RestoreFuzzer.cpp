// libFuzzer target: any input to Processor::restore is either refused without changing anything
// or accepted with sane parameters and a state that reads back to itself.

#include "fuzz/RestoreCheck.h"

#include <cstdio>
#include <cstdlib>

namespace
{
struct Fixture
{
    juce::ScopedJuceInitialiser_GUI juce;
    kelvo::Processor processor;
    juce::MemoryBlock baseline = kelvo::fuzzing::stateOf (processor);
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& f = fixture();
    const auto problem = kelvo::fuzzing::checkRestore (f.processor, f.baseline, data, size);
    if (problem.isNotEmpty())
    {
        std::fprintf (stderr, "restore: %s\n", problem.toRawUTF8());
        std::abort();
    }
    return 0;
}
