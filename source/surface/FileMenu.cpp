/*
 * Runs the File menu and the dialogs behind it. A menu id leads through fileMenuChosen() to
 * chooseFile() or chooseKit(), whose dialogs answer later and pass the picked file to
 * presetChosen() or importKitFrom(). Both dialogs use the same chooser member, so opening one
 * replaces the other. Each callback holds a SafePointer, as the surface may be gone by the time it
 * runs.
 */
#include "Surface.h"

#include "kits/KitPattern.h"

namespace kelvo
{
// The File menu: the whole groovebox saved to or opened from a "*.kelvo" preset file, and drum kits
// of other instruments imported as a new pattern.
juce::PopupMenu Surface::fileMenuItems() const
{
    juce::PopupMenu menu;
    menu.addItem (1, "Save preset...");
    menu.addItem (2, "Open preset...");
    menu.addSeparator();
    menu.addItem (3, "Import kit...");
    return menu;
}

void Surface::fileMenu()
{
    fileMenuItems().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&fileButton),
        [safe = juce::Component::SafePointer<Surface> (this)] (int id)
        {
            if (auto* surface = safe.getComponent())
                surface->fileMenuChosen (id);
        });
}

void Surface::fileMenuChosen (int id)
{
    // These ids must match fileMenuItems(); a dismissed menu gives 0 and does nothing.
    if (id == 1 || id == 2)
        chooseFile (id == 1);
    else if (id == 3)
        chooseKit();
}

void Surface::chooseKit()
{
    // Hydrogen's installed kits are the likeliest start; otherwise the documents folder.
    const juce::File installed ("/usr/share/hydrogen/data/drumkits");
    chooser = std::make_unique<juce::FileChooser> ("Import a Hydrogen kit (its folder or .h2drumkit) or an SFZ file",
                                                   installed.isDirectory() ? installed
                                                                           : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                                   "*.sfz;*.h2drumkit;drumkit.xml", true);
    const int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::canSelectDirectories;
    // Folders can be picked as well as files, since a Hydrogen kit may be given as its folder.
    launchChooser (*chooser, flags, [safe = juce::Component::SafePointer<Surface> (this)] (const juce::File& file)
    {
        if (auto* surface = safe.getComponent(); surface != nullptr && file != juce::File())
            surface->importKitFrom (file);
    });
}

bool Surface::importKitFrom (const juce::File& path)
{
    const auto kit = importKit (path);
    // An unusable kit is turned away before remember() and stopTransport(), so a failed import
    // leaves the pattern and the playback as they were.
    if (kit.instruments.empty())
    {
        showFailure (kit.message());
        return false;
    }

    // Instruments beyond limits::tracks are not counted.
    const auto tracks = std::min ((int) kit.instruments.size(), limits::tracks);
    // The larger count covers the strips of both the old and the new pattern: 8 tracks and a kit
    // of 5 give 8, 3 tracks and a kit of 5 give 5.
    remember (0, std::max (sequence.tracks, tracks));
    processor.stopTransport();
    applyKit (processor, kit);
    selectedTrack = 0;
    selectedStep = 0;
    sync();

    // A complete import needs no alert; anything left out is said.
    if (! kit.missing.isEmpty() || ! kit.ignored.isEmpty() || ! kit.notes.isEmpty())
        showFailure (kit.message());
    // The result is true even when a message told of parts left out; false means that no
    // instrument was found.
    return true;
}

void Surface::chooseFile (bool save)
{
    const auto folder = presetFolder (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    folder.createDirectory();

    chooser = std::make_unique<juce::FileChooser> (save ? "Save Kelvo Lab preset" : "Open Kelvo Lab preset", folder, "*.kelvo", true);
    // Only saving asks before overwriting; the save flag is also captured below, so presetChosen()
    // knows which dialog answered.
    const int flags = save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                 | juce::FileBrowserComponent::warnAboutOverwriting
                           : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    launchChooser (*chooser, flags, [safe = juce::Component::SafePointer<Surface> (this), save] (const juce::File& file)
    {
        if (auto* surface = safe.getComponent())
            surface->presetChosen (save, file);
    });
}

} // namespace kelvo
