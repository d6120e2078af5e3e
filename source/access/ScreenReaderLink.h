#pragma once

#include <JuceHeaders.h>

#include <memory>

namespace kelvo::access
{
/** Makes a window's controls known to Linux screen readers (AT-SPI) while one is listening.

    It asks the session's accessibility bus whether assistive technology is enabled, and only then
    exposes the window's accessibility tree (every component's juce::AccessibilityHandler); until
    then it costs one D-Bus connection and a slow timer. It stays out of processes whose host
    toolkit has an accessibility bridge of its own (a GTK host), and everything it does happens on
    the message thread. Destroying it takes the window off the bus. */
class ScreenReaderLink
{
public:
    /** `window` is the editor; its top-level window is what the screen reader sees. */
    ScreenReaderLink (juce::Component& window, const juce::String& applicationName);
    ~ScreenReaderLink();

    /** Whether the window is exposed right now. */
    bool isExposed() const noexcept;

    /** False where the host process brings an accessibility bridge of its own (GTK), or where it
        is turned off with NO_AT_BRIDGE=1. */
    static bool isWanted();

private:
    class Watch;
    juce::Component* component;

    // The process's one watch, shared by every link while any lives.
    static Watch* shared;
    static int links;

    JUCE_DECLARE_NON_COPYABLE (ScreenReaderLink)
};

} // namespace kelvo::access
