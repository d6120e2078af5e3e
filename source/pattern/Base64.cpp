/*
 * Turns Base64 text into bytes by way of a 256-entry lookup table made at compile time: each group
 * of four characters becomes 24 bits, then up to three bytes. The bytes go into a local block that
 * is moved to the caller only after the last group has passed, so a late failure leaves no
 * half-written result.
 */
#include "Base64.h"

#include <array>

namespace kelvo
{
namespace
{
    constexpr std::uint8_t invalid = 0xff;

    constexpr std::array<std::uint8_t, 256> makeAlphabet()
    {
        std::array<std::uint8_t, 256> table {};
        for (auto& entry : table)
            entry = invalid;

        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::uint8_t i = 0; i < 64; ++i)
            table[(size_t) (unsigned char) digits[i]] = i;
        return table;
    }

    constexpr auto alphabet = makeAlphabet();
} // namespace

bool decodeBase64 (const juce::String& text, juce::MemoryBlock& out)
{
    const auto* chars = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    const auto size = text.getNumBytesAsUTF8();

    if (size % 4 != 0)
        return false;

    size_t padding = 0;
    if (size > 0 && chars[size - 1] == '=')
        padding = (size > 1 && chars[size - 2] == '=') ? 2 : 1;

    juce::MemoryBlock decoded (size / 4 * 3 - padding);
    auto* bytes = static_cast<std::uint8_t*> (decoded.getData());
    size_t written = 0;

    for (size_t group = 0; group < size; group += 4)
    {
        const auto last = group + 4 == size;
        std::uint32_t bits = 0;

        for (size_t k = 0; k < 4; ++k)
        {
            const auto c = chars[group + k];
            // Padding is accepted only at the end of the last group; elsewhere "=" is not in the
            // alphabet and looks up as invalid.
            const auto isPadding = last && k >= 4 - padding;
            const auto value = isPadding ? (c == '=' ? 0 : invalid) : alphabet[c];
            if (value == invalid)
                return false;
            bits = (bits << 6) | value;
        }

        const auto produced = last ? 3 - padding : 3;
        // For example, "QQ==" gives 0x410000 and so the byte 0x41, while "QR==" gives 0x411000 and
        // is refused.
        if ((padding == 1 && last && (bits & 0xff) != 0) || (padding == 2 && last && (bits & 0xffff) != 0))
            return false; // bits beyond the data must be zero in canonical text

        for (size_t k = 0; k < produced; ++k)
            bytes[written++] = (std::uint8_t) (bits >> (16 - 8 * k));
    }

    out = std::move (decoded);
    return true;
}

} // namespace kelvo
