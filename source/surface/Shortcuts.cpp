/*
 * Turns key presses on the surface and on the step grid's track headers into commands. In
 * keyPressed the order of the tests is the order of priority: browsing, pads, history, audio
 * range, track moves, transport and step deletion, and the first match ends the search. Returning
 * true tells JUCE that the key is used up; false lets it travel on to the parent component.
 * headerKey is reached through the hook that buildEditingHooks installs on the grid, so that must
 * run before header keys work.
 */
#include "Surface.h"

namespace kelvo
{
// The surface's keyboard shortcuts, and the keys the step grid offers after a header click.
namespace
{
    // Ignores case, so `letter` has to be given as a capital. Codes from 256 up are refused before
    // the conversion and can't match a letter.
    bool isLetter (const juce::KeyPress& key, char letter)
    {
        const auto code = key.getKeyCode();
        return code < 256 && juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code) == (juce::juce_wchar) letter;
    }

    bool isDeleteKey (const juce::KeyPress& key)
    {
        return key.getKeyCode() == juce::KeyPress::deleteKey || key.getKeyCode() == juce::KeyPress::backspaceKey;
    }
}

bool Surface::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool command = mods.isCommandDown(), shift = mods.isShiftDown(), alt = mods.isAltDown();

    if (command && isLetter (key, 'F') && onBrowse != nullptr)
    {
        onBrowse();
        return true;
    }

    // The pads come before the history and transport keys: a key that padKey takes goes no
    // further.
    if (padKey (key))
        return true;

    if (command && isLetter (key, 'Z'))
    {
        // Shift turns undo into redo, the same as Ctrl+Y below.
        historyMove (shift);
        return true;
    }
    if (command && ! shift && isLetter (key, 'Y'))
    {
        historyMove (true);
        return true;
    }

    // The audio view's range keys (copy, cut, paste, delete of the clip's selection).
    if (view == View::audio && ! shift
        && dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) == nullptr
        && audioPanel.rangeKey (key))
        return true;

    if (view != View::pad)
    {
        const auto code = key.getKeyCode();
        if (alt && ! command && (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey))
        {
            // An offset of -1 moves the track up and 1 moves it down; 0 is the call for removal.
            moveOrRemoveTrack (code == juce::KeyPress::upKey ? -1 : 1);
            return true;
        }
        if (command && shift && code == juce::KeyPress::backspaceKey)
        {
            moveOrRemoveTrack (0);
            return true;
        }
    }

    if (key.getKeyCode() == juce::KeyPress::spaceKey)
    {
        if (! processor.hostSynced.load() && ! sequence.midiOnly)
        {
            if (processor.playing.load())
                processor.pauseTransport();
            else
                processor.startTransport();
            sync();
        }
        // The space bar is used up even when the host clock or MIDI-only mode keeps it from
        // changing the transport.
        return true;
    }

    if (isDeleteKey (key) && sequence.tracks > 0 && (view == View::steps || view == View::midi)
        && ! isAudioTrack (selectedTrack))
    {
        remember (0, 0);
        alter ([] (Step& s) { s.on = false; });
        return true;
    }

    return false;
}

// Keys pressed after a click on a track header of the step grid: the track clipboard,
// duplication and removal.
bool Surface::headerKey (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isCommandDown() && ! mods.isAltDown())
    {
        if (isLetter (key, 'C'))
            return clipboardCommand (mods.isShiftDown() ? Command::copySteps : Command::copyTrack);
        // With Shift held, C alone has a meaning here; other letters are left unhandled.
        if (mods.isShiftDown())
            return false;
        if (isLetter (key, 'X'))
            return clipboardCommand (Command::cutTrack);
        if (isLetter (key, 'V'))
            return clipboardCommand (Command::pasteTrack);
        if (isLetter (key, 'D'))
        {
            // The copy goes in after the last track. With limits::tracks reached nothing is added,
            // but the key still counts as handled.
            if (sequence.tracks < limits::tracks)
                insertRow (sequence.tracks, captureRow (true));
            return true;
        }
        return false;
    }

    if (isDeleteKey (key) && ! mods.isAnyModifierKeyDown())
    {
        moveOrRemoveTrack (0);
        return true;
    }
    return false;
}

void Surface::buildEditingHooks()
{
    grid.onHeaderKey = [this] (const juce::KeyPress& key) { return headerKey (key); };
    grid.onMoveTrack = [this] (int from, int to)
    {
        // moveOrRemoveTrack acts on the selected track and takes an offset, so a drag of another
        // track is ignored. Dragging 3 to 5 passes 2; dropping 3 on 3 would pass 0, which means
        // removal, hence the second test.
        if (from == selectedTrack && to != from)
            moveOrRemoveTrack (to - from);
    };
}

} // namespace kelvo
