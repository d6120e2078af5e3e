#include "TreeValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvo
{
int readInt (const juce::ValueTree& tree, const juce::Identifier& id, int fallback)
{
    const auto* value = tree.getPropertyPointer (id);
    if (value == nullptr)
        return fallback;
    if (value->isInt() || value->isBool())
        return (int) *value;

    // Doubles, 64-bit ints and text (a tree read back from XML holds every number as text).
    const auto number = value->isString() ? value->toString().getDoubleValue() : (double) *value;
    if (std::isnan (number))
        return fallback;

    return (int) std::clamp (std::trunc (number), (double) std::numeric_limits<int>::min(),
                             (double) std::numeric_limits<int>::max());
}

int readInt (const juce::ValueTree& tree, const juce::Identifier& id, int fallback, int lo, int hi)
{
    return std::clamp (readInt (tree, id, fallback), lo, hi);
}

} // namespace kelvo
