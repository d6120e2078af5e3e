#include "Editor.h"

#include "access/ScreenReaderLink.h"
#include "core/Processor.h"
#include "editor/panels/AboutPanel.h"
#include "editor/panels/GrooveBrowser.h"
#include "editor/ui/Look.h"
#include "surface/Surface.h"

namespace kelvo
{
// The processor's editor lives here, beside the window it opens, so the engine needs nothing of the
// user interface to build.
juce::AudioProcessorEditor* Processor::createEditor() { return new Editor (*this); }

void Processor::showDeviceStopped (bool stopped)
{
    // The app's log is where a session without a screen reads it.
    if (wrapperType == wrapperType_Standalone)
        juce::Logger::writeToLog (stopped ? Editor::deviceStoppedMessage : "The audio device runs again.");
    if (auto* editor = dynamic_cast<Editor*> (getActiveEditor()))
        editor->showDeviceStopped (stopped);
}

Editor::Editor (Processor& p)
    : juce::AudioProcessorEditor (p)
{
    // A host that re-creates the editor on every reopen gets it back at the size it last had.
    // Read first: setting the limits below already lays the editor out (and records its size).
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto size = p.editorSize.x > 0 ? withinLimits (p.editorSize)
                                         : initialSize (display != nullptr ? &display->userArea : nullptr);

    surface = std::make_unique<Surface> (p, [this] { setAboutVisible (true); });
    about = std::make_unique<AboutPanel> ([this] { setAboutVisible (false); });
    surface->onBrowse = [this] { browse(); };

    addAndMakeVisible (*surface);
    addChildComponent (*about);
    about->setLookAndFeel (&surface->getLookAndFeel());

    setTitle ("Kelvo Lab");
    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);

    setSize (size.x, size.y);

    screenReader = std::make_unique<access::ScreenReaderLink> (*this, getTitle());
}

Editor::~Editor()
{
    // The audio thread must stop reading the audition processor before anything goes.
    static_cast<Processor&> (processor).setGroovePreview (nullptr);
    screenReader.reset();
    browser.reset();
    about.reset();
    surface.reset();
    preview.reset();
}

juce::Point<int> Editor::initialSize (const juce::Rectangle<int>* area) noexcept
{
    if (area == nullptr)
        return { 1620, 800 };
    const int w = area->getWidth(), h = area->getHeight();
    return { w > 1063 ? juce::jmin (w, 1660) - 40 : 1024, h > 735 ? juce::jmin (h, 896) - 96 : 640 };
}

juce::Point<int> Editor::withinLimits (juce::Point<int> size) noexcept
{
    return { juce::jlimit (minimumWidth, maximumWidth, size.x), juce::jlimit (minimumHeight, maximumHeight, size.y) };
}

void Editor::paint (juce::Graphics& g)
{
    g.fillAll (ui::backdrop);
}

void Editor::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const float s = juce::jmin (w / (float) referenceWidth, h / (float) logicalHeight);
    if (s <= 0.0f)
        return;

    static_cast<Processor&> (processor).editorSize = withinLimits ({ getWidth(), getHeight() });

    const juce::Rectangle<int> bounds (0, 0, juce::roundToInt (w / s), logicalHeight);
    const auto transform = juce::AffineTransform::scale (s).translated (0.0f, (h - (float) logicalHeight * s) / 2.0f);
    for (juce::Component* c : { static_cast<juce::Component*> (surface.get()), static_cast<juce::Component*> (browser.get()),
                                static_cast<juce::Component*> (about.get()) })
        if (c != nullptr)
        {
            c->setBounds (bounds);
            c->setTransform (transform);
        }
}

void Editor::showDeviceStopped (bool stopped)
{
    if (! stopped)
    {
        if (deviceMessage != nullptr)
            deviceMessage->exitModalState (0);
        return;
    }

    // The surface's failure message, which opens as the topmost modal window if it is one.
    auto& modal = *juce::ModalComponentManager::getInstance();
    const auto before = modal.getNumModalComponents();
    surface->showFailure (deviceStoppedMessage);
    if (modal.getNumModalComponents() > before)
        deviceMessage = modal.getModalComponent (0);
}

void Editor::setAboutVisible (bool visible)
{
    surface->setEnabled (! visible);
    about->setVisible (visible);
    if (isShowing())
    {
        if (visible)
            about->grabKeyboardFocus();
        else
            surface->aboutButton.grabKeyboardFocus();
    }
}

} // namespace kelvo
