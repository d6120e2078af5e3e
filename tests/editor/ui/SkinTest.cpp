/*
 * Tests the skin's widget drawing by calling its draw methods directly on transparent images and
 * inspecting the result. Real widgets are created only to carry size, text, state and properties;
 * they are never shown, and hover or press is passed in as an argument. Geometry is checked at
 * chosen pixels, while text is checked by comparing the box of its bright pixels with one drawn
 * through ui::glass and ui::label. Outline checks use wide tolerances because outlines do not fall
 * exactly on pixel columns.
 */
#include "editor/ui/Look.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvo;

namespace
{
    bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
    {
        // Alpha is compared too, so a half-covered edge pixel does not match its full colour
        // unless the tolerance allows for it.
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    // Serves failure messages and also the exact comparison of the framework colours, so it keeps
    // alpha in the text.
    std::string hex (juce::Colour c) { return c.toDisplayString (true).toStdString(); }

    // Looks only inside the given window, which lets a test measure the text without the icon
    // beside it. The result is in image coordinates, not relative to the window.
    juce::Rectangle<int> inkExtent (const juce::Image& image, juce::Rectangle<int> within, float brightness = 0.6f)
    {
        // The start values lie beyond any image used here, so the first bright pixel replaces
        // them. If there is none, right stays -1 and the result is empty.
        int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
        for (int y = within.getY(); y < within.getBottom(); ++y)
            for (int x = within.getX(); x < within.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > brightness)
                {
                    left = std::min (left, x); right = std::max (right, x);
                    top = std::min (top, y); bottom = std::max (bottom, y);
                }
        return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
    }

    /** A text button as the panels and the surface make them. */
    struct ButtonCase
    {
        // The first argument is only a label for failure messages. The third becomes the transport
        // property and the fourth the component name, on which the mute look depends.
        ButtonCase (const char* n, juce::String t, juce::String property = {}, juce::String component = {})
            : name (n), text (t), transport (property), componentName (component) {}

        const char* name;
        juce::String text, transport, componentName;
        // The sign gives the direction, -1 or 1; 0 means that the button does not get the
        // property.
        int history = 0, zoom = 0;
        bool toolbar = false, enabled = true, toggled = false;
        int width = 100, height = 28;
    };

    // Draws one button in the given state and returns its picture. The skin is called directly, so
    // a hover can be tested without a mouse or a window.
    juce::Image drawButton (ui::Skin& skin, const ButtonCase& c, bool highlighted = false)
    {
        juce::TextButton button (c.text);
        // Without an explicit component name the button is named after its text, as a TextButton
        // is by default.
        button.setName (c.componentName.isNotEmpty() ? c.componentName : c.text);
        button.setButtonText (c.text);
        // Each property is set only if the case asks for it, so a plain button carries none.
        if (c.transport.isNotEmpty()) button.getProperties().set ("transport", c.transport);
        if (c.history != 0) button.getProperties().set ("historyDirection", c.history);
        if (c.zoom != 0) button.getProperties().set ("zoomDirection", c.zoom);
        if (c.toolbar) button.getProperties().set ("toolbar", true);
        button.setEnabled (c.enabled);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.setSize (c.width, c.height);
        button.setLookAndFeel (&skin);

        juce::Image image (juce::Image::ARGB, c.width, c.height, true);
        {
            juce::Graphics g (image);
            // The background must come first, since the text and icons are painted over it. The
            // base colour passed is transparent, so the body's visible colours have to come from
            // the skin.
            skin.drawButtonBackground (g, button, {}, highlighted, false);
            skin.drawButtonText (g, button, highlighted, false);
        }
        // Ends the button's link to the skin before the button is destroyed.
        button.setLookAndFeel (nullptr);
        return image;
    }
}

TEST (Skin, ComboBoxFontAndText)
{
    ui::Skin skin;
    // Heights 29 and 30 lie on either side of the change of font size; 44 shows that the font does
    // not grow any further.
    for (const auto& [height, fontHeight] : { std::pair { 30, 13.00813f }, std::pair { 29, 12.195122f }, std::pair { 44, 13.00813f } })
    {
        juce::ComboBox box;
        box.setSize (160, height);
        const auto font = skin.getComboBoxFont (box);
        EXPECT_FLOAT_EQ (font.getHeight(), fontHeight) << height;
        EXPECT_FALSE (font.isBold());
        EXPECT_EQ (font.getTypefacePtr(), ui::sansTypeface (false));

        juce::Label text;
        skin.positionComboBoxText (box, text);
        // The text starts 5 from the left and ends at 141 of 160, which leaves the arrow's place
        // free at every height.
        EXPECT_EQ (text.getBounds(), juce::Rectangle<int> (5, 0, 136, height));
        EXPECT_FLOAT_EQ (text.getFont().getHeight(), fontHeight);
    }
}

TEST (Skin, ComboBoxOutlineAndArrowLightUpWhenActive)
{
    ui::Skin skin;
    juce::ComboBox box;
    box.setSize (160, 30);
    // The same box is drawn in both states, so any difference comes from the flag alone.
    for (const bool down : { false, true })
    {
        juce::Image image (juce::Image::ARGB, 160, 30, true);
        {
            juce::Graphics g (image);
            skin.drawComboBox (g, 160, 30, down, 0, 0, 160, 30, box);
        }
        // The outline runs along x = 0.6; the arrow's tip is at (146, 17.5).
        const auto outline = image.getPixelAt (0, 15), tip = image.getPixelAt (146, 17);
        // Column 0 is not fully covered by an outline at 0.6, so near opacity is enough.
        EXPECT_GT (outline.getAlpha(), 200);
        const auto accent = down ? ui::amber : ui::edge;
        // Red minus blue tells the warm active colour from the cool resting one, even where the
        // outline blends with the box behind it.
        EXPECT_NEAR (outline.getRed() - outline.getBlue(), accent.getRed() - accent.getBlue(), 60) << hex (outline);
        // The tip must be warm exactly when the box is active; a tip that is lit at rest fails
        // too.
        EXPECT_EQ (tip.getRed() > tip.getBlue() + 60, down) << hex (tip);
        // Rows 2 and 27 are near the two ends of the body's gradient, which is darker at the top
        // and lighter at the bottom.
        EXPECT_TRUE (near (image.getPixelAt (80, 2), juce::Colour (0xFF0A1020), 3)) << hex (image.getPixelAt (80, 2));
        EXPECT_TRUE (near (image.getPixelAt (80, 27), juce::Colour (0xFF151E2F), 3)) << hex (image.getPixelAt (80, 27));
    }
}

TEST (Skin, HorizontalSliderFillAndThumb)
{
    ui::Skin skin;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setSize (200, 40);
    // Track (10, 17, 180, 6); cy = 20, thumb rows 10 to 30.
    auto draw = [&] (float position)
    {
        juce::Image image (juce::Image::ARGB, 200, 40, true);
        juce::Graphics g (image);
        skin.drawLinearSlider (g, 10, 0, 180, 40, position, 10.0f, 190.0f, juce::Slider::LinearHorizontal, slider);
        return image;
    };
    // Accepts the whole range of the fill's shading, which an exact colour would not.
    auto isAmber = [] (juce::Colour c) { return c.getRed() > 200 && c.getBlue() < 120; };

    // At the minimum the track stays empty and the thumb rests against its left end.
    const auto atMinimum = draw (10.0f);
    EXPECT_TRUE (near (atMinimum.getPixelAt (40, 20), ui::well, 1)) << hex (atMinimum.getPixelAt (40, 20)); // no fill
    EXPECT_TRUE (near (atMinimum.getPixelAt (9, 12), ui::well, 1));   // the thumb's dark rim starts at x - 1
    EXPECT_GT (atMinimum.getPixelAt (15, 12).getBrightness(), 0.8f); // its light body at x
    EXPECT_TRUE (near (atMinimum.getPixelAt (15, 20), ui::well, 1));  // the grip line at row cy
    // Row 12 is above the track, which starts at 17, and column 40 is past the thumb, so nothing
    // may be painted here.
    EXPECT_EQ (atMinimum.getPixelAt (40, 12).getAlpha(), 0);

    const auto atMaximum = draw (190.0f);
    EXPECT_TRUE (isAmber (atMaximum.getPixelAt (100, 19))) << hex (atMaximum.getPixelAt (100, 19));
    // At the far end the thumb is held inside the track. Its body takes columns 179 to 189 and its
    // rim adds one column on each side, so 177 and 192 stay clear.
    EXPECT_EQ (atMaximum.getPixelAt (177, 12).getAlpha(), 0);          // thumb at x + w - 11 = 179
    EXPECT_TRUE (near (atMaximum.getPixelAt (178, 12), ui::well, 1));
    EXPECT_GT (atMaximum.getPixelAt (185, 12).getBrightness(), 0.8f);
    EXPECT_TRUE (near (atMaximum.getPixelAt (190, 12), ui::well, 1));
    EXPECT_EQ (atMaximum.getPixelAt (192, 12).getAlpha(), 0);

    // The fill shades from amber at the top to 0xFFE96932 at the bottom.
    const auto half = draw (100.0f);
    // Green is the channel that tells the two ends of the shading apart. Rows 17 and 22 are the
    // first and last of the six rows of the track.
    EXPECT_GT (half.getPixelAt (50, 17).getGreen(), half.getPixelAt (50, 22).getGreen() + 30);
    // Columns 80 and 120 lie far enough on each side of position 100 to miss the 13-pixel-wide
    // thumb.
    EXPECT_TRUE (isAmber (half.getPixelAt (80, 19)));
    EXPECT_FALSE (isAmber (half.getPixelAt (120, 19)));
    // A fill of one pixel or less is not drawn.
    EXPECT_FALSE (isAmber (draw (11.0f).getPixelAt (10, 20)));
}

TEST (Skin, RotaryKnobDiameterAndArcWidths)
{
    ui::Skin skin;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    // Angles run clockwise from straight up. The sweep from 1.2 pi to 2.8 pi is centred on 2 pi,
    // so the top of the dial is passed at value 0.5.
    const auto start = juce::MathConstants<float>::pi * 1.2f, end = juce::MathConstants<float>::pi * 2.8f;

    struct Case { int size; float d, arcWidth; };
    // The knob's diameter is 0.71 of the square: 0.71 x 30 = 21.3 and 0.71 x 40 = 28.4.
    for (const auto& c : { Case { 30, 21.3f, 1.9f }, Case { 40, 28.4f, 2.5f } })
    {
        SCOPED_TRACE (c.size);
        slider.setSize (c.size, c.size);
        // At 0 the top of the dial shows only the range's arc, and at 1 the value's arc covers it,
        // so one column of pixels can test both colours.
        for (const float value : { 0.0f, 1.0f })
        {
            juce::Image image (juce::Image::ARGB, c.size, c.size, true);
            {
                juce::Graphics g (image);
                skin.drawRotarySlider (g, 0, 0, c.size, c.size, value, start, end, slider);
            }
            // Straight up, the arc at radius 0.61 d is the only thing drawn above the knob, whose
            // top (and its shadow's) is at d / 2 from the centre: its coverage sums to its width.
            const auto centre = c.size / 2.0f;
            // Adding up alpha down a column measures a stroke's width even if its edges fall
            // between pixels: one full pixel and one at 0.9 make 1.9.
            float coverage = 0.0f;
            juce::Colour strongest;
            // For size 30 the loop ends at row 15 - 11.7, rounded down to 3. The arc lies between
            // about 1.1 and 3.0, so it is counted whole and the knob, which starts near 4.35, is
            // left out.
            for (int y = 0; y < (int) (centre - 0.55f * c.d); ++y)
            {
                const auto pixel = image.getPixelAt (c.size / 2, y);
                coverage += pixel.getFloatAlpha();
                if (pixel.getAlpha() > strongest.getAlpha())
                    strongest = pixel;
            }
            if (value == 0.0f) // (at 1 the value arc lies over the range's)
            {
                EXPECT_NEAR (coverage, c.arcWidth, 0.2f);
            }
            const auto arc = value > 0.0f ? ui::amber : juce::Colour (0xFF4A5670);
            // Coverage is removed by forcing full alpha, so a thin arc that never fills a pixel
            // can still be compared by colour.
            EXPECT_TRUE (near (strongest.withAlpha (1.0f), arc, 8)) << hex (strongest);

            // The knob face fills the square of side d; beyond it only the shadow and the arc.
            const auto face = image.getPixelAt (c.size / 2 + 1, (int) (centre + 0.3f * c.d));
            // Straight below the centre the pointer is out of the way at both values, as it points
            // down to the left at 0 and down to the right at 1.
            EXPECT_EQ (face.getAlpha(), 255);
            // This pixel lies in the gap between the arc and the knob's top edge, where at most a
            // faint shadow may show.
            EXPECT_EQ (image.getPixelAt (c.size / 2, (int) (centre - 0.5f * c.d) - 1).getAlpha() < 128, true);

            // The pointer: ink along the value's direction, 0.19 d to 0.48 d from the centre.
            const auto angle = start + value * (end - start);
            // With angles measured from the top and y growing downwards, the direction is (sin,
            // -cos). For size 30 at value 0 the offset is about (-4.5, 6.2), which gives pixel
            // (10, 21).
            const auto tip = juce::Point<float> (centre, centre) + juce::Point<float> (std::sin (angle), -std::cos (angle)) * (0.36f * c.d);
            EXPECT_GT (image.getPixelAt ((int) tip.x, (int) tip.y).getBrightness(), 0.6f) << tip.toString();
        }
    }
}

TEST (Skin, ButtonCases)
{
    ui::Skin skin;
    const juce::Colour red { 0xFFFF7183 }, recordDot { 0xFFFA777E };
    auto isBright = [] (juce::Colour c) { return c.getBrightness() > 0.75f; };

    // Lit transport and mute buttons: the outline column 0 carries the accent.
    struct Lit { ButtonCase button; juce::Colour accent; };
    // The accent depends on different things: the transport property for Play, Rec and Stop, and
    // the component name for the mute button, whose text is only "M". Stop and a plain button
    // share amber.
    for (const auto& c : { Lit { { "Play", "Play", "Play" }, ui::mint },
                           Lit { { "Rec", "Rec", "Rec" }, red },
                           Lit { { "Stop", "Stop", "Stop" }, ui::amber },
                           Lit { { "mute", "M", "", "mute3" }, red },
                           Lit { { "plain", "Fill" }, ui::amber } })
    {
        // Works on a copy, so the original case can still be drawn unlit for comparison.
        auto lit = c.button;
        lit.toggled = true;
        const auto on = drawButton (skin, lit), off = drawButton (skin, c.button);
        SCOPED_TRACE (c.button.name);
        EXPECT_TRUE (near (on.getPixelAt (0, 14), c.accent, 40)) << hex (on.getPixelAt (0, 14));
        // A resting outline 1 wide, centred on 0.6, covers column 0 only from 0.1 on. About a
        // tenth is missing, roughly 25 steps of alpha, so the tolerance is wide.
        EXPECT_TRUE (near (off.getPixelAt (0, 14), ui::edge, 40)) << hex (off.getPixelAt (0, 14));
        // The body is tinted with the accent.
        const auto body = on.getPixelAt (70, 22), plain = off.getPixelAt (70, 22);
        // Adds the changes in red and green, because the accents differ in which of the two they
        // raise. Row 22 is below the centred label, so only the body is compared.
        EXPECT_GT (std::abs (body.getRed() - plain.getRed()) + std::abs (body.getGreen() - plain.getGreen()), 20) << hex (body);
    }

    // Transport icons at (8..18, cy +- 6), cy = 14.
    struct Icon { const char* transport; juce::Point<int> filled, empty; };
    // Each icon has one point that must be filled and one that must stay empty, which rules out a
    // solid block. For Pause the empty point is the gap between its two bars.
    for (const auto& c : { Icon { "Play", { 10, 14 }, { 10, 7 } }, Icon { "Stop", { 13, 14 }, { 13, 8 } },
                           Icon { "Pause", { 9, 14 }, { 12, 14 } } })
    {
        // The button text is a decoy, as transport buttons take their label from the property.
        const auto image = drawButton (skin, { c.transport, "ignored", c.transport });
        EXPECT_TRUE (near (image.getPixelAt (c.filled.x, c.filled.y), ui::ink, 3)) << c.transport;
        EXPECT_FALSE (isBright (image.getPixelAt (c.empty.x, c.empty.y))) << c.transport;
    }
    const auto record = drawButton (skin, { "Rec", "ignored", "Rec" });
    // The record dot has a colour of its own even when the button is not lit, unlike the other
    // icons, which use ink.
    EXPECT_TRUE (near (record.getPixelAt (13, 14), recordDot, 3)) << hex (record.getPixelAt (13, 14));

    // The transport label is the property's value, not the button text, at 12 bold from x + 21.
    {
        // If this long text were drawn, it would make the measured box much wider than the word
        // "Play" does.
        const auto image = drawButton (skin, { "Play", "xxxxxxxxxxxxxx", "Play" });
        juce::Image reference (juce::Image::ARGB, 100, 28, true);
        juce::Graphics g (reference);
        // The body is included in the reference so that the letters' soft edges blend with the
        // same background and cross the threshold at the same pixels.
        ui::glass (g, { 0.6f, 0.6f, 98.8f, 26.8f }, ui::mint, false, false, false, 5.0f);
        ui::label (g, "Play", { 21.0f, 0.0f, 76.0f, 28.0f }, 12.0f, ui::ink, true, juce::Justification::centred);
        // The window starts at 20, just past the icon, so only the label is measured.
        EXPECT_EQ (inkExtent (image, { 20, 0, 80, 28 }), inkExtent (reference, { 20, 0, 80, 28 }));
    }

    // A disabled Pause: two bars and "Pause" in muted at alpha 0.46, resting outline.
    {
        ButtonCase pause { "Pause", "", "Pause" };
        pause.enabled = false;
        const auto image = drawButton (skin, pause), enabled = drawButton (skin, { "Pause", "", "Pause" });
        const auto bar = image.getPixelAt (9, 14), gap = image.getPixelAt (12, 14);
        // Row 14 of 28 is halfway down the gradient, so the body there is the average of both
        // ends, about (26, 36, 55).
        const auto body = juce::Colour (0xFF253148).interpolatedWith (juce::Colour (0xFF101726), 14.0f / 28.0f);
        // The bar is expected to be 46 % muted colour over the body, so the fading is checked by
        // value and not only as darker.
        EXPECT_TRUE (near (bar, body.interpolatedWith (ui::muted, 0.46f), 4)) << hex (bar);
        // The gap shows the bare body, which proves that the icon is two bars and that the body
        // itself does not fade.
        EXPECT_TRUE (near (gap, body, 4)) << hex (gap);
        EXPECT_TRUE (near (image.getPixelAt (0, 14), ui::edge, 40));
        EXPECT_FALSE (inkExtent (image, { 20, 0, 80, 28 }, 0.4f).isEmpty() && inkExtent (enabled, { 20, 0, 80, 28 }).isEmpty());
        EXPECT_LT (image.getPixelAt (9, 14).getBrightness(), enabled.getPixelAt (9, 14).getBrightness());
    }

    // Undo's hooked arrow points left (its tip at x = 5), redo's is mirrored (tip at x = 19).
    for (const int direction : { -1, 1 })
    {
        ButtonCase history { "history", "Undo" };
        // The arrow follows this property alone; the text stays "Undo" in both directions.
        history.history = direction;
        const auto image = drawButton (skin, history);
        // The arrows mirror each other about x = 12. Testing both sides for both directions fails
        // if the arrow points the wrong way or if both are drawn.
        EXPECT_EQ (isBright (image.getPixelAt (6, 10)), direction < 0) << direction;
        EXPECT_EQ (isBright (image.getPixelAt (17, 10)), direction > 0) << direction;
        EXPECT_FALSE (inkExtent (image, { 24, 0, 76, 28 }).isEmpty()); // the text after the arrow
    }

    // Zoom: a magnifier with a plus or a minus and no text; cx = 48, cy = 12.
    for (const int direction : { -1, 1 })
    {
        ButtonCase zoom { "zoom", "Zoom in" };
        zoom.zoom = direction;
        const auto image = drawButton (skin, zoom);
        // Takes the brightest of a few rows, because a thin antialiased stroke may be split
        // between neighbouring rows.
        auto brightest = [&] (int x, int y0, int y1)
        {
            float b = 0.0f;
            for (int y = y0; y <= y1; ++y)
                b = std::max (b, image.getPixelAt (x, y).getBrightness());
            return b;
        };
        EXPECT_GT (std::max (brightest (41, 11, 12), brightest (42, 11, 12)), 0.5f); // the lens
        // Plus and minus both have the horizontal bar, so it is expected in either direction.
        EXPECT_GT (brightest (46, 11, 12), 0.4f);                                    // the bar
        // Row 10 lies above the bar, where only the upright stroke of a plus can be bright. The
        // stroke is centred on x = 48, the border between columns 47 and 48, so either may carry
        // it.
        const auto plus = std::max (image.getPixelAt (47, 10).getBrightness(), image.getPixelAt (48, 10).getBrightness());
        EXPECT_EQ (plus > 0.5f, direction > 0) << direction;
        // The button does have text, so an empty area beside the magnifier shows that it was
        // suppressed. The lower threshold also catches faint letters.
        EXPECT_TRUE (inkExtent (image, { 62, 0, 38, 28 }, 0.4f).isEmpty()); // no text
        EXPECT_TRUE (inkExtent (image, { 0, 0, 36, 28 }, 0.4f).isEmpty());
    }

    // Plain text: 12 on toolbars, else 14 from 24 pixels high, else 11; bold, centred.
    struct Text { bool toolbar; int height; float size; };
    // Heights 23 and 24 lie on either side of the change from 11 to 14. The toolbar cases show
    // that its size of 12 wins at both heights: it is neither 14 at 28 nor 11 at 20.
    for (const auto& c : { Text { true, 28, 12.0f }, Text { false, 28, 14.0f }, Text { false, 24, 14.0f },
                           Text { false, 23, 11.0f }, Text { true, 20, 12.0f } })
    {
        ButtonCase text { "text", "Hold" };
        text.toolbar = c.toolbar;
        text.height = c.height;
        const auto image = drawButton (skin, text);
        juce::Image reference (juce::Image::ARGB, 100, c.height, true);
        {
            juce::Graphics g (reference);
            // The glass is inset by 0.6 on every side, so its height is the button's minus 1.2,
            // for example 26.8 for 28.
            ui::glass (g, { 0.6f, 0.6f, 98.8f, c.height - 1.2f }, ui::amber, false, false, false, 5.0f);
            ui::label (g, "Hold", { 2.0f, 0.0f, 96.0f, (float) c.height }, c.size, ui::ink, true, juce::Justification::centred);
        }
        // A wrong font size, weight or alignment moves at least one side of the letters' box, so
        // comparing boxes is enough without matching every pixel.
        EXPECT_EQ (inkExtent (image, { 2, 0, 96, c.height }), inkExtent (reference, { 2, 0, 96, c.height }))
            << c.toolbar << " " << c.height;
    }

    // Hovered, not lit: the outline turns muted.
    const auto hovered = drawButton (skin, { "plain", "Fill" }, true);
    // The tolerance is wide for the same reason as for the resting outline: column 0 is not
    // covered completely.
    EXPECT_TRUE (near (hovered.getPixelAt (0, 14), ui::muted, 50)) << hex (hovered.getPixelAt (0, 14));
}

TEST (Skin, FrameworkColours)
{
    ui::Skin skin;
    // These are the ids that the framework's own widgets look up, so a missing entry would bring
    // JUCE's default colours into the interface.
    const std::pair<int, juce::Colour> colours[] {
        { juce::Label::textColourId, ui::ink },
        { juce::ComboBox::textColourId, ui::ink },
        { juce::ComboBox::arrowColourId, ui::amber },
        { juce::Slider::textBoxTextColourId, ui::ink },
        { juce::Slider::textBoxOutlineColourId, ui::edge },
        { juce::Slider::textBoxBackgroundColourId, ui::well },
        { juce::TextEditor::highlightColourId, juce::Colour (0xFF65462C) },
        { juce::TextEditor::textColourId, ui::ink },
        { juce::ComboBox::backgroundColourId, ui::well },
        { juce::ComboBox::outlineColourId, ui::edge },
        { juce::PopupMenu::backgroundColourId, ui::well },
        { juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xFF65503D) },
        { juce::TextEditor::backgroundColourId, ui::well },
        { juce::TextEditor::outlineColourId, ui::edge },
        { juce::TextEditor::focusedOutlineColourId, ui::amber },
        { juce::Slider::thumbColourId, ui::amber },
        { juce::Slider::trackColourId, ui::amber },
        { juce::ScrollBar::thumbColourId, juce::Colour (0xFF596C8E) },
    };
    // The id is printed in hexadecimal, the form in which JUCE's headers define it, so a failing
    // entry can be searched for there.
    for (const auto& [id, colour] : colours)
        EXPECT_EQ (hex (skin.findColour (id)), hex (colour)) << std::hex << id;

    // A highlighted menu item is filled with the highlight colour, a plain one shows the menu's.
    juce::Image image (juce::Image::ARGB, 200, 48, true);
    {
        juce::Graphics g (image);
        // Painted first because the items go on top: a plain item leaves this background visible.
        g.fillAll (skin.findColour (juce::PopupMenu::backgroundColourId));
        // The flags are separator, active, highlighted, ticked and submenu, in that order. Only
        // the third differs between the two items.
        skin.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, true, false, false, "Copy", {}, nullptr, nullptr);
        skin.drawPopupMenuItem (g, { 0, 24, 200, 24 }, false, true, false, false, false, "Paste", {}, nullptr, nullptr);
    }
    EXPECT_EQ (hex (image.getPixelAt (4, 4)), hex (juce::Colour (0xFF65503D)));
    // Row 28 is four pixels into the second item, which starts at 24, so both items are sampled at
    // the same place, left of their text.
    EXPECT_EQ (hex (image.getPixelAt (4, 28)), hex (ui::well));
}
