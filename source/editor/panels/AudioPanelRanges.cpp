// The audio panel's range operations: copy, cut, paste and delete by splicing the clip media,
// the range menu and the range keys.

#include "AudioPanel.h"

namespace kelvo
{
namespace
{
    enum MenuId { copyId = 1, cutId, pasteId, deleteId, trimId, reverseId, normaliseId, resetId };
}

bool AudioPanel::copyRange()
{
    if (! hasMedia() || selection.isEmpty())
        return false;
    clipboard = region->media;
    clipboardRange = selection;
    setStatus ("Copied " + juce::String (selection.getLength() / region->media->sampleRate, 3) + " s of audio.");
    return true;
}

void AudioPanel::splice (bool paste)
{
    if (! hasMedia())
        return;
    if (paste ? clipboard == nullptr : selection.isEmpty())
        return;

    // The range to replace, kept inside the media as the splice itself keeps it.
    const auto media = region->media;
    const int length = media->numSamples();
    const auto wanted = paste && selection.isEmpty() ? juce::Range<int> (cursor, cursor) : selection;
    const int start = juce::jlimit (0, length, wanted.getStart());
    const juce::Range<int> range (start, juce::jlimit (start, length, wanted.getEnd()));

    juce::String error;
    auto spliced = media->splice (range, paste ? clipboard.get() : nullptr, clipboardRange, error);
    if (spliced == nullptr)
    {
        setStatus (error);
        return;
    }

    const int diff = spliced->numSamples() - length;
    const int inserted = diff + range.getLength(); // the pasted samples; 0 for a delete
    edit ([range, diff, inserted, spliced] (AudioRegion& r)
    {
        if (range.getStart() < r.first)
            r.first = r.first < range.getEnd() ? range.getStart() : r.first + diff;
        if (r.end >= range.getStart())
            r.end = r.end < range.getEnd() ? range.getStart() + inserted : r.end + diff;
        r.media = spliced;
    });

    // The owner's edit brought the spliced media back through update(), which reset the view;
    // the pasted audio stays selected (nothing after a delete).
    if (hasMedia() && region->media == spliced)
    {
        cursor = range.getStart();
        selection = { range.getStart(), range.getStart() + inserted };
    }
    updateButtons();
    repaint();
}

bool AudioPanel::rangeKey (const juce::KeyPress& key)
{
    if (! hasMedia())
        return false;

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        splice (false);
        return true;
    }
    if (! key.getModifiers().isCommandDown())
        return false;

    switch (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code))
    {
        case 'x': if (copyRange()) splice (false); return true;
        case 'v': splice (true); return true;
        case 'c': copyRange(); return true;
        default: return false;
    }
}

juce::PopupMenu AudioPanel::rangeMenu() const
{
    const bool selected = ! selection.isEmpty();
    juce::PopupMenu menu;
    menu.addItem (copyId, "Copy selection", selected);
    menu.addItem (cutId, "Cut selection", selected);
    menu.addItem (pasteId, "Paste audio", clipboard != nullptr);
    menu.addItem (deleteId, "Delete selection", selected);
    menu.addSeparator();
    menu.addItem (trimId, "Trim to selection", selected);
    menu.addItem (reverseId, "Reverse");
    menu.addItem (normaliseId, "Normalize to -1 dBFS");
    menu.addItem (resetId, "Reset clip edits");
    return menu;
}

void AudioPanel::menuCommand (int id)
{
    switch (id)
    {
        case copyId: copyRange(); break;
        case cutId: if (copyRange()) splice (false); break;
        case pasteId: splice (true); break;
        case deleteId: splice (false); break;
        case trimId: trimToSelection(); break;
        case reverseId: edit ([] (AudioRegion& r) { r.reverse = ! r.reverse; }); break;
        case normaliseId: normalise(); break;
        case resetId: resetEdits(); break;
        default: break;
    }
}

void AudioPanel::showMenu()
{
    if (! hasMedia())
        return;

    // The choice applies only to the clip the menu was opened for: a menu left open while the
    // track or its media changed does nothing.
    juce::Component::SafePointer<AudioPanel> self (this);
    const int shownTrack = track;
    const std::weak_ptr<const ClipMedia> shownMedia = region->media;
    rangeMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&buttons[editRange]),
                               [self, shownTrack, shownMedia] (int id)
                               {
                                   auto* panel = self.getComponent();
                                   if (panel == nullptr || id == 0 || panel->track != shownTrack || ! panel->hasMedia()
                                       || panel->region->media != shownMedia.lock())
                                       return;
                                   panel->menuCommand (id);
                               });
}

} // namespace kelvo
