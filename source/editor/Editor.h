#pragma once

#include <JuceHeaders.h>

#include "editor/ui/DefaultLook.h"

#include <memory>

namespace kelvo
{
class Processor;
class Surface;
class AboutPanel;
class GrooveBrowser;
namespace access
{
    class ScreenReaderLink;
}

/** The plug-in's window. It holds no editing logic: it scales the surface's logical space
    (800 high, at least 1280 wide) to the window and switches between the surface and the
    overlays that cover it exactly. It opens at the size the instance's last editor had. */
class Editor : public juce::AudioProcessorEditor
{
public:
    explicit Editor (Processor& processor);
    ~Editor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Shows or hides the about overlay; the surface ignores input while it is up. */
    void setAboutVisible (bool visible);

    /** Opens the groove browser. */
    void browse();

    /** Shows that the audio device stopped by itself (true), or takes that message down if it is
        still up (false). */
    void showDeviceStopped (bool stopped);
    static constexpr const char* deviceStoppedMessage = "The audio device stopped. Choose one in Options > Audio/MIDI Settings.";

    Surface& getSurface() noexcept { return *surface; }
    AboutPanel& getAbout() noexcept { return *about; }
    GrooveBrowser* getBrowser() noexcept { return browser.get(); }
    Processor* getPreview() noexcept { return preview.get(); }

    /** Where the groove browser keeps its favourites; the user's folder when left empty. Read by
        the first `browse`. */
    juce::File favouritesFolder;

    static constexpr int logicalHeight = 800, referenceWidth = 1280;
    static constexpr int minimumWidth = 1024, minimumHeight = 640;
    static constexpr int maximumWidth = 1920, maximumHeight = 1200;

    /** The opening size for a display whose user area is `area` (null: no display). */
    static juce::Point<int> initialSize (const juce::Rectangle<int>* area) noexcept;

    /** `size` clamped to the resize limits. */
    static juce::Point<int> withinLimits (juce::Point<int> size) noexcept;

private:
    // The groove browser's callbacks (EditorBrowse.cpp).
    void listen (int groove);
    float previewPosition();
    void closeBrowser();
    void loadGroove (int groove, bool rhythmOnly);

    juce::SharedResourcePointer<ui::DefaultLook> defaultLook; // first made, last gone
    std::unique_ptr<GrooveBrowser> browser; // the groove browser overlay, made when first opened
    std::unique_ptr<Processor> preview;
    std::unique_ptr<Surface> surface;
    std::unique_ptr<AboutPanel> about;
    juce::Component::SafePointer<juce::Component> deviceMessage; // while it is up
    std::unique_ptr<access::ScreenReaderLink> screenReader; // the window on Linux's accessibility bus

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};

} // namespace kelvo
