#pragma once

#include "editor/ui/Accessibility.h"
#include "editor/ui/SearchField.h"
#include "pattern/Pattern.h"

#include <JuceHeaders.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kelvo
{
class Bank;

/** The full-window overlay in which the user finds a factory groove, auditions it, stars it and
    loads it whole or as rhythm only. It never touches the pattern itself: the editor turns its
    callbacks into the audition and the loads.

    Its implementation is split by concern: controls, actions and keys (GrooveBrowser.cpp), the
    search keys and filtering (GrooveBrowserSearch.cpp), the favourites folder
    (GrooveBrowserFavourites.cpp) and the painting (GrooveBrowserPainting.cpp). */
class GrooveBrowser : public juce::Component,
                      public juce::ListBoxModel,
                      public juce::KeyListener,
                      public juce::Timer
{
public:
    std::function<void (int groove, bool rhythmOnly)> onLoad;
    std::function<void (int groove)> onListen; // a negative groove stops the audition
    std::function<float()> previewPosition;    // steps into the auditioned groove, -1 when silent
    std::function<void()> onClose;             // the browser has been hidden

    /** Builds the controls and the search key of every factory groove. `directory` holds the
        favourites (one marker file per starred groove). */
    GrooveBrowser (const Bank& bank, juce::File directory);
    ~GrooveBrowser() override;

    /** The user's favourites folder. */
    static juce::File defaultDirectory();

    /** The favourites marker of `groove` in this browser's folder, e.g. "7.star". */
    juce::File marker (int groove) const;

    /** Shows the browser on groove `current`; "Rhythm only" needs `rhythmAllowed`. */
    void open (int current, bool rhythmAllowed);

    /** Recomputes the results from the search text, the bank box and the favourites toggle. */
    void filter();

    /** Selects the groove of a row of the results; a row outside them selects nothing. */
    void select (int row);

    /** Starts or stops auditioning the selected groove. */
    void setListening (bool on);

    //==============================================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowSelected) override;
    juce::String getNameForRow (int row) override; // the groove's name, for a screen reader
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void returnKeyPressed (int row) override;

    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    void timerCallback() override;

    //==============================================================================================
    /** A groove's tempo as shown and searched: one decimal when it has a fraction ("92.5"), none
        otherwise ("120"). */
    static juce::String tempoText (int groove);
    static juce::String formatTempo (float bpm);

    /** Lower case without any of " -_./". */
    static juce::String normalise (const juce::String& text);

    /** The search text of every factory groove, index = groove number: its name, bank, genre,
        tempo and, per track, the sound's name, collection and family. */
    static juce::StringArray searchTexts (const Bank& bank);

    /** The search key of every factory groove: its search text, normalised. */
    static juce::StringArray buildKeys (const Bank& bank);

    /** The whole words of a text, lower case, each followed by a space and the first preceded by
        one (" tr 808 kick "): runs of letters, digits and points, without points at their ends. */
    static juce::String wordsOf (const juce::String& text);

    /** Whether one search token matches a groove with this tempo text, name, key and search
        text. Numbers (digits and points only) match the tempo text exactly, the digits in the name
        or a whole word of the text ("808" in "TR-808 Kick"); other tokens match the key. */
    static bool tokenMatches (const juce::String& token, const juce::String& tempo, const juce::String& name,
                              const juce::String& key, const juce::String& text = {});

    /** The favourites marked in `directory`: files "N.star" (N without leading zeros) holding
        "1". A missing folder, and unreadable, empty or malformed files, count as none. */
    static std::set<int> readFavourites (const juce::File& directory);

    /** Whether a marker file says "favourite": its content, trimmed, is exactly "1". A missing,
        unreadable or oversized file says no. */
    static bool isMarked (const juce::File& file);

    /** Writes "1" or "0" into a marker through a temporary file renamed over it, so the marker
        is always either the old or the new content. False when it could not be written. */
    static bool writeMarker (const juce::File& file, bool favourite);

    static constexpr int designWidth = 1192;
    static constexpr int starColumn = 42;
    static constexpr int progressWidth = 251;

    //==============================================================================================
    // Read-only views of the state, for the editor and tests.
    const std::vector<int>& getResults() const noexcept { return results; }
    const std::set<int>& getFavourites() const noexcept { return favourites; }
    const juce::StringArray& getKeys() const noexcept { return keys; }
    int getSelected() const noexcept { return selected; }
    int getProgress() const noexcept { return progress; }
    bool isListening() const noexcept { return listening; }
    bool isRhythmAllowed() const noexcept { return rhythmAllowed; }
    const juce::String& getStatus() const noexcept { return status; }
    const Sequence& getShown() const noexcept { return shown; }

private:
    void closeAction();
    void loadAction (bool rhythmOnly);
    void clearAction();
    void toggleFavourite (int groove);
    void moveSelection (int delta);
    void focusSearch();
    int originX() const noexcept { return (getWidth() - designWidth) / 2; }

    void paintDetails (juce::Graphics&);

    const Bank& bank;
    juce::File directory;
    juce::StringArray keys;
    // Per groove, for the search: the tempo text, the normalised name, the key and the words
    // as bytes.
    juce::StringArray tempos;
    std::vector<std::string> names, keyBytes, words;
    std::vector<int> results;
    std::set<int> favourites;
    int selected = -1;
    int progress = 0;
    bool rhythmAllowed = false;
    bool listening = false;
    Sequence shown;
    juce::String status;

public:
    SearchField search;
    TitledComboBox bankBox;
    juce::TextButton previewButton { "Preview" }, favouritesButton { "Favourites" }, clearButton { "Clear filters" },
                     closeButton { "Close" }, loadButton { "Load preset" }, rhythmButton { "Rhythm only" };
    juce::ListBox list;

private:
    bool updating = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrooveBrowser)
};

} // namespace kelvo
