// The groove browser's search keys, tokens, filters and selection rules, over the real catalogue.

#include "GrooveBrowserFixture.h"

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
[[maybe_unused]] const auto* const keepBank = ::testing::AddGlobalTestEnvironment (new BrowserBank);

const int grooveCount = programNames().size();

std::set<int> where (const std::function<bool (int)>& predicate)
{
    std::set<int> s;
    for (int n = 0; n < grooveCount; ++n)
        if (predicate (n))
            s.insert (n);
    return s;
}

bool contains (const std::set<int>& s, std::initializer_list<int> members)
{
    for (int m : members)
        if (s.count (m) == 0)
            return false;
    return true;
}
}

TEST (GrooveSearch, TempoTextsAndNormalising)
{
    EXPECT_EQ (GrooveBrowser::formatTempo (120.0f), "120");
    EXPECT_EQ (GrooveBrowser::formatTempo (92.5f), "92.5");
    EXPECT_EQ (GrooveBrowser::formatTempo (92.46f), "92.5");
    EXPECT_EQ (GrooveBrowser::tempoText (10), "74");
    EXPECT_EQ (GrooveBrowser::normalise ("Lo-Fi Hip_Hop ./ 3.2"), "lofihiphop32");
    EXPECT_EQ (GrooveBrowser::normalise ("Drum & Bass"), "drum&bass");
}

TEST (GrooveSearch, NumbersMatchTheTempoOrTheDigitsOfTheNameOnly)
{
    struct Case { const char* token; const char* tempo; const char* name; const char* key; bool matches; };
    const Case cases[] {
        { "92.5", "92.5", "Slow Walk", "slowwalk", true },          // the tempo text exactly
        { "92.5", "92", "Late 925 Session", "late925session", true }, // the name's digits without the point
        { "92.5", "92", "Slow Walk", "slowwalk925", false },         // never the rest of the key
        { "808", "120", "Boom", "boomtr808kick", false },             // a sound name is not a number's place
        { "808", "808", "Boom", "boom", true },
        { "808", "120", "TR-808 Jam", "tr808jam", true },
        { "12", "120", "Boom", "boom120", false },                    // tempos match whole, not in part
        { "tr-808", "120", "Boom", "boomtr808kick", true },          // a word: the key, hyphen removed
        { "...", "120", "Boom", "boom", true },                       // no digit: a word that normalises to nothing
        { "Kick", "120", "Boom", "boomkick", true },
        { "KICKS", "120", "Boom", "boomkick", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (GrooveBrowser::tokenMatches (c.token, c.tempo, c.name, c.key), c.matches) << c.token << " / " << c.name;
}

TEST (GrooveSearch, KeysHoldNameBankGenreTempoAndEverySound)
{
    BrowserRig rig;
    const auto& keys = rig.browser.getKeys();
    ASSERT_EQ (keys.size(), grooveCount);
    ASSERT_EQ (grooveCount, 421);

    // Program 13, "Chicago Floor": bank House, genre House, 124 bpm, a TR-909 kick.
    const auto& key = keys[13];
    for (const char* part : { "chicagofloor", "house", "124", "tr909studykick" })
        EXPECT_TRUE (key.contains (part)) << part;
    EXPECT_TRUE (key.startsWith ("chicagofloorhousehouse124"));
    for (const auto& k : keys)
        EXPECT_FALSE (k.containsAnyOf (" -_./") || k != k.toLowerCase());

    // Every track's sound name, collection and family.
    const auto groove = makeProgram (13, *rig.bank);
    for (int t = 0; t < groove.tracks; ++t)
    {
        const auto& sound = rig.bank->sounds[(size_t) groove.lanes[(size_t) t]];
        for (const auto& part : { sound.name, sound.collection, Bank::families()[sound.family] })
            EXPECT_TRUE (key.contains (GrooveBrowser::normalise (part))) << part;
    }
}

TEST (GrooveSearch, SearchTable)
{
    BrowserRig rig;

    // An empty search lists every groove in catalogue order.
    const auto& all = rig.find ("");
    ASSERT_EQ ((int) all.size(), grooveCount);
    for (int n = 0; n < grooveCount; ++n)
        EXPECT_EQ (all[(size_t) n], n);

    const auto tempo = [] (float bpm) { return where ([bpm] (int n) { return programTempo (n) == bpm; }); };
    const auto inBank = [] (int b) { return where ([b] (int n) { return programBank (n) == b; }); };
    const auto keyHas = [&] (std::initializer_list<const char*> parts)
    {
        return where ([&] (int n) { for (auto* p : parts) if (! rig.browser.getKeys()[n].contains (p)) return false; return true; });
    };

    // Tempos and numbers.
    EXPECT_EQ (rig.found ("124"), tempo (124.0f));
    EXPECT_TRUE (contains (rig.found ("124"), { 0, 13, 268 }));
    // "808" as a whole word of the keys: see NumbersAlsoMatchWholeWordsOfTheSounds.
    EXPECT_TRUE (rig.found ("92.5").empty());
    EXPECT_EQ (rig.found ("172"), tempo (172.0f));

    // Sound names, with punctuation and case that the key drops.
    const auto tr808 = rig.found ("tr-808");
    EXPECT_TRUE (contains (tr808, { 5, 14, 17, 271, 328 }));
    EXPECT_EQ (tr808, rig.found ("TR_808"));
    EXPECT_EQ (tr808, rig.found ("Tr.808"));
    EXPECT_TRUE (contains (rig.found ("marching tenor"), { 153, 343 }));
    EXPECT_TRUE (contains (rig.found ("tidal"), { 113, 233, 346 }));
    EXPECT_EQ (rig.found ("hi-hat"), rig.found ("HIHAT"));
    EXPECT_FALSE (rig.found ("hi-hat").empty());
    EXPECT_EQ (rig.found ("rim/stick"), keyHas ({ "rimstick" }));

    // Bank names.
    EXPECT_EQ (rig.found ("genre bases"), inBank (1));
    EXPECT_EQ (rig.found ("Genre-Bases"), inBank (1));
    EXPECT_EQ ((int) rig.found ("genre bases").size(), 153);
    EXPECT_EQ (rig.found ("kelvo originals"), inBank (0));

    // Genre words; two words must both match, a hyphenated pair is one token.
    EXPECT_TRUE (contains (rig.found ("psytrance"), { 40, 304, 305, 306 }));
    const auto deepHouse = rig.found ("deep house");
    EXPECT_EQ (deepHouse, keyHas ({ "deep", "house" }));
    const auto joined = rig.found ("deep-house");
    EXPECT_EQ (joined, keyHas ({ "deephouse" }));
    EXPECT_TRUE (contains (joined, { 14, 271 }));
    for (int n : joined)
        EXPECT_EQ (deepHouse.count (n), 1u) << n;
    EXPECT_TRUE (contains (rig.found ("lo-fi"), { 133, 331, 332, 333 }));
    EXPECT_TRUE (contains (rig.found ("drum & bass"), { 223, 403 }));

    // Names in any case and with any of the dropped characters; spaces and tabs around tokens.
    EXPECT_EQ (rig.found ("CHICAGO floor"), keyHas ({ "chicago", "floor" }));
    EXPECT_EQ (rig.found ("chicago_floor"), (std::set<int> { 13 }));
    EXPECT_EQ (rig.found ("  chicago\t floor  "), rig.found ("chicago floor"));
    EXPECT_EQ (rig.found ("house 124"), where ([&] (int n) { return rig.browser.getKeys()[n].contains ("house") && programTempo (n) == 124.0f; }));

    EXPECT_TRUE (rig.found ("zzzz").empty());
}

TEST (GrooveSearch, BankAndFavouriteFiltersCombineWithTheSearch)
{
    BrowserRig rig;
    const int techno = programBanks().indexOf ("Techno");
    ASSERT_GT (techno, 1);

    rig.browser.bankBox.setSelectedId (techno + 2, juce::dontSendNotification);
    EXPECT_EQ (rig.found (""), where ([techno] (int n) { return programBank (n) == techno; }));
    EXPECT_EQ (rig.found ("industrial"), where ([&] (int n) { return programBank (n) == techno && rig.browser.getKeys()[n].contains ("industrial"); }));

    // Favourites only: none yet, then the starred ones in groove order.
    rig.browser.bankBox.setSelectedId (1, juce::dontSendNotification);
    rig.browser.favouritesButton.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (rig.found ("").empty());
    EXPECT_EQ (rig.browser.getSelected(), -1);
    ASSERT_TRUE (rig.browser.marker (0).getParentDirectory().createDirectory());
    for (int g : { 300, 7, 26 })
        ASSERT_TRUE (GrooveBrowser::writeMarker (rig.browser.marker (g), true));
    rig.browser.open (7, true);
    EXPECT_EQ (rig.browser.getResults(), (std::vector<int> { 7, 26, 300 }));
    EXPECT_EQ (rig.browser.getSelected(), 7);
    EXPECT_EQ (rig.find ("techno"), (std::vector<int> { 26, 300 }));
    rig.browser.bankBox.setSelectedId (techno + 2, juce::dontSendNotification);
    rig.browser.filter();
    EXPECT_EQ (rig.browser.getResults(), (std::vector<int> { 26 }));

    // Clear filters: everything again, the selection kept.
    rig.browser.clearButton.onClick();
    EXPECT_EQ ((int) rig.browser.getResults().size(), grooveCount);
    EXPECT_TRUE (rig.browser.search.isEmpty());
    EXPECT_FALSE (rig.browser.favouritesButton.getToggleState());
    EXPECT_EQ (rig.browser.bankBox.getSelectedId(), 1);
    EXPECT_EQ (rig.browser.getSelected(), 26);
}

TEST (GrooveSearch, OpeningSelectsTheCurrentGrooveOrTheFirstRow)
{
    BrowserRig rig;
    rig.browser.open (14, true);
    EXPECT_TRUE (rig.browser.isVisible());
    EXPECT_EQ (rig.browser.getSelected(), 14);
    EXPECT_EQ (rig.browser.list.getSelectedRow(), 14);
    EXPECT_EQ (rig.browser.getShown().program, 14);
    EXPECT_TRUE (rig.browser.loadButton.isEnabled() && rig.browser.previewButton.isEnabled() && rig.browser.rhythmButton.isEnabled());

    // Filtered out: the first row. The filter stays from one opening to the next.
    rig.find ("psytrance");
    rig.browser.open (14, true);
    EXPECT_EQ (rig.browser.getSelected(), rig.browser.getResults().front());
    EXPECT_EQ (rig.browser.list.getSelectedRow(), 0);
    EXPECT_EQ (rig.browser.search.getText(), "psytrance");

    // No results: nothing selected, nothing to preview or load.
    rig.find ("no such groove");
    rig.browser.open (14, true);
    EXPECT_EQ (rig.browser.getSelected(), -1);
    EXPECT_FALSE (rig.browser.previewButton.isEnabled() || rig.browser.loadButton.isEnabled() || rig.browser.rhythmButton.isEnabled());

    // A pattern without sound tracks: no "Rhythm only".
    rig.find ("");
    rig.browser.open (3, false);
    EXPECT_TRUE (rig.browser.loadButton.isEnabled());
    EXPECT_FALSE (rig.browser.rhythmButton.isEnabled());
}

TEST (GrooveSearch, ArrowsStepThroughResultsAndTheAuditionFollows)
{
    BrowserRig rig;
    rig.record();
    rig.browser.open (0, true);

    // The arrows in the search field step the list (the field keeps them from its caret).
    EXPECT_TRUE (rig.browser.keyPressed (juce::KeyPress (juce::KeyPress::downKey), &rig.browser.search));
    EXPECT_EQ (rig.browser.getSelected(), 1);
    EXPECT_FALSE (rig.browser.keyPressed (juce::KeyPress ('a'), &rig.browser.search));
    EXPECT_TRUE (rig.browser.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (rig.browser.keyPressed (juce::KeyPress (juce::KeyPress::upKey))); // stays on the first row
    EXPECT_EQ (rig.browser.getSelected(), 0);
    EXPECT_FALSE (rig.browser.keyPressed (juce::KeyPress ('a')));

    rig.browser.previewButton.onClick();
    EXPECT_TRUE (rig.browser.isListening());
    EXPECT_EQ (rig.browser.previewButton.getButtonText(), "Stop preview");
    rig.browser.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    rig.browser.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (rig.listened, (std::vector<int> { 0, 1, 2 }));

    // Filtering to nothing stops it; a new filter does not start it again.
    rig.find ("nothing at all");
    EXPECT_FALSE (rig.browser.isListening());
    EXPECT_EQ (rig.browser.previewButton.getButtonText(), "Preview");
    rig.find ("");
    EXPECT_EQ (rig.listened, (std::vector<int> { 0, 1, 2, -1 }));
}

TEST (GrooveSearch, CloseLoadAndRhythmActions)
{
    BrowserRig rig;
    rig.record();
    rig.browser.open (5, true);
    rig.browser.previewButton.onClick();

    // Escape: the audition stops before the browser reports that it closed.
    EXPECT_TRUE (rig.browser.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (rig.browser.isVisible());
    EXPECT_FALSE (rig.browser.isListening());
    EXPECT_EQ (rig.listened, (std::vector<int> { 5, -1 }));
    EXPECT_EQ (rig.closes, 1);
    EXPECT_TRUE (rig.loads.empty());

    rig.browser.open (5, true);
    rig.browser.rhythmButton.onClick();
    rig.browser.open (6, true);
    rig.browser.returnKeyPressed (8);
    EXPECT_EQ (rig.loads, (std::vector<std::pair<int, bool>> { { 5, true }, { 8, false } }));
    EXPECT_EQ (rig.closes, 3);

    // Rhythm only without sound tracks, and loads with nothing selected, do nothing.
    rig.browser.open (6, false);
    rig.browser.rhythmButton.onClick();
    rig.find ("no such groove");
    rig.browser.loadButton.onClick();
    rig.browser.returnKeyPressed (0);
    EXPECT_EQ (rig.loads.size(), 2u);
    EXPECT_TRUE (rig.browser.isVisible());

    // A double click loads, except on the star.
    rig.find ("");
    rig.browser.listBoxItemDoubleClicked (9, listClick (rig.browser.list, 30.0f, 2));
    EXPECT_EQ (rig.loads.size(), 2u);
    rig.browser.listBoxItemDoubleClicked (9, listClick (rig.browser.list, 100.0f, 2));
    EXPECT_EQ (rig.loads.back(), std::make_pair (9, false));
}

TEST (GrooveSearch, NumbersAlsoMatchWholeWordsOfTheSounds)
{
    // The words of a text: runs of letters, digits and inner points.
    EXPECT_EQ (GrooveBrowser::wordsOf ("TR-808 Kick 50 / 100"), " tr 808 kick 50 100 ");
    EXPECT_EQ (GrooveBrowser::wordsOf ("Slow 92.5. (Take_2)"), " slow 92.5 take 2 ");

    struct Case { const char* token; const char* text; bool matches; };
    const Case cases[] {
        { "808", "Boom House 120 TR-808 Kick", true },  // a machine's number in a sound's name
        { "808", "Boom House 120 TR808 Kick", false },  // not a word of its own there
        { "80", "Boom House 120 TR-808 Kick", false },  // whole words only
        { "92", "Slow House 92.5 Snare", false },       // 92.5 is one word
        { "92.5", "Slow House 90 Snare 92.5", true },
        { "808.", "Boom House 120 TR-808 Kick", true }, // points at a number's ends do not count
    };
    for (const auto& c : cases)
    {
        const juce::String text (c.text);
        EXPECT_EQ (GrooveBrowser::tokenMatches (c.token, "120", "Boom", GrooveBrowser::normalise (text), text), c.matches)
            << c.token << " / " << c.text;
    }

    // Over the catalogue: the machines' numbers find their grooves, besides the tempo.
    BrowserRig rig;
    const auto tr808 = rig.found ("tr-808"), tr909 = rig.found ("tr-909");
    ASSERT_FALSE (tr808.empty());
    ASSERT_FALSE (tr909.empty());
    EXPECT_EQ (rig.found ("808"), tr808);
    EXPECT_EQ (rig.found ("909"), tr909);
    EXPECT_EQ (rig.found ("808 house"), rig.found ("tr-808 house"));
    EXPECT_TRUE (contains (rig.found ("124"), { 0, 13, 268 }));
}
