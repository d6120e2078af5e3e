#pragma once

#include "editor/ui/Look.h"

namespace kelvo::ui
{
/** Makes a skin the framework's default look and feel while any editor of the process is open.
    The framework looks typefaces up only through the default look and feel, so without it the
    text of widgets the skin does not draw itself (text editors, pop-up menus, tooltips, alerts)
    would come out in whatever sans-serif face the machine has. Held through a
    juce::SharedResourcePointer by every editor: the first one installs it, the last one removes
    it. Message thread only. */
struct DefaultLook
{
    DefaultLook()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&skin);
        juce::Typeface::clearTypefaceCache();
    }

    ~DefaultLook()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    Skin skin;
};

} // namespace kelvo::ui
