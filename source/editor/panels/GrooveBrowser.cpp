/*
 * Turns typing, clicks and keys into a chosen groove, and into the calls that audition or load it.
 * The search text, bank box and favourites toggle feed filter(), which rebuilds `results`; a
 * change of row ends in select(), which refreshes `shown` and the buttons and carries a running
 * audition along. `selected` is a groove number while the list deals in rows, so a row goes
 * through `results` first. Leaving the browser stops the audition, hides the overlay, then calls
 * onClose and, for a load, onLoad.
 */
#include "GrooveBrowser.h"
#include "editor/ui/Look.h"

#include "bank/Bank.h"

namespace kelvo
{
namespace
{
    // The controls' places in the 1192-pixel-wide design, in the order of the layout.
    struct Place
    {
        int x, y, width, height;
    };

    // The x values count from the design's left edge; resized() adds originX(), so in a
    // 1400-pixel-wide window the search field starts at 104 + 27 = 131.
    constexpr Place searchPlace { 27, 98, 550, 39 }, bankPlace { 591, 98, 244, 39 },
                    favouritesPlace { 847, 98, 169, 39 }, clearPlace { 1028, 98, 137, 39 },
                    previewPlace { 858, 34, 185, 43 }, closePlace { 1059, 38, 106, 35 },
                    listPlace { 27, 195, 617, 484 }, rhythmPlace { 685, 703, 225, 42 },
                    loadPlace { 924, 703, 241, 42 };

    const char* const saveFailure = "Could not save this favourite. Check folder permissions.";
}

GrooveBrowser::GrooveBrowser (const Bank& b, juce::File folder)
    : bank (b), directory (std::move (folder))
{
    // -1 equals no groove number, so the first valid selection, groove 0 included, makes select()
    // build its program.
    shown.program = -1;

    setName ("Groove browser");
    setWantsKeyboardFocus (true);
    setOpaque (true);

    addAndMakeVisible (search);
    search.setName ("Find grooves");
    search.setHint ("Find a groove, style, machine, instrument or BPM", ui::muted);
    search.setFont (juce::Font ("Helvetica Neue", 14.634146f, juce::Font::plain));
    search.setIndents (12, 7);
    search.setSelectAllWhenFocused (true);
    search.onTextChange = [this] { filter(); };
    search.onReturnKey = [this] { loadAction (false); };
    search.onEscapeKey = [this] { closeAction(); };
    // The arrows must move the selection while the user types, so the browser listens to the
    // field's keys and takes Up and Down before the field does.
    search.addKeyListener (this);

    addAndMakeVisible (bankBox);
    bankBox.setName ("Groove bank");
    bankBox.addItem ("All banks", 1);
    const auto& banks = programBanks();
    // Id 0 means "nothing selected" to a combo box and 1 is "All banks", so bank i gets id i + 2;
    // filter() relies on the same offset.
    for (int i = 0; i < banks.size(); ++i)
        bankBox.addItem (banks[i], i + 2);
    bankBox.setSelectedId (1, juce::dontSendNotification);
    bankBox.onChange = [this] { filter(); };

    for (auto* button : { &favouritesButton, &clearButton, &loadButton, &rhythmButton, &closeButton, &previewButton })
    {
        addAndMakeVisible (*button);
        button->setName (button->getButtonText());
    }
    // The button flips its state before onClick runs, so filter() reads the new state.
    favouritesButton.setClickingTogglesState (true);
    favouritesButton.onClick = [this] { filter(); };
    clearButton.onClick = [this] { clearAction(); };
    previewButton.onClick = [this] { setListening (! listening); };
    closeButton.onClick = [this] { closeAction(); };
    loadButton.onClick = [this] { loadAction (false); };
    rhythmButton.onClick = [this] { loadAction (true); };
    previewButton.setTooltip ("Hear the selected preset at its own tempo. Up and Down switch grooves. Close returns to your pattern.");
    rhythmButton.setTooltip ("Copy the rhythm to your instruments and selected range. Undo restores the previous notes.");
    loadButton.setTooltip ("Replace the entire pattern, kit, mix and tempo with the factory preset.");

    addAndMakeVisible (list);
    list.setName ("Groove results");
    list.setRowHeight (44);
    list.setColour (juce::ListBox::backgroundColourId, ui::well);
    list.setModel (this);

    // The arrays filled here all have the groove number as index. They are prepared once because
    // makeProgram runs for each groove, too much work to repeat on every keystroke.
    const auto texts = searchTexts (bank);
    for (int n = 0; n < texts.size(); ++n)
    {
        keys.add (normalise (texts[n]));
        tempos.add (tempoText (n));
        names.push_back (normalise (programNames()[n]).toStdString());
        keyBytes.push_back (keys[n].toStdString());
        words.push_back (wordsOf (texts[n]).toStdString());
    }

    // Nothing is selected yet; select() enables these once there is a groove to act on.
    for (auto* button : { &previewButton, &loadButton, &rhythmButton })
        button->setEnabled (false);

    // Tab stays within the browser: the search row, the results, then the actions on the
    // selected groove and Close.
    makeFocusContainer (*this, "Groove browser");
    int order = 0;
    for (juce::Component* control : std::initializer_list<juce::Component*> { &search, &bankBox, &favouritesButton, &clearButton,
                                                                           &list, &previewButton, &rhythmButton, &loadButton,
                                                                           &closeButton })
        makeTabStop (*control, {}, ++order);
}

// The search field and the list are members and outlive this body, so both are detached from the
// browser before they are destroyed.
GrooveBrowser::~GrooveBrowser()
{
    stopTimer();
    search.removeKeyListener (this);
    list.setModel (nullptr);
}

juce::File GrooveBrowser::marker (int groove) const
{
    return directory.getChildFile (juce::String (groove) + ".star");
}

//==================================================================================================
void GrooveBrowser::resized()
{
    const int x0 = originX();
    const auto place = [x0] (juce::Component& c, Place p) { c.setBounds (x0 + p.x, p.y, p.width, p.height); };
    place (search, searchPlace);
    place (bankBox, bankPlace);
    place (favouritesButton, favouritesPlace);
    place (clearButton, clearPlace);
    place (previewButton, previewPlace);
    place (closeButton, closePlace);
    place (list, listPlace);
    place (rhythmButton, rhythmPlace);
    place (loadButton, loadPlace);
}

//==================================================================================================
void GrooveBrowser::open (int current, bool allowRhythm)
{
    // Set before filter(), which keeps this groove selected if it passes the filters and otherwise
    // falls back to the first result. Filters left from the last visit still apply.
    selected = current;
    rhythmAllowed = allowRhythm;
    status.clear();

    favourites = readFavourites (directory);

    // Has to come before focusSearch(), which does nothing while the browser is not showing.
    setVisible (true);
    toFront (false);

    filter();
    focusSearch();
}

void GrooveBrowser::select (int row)
{
    // filter() changes the list's rows and selection, which calls back into here; those passing
    // states are ignored, and filter() calls select() itself at the end.
    if (updating)
        return;

    int groove = -1;
    bool changed;
    if (row >= 0 && row < (int) results.size())
    {
        groove = results[(size_t) row];
        changed = groove != selected;
        // Building a program is skipped when `shown` already holds it, as when a keystroke leaves
        // the same groove selected.
        if (groove >= 0 && groove != shown.program)
            shown = makeProgram (groove, bank);
    }
    else
    {
        changed = selected != -1;
    }

    // Stored before setListening(), which auditions whatever `selected` holds. If the groove is
    // unchanged the audition runs on without a restart; if nothing is selected it stops.
    selected = groove;
    if (listening && changed)
        setListening (groove >= 0);

    previewButton.setEnabled (selected >= 0);
    loadButton.setEnabled (selected >= 0);
    rhythmButton.setEnabled (selected >= 0 && rhythmAllowed);
    repaint();
}

void GrooveBrowser::setListening (bool on)
{
    // A request to listen without a selected groove turns into a stop.
    listening = on && selected >= 0;
    previewButton.setToggleState (listening, juce::dontSendNotification);
    previewButton.setButtonText (listening ? "Stop preview" : "Preview");
    progress = 0;

    if (onListen)
        onListen (listening ? selected : -1);

    if (listening)
        startTimerHz (24);
    else
        stopTimer();
    repaint();
}

void GrooveBrowser::timerCallback()
{
    if (! isShowing() || ! previewPosition)
        return;

    const auto p = previewPosition();
    const auto length = juce::jmax (1, shown.length());
    // Steps become pixels of the strip: 4 steps into a 16-step groove gives 4 * 251 / 16 = 62.75,
    // so 63. The -1 of a silent audition ends up as 0 on the next line.
    auto px = juce::roundToInt (p * (float) progressWidth / (float) length);
    px = px < 1 ? 0 : juce::jmin (px, progressWidth);

    if (px != progress)
    {
        progress = px;
        // The same rectangle as `progressStrip` in the painting code. The two must agree, or
        // paint() no longer recognises a progress-only repaint and redraws everything 24 times a
        // second.
        repaint (originX() + 886, 301, progressWidth, 3);
    }
}

//==================================================================================================
void GrooveBrowser::closeAction()
{
    if (listening)
        setListening (false);
    setVisible (false);
    if (onClose)
        onClose();
}

void GrooveBrowser::loadAction (bool rhythmOnly)
{
    // Return in the search field gets here even when no groove matches.
    if (selected < 0 || (rhythmOnly && ! rhythmAllowed))
        return;

    // Kept in a local, so that whatever onClose does to the selection cannot change which groove
    // is loaded.
    const int groove = selected;
    if (listening)
        setListening (false);
    setVisible (false);
    if (onClose)
        onClose();
    if (onLoad)
        onLoad (groove, rhythmOnly);
}

void GrooveBrowser::clearAction()
{
    // The three controls are reset without notification, so the results are rebuilt once, by the
    // filter() below.
    search.setText ({}, false);
    favouritesButton.setToggleState (false, juce::dontSendNotification);
    bankBox.setSelectedId (1, juce::dontSendNotification);
    filter();
    focusSearch();
}

void GrooveBrowser::focusSearch()
{
    if (! isShowing())
        return;
    search.grabKeyboardFocus();
    search.selectAll();
}

void GrooveBrowser::toggleFavourite (int groove)
{
    const auto file = marker (groove);
    // The file decides, not `favourites`: another instance may have changed the marker since
    // open() read the folder.
    const bool was = isMarked (file);

    // The set changes only after the marker is written, so a failed write leaves the star as it
    // was and shows the message instead.
    if (! directory.createDirectory().wasOk() || ! writeMarker (file, ! was))
    {
        status = saveFailure;
        repaint();
        return;
    }

    status.clear();
    if (was)
        favourites.erase (groove);
    else
        favourites.insert (groove);
    // With the favourites toggle on, a groove that has just lost its star must leave the results.
    filter();
}

void GrooveBrowser::moveSelection (int delta)
{
    if (results.empty())
        return;
    // Stops at both ends instead of wrapping. With no row selected the list reports -1, so Down
    // goes to row 0.
    const int row = juce::jlimit (0, (int) results.size() - 1, list.getSelectedRow() + delta);
    list.selectRow (row, false, true);
}

//==================================================================================================
int GrooveBrowser::getNumRows()
{
    return (int) results.size();
}

juce::String GrooveBrowser::getNameForRow (int row)
{
    return row >= 0 && row < (int) results.size() ? programNames()[results[(size_t) row]] : juce::String();
}

void GrooveBrowser::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // The second press of a double-click has a click count of 2 and is ignored, so it does not
    // undo the star set by the first.
    if (e.getNumberOfClicks() == 1 && e.x <= starColumn && row >= 0 && row < (int) results.size())
        toggleFavourite (results[(size_t) row]);
}

void GrooveBrowser::listBoxItemDoubleClicked (int row, const juce::MouseEvent& e)
{
    // Quick clicks on a star must not load the groove, so the star column is left out.
    if (e.x > starColumn && row >= 0 && row < (int) results.size())
    {
        select (row);
        loadAction (false);
    }
}

void GrooveBrowser::selectedRowsChanged (int lastRowSelected)
{
    select (lastRowSelected);
}

void GrooveBrowser::returnKeyPressed (int row)
{
    if (row >= 0 && row < (int) results.size())
    {
        select (row);
        loadAction (false);
    }
}

//==================================================================================================
bool GrooveBrowser::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
        closeAction();
    else if (key == juce::KeyPress ('f', juce::ModifierKeys::commandModifier, 0))
        focusSearch();
    else
        return keyPressed (key, nullptr); // the arrows, as from the search field
    return true;
}

bool GrooveBrowser::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Other keys return false and go on to the search field as ordinary typing.
    if (key == juce::KeyPress::upKey)
        moveSelection (-1);
    else if (key == juce::KeyPress::downKey)
        moveSelection (1);
    else
        return false;
    return true;
}

} // namespace kelvo
