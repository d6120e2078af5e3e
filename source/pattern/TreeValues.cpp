#include "TreeValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kelvo
{
namespace
{
/** The integer a text converts to as a juce::var holding it, saturating at the int range. */
int leadingInt (const juce::String& text) noexcept
{
    // juce::var reads a text with atoi: C white space, one optional sign, then decimal digits up
    // to the first other character.
    const auto* p = text.toRawUTF8();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;

    const auto negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    constexpr std::int64_t limit = (std::int64_t) std::numeric_limits<int>::max() + 1;
    std::int64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = std::min (limit, magnitude * 10 + (*p - '0'));

    const auto value = negative ? -magnitude : magnitude;
    return (int) std::clamp<std::int64_t> (value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}
} // namespace

int readInt (const juce::ValueTree& tree, const juce::Identifier& id, int fallback)
{
    const auto* value = tree.getPropertyPointer (id);
    if (value == nullptr)
        return fallback;
    if (value->isInt() || value->isBool())
        return (int) *value;
    if (value->isString()) // a tree read back from XML holds every number as text
        return leadingInt (value->toString());

    // Doubles and 64-bit ints.
    const auto number = (double) *value;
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
