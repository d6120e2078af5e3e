#include "Surface.h"
#include "SoundSearch.h"

namespace kelvo
{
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
        for (int j = 0; j < collections.size(); ++j)
            if (collections[j].startsWith (prefix))
                menu.addItem (j + 2, collections[j].fromFirstOccurrenceOf (" / ", false, false));
        collectionBox.getRootMenu()->addSubMenu (group, menu);
    }
}

void Surface::refreshSounds()
{
    filtered.clear();

    const auto terms = soundSearch::terms (search.getText());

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
    if (row < 0 || row >= (int) filtered.size())
        return {};
    const auto& sound = processor.bank->sounds[(size_t) filtered[(size_t) row]];
    return sound.name + "\n" + sound.identification();
}

// What a screen reader announces for a row: the sound's name.
juce::String Surface::getNameForRow (int row)
{
    if (row < 0 || row >= (int) filtered.size())
        return {};
    return processor.bank->sounds[(size_t) filtered[(size_t) row]].name;
}

void Surface::preview (int row)
{
    if (row >= 0 && row < (int) filtered.size())
        processor.previewSound (filtered[(size_t) row]);
}

void Surface::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu() && ! e.mods.isCtrlDown())
        preview (row);
}

void Surface::returnKeyPressed (int row)
{
    preview (row);
}

juce::var Surface::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    if (rows.isEmpty())
        return {};
    const auto row = rows[0];
    if (row < 0 || row >= (int) filtered.size())
        return {};
    return filtered[(size_t) row];
}

} // namespace kelvo
