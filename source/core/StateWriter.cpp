/*
 * Serialises a ValueTree straight to XML text inside a length-prefixed binary block.
 * writeStateBinary lays down the header, lets a Writer walk the tree depth first into the same
 * stream, then patches the text length into the finished block. Attribute values pass through one
 * escaping routine, and doubles first go through a text cache that lasts as long as the Writer, so
 * one call shares it across the whole tree.
 */
#include "StateWriter.h"

#include <array>
#include <cstring>
#include <unordered_map>

namespace kelvo
{
namespace
{
    constexpr juce::uint32 wrappingMagic = 0x21324356;

    /** The characters the framework's XML writer copies as they are; it writes every other one
        as an entity. */
    constexpr bool isPlain (juce::uint32 c) noexcept
    {
        // strchr also matches the string's terminator, so c = 0 has to be ruled out separately.
        // Quotes, ampersands and angle brackets are absent because they need entities.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || (c < 128 && std::strchr (" .,;:-()_+=?!$#@[]/|*%~{}'\\", (int) c) != nullptr && c != 0);
    }

    const auto plainTable = []
    {
        std::array<bool, 128> table {};
        for (juce::uint32 c = 0; c < 128; ++c)
            table[c] = isPlain (c);
        return table;
    }();

    class Writer
    {
    public:
        explicit Writer (juce::MemoryOutputStream& destination) : out (destination) {}

        void element (const juce::ValueTree& tree)
        {
            out.writeByte ('<');
            out << tree.getType().toString();

            for (int i = 0; i < tree.getNumProperties(); ++i)
            {
                const auto name = tree.getPropertyName (i);
                const auto& value = tree[name];
                out.writeByte (' ');
                // The prefix on the name tells the framework's reader to decode the value back
                // into a memory block instead of keeping it as a string.
                if (auto* data = value.getBinaryData())
                {
                    out << "base64:" << name.toString();
                    out.write ("=\"", 2);
                    escaped (data->toBase64Encoding());
                }
                else
                {
                    out << name.toString();
                    out.write ("=\"", 2);
                    if (value.isDouble())
                        number ((double) value, value);
                    else
                        escaped (value.toString());
                }
                out.writeByte ('"');
            }

            const auto children = tree.getNumChildren();
            if (children == 0)
            {
                out.write ("/>", 2);
                return;
            }

            out.writeByte ('>');
            for (int i = 0; i < children; ++i)
                element (tree.getChild (i));
            out.write ("</", 2);
            out << tree.getType().toString();
            out.writeByte ('>');
        }

    private:
        /** Attribute text as the framework escapes it (line breaks too). */
        void escaped (const juce::String& text)
        {
            const auto* bytes = text.toRawUTF8();
            const auto length = text.getNumBytesAsUTF8();

            size_t plain = 0;
            // The cast matters where char is signed: bytes of multi-byte characters must fail the
            // range test before they can index the table.
            while (plain < length && (unsigned char) bytes[plain] < 128 && plainTable[(size_t) bytes[plain]])
                ++plain;
            out.write (bytes, plain);
            if (plain == length)
                return;

            // Only single-byte characters were skipped, so decoding resumes on a character
            // boundary. A line feed comes out as &#10; and é as &#233;.
            for (auto t = juce::CharPointer_UTF8 (bytes + plain);;)
            {
                const auto c = (juce::uint32) t.getAndAdvance();
                if (c == 0)
                    break;

                if (c < 128 && plainTable[c])
                    out.writeByte ((char) c);
                else if (c == '&')
                    out << "&amp;";
                else if (c == '"')
                    out << "&quot;";
                else if (c == '>')
                    out << "&gt;";
                else if (c == '<')
                    out << "&lt;";
                else
                    out << "&#" << (int) c << ';';
            }
        }

        void number (double value, const juce::var& original)
        {
            std::uint64_t bits = 0;
            std::memcpy (&bits, &value, sizeof (bits));
            // Keyed by bit pattern, not by value: 0.0 and -0.0 stay separate entries, and a NaN
            // can find its own entry again.
            auto [entry, added] = numbers.try_emplace (bits);
            if (added)
                entry->second = original.toString();
            escaped (entry->second);
        }

        juce::MemoryOutputStream& out;
        std::unordered_map<std::uint64_t, juce::String> numbers;
    };
}

void writeStateBinary (const juce::ValueTree& tree, juce::MemoryBlock& destination)
{
    {
        // False replaces the block's old contents. The stream must be destroyed before getSize()
        // is read below, as its destructor trims the block to the bytes written.
        juce::MemoryOutputStream out (destination, false);
        out.writeInt ((int) wrappingMagic);
        // Holds the place of the length, unknown until the text is written.
        out.writeInt (0);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
        Writer (out).element (tree);
        out.writeByte (0);
    }

    // The text's length goes in front of it, as the framework's reader expects.
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) destination.getSize() - 9);
    // The 9 bytes left out are the two 4-byte header fields and the closing zero: a 109-byte block
    // stores 100.
    std::memcpy (juce::addBytesToPointer (destination.getData(), 4), &length, sizeof (length));
}

} // namespace kelvo
