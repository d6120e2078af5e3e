/*
 * Offers the export choices in a menu on the clip handle, and writes the pattern as a MIDI clip to
 * a file. exportMenuItems() and exportMenuChosen() share the ids in ExportItem, and the menu ticks
 * and exportClip() read the same exportRange and exportSettings. A changed mapping or layout is
 * written to the settings file at once; the range is not. A file export runs from exportMidiFile()
 * through the asynchronous chooser to midiFileChosen(), which builds the clip only after a file is
 * picked.
 */
#include "Surface.h"

#include "FileReplacement.h"
#include "clips/MidiClip.h"
#include "pattern/Programs.h"

namespace kelvo
{
// What "Drag MIDI" exports: the range, the note mapping and whether the clip is one MIDI track,
// and the same clip written to a file the user chooses, for hosts (and file managers) that do not
// accept dragged files.
namespace
{
    // Range ids must stay consecutive, since exportRange is the id less rangeFirst: id 3 gives 2,
    // "Full pattern". They start at 1 because a dismissed menu reports 0.
    enum ExportItem { rangeFirst = 1, rangeLast = 4, pitchedItem = 10, drumKeysItem = 11, oneTrackItem = 12, exportFileItem = 20 };

    const char* const rangeNames[] { "Selection / playback loop", "Editing block", "Full pattern", "Selected track" };
}

juce::MidiFile Surface::exportClip()
{
    const auto* bpm = processor.parameters.getRawParameterValue ("bpm");
    // A synced host sets the tempo; otherwise the bpm parameter does, and 124 serves only if that
    // parameter is not found.
    const double tempo = processor.hostSynced.load() ? (double) processor.tempo.load()
                                                     : (bpm != nullptr ? (double) bpm->load() : 124.0);
    // exportRange is cast straight to MidiScope, so the order of rangeNames has to match that
    // enum.
    return makeMidiClip (sequence, *processor.bank, processor.audibleTracks (sequence.tracks), tempo,
                         (MidiScope) exportRange, selectedTrack, exportSettings.drumKeys, exportSettings.oneTrack());
}

juce::String Surface::exportName() const
{
    return midiClipName (sequence.getTitle(), programNames()[sequence.program]);
}

juce::File Surface::exportStart() const
{
    return exportFolder (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                         juce::File::getSpecialLocation (juce::File::userHomeDirectory))
        .getChildFile (exportName() + ".mid");
}

void Surface::useExportSettings (const juce::File& file)
{
    // The path is kept because exportMenuChosen() writes later changes back to the same file.
    exportSettingsFile = file;
    exportSettings = ExportSettings::read (file);
}

juce::PopupMenu Surface::exportMenuItems() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Drag MIDI range");
    for (int id = rangeFirst; id <= rangeLast; ++id)
        menu.addItem (id, rangeNames[id - rangeFirst], true, exportRange == id - rangeFirst);
    menu.addSeparator();
    // The two mapping items show one flag, so exactly one is ticked. The one-track tick belongs to
    // the current mapping and can change when the mapping does: with the defaults it is off for
    // pitched and on for drum keys.
    menu.addItem (pitchedItem, "Kelvo track channels (pitched)", true, ! exportSettings.drumKeys);
    menu.addItem (drumKeysItem, "Drum keys (channel 10)", true, exportSettings.drumKeys);
    menu.addItem (oneTrackItem, "As one MIDI track", true, exportSettings.oneTrack());
    menu.addSeparator();
    menu.addItem (exportFileItem, "Export MIDI file...", sequence.tracks > 0);
    return menu;
}

void Surface::exportMenu()
{
    exportMenuItems().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&clipHandle),
        [safe = juce::Component::SafePointer<Surface> (this)] (int id)
        {
            // The menu answers after this call has returned; the pointer is null if the surface
            // was deleted meanwhile.
            if (auto* surface = safe.getComponent())
                surface->exportMenuChosen (id);
        });
}

void Surface::exportMenuChosen (int id)
{
    if (id >= rangeFirst && id <= rangeLast)
        exportRange = id - rangeFirst;
    else if (id == pitchedItem || id == drumKeysItem || id == oneTrackItem)
    {
        if (id == oneTrackItem)
            exportSettings.setOneTrack (! exportSettings.oneTrack());
        else
            exportSettings.drumKeys = id == drumKeysItem;
        // Not being able to keep the choice for later sessions does not stop it counting now.
        exportSettings.write (exportSettingsFile);
    }
    else if (id == exportFileItem)
        exportMidiFile();
}

void Surface::exportMidiFile()
{
    const auto start = exportStart();

    // The chooser is a member because it must outlive this call: destroying it would end the
    // dialog.
    chooser = std::make_unique<juce::FileChooser> ("Export MIDI file", start, "*.mid", true);
    launchChooser (*chooser, juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                 | juce::FileBrowserComponent::warnAboutOverwriting,
                   [safe = juce::Component::SafePointer<Surface> (this)] (const juce::File& file)
                   {
                       if (auto* surface = safe.getComponent())
                           surface->midiFileChosen (file);
                   });
}

void Surface::midiFileChosen (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    // Any other extension is replaced, so "beat.txt" is saved as "beat.mid".
    const auto file = chosen.withFileExtension ("mid");
    juce::MemoryOutputStream bytes;
    // The clip is first built in memory, and the file is replaced only if that succeeded.
    if (! exportClip().writeTo (bytes, 1) || ! replaceFileContent (file, bytes.getData(), bytes.getDataSize()))
        showFailure ("The MIDI file could not be written.");
}

} // namespace kelvo
