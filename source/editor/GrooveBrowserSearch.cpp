/*
 * Decides which grooves the browser lists. Each groove gets one normalised text key holding its
 * names, genre, tempo and sounds, and the filter keeps a groove when it passes the bank box, the
 * favourites button and every typed word. The index is the program number throughout, so keys must
 * stay in program order. Results hold program numbers, while the list and the selection calls work
 * with rows.
 */
#include "GrooveBrowser.h"

#include "bank/Bank.h"

namespace kelvo
{
namespace
{
    // Removed from both the keys and the typed words, so "hi-hat" and "Hi Hat" meet as "hihat".
    const juce::String dropped (" -_./");

    bool isNumber (const juce::String& token)
    {
        return token.containsOnly ("0123456789.") && token.containsAnyOf ("0123456789");
    }
}

juce::String GrooveBrowser::formatTempo (float bpm)
{
    // A whole tempo loses its decimal: 120.0 gives "120", 92.5 gives "92.5". Number tokens are
    // compared with exactly this text.
    return bpm != std::floor (bpm) ? juce::String (bpm, 1) : juce::String ((int) bpm);
}

juce::String GrooveBrowser::tempoText (int groove)
{
    return formatTempo (programTempo (groove));
}

juce::String GrooveBrowser::normalise (const juce::String& text)
{
    return text.toLowerCase().removeCharacters (dropped);
}

juce::StringArray GrooveBrowser::buildKeys (const Bank& bank)
{
    const auto& names = programNames();
    const auto& banks = programBanks();
    const auto& families = Bank::families();

    juce::StringArray keys;
    keys.ensureStorageAllocated (names.size());
    for (int n = 0; n < names.size(); ++n)
    {
        const auto groove = makeProgram (n, bank);
        juce::String text;
        text.preallocateBytes (1024);
        text << names[n] << ' ' << banks[programBank (n)] << ' ' << programGenre (n) << ' ' << tempoText (n);
        for (int t = 0; t < groove.tracks; ++t)
        {
            const auto lane = groove.lanes[(size_t) t];
            // A lane that points at no sound in the bank adds no words to the key.
            if (lane < 0 || lane >= (int) bank.sounds.size())
                continue;
            const auto& sound = bank.sounds[(size_t) lane];
            text << ' ' << sound.name << ' ' << sound.collection << ' ' << families[sound.family];
        }
        keys.add (normalise (text));
    }
    return keys;
}

bool GrooveBrowser::tokenMatches (const juce::String& token, const juce::String& tempo, const juce::String& name,
                                  const juce::String& key)
{
    // A number must equal the whole tempo or occur in the name; "12" does not find a groove merely
    // because it runs at 120.
    if (isNumber (token))
        return token == tempo || normalise (name).contains (normalise (token));
    return key.contains (normalise (token));
}

void GrooveBrowser::filter()
{
    const auto tokens = juce::StringArray::fromTokens (search.getText().trim(), " \t", {});
    const int bankId = bankBox.getSelectedId();
    const bool onlyFavourites = favouritesButton.getToggleState();

    results.clear();
    int keepRow = 0;
    for (int n = 0; n < keys.size(); ++n)
    {
        // Box ID 1 lets every bank through; bank 0 has ID 2, bank 1 has ID 3.
        if (bankId != 1 && bankId != programBank (n) + 2)
            continue;
        if (onlyFavourites && favourites.count (n) == 0)
            continue;

        bool all = true;
        for (const auto& token : tokens)
            if (token.isNotEmpty() && ! tokenMatches (token, tempoText (n), programNames()[n], keys[n]))
            {
                all = false;
                break;
            }
        if (! all)
            continue;

        // Remembers the row the selected groove lands on; if it was filtered out, row 0 is used.
        if (n == selected)
            keepRow = (int) results.size();
        results.push_back (n);
    }

    updating = true;
    list.deselectAllRows();
    list.updateContent();
    if (! results.empty())
    {
        list.selectRow (keepRow, false, true);
        list.scrollToEnsureRowIsOnscreen (keepRow);
    }
    updating = false;

    select (results.empty() ? -1 : keepRow);
    list.repaint();
}

} // namespace kelvo
