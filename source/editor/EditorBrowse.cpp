#include "Editor.h"

#include "core/Processor.h"
#include "editor/panels/GrooveBrowser.h"
#include "surface/Surface.h"

// The editor's side of the groove browser: creating and opening it, the audition processor, and
// the close and load paths.
namespace kelvo
{
namespace
{
    /** The largest block the main processor hands the audition. */
    constexpr int auditionBlock = 256;
}

void Editor::browse()
{
    auto& main = surface->processor;
    if (browser == nullptr)
    {
        const auto folder = favouritesFolder == juce::File() ? GrooveBrowser::defaultDirectory() : favouritesFolder;
        browser = std::make_unique<GrooveBrowser> (*main.bank, folder);
        addChildComponent (*browser);
        browser->setLookAndFeel (&surface->getLookAndFeel());
        browser->onListen = [this] (int groove) { listen (groove); };
        browser->previewPosition = [this] { return previewPosition(); };
        browser->onClose = [this] { closeBrowser(); };
        browser->onLoad = [this] (int groove, bool rhythmOnly) { loadGroove (groove, rhythmOnly); };
        resized();
    }

    surface->setEnabled (false);

    const auto& sequence = surface->sequence;
    bool rhythmAllowed = false;
    for (int t = 0; t < sequence.tracks && ! rhythmAllowed; ++t)
        rhythmAllowed = sequence.regions[(size_t) t] == nullptr;

    browser->open (sequence.program, rhythmAllowed);
}

void Editor::listen (int groove)
{
    // The audio thread lets go of the audition before it is touched.
    auto& main = surface->processor;
    main.setGroovePreview (nullptr);
    if (groove < 0)
        return;

    if (preview == nullptr)
        preview = std::make_unique<Processor>();

    preview->loadProgram (groove); // also when it is the groove already loaded
    preview->prepareToPlay (main.hostRate.load(), auditionBlock);
    preview->stopTransport();      // the next run starts at the groove's first step
    preview->startTransport();
    main.setGroovePreview (preview.get());
}

float Editor::previewPosition()
{
    if (preview == nullptr)
        return -1.0f;

    // The host changed its rate: prepare the audition again at the new one.
    if (preview->hostRate.load() != surface->processor.hostRate.load() && browser != nullptr && browser->onListen)
        browser->onListen (preview->snapshot().program);

    return preview != nullptr ? preview->playhead.load() : -1.0f;
}

void Editor::closeBrowser()
{
    surface->processor.setGroovePreview (nullptr);
    preview.reset();

    surface->setEnabled (true);
    surface->sync();
    if (isShowing())
        surface->grabKeyboardFocus();
}

void Editor::loadGroove (int groove, bool rhythmOnly)
{
    auto& main = surface->processor;
    if (rhythmOnly)
    {
        const auto source = makeProgram (groove, *main.bank);
        const Bank& bank = *main.bank;
        surface->remember (0, 0);
        main.change ([&source, &bank] (Sequence& s) { inspireFrom (s, source, bank); }, false);
        surface->sync();
        return;
    }

    if (groove < 0)
        return;

    surface->undoStack.clear();
    surface->redoStack.clear();
    main.loadProgram (groove); // the whole pattern, kit, mix and tempo, also for the current groove
    surface->sync();
    surface->refreshSounds();
}

} // namespace kelvo
