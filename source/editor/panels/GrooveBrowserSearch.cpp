/*
 * Prepares the searchable text of the grooves and picks those that match the search field, the
 * bank box and the favourites toggle. Each groove's text is kept in two forms: a key with the
 * separators removed, for ordinary tokens, and a list of whole words, for numbers. filter() splits
 * the search into tokens, requires all of them to match, and then brings the list and the
 * selection in line with the new results. The constructor must have filled the per-groove arrays
 * before filter() runs.
 */
#include "GrooveBrowser.h"

#include "bank/Bank.h"

namespace kelvo
{
namespace
{
    const juce::String dropped (" -_./");

    // "92.5" and "808" are numbers; "808kick" is not, nor is a lone ".", which has no digit.
    bool isNumber (const juce::String& token)
    {
        return token.containsOnly ("0123456789.") && token.containsAnyOf ("0123456789");
    }

    /** One search token, prepared once per keystroke. */
    struct Token
    {
        explicit Token (const juce::String& text)
            : raw (text), normalised (GrooveBrowser::normalise (text).toStdString()), number (isNumber (text))
        {
        }

        /** `name` is the groove's normalised name; `key` its search key and `words` its words
            (as `wordsOf` gives them), as UTF-8 (a substring of code points is a substring of
            their bytes). */
        bool matches (const juce::String& tempo, const std::string& name, const std::string& key,
                      const std::string& words) const
        {
            // Numbers stay away from the key because its fields run together: tempo 120 followed
            // by "808 Kick" reads "120808kick", where "20" or "08" would match by accident. A
            // token made of separators alone, such as "-", normalises to nothing and so matches
            // every key.
            return number ? raw == tempo || name.find (normalised) != std::string::npos
                                || words.find (word) != std::string::npos
                          : key.find (normalised) != std::string::npos;
        }

        juce::String raw;
        std::string normalised;
        // Reads `raw`, so `raw` must stay declared above it: members are initialised in order of
        // declaration. The spaces at both ends make the search hit whole words, so " 80 " is not
        // found in " tr 808 kick ".
        std::string word = " " + raw.trimCharactersAtStart (".").trimCharactersAtEnd (".").toStdString() + " ";
        bool number;
    };
}

juce::String GrooveBrowser::wordsOf (const juce::String& text)
{
    // Words are runs of letters, digits and points; points at a word's ends are left off, so
    // "92.5" stays one word and "TR-808 Kick 50 / 100" gives tr, 808, kick, 50 and 100.
    juce::String words (" ");
    juce::String current;
    const auto finish = [&]
    {
        const auto trimmed = current.trimCharactersAtStart (".").trimCharactersAtEnd (".");
        if (trimmed.isNotEmpty())
            words << trimmed << ' ';
        current.clear();
    };
    for (auto c : text.toLowerCase())
    {
        if (juce::CharacterFunctions::isLetterOrDigit (c) || c == '.')
            current += c;
        else
            finish();
    }
    // The last word has no separator after it to end it.
    finish();
    return words;
}

juce::String GrooveBrowser::formatTempo (float bpm)
{
    // 120.0 gives "120" and 92.5 gives "92.5". The search compares against this same text, so
    // typing 92 does not find a tempo of 92.5.
    return bpm != std::floor (bpm) ? juce::String (bpm, 1) : juce::String ((int) bpm);
}

juce::String GrooveBrowser::tempoText (int groove)
{
    return formatTempo (programTempo (groove));
}

juce::String GrooveBrowser::normalise (const juce::String& text)
{
    // The same rule is applied to keys and tokens, so "TR-808", "tr 808" and "tr808" all become
    // "tr808".
    return text.toLowerCase().removeCharacters (dropped);
}

juce::StringArray GrooveBrowser::buildKeys (const Bank& bank)
{
    auto keys = searchTexts (bank);
    for (auto& key : keys)
        key = normalise (key);
    return keys;
}

juce::StringArray GrooveBrowser::searchTexts (const Bank& bank)
{
    const auto& names = programNames();
    const auto& banks = programBanks();
    const auto& families = Bank::families();

    juce::StringArray texts;
    texts.ensureStorageAllocated (names.size());
    for (int n = 0; n < names.size(); ++n)
    {
        const auto groove = makeProgram (n, bank);
        juce::String text;
        text.preallocateBytes (1024);
        text << names[n] << ' ' << banks[programBank (n)] << ' ' << programGenre (n) << ' ' << tempoText (n);
        for (int t = 0; t < groove.tracks; ++t)
        {
            const auto lane = groove.lanes[(size_t) t];
            // Tracks without a valid sound add nothing to the text.
            if (lane < 0 || lane >= (int) bank.sounds.size())
                continue;
            const auto& sound = bank.sounds[(size_t) lane];
            text << ' ' << sound.name << ' ' << sound.collection << ' ' << families[sound.family];
        }
        texts.add (text);
    }
    return texts;
}

bool GrooveBrowser::tokenMatches (const juce::String& token, const juce::String& tempo, const juce::String& name,
                                  const juce::String& key, const juce::String& text)
{
    // `name` and `text` are taken as written and prepared here, but `key` must already be
    // normalised.
    return Token (token).matches (tempo, normalise (name).toStdString(), key.toStdString(), wordsOf (text).toStdString());
}

void GrooveBrowser::filter()
{
    std::vector<Token> tokens;
    // Each token is tested on its own, so word order does not matter; an empty search gives no
    // tokens and lets every groove through.
    for (const auto& text : juce::StringArray::fromTokens (search.getText().trim(), " \t", {}))
        if (text.isNotEmpty())
            tokens.emplace_back (text);
    const int bankId = bankBox.getSelectedId();
    const bool onlyFavourites = favouritesButton.getToggleState();

    results.clear();
    int keepRow = 0;
    for (int n = 0; n < keys.size(); ++n)
    {
        if (bankId != 1 && bankId != programBank (n) + 2)
            continue;
        if (onlyFavourites && favourites.count (n) == 0)
            continue;

        bool all = true;
        for (const auto& token : tokens)
            if (! token.matches (tempos[n], names[(size_t) n], keyBytes[(size_t) n], words[(size_t) n]))
            {
                all = false;
                break;
            }
        if (! all)
            continue;

        // The size before the push is the row this groove is about to get. If the selected groove
        // is filtered out, keepRow stays 0, the first result.
        if (n == selected)
            keepRow = (int) results.size();
        results.push_back (n);
    }

    // The list reports each step below through selectedRowsChanged(). Without the flag,
    // deselecting would pass -1 to select() and stop a running audition on every keystroke.
    updating = true;
    list.deselectAllRows();
    list.updateContent();
    if (! results.empty())
    {
        list.selectRow (keepRow, false, true);
        list.scrollToEnsureRowIsOnscreen (keepRow);
    }
    updating = false;

    // Must follow the reset of `updating`, or select() would return at once. With no results, -1
    // clears the selection and stops an audition.
    select (results.empty() ? -1 : keepRow);
    // A row can keep its number and selection while its groove or star has changed, so the rows
    // are painted anew.
    list.repaint();
}

} // namespace kelvo
