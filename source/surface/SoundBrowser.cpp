/*
 * Filters the bank's sounds or the user's own files into the rows of the sound list, and answers
 * the list's requests for text, previews and drags from those rows. The shared state is
 * `filtered`, one number per row: zero and up is an index into the bank, -1 - k is the user's file
 * k, and two reserved values stand for message rows. refreshSounds rebuilds it after a change of
 * search, filter or source. The row methods decode it through userFileAt and messageAt before they
 * treat a number as a bank index.
 */
#include "Surface.h"

#include "clips/UserSoundFile.h"
#include "SoundSearch.h"

#include "bank/UserSound.h"

#include <algorithm>

namespace kelvo
{
// Groups collections named "group / name" into one submenu per group. `collections` must be filled
// and sorted before this runs, because an item's id is its position there plus 2.
void Surface::buildCollectionMenu()
{
    collectionBox.addItem ("All collections", 1);
    juce::StringArray groups;
    for (const auto& path : collections)
        groups.addIfNotAlreadyThere (path.upToFirstOccurrenceOf (" / ", false, false));

    for (const auto& group : groups)
    {
        juce::PopupMenu menu;
        const auto prefix = group + " / ";
        // The entry at position 0 gets id 2, as id 1 is "All collections"; refreshSounds subtracts
        // the 2 again.
        for (int j = 0; j < collections.size(); ++j)
            if (collections[j].startsWith (prefix))
                menu.addItem (j + 2, collections[j].fromFirstOccurrenceOf (" / ", false, false));
        collectionBox.getRootMenu()->addSubMenu (group, menu);
    }
}

void Surface::sourceChosen()
{
    // The user's folder is read again each time its source is opened.
    if (sourceBox.getSelectedId() == userSource)
    {
        userFiles.clear();
        // The scan may report after the surface has been deleted. The safe pointer is then null
        // and the result is dropped.
        userScan.start (userSoundsFolder, [safe = juce::Component::SafePointer<Surface> (this)] (std::vector<UserSoundScan::Entry> files)
        {
            if (auto* surface = safe.getComponent())
            {
                surface->userFiles = std::move (files);
                surface->refreshSounds();
            }
        });
    }
    // For the user source this runs with userFiles just emptied, so the list can show the reading
    // message until the callback refreshes it again.
    refreshSounds();
}

juce::File Surface::userSoundFolder (const juce::File& documents)
{
    return presetFolder (documents).getChildFile ("Sounds");
}

// Returns null for a bank sound, a message row or a row out of range. The pointer leads into
// userFiles, so it must not be kept past the next scan, which clears that vector.
const UserSoundScan::Entry* Surface::userFileAt (int row) const
{
    if (row < 0 || row >= (int) filtered.size())
        return nullptr;
    const auto value = filtered[(size_t) row];
    if (value >= 0 || value == noUserFiles || value == readingUserFiles)
        return nullptr;
    // Undoes the coding of refreshSounds: -1 gives file 0 and -3 gives file 2. The bounds test
    // covers rows that outlived the file list they were made from.
    const auto index = (size_t) (-1 - value);
    return index < userFiles.size() ? &userFiles[index] : nullptr;
}

// An empty result means that the row is not a message; paintUserRow relies on this.
juce::String Surface::messageAt (int row) const
{
    if (row < 0 || row >= (int) filtered.size())
        return {};
    if (filtered[(size_t) row] == readingUserFiles)
        return "Reading your sounds...";
    // A failed search is reported as such only if there are files to search; otherwise the text
    // explains where to put them.
    if (filtered[(size_t) row] == noUserFiles)
        return search.getText().isNotEmpty() && ! userFiles.empty()
                   ? "No sound of yours matches."
                   : "Put audio files in " + userSoundsFolder.getFullPathName() + " (sub-folders too).";
    return {};
}

// Returns false for a row that is neither a message nor a user's file, having drawn nothing, so
// the caller can tell that the row is still to be painted.
bool Surface::paintUserRow (int row, juce::Graphics& g, int width, int height, bool selected)
{
    using J = juce::Justification;
    if (const auto message = messageAt (row); message.isNotEmpty())
    {
        g.setColour (ui::muted);
        g.setFont (juce::Font (12.0f));
        g.drawFittedText (message, { 8, 0, width - 12, height }, J::centredLeft, 2, 0.8f);
        return true;
    }
    const auto* entry = userFileAt (row);
    if (entry == nullptr)
        return false;
    if (selected)
    {
        g.setColour (juce::Colour (0xff55412e));
        g.fillRoundedRectangle (1.0f, 1.0f, (float) width - 3.0f, (float) height - 2.0f, 4.0f);
    }
    g.setColour (ui::amber);
    g.fillRoundedRectangle ({ 5, (float) height / 2 - 5, 3, 10 }, 1.5f);
    const auto text = entry->folder.isEmpty() ? entry->name : entry->name + "  /  " + entry->folder;
    ui::label (g, text, { 14, 0, (float) width - 16, (float) height }, 14, selected ? ui::ink : ui::muted, selected, J::centredLeft);
    return true;
}

// An empty search gives no terms, and both branches then let each candidate through.
void Surface::refreshSounds()
{
    filtered.clear();

    const auto terms = soundSearch::terms (search.getText());

    if (sourceBox.getSelectedId() == userSource)
    {
        for (size_t k = 0; k < userFiles.size(); ++k)
        {
            const auto text = soundSearch::normalised (userFiles[k].name + " " + userFiles[k].folder);
            // The folder is part of the searched text, so typing a folder's name finds the files
            // in it.
            if (std::all_of (terms.begin(), terms.end(), [&text] (const juce::String& term) { return text.contains (term); }))
                filtered.push_back (-1 - (int) k);
        }
        // The user source always has at least one row. The reading message appears only while a
        // scan runs and no files have arrived.
        if (filtered.empty())
            filtered.push_back (userScan.isScanning() && userFiles.empty() ? readingUserFiles : noUserFiles);
        soundList.updateContent();
        soundList.repaint();
        repaint();
        return;
    }

    // Id 1 is the "All" entry in each box, and real choices start at 2. Family 0 thus has id 2,
    // and source id 3 is categories[1]. The user source has already returned above, so its id
    // never reaches the category lookup.
    const int family = familyBox.getSelectedId();
    const int source = sourceBox.getSelectedId();
    const int collection = collectionBox.getSelectedId();
    const auto& sounds = processor.bank->sounds;

    for (int i = 0; i < (int) sounds.size(); ++i)
    {
        const auto& sound = sounds[(size_t) i];
        if (family > 1 && family != sound.family + 2)
            continue;
        if (source > 1 && sound.category != categories[source - 2])
            continue;
        if (collection >= 2 && collections[collection - 2] != sound.collection)
            continue;
        if (soundSearch::matches (sound, terms))
            filtered.push_back (i);
    }

    // The list has to fetch the new row count before it is redrawn.
    soundList.updateContent();
    soundList.repaint();
    repaint();
}

//==================================================================================================
int Surface::getNumRows()
{
    return (int) filtered.size();
}

juce::String Surface::getTooltipForRow (int row)
{
    if (const auto* entry = userFileAt (row))
        return entry->name + "\n" + entry->file.getFullPathName() + "\nDrag it onto a track name or a pad.";
    // Negative numbers must stop here, since the line below uses the number as a bank index.
    // messageAt gives an empty text for rows without a message.
    if (row < 0 || row >= (int) filtered.size() || filtered[(size_t) row] < 0)
        return messageAt (row);
    const auto& sound = processor.bank->sounds[(size_t) filtered[(size_t) row]];
    return sound.name + "\n" + sound.identification();
}

// What a screen reader announces for a row: the sound's name.
juce::String Surface::getNameForRow (int row)
{
    if (const auto* entry = userFileAt (row))
        return entry->name;
    if (row < 0 || row >= (int) filtered.size() || filtered[(size_t) row] < 0)
        return messageAt (row);
    return processor.bank->sounds[(size_t) filtered[(size_t) row]].name;
}

// A user's file is opened afresh for each preview and handed over to the processor; a bank sound
// needs only its index.
void Surface::preview (int row)
{
    if (const auto* entry = userFileAt (row))
    {
        juce::String error;
        if (auto sound = openUserSound (entry->file, error))
            processor.previewUserSound (std::move (sound));
        return;
    }

    if (row >= 0 && row < (int) filtered.size() && filtered[(size_t) row] >= 0)
        processor.previewSound (filtered[(size_t) row]);
}

void Surface::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // Right-clicks and Ctrl-clicks stay silent.
    if (! e.mods.isPopupMenu() && ! e.mods.isCtrlDown())
        preview (row);
}

void Surface::returnKeyPressed (int row)
{
    preview (row);
}

// A user's file travels as a prefixed path and a bank sound as its bare index, so the receiver can
// tell them apart. An empty result makes JUCE start no drag. Of several selected rows, the first
// counts.
juce::var Surface::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    if (rows.isEmpty())
        return {};
    const auto row = rows[0];
    if (const auto* entry = userFileAt (row))
        return UserSoundScan::dragPrefix + entry->file.getFullPathName();
    if (row < 0 || row >= (int) filtered.size() || filtered[(size_t) row] < 0)
        return {};
    return filtered[(size_t) row];
}

} // namespace kelvo
