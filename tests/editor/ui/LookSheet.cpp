// Not a check: writes the skinned widgets and the about panel to PNG files for a person to look
// at. Run with --gtest_also_run_disabled_tests --gtest_filter='LookSheet.*'; the files go to the
// build folder.

#include "editor/panels/AboutPanel.h"
#include "editor/ui/Look.h"

#include <gtest/gtest.h>

using namespace kelvo;

namespace
{
    // Shows every kind of skinned widget in its notable states on one 640 x 400 surface. The
    // constructor creates and configures the children, its final setSize triggers resized to place
    // them, and paint draws the panels, labels and glass pads that are not components.
    struct Sheet : juce::Component
    {
        Sheet()
        {
            // Children without a look of their own inherit this one from the parent, so it need
            // not be set on each widget.
            setLookAndFeel (&skin);
            auto add = [this] (juce::String text, juce::var transport = {}, bool on = false, bool enabled = true)
            {
                auto& b = *buttons.add (new juce::TextButton (text));
                // A void value means an ordinary button, which then carries no transport property
                // at all.
                if (! transport.isVoid()) b.getProperties().set ("transport", transport);
                // No notification is sent, because the state matters here only for its appearance.
                b.setToggleState (on, juce::dontSendNotification);
                b.setEnabled (enabled);
                addAndMakeVisible (b);
                return &b;
            };
            add ("", "Play"); add ("", "Play", true); add ("", "Stop"); add ("", "Pause", false, false);
            add ("", "Pause", true); add ("", "Rec"); add ("", "Rec", true);
            auto* undo = add ("Undo"); undo->getProperties().set ("historyDirection", -1);
            auto* redo = add ("Redo"); redo->getProperties().set ("historyDirection", 1);
            auto* redoOff = add ("Redo", {}, false, false); redoOff->getProperties().set ("historyDirection", 1);
            auto* zoomIn = add ("Zoom in"); zoomIn->getProperties().set ("zoomDirection", 1);
            auto* zoomOut = add ("Zoom out"); zoomOut->getProperties().set ("zoomDirection", -1);
            auto* tool = add ("Browse"); tool->getProperties().set ("toolbar", true);
            add ("Fill"); add ("Lit", {}, true); add ("Disabled", {}, false, false);
            // The name, not the text, marks a mute button; resized also uses the prefix to make it
            // 28 wide instead of 100.
            auto* mute = add ("M", {}, true); mute->setName ("mute1");
            auto* muteOff = add ("M"); muteOff->setName ("mute2");
            // The lower-case name is what resized compares with. The constructor text "Small"
            // would not match, as the comparison is case-sensitive.
            auto* small = add ("Small"); small->setName ("small");

            for (auto* box : { &combo, &smallCombo })
            {
                box->addItemList ({ "Acoustic kit", "Electronic kit", "A very long kit name that does not fit" }, 1);
                box->setSelectedId (1);
                addAndMakeVisible (*box);
            }
            for (auto* s : { &slider, &sliderMin, &sliderMax })
            {
                s->setSliderStyle (juce::Slider::LinearHorizontal);
                s->setRange (0.0, 1.0);
                s->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
                addAndMakeVisible (*s);
            }
            // One value inside the range and one at each end, since the fill and the thumb look
            // different there.
            slider.setValue (0.4); sliderMin.setValue (0.0); sliderMax.setValue (1.0);
            for (auto* k : { &knob30, &knob40, &knob64 })
            {
                k->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
                k->setRange (0.0, 1.0);
                k->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
                k->setValue (0.65);
                addAndMakeVisible (*k);
            }
            // Must come after the widgets are configured: it calls resized at once, which reads
            // the button names to choose their sizes.
            setSize (640, 400);
        }

        // Lets go of the skin before the members are destroyed, because a look must not be deleted
        // while a component still refers to it.
        ~Sheet() override { setLookAndFeel (nullptr); }

        void resized() override
        {
            int x = 10, y = 10;
            for (auto* b : buttons)
            {
                const auto small = b->getName() == "small";
                b->setBounds (x, y, b->getName().startsWith ("mute") ? 28 : 100, small ? 20 : 28);
                x += b->getWidth() + 8;
                // Starts a new row once the next position passes 520. Five buttons of 100 plus a
                // gap of 8 take x from 10 to 550, so a full row holds five.
                if (x > 520) { x = 10; y += 38; }
            }
            combo.setBounds (10, 200, 180, 30);
            // One pixel lower than the other box, which is enough to select the smaller combo
            // font.
            smallCombo.setBounds (200, 200, 180, 29);
            slider.setBounds (10, 250, 200, 40);
            sliderMin.setBounds (220, 250, 200, 40);
            sliderMax.setBounds (430, 250, 200, 40);
            knob30.setBounds (10, 300, 30, 30);
            knob40.setBounds (50, 300, 40, 40);
            knob64.setBounds (100, 300, 64, 64);
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xFF070B14));
            ui::panel (g, { 180.0f, 300.0f, 200.0f, 90.0f }, true);
            ui::panel (g, { 390.0f, 300.0f, 240.0f, 90.0f }, false);
            ui::label (g, "Raised panel", { 190.0f, 310.0f, 180.0f, 20.0f }, 14.0f, ui::ink, true, juce::Justification::centredLeft);
            ui::label (g, "A caption that is much too long to fit in its place", { 190.0f, 334.0f, 180.0f, 16.0f }, 12.0f, ui::muted, false,
                       juce::Justification::centredLeft);
            ui::label (g, "Flat panel", { 400.0f, 310.0f, 220.0f, 20.0f }, 14.0f, ui::ink, true, juce::Justification::centredLeft);
            // Eight pads 27 apart, the even ones lit. The last runs from 589 to 611 and stays
            // inside the flat panel, which ends at 630.
            for (int i = 0; i < 8; ++i)
                ui::glass (g, { 400.0f + (float) i * 27.0f, 344.0f, 22.0f, 30.0f }, ui::trackColour (i), i % 2 == 0, false, false, 5.0f);
        }

        // Declared before the widgets so that it is destroyed after them.
        ui::Skin skin;
        juce::OwnedArray<juce::TextButton> buttons;
        juce::ComboBox combo, smallCombo;
        juce::Slider slider, sliderMin, sliderMax, knob30, knob40, knob64;
    };

    void save (const juce::Image& image, const char* name)
    {
        const auto file = juce::File (KELVO_BINARY_DIR).getChildFile (name);
        // A FileOutputStream appends to an existing file, so without this a second run would add
        // its picture behind the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
        std::printf ("wrote %s\n", file.getFullPathName().toRawUTF8());
    }
}

TEST (LookSheet, DISABLED_WritesPictures)
{
    Sheet sheet;
    save (sheet.createComponentSnapshot (sheet.getLocalBounds(), true, 1.0f), "look-sheet-1x.png");
    // The same layout rendered at twice the pixel density, giving 1280 x 800 pixels; it shows
    // detail that the first picture cannot.
    save (sheet.createComponentSnapshot (sheet.getLocalBounds(), true, 2.0f), "look-sheet-2x.png");

    ui::Skin skin;
    juce::Component editor;
    editor.setSize (1280, 800);
    // Gives the about panel something to cover. It brings its own skin, while the plain editor
    // component has none.
    Sheet behind;
    editor.addAndMakeVisible (behind);
    AboutPanel about ({});
    about.setLookAndFeel (&skin);
    about.setBounds (0, 0, 1280, 800);
    // Added after the sheet, so it lies in front of it.
    editor.addAndMakeVisible (about);
    save (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f), "about-1x.png");
    // Detaches the panel while both it and the local skin still exist.
    about.setLookAndFeel (nullptr);
}
