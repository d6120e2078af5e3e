/*
 * Tests the editor window as a host would use it: the size it opens at, how it scales its
 * contents, the overlay above them, the default look and feel, and the message shown when the
 * audio device stops. Each test makes its own processor and gets the editor from it, so whatever
 * survives closing a window must be kept by the processor. Steps that JUCE carries out through the
 * message queue are followed by pumping messages before the result is read.
 */
#include "core/Processor.h"
#include "editor/panels/AboutPanel.h"
#include "editor/Editor.h"
#include "editor/ui/Look.h"
#include "surface/Surface.h"

#include "surface/MessagePump.h"

#include <gtest/gtest.h>

using namespace kelvo;

TEST (Editor, OpeningSizeFollowsTheDisplaysUserArea)
{
    EXPECT_EQ (Editor::initialSize (nullptr), juce::Point<int> (1620, 800));
    // The width is the area's less 40, held between 1024 and 1620: 1440 gives 1400, and 1064 gives
    // exactly 1024, where 1063 would fall one short and is raised. The height is held between 640
    // and 800.
    const struct { int w, h, width, height; } cases[] {
        { 1440, 900, 1400, 800 }, { 1280, 720, 1240, 640 }, { 1024, 700, 1024, 640 },
        { 2560, 1440, 1620, 800 }, { 1063, 735, 1024, 640 }, { 1064, 736, 1024, 640 } };
    for (const auto& c : cases)
    {
        const juce::Rectangle<int> area (0, 0, c.w, c.h);
        EXPECT_EQ (Editor::initialSize (&area), juce::Point<int> (c.width, c.height)) << c.w << " x " << c.h;
    }
}

TEST (Editor, ReopensAtTheSizeItsInstanceLastHadWithinTheLimits)
{
    // The editor is owned by the returned pointer, so in the checks below the temporary window
    // closes as soon as its size has been read.
    const auto open = [] (Processor& p) { return std::unique_ptr<juce::AudioProcessorEditor> (p.createEditor()); };
    const auto sizeOf = [] (const juce::Component& c) { return juce::Point<int> (c.getWidth(), c.getHeight()); };
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto opening = Editor::initialSize (display != nullptr ? &display->userArea : nullptr);

    Processor processor;
    EXPECT_EQ (sizeOf (*open (processor)), opening) << "the first editor";

    // Each side is limited by itself, the width to 1024..1920 and the height to 640..1200. So 2500
    // x 500 becomes 1920 x 640: the width is cut and the height raised, without keeping the
    // proportions.
    const struct { juce::Point<int> set, reopened; } cases[] {
        { { 1500, 900 }, { 1500, 900 } },   { { 1024, 640 }, { 1024, 640 } },  { { 1920, 1200 }, { 1920, 1200 } },
        { { 1280, 1000 }, { 1280, 1000 } }, { { 2500, 500 }, { 1920, 640 } },  { { 300, 2000 }, { 1024, 1200 } },
        { { 1023, 639 }, { 1024, 640 } },   { { 5000, 4000 }, { 1920, 1200 } } };
    for (const auto& c : cases)
    {
        {
            auto editor = open (processor);
            editor->setSize (1400, 700); // an earlier size of the same window does not count
            editor->setSize (c.set.x, c.set.y);
        }
        EXPECT_EQ (sizeOf (*open (processor)), c.reopened) << "closed at " << c.set.toString();
    }

    // A window laid out at no size at all (on its way down) keeps the size it had.
    {
        auto editor = open (processor);
        editor->setSize (1600, 900);
        editor->setSize (0, 0);
    }
    EXPECT_EQ (sizeOf (*open (processor)), juce::Point<int> (1600, 900));

    // The size belongs to the instance: another opens at the usual size.
    Processor other;
    EXPECT_EQ (sizeOf (*open (other)), opening);
}

TEST (Editor, ScalesTheLogicalSpaceAndCoversItWithTheOverlay)
{
    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditor());
    auto* editor = dynamic_cast<Editor*> (window.get());
    ASSERT_NE (editor, nullptr);
    auto& surface = editor->getSurface();
    auto& about = editor->getAbout();
    EXPECT_TRUE (editor->isResizable());
    EXPECT_FALSE (about.isVisible());
    EXPECT_EQ (&about.getLookAndFeel(), &surface.getLookAndFeel());

    // The logical height stays at 800 and the scale is the smaller of w / 1280 and h / 800. For
    // 1600 x 900 that is 900 / 800 = 1.125, leaving a width of 1600 / 1.125 = 1422. For 1280 x
    // 1000 the width decides, and the spare 200 pixels are split into an offset of 100.
    const struct { int w, h; float scale; int logicalWidth; float offset; } cases[] {
        { 1024, 640, 0.8f, 1280, 0.0f }, { 1280, 1000, 1.0f, 1280, 100.0f }, { 1600, 900, 1.125f, 1422, 0.0f },
        { 1920, 1200, 1.5f, 1280, 0.0f } };
    for (const auto& c : cases)
    {
        editor->setSize (c.w, c.h);
        EXPECT_EQ (surface.getBounds(), juce::Rectangle<int> (0, 0, c.logicalWidth, 800)) << c.w;
        const auto t = surface.getTransform();
        EXPECT_FLOAT_EQ (t.mat00, c.scale) << c.w;
        EXPECT_FLOAT_EQ (t.mat11, c.scale) << c.w;
        EXPECT_FLOAT_EQ (t.mat12, c.offset) << c.w;
        EXPECT_EQ (about.getBounds(), surface.getBounds());
        // The overlay needs the same bounds and the same transform as the surface, or it would
        // leave part of it uncovered.
        EXPECT_TRUE (about.getTransform() == t);
    }

    // The bands above and below a proportionally tall window show the background.
    editor->setSize (1280, 1000);
    // The surface now covers rows 100 to 900, so rows 50 and 950 lie in the bands and row 140 is
    // already inside it.
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (640, 50).getARGB(), 0xFF070B14u);
    EXPECT_EQ (image.getPixelAt (640, 950).getARGB(), 0xFF070B14u);
    EXPECT_NE (image.getPixelAt (640, 140).getARGB(), 0xFF070B14u); // the top bar

    // A zero-sized window keeps the previous placement.
    const auto bounds = surface.getBounds();
    editor->setSize (0, 0);
    EXPECT_EQ (surface.getBounds(), bounds);
}

TEST (Editor, AboutOverlayDisablesTheSurface)
{
    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditor());
    auto& editor = *dynamic_cast<Editor*> (window.get());
    editor.getSurface().aboutButton.triggerClick();
    // triggerClick only posts the click to the message queue, so the overlay appears once messages
    // are pumped. The direct call further down takes effect at once.
    EXPECT_TRUE (kelvo::testing::pumpUntil ([&] { return editor.getAbout().isVisible(); }));
    EXPECT_FALSE (editor.getSurface().isEnabled());
    editor.setAboutVisible (false);
    EXPECT_FALSE (editor.getAbout().isVisible());
    EXPECT_TRUE (editor.getSurface().isEnabled());
}

TEST (Editor, TextEverywhereUsesTheEmbeddedFaceWhileAWindowIsOpen)
{
    // Text editors, menus and tooltips find their typeface through the default look and feel.
    const auto defaultFace = [] { return juce::Font (14.0f).getTypefacePtr()->getName(); };
    // Declared outside the inner scope so that both processors outlive their editors.
    Processor first, second;
    {
        std::unique_ptr<juce::AudioProcessorEditor> a (first.createEditor());
        std::unique_ptr<juce::AudioProcessorEditor> b (second.createEditor());
        EXPECT_EQ (defaultFace(), "Liberation Sans");
        a.reset(); // the other window still needs it
        EXPECT_EQ (defaultFace(), "Liberation Sans");
        EXPECT_NE (dynamic_cast<ui::Skin*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    }
    // With the last window gone the default must no longer be the editor's skin, or later text
    // would be looked up through an object that belonged to a closed window.
    EXPECT_EQ (dynamic_cast<ui::Skin*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST (Editor, AStoppedAudioDeviceStopsTheDisplayAndSaysSoUntilItRunsAgain)
{
    // The alert has to be really showing, which needs a display. The test is skipped wherever this
    // variable is empty, whatever the platform.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no display";

    Processor processor;
    // Unlike createEditor, this call also registers the window as the processor's active editor.
    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
    // What the audio thread published in the last block before its device went.
    processor.startTransport();
    processor.currentStep = 5;
    processor.playhead = 5.5f;
    processor.levelLeft = 0.7f;
    processor.levelRight = 0.6f;

    auto& modal = *juce::ModalComponentManager::getInstance();
    // Starting from none, the counts of one and zero below can only refer to this alert.
    ASSERT_EQ (modal.getNumModalComponents(), 0);

    processor.audioDeviceStopped (true);
    EXPECT_FALSE (processor.playing.load());
    EXPECT_EQ (processor.currentStep.load(), -1) << "Play is lit while a step plays";
    EXPECT_EQ (processor.playhead.load(), -1.0f);
    EXPECT_EQ (processor.levelLeft.load(), 0.0f);
    EXPECT_EQ (processor.levelRight.load(), 0.0f);
    // No messages are pumped before this, so the alert must already be up when the call returns.
    ASSERT_EQ (modal.getNumModalComponents(), 1);
    auto* alert = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (0));
    ASSERT_NE (alert, nullptr);
    EXPECT_TRUE (alert->isShowing());
    juce::StringArray texts; // the alert's message, as accessibility reads it
    // The message is looked for in the label children, and the texts are joined so that it may be
    // in any of them.
    for (auto* child : alert->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            texts.add (label->getText());
    EXPECT_TRUE (texts.joinIntoString ("\n").contains ("The audio device stopped. Choose one in Options > Audio/MIDI Settings."))
        << texts.joinIntoString ("|");

    // The device runs again: the message, now out of date, goes by itself.
    processor.audioDeviceStopped (false);
    EXPECT_TRUE (kelvo::testing::pumpUntil ([&modal] { return modal.getNumModalComponents() == 0; }));
    kelvo::testing::pumpPending(); // the closed message box is deleted
    EXPECT_FALSE (processor.playing.load()) << "the transport waits for Play";
}
