#include "MidiClip.h"

namespace kelvo
{
namespace
{
    /** Room for ".mid" and more within the 255 bytes most file systems allow in a name. */
    constexpr int maximumNameBytes = 200;

    /** Characters that Windows, macOS or Linux refuse in a file name, or that separate folders. */
    bool isForbidden (juce::juce_wchar c)
    {
        return c < 0x20 || c == 0x7f || juce::String ("/\\:*?\"<>|").containsChar (c);
    }

    juce::String withoutDotsAndSpacesAtTheEnds (const juce::String& text)
    {
        const auto isEdge = [] (juce::juce_wchar c) { return c == '.' || juce::CharacterFunctions::isWhitespace (c); };
        auto start = text.getCharPointer();
        while (! start.isEmpty() && isEdge (*start))
            ++start;
        juce::String result (start);
        while (result.isNotEmpty() && isEdge (result.getLastCharacter()))
            result = result.dropLastCharacters (1);
        return result;
    }

    /** Names Windows keeps for devices, with or without an extension. */
    bool isReservedOnWindows (const juce::String& name)
    {
        const auto stem = name.upToFirstOccurrenceOf (".", false, false).trim().toUpperCase();
        if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
            return true;
        return stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT"))
            && stem.getLastCharacter() >= '1' && stem.getLastCharacter() <= '9';
    }

    /** The longest start of `text` that takes at most `bytes` bytes of UTF-8, whole characters only. */
    juce::String cutToBytes (const juce::String& text, int bytes)
    {
        if ((int) text.getNumBytesAsUTF8() <= bytes)
            return text;
        juce::String result;
        int used = 0;
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto size = (int) juce::CharPointer_UTF8::getBytesRequiredFor (*p);
            if (used + size > bytes)
                break;
            used += size;
            result += juce::String::charToString (*p);
        }
        return result;
    }

    /** `text` as a file name: forbidden characters become spaces, runs of spaces one space. */
    juce::String safeName (const juce::String& text)
    {
        juce::String spaced;
        bool afterSpace = false;
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;
            const auto space = isForbidden (c) || juce::CharacterFunctions::isWhitespace (c);
            if (space && afterSpace)
                continue;
            spaced += space ? juce::String (" ") : juce::String::charToString (c);
            afterSpace = space;
        }

        auto name = withoutDotsAndSpacesAtTheEnds (spaced);
        if (isReservedOnWindows (name))
            name = "Kelvo Lab - " + name;
        return withoutDotsAndSpacesAtTheEnds (cutToBytes (name, maximumNameBytes));
    }
}

juce::String midiClipName (const juce::String& title, const juce::String& programName)
{
    for (const auto& candidate : { title, programName })
    {
        const auto name = safeName (candidate);
        if (name.isNotEmpty())
            return name;
    }
    return "Kelvo Lab";
}

} // namespace kelvo
