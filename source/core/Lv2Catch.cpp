/*
 * Keeps a per-thread chain of open catches, linked through `outer`, and reports to the innermost.
 */
#include "Lv2Catch.h"

namespace kelvo
{
namespace
{
    thread_local Lv2Catch* openCatch = nullptr;
}

Lv2Catch::Lv2Catch() noexcept : outer (openCatch)
{
    openCatch = this;
}

Lv2Catch::~Lv2Catch()
{
    openCatch = outer;
}

void Lv2Catch::made (juce::AudioProcessor& newProcessor) noexcept
{
    // Only the first processor counts; later ones leave it unchanged.
    if (openCatch != nullptr && openCatch->processor == nullptr)
        openCatch->processor = &newProcessor;
}

} // namespace kelvo
