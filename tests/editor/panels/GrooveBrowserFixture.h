#pragma once

#include "core/Processor.h"
#include "editor/panels/GrooveBrowser.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

namespace kelvo::testing
{
/** A folder of its own under the temporary folder, removed with everything in it at the end: the
    tests never read or write the user's favourites. Its name is unique to this run (a name that is
    merely free now could be taken by another test program starting at the same moment). */
struct ScratchFolder
{
    ScratchFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("kelvo-favourites-" + juce::Uuid().toString(), {}, false))
    {
    }
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File folder;
};

/** Keeps the shared bank alive for the whole run, so browsers and processors made one after
    another do not rebuild it. */
struct BrowserBank : ::testing::Environment
{
    void SetUp() override { bank.emplace(); }
    void TearDown() override { bank.reset(); }
    static inline std::optional<juce::SharedResourcePointer<Bank>> bank;
};

/** A browser over the real catalogue with its favourites in a scratch folder, sized like the
    surface but not on screen. */
struct BrowserRig
{
    BrowserRig() { browser.setBounds (0, 0, 1280, 800); }

    /** Types `text` into the search field and filters (the field's own change message is
        asynchronous). */
    const std::vector<int>& find (const juce::String& text)
    {
        browser.search.setText (text, false);
        browser.filter();
        return browser.getResults();
    }

    std::set<int> found (const juce::String& text)
    {
        const auto& r = find (text);
        return { r.begin(), r.end() };
    }

    ScratchFolder scratch;
    juce::SharedResourcePointer<Bank> bank;
    GrooveBrowser browser { *bank, scratch.folder.getChildFile ("Favourite grooves") };
    std::vector<int> listened;
    int closes = 0;
    std::vector<std::pair<int, bool>> loads;

    void record()
    {
        browser.onListen = [this] (int g) { listened.push_back (g); };
        browser.onClose = [this] { ++closes; };
        browser.onLoad = [this] (int g, bool rhythm) { loads.emplace_back (g, rhythm); };
    }
};

/** A mouse event on the list at `x` with `clicks` clicks, for the list model's click handlers. */
inline juce::MouseEvent listClick (juce::Component& list, float x, int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), { x, 20.0f }, juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &list, &list, now, { x, 20.0f }, now, clicks, false };
}

} // namespace kelvo::testing
