#include "Surface.h"

namespace kelvo
{
// The File menu: the whole groovebox saved to or opened from a "*.kelvo" preset file.
juce::PopupMenu Surface::fileMenuItems() const
{
    juce::PopupMenu menu;
    menu.addItem (1, "Save preset...");
    menu.addItem (2, "Open preset...");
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
    if (id == 1 || id == 2)
        chooseFile (id == 1);
}

void Surface::chooseFile (bool save)
{
    const auto folder = presetFolder (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    folder.createDirectory();

    chooser = std::make_unique<juce::FileChooser> (save ? "Save Kelvo Lab preset" : "Open Kelvo Lab preset", folder, "*.kelvo", true);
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
