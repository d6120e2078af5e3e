// The editor's typeface, compiled into the library by cmake/Typeface.cmake.

#include "Look.h"

#include <cstdint>

extern "C"
{
    extern const char kelvo_typeface_regular[];
    extern const std::int32_t kelvo_typeface_regular_size;
    extern const char kelvo_typeface_bold[];
    extern const std::int32_t kelvo_typeface_bold_size;
}

namespace kelvo::ui
{
juce::Typeface::Ptr sansTypeface (bool bold)
{
    // Made on first use, thread-safely; the font files' bytes live as long as the binary.
    static const juce::Typeface::Ptr regular =
        juce::Typeface::createSystemTypefaceFor (kelvo_typeface_regular, (size_t) kelvo_typeface_regular_size);
    static const juce::Typeface::Ptr boldFace =
        juce::Typeface::createSystemTypefaceFor (kelvo_typeface_bold, (size_t) kelvo_typeface_bold_size);
    return bold ? boldFace : regular;
}

juce::Font sansFont (float height, bool bold)
{
    // A font made from a typeface keeps it through height changes, so no name look-up (and no
    // system font) is ever involved.
    juce::Font font (sansTypeface (bold));
    font.setHeight (height);
    return font;
}

} // namespace kelvo::ui
