// The look and feel that makes the framework's widgets match the editor's drawing helpers.

#include "Accessibility.h"
#include "Look.h"

#include <cmath>

namespace kelvo::ui
{
namespace
{
    // Marks the "Rec" transport button and each button whose name starts with "mute";
    // drawButtonBackground chooses it.
    const juce::Colour recordAccent { 0xFFFF7183 };

    /** The knob face: a knurled rim around a brushed face, lit from the upper left. */
    void paintKnob (juce::Image& image)
    {
        // Pixels outside the circle are skipped rather than written, so the image must arrive
        // cleared, as the constructor's is, for the corners to stay transparent.
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                // Maps pixels to a unit circle around the middle of a 128-pixel image: column 1
                // gives -1, column 126 gives 1, and the centre falls between columns 63 and 64.
                // Another image size would need other constants.
                const auto nx = (x - 63.5) / 62.5, ny = (y - 63.5) / 62.5;
                const auto r = std::hypot (nx, ny);
                if (r > 1.0)
                    continue;

                // With y pointing down, the upper left lies at about -2.36 radians, where both
                // shifted cosines are close to their peak. The sixth power is even, so the rim
                // gets a second highlight at the lower right, while sin (72 a) cuts 72 ridges
                // around it. Inside, sin (175 r) draws fine concentric rings.
                const auto a = std::atan2 (ny, nx);
                auto v = r > 0.79 ? 12.0 * std::sin (72.0 * a) + 64.0 * std::pow (std::cos (a + 2.3), 6.0) + 30.0
                                  : 19.0 * std::cos (a + 2.35) + 43.0 - 10.0 * ny + 2.3 * std::sin (175.0 * r);
                // Overrides the ridges at the outer edge with a plain bevel, from about 113 at the
                // upper left down to about 23 at the lower right.
                if (r > 0.94)
                    v = 68.0 - 32.0 * (nx + ny);
                // A dark groove hides the seam at 0.79, where the rim formula meets the face
                // formula.
                if (r > 0.76 && r < 0.8)
                    v = 14.0;

                // The upper limit leaves room for the blue tint below: 230 + 17 is 247, which
                // still fits in a byte.
                const auto b = juce::jlimit (5, 230, (int) v);
                // One pixel is 1 / 62.5 of the radius, so the edge fades out over the outermost
                // pixel: half a pixel inside it, alpha is about 127.
                const auto alpha = (int) (255.0 * std::min (1.0, (1.0 - r) * 62.5));
                pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) b, (juce::uint8) (b + 6),
                                                           (juce::uint8) (b + 17), (juce::uint8) alpha));
            }
    }

    // Selects the font names that getTypefaceForFont answers with sansTypeface; every other name
    // goes to the framework.
    bool isFaceForEmbedding (const juce::String& name)
    {
        // The regular face's own name is included so that a font which already names that face
        // resolves to it again.
        return name == juce::Font::getDefaultSansSerifFontName() || name == "Helvetica Neue"
            || name == sansTypeface (false)->getName();
    }
}

// The knob face is computed once, into a cleared image, and paintRotarySlider then only scales it;
// the per-pixel trigonometry would be costly at each repaint.
Skin::Skin()
    : knob (juce::Image::ARGB, 128, 128, true)
{
    // This name is also one that isFaceForEmbedding accepts, so text in the default face ends up
    // in sansTypeface.
    setDefaultSansSerifTypefaceName ("Helvetica Neue");
    paintKnob (knob);

    // These ids serve the parts that the framework draws, such as labels, text editors, menus and
    // the slider styles passed on to LookAndFeel_V4. The paint methods below use the palette
    // constants directly, so a new combo box outline, for example, must be changed in
    // paintComboBox as well.
    setColour (juce::Label::textColourId, ink);
    setColour (juce::ComboBox::textColourId, ink);
    setColour (juce::ComboBox::arrowColourId, amber);
    setColour (juce::Slider::textBoxTextColourId, ink);
    setColour (juce::Slider::textBoxOutlineColourId, edge);
    setColour (juce::Slider::textBoxBackgroundColourId, well);
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFF65462C));
    setColour (juce::TextEditor::textColourId, ink);
    setColour (juce::ComboBox::backgroundColourId, well);
    setColour (juce::ComboBox::outlineColourId, edge);
    setColour (juce::PopupMenu::backgroundColourId, well);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xFF65503D));
    setColour (juce::TextEditor::backgroundColourId, well);
    setColour (juce::TextEditor::outlineColourId, edge);
    setColour (juce::TextEditor::focusedOutlineColourId, amber);
    setColour (juce::Slider::thumbColourId, amber);
    setColour (juce::Slider::trackColourId, amber);
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xFF596C8E));
}

Skin::~Skin() = default;

// Each widget's picture is kept in a layer of its own, keyed by everything the picture is drawn
// from, so that a repaint of an unchanged widget copies pixels instead of drawing paths.
void Skin::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                 bool highlighted, bool down)
{
    // A button without this property yields an empty string here and takes the amber accent,
    // unless its name starts with "mute".
    const auto transport = button.getProperties()["transport"].toString();
    const auto accent = (transport == "Rec" || button.getName().startsWith ("mute")) ? recordAccent
                      : transport == "Play"                                          ? mint
                                                                                     : amber;
    // Keyboard focus lights the button in the same way as the pointer does.
    const auto hot = highlighted || button.hasKeyboardFocus (false);
    const auto on = button.getToggleState();
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    // Whatever the lambda below reads must also be in the key; a value left out could change
    // without the kept picture being redrawn.
    const auto key = Key().add ((std::uint64_t) accent.getARGB()).add (hot).add (down).add (on).add (w).add (h).value;
    layerOf (button, "skinBackground").draw (g, button.getLocalBounds(), key, [&] (juce::Graphics& target)
    {
        glass (target, { 0.6f, 0.6f, std::max (0.0f, w - 1.2f), std::max (0.0f, h - 1.2f) }, accent, on, hot, down, 5.0f);
    });
}

void Skin::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto& properties = button.getProperties();
    // Mirrors what paintButtonText reads: a new property used there has to be added here too.
    // "toolbar" counts by its presence, whatever its value. Hover and press are left out because
    // the text looks the same in both.
    const auto key = Key()
                         .add ((int) properties.getWithDefault ("historyDirection", 0))
                         .add (properties["transport"].toString())
                         .add ((int) properties.getWithDefault ("zoomDirection", 0))
                         .add (properties.contains ("toolbar"))
                         .add (button.isEnabled())
                         .add (button.getWidth())
                         .add (button.getHeight())
                         .add (button.getButtonText())
                         .value;
    layerOf (button, "skinText").draw (g, button.getLocalBounds(), key, [&] (juce::Graphics& target)
    {
        paintButtonText (target, button);
    });
}

// Draws one of four contents, and the first match wins: history arrow, transport symbol, zoom
// lens, then plain text. A button carrying several of these properties shows only the first.
void Skin::paintButtonText (juce::Graphics& g, juce::TextButton& button)
{
    const auto& properties = button.getProperties();
    const auto enabled = button.isEnabled();
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto cy = h / 2;
    const auto centred = juce::Justification::centred;

    // A missing property reads as 0 and falls through; a negative value keeps the left-pointing
    // arrow and a positive one mirrors it.
    if (const auto history = (int) properties.getWithDefault ("historyDirection", 0); history != 0)
    {
        const auto colour = enabled ? ink : muted.withAlpha (0.48f);
        juce::Path arrow; // a hooked arrow pointing left: undo
        arrow.startNewSubPath (18.0f, cy + 4.0f);
        arrow.quadraticTo (18.0f, cy - 4.0f, 9.0f, cy - 4.0f);
        arrow.lineTo (5.0f, cy - 4.0f);
        arrow.startNewSubPath (9.0f, cy - 8.0f);
        arrow.lineTo (5.0f, cy - 4.0f);
        arrow.lineTo (9.0f, cy);
        // Mirroring maps x to 24 - x, so the tip moves from 5 to 19 and the arrow stays clear of
        // the label, which starts at 22.
        if (history > 0)
            arrow.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (24.0f, 0.0f));
        g.setColour (colour);
        g.strokePath (arrow, juce::PathStrokeType (1.7f));
        label (g, button.getButtonText(), { 22.0f, 0.0f, std::max (0.0f, w - 22.0f), h }, 12.0f, colour, true, centred);
        return;
    }

    if (const auto transport = properties["transport"].toString(); transport.isNotEmpty())
    {
        // Shared by the symbol and the label, so both dim together when the button is disabled;
        // the round dot below sets its own colour.
        const auto colour = enabled ? ink : muted.withAlpha (0.46f);
        g.setColour (colour);
        if (transport == "Stop")
        {
            g.fillRoundedRectangle (8.0f, cy - 5.0f, 10.0f, 10.0f, 1.0f);
        }
        else if (transport == "Play")
        {
            juce::Path triangle;
            triangle.addTriangle (8.0f, cy - 6.0f, 18.0f, cy, 8.0f, cy + 6.0f);
            g.fillPath (triangle);
        }
        else if (transport == "Pause")
        {
            g.fillRect (juce::Rectangle<float> (8.0f, cy - 5.0f, 3.5f, 10.0f));
            g.fillRect (juce::Rectangle<float> (14.0f, cy - 5.0f, 3.5f, 10.0f));
        }
        else
        {
            // Reached by "Rec" and by any other name without a branch above. The dot keeps this
            // colour on a disabled button, and only the label dims.
            g.setColour (juce::Colour (0xFFFA777E));
            g.fillEllipse (8.0f, cy - 5.0f, 10.0f, 10.0f);
        }
        // The label is the property's value, not the button's text. It leaves 21 pixels for the
        // symbol and 3 at the right, so a button 60 wide gives it 36.
        label (g, transport, { 21.0f, 0.0f, std::max (0.0f, std::max (0.0f, w - 21.0f) - 3.0f), h }, 12.0f,
               colour, true, centred);
        return;
    }

    if (const auto zoom = (int) properties.getWithDefault ("zoomDirection", 0); zoom != 0)
    {
        // The lens sits 2 pixels up and left of the middle to make room for the handle. The handle
        // starts about 5.7 pixels from the lens centre, just inside the radius of 6, so no gap
        // shows between them.
        const auto zx = w / 2 - 2.0f, zy = h / 2 - 2.0f;
        g.setColour (enabled ? ink : muted);
        g.drawEllipse (zx - 6.0f, zy - 6.0f, 12.0f, 12.0f, 1.4f);
        g.drawLine (zx + 4.0f, zy + 4.0f, zx + 9.0f, zy + 9.0f, 1.7f);
        // The horizontal bar alone reads as a minus; a positive direction adds the vertical bar to
        // make a plus.
        g.drawLine (zx - 3.0f, zy, zx + 3.0f, zy, 1.1f);
        if (zoom > 0)
            g.drawLine (zx, zy - 3.0f, zx, zy + 3.0f, 1.1f);
        return;
    }

    // The toolbar size takes precedence over the height, so a toolbar button 30 high still gets 12
    // and not 14.
    const auto size = properties.contains ("toolbar") ? 12.0f : h >= 24.0f ? 14.0f : 11.0f;
    label (g, button.getButtonText(), { 2.0f, 0.0f, std::max (0.0f, w - 4.0f), h }, size,
           enabled ? ink : muted.withAlpha (0.53f), true, centred);
}

void Skin::drawComboBox (juce::Graphics& g, int width, int height, bool buttonDown, int, int, int, int,
                         juce::ComboBox& box)
{
    // Passing true includes the box's children, so the pointer over its label, or the focus in its
    // text editor, also lights the box.
    const auto active = box.isMouseOver (true) || buttonDown || box.hasKeyboardFocus (true);
    const auto key = Key().add (width).add (height).add (active).value;
    layerOf (box, "skinBox").draw (g, { width, height }, key, [&] (juce::Graphics& target)
    {
        paintComboBox (target, width, height, active);
    });
}

void Skin::paintComboBox (juce::Graphics& g, int width, int height, bool active)
{
    const auto w = (float) width, h = (float) height;
    // The outline is 1 pixel wide and centred on this edge, so it reaches 0.5 outwards; the inset
    // of 0.6 keeps it from being clipped. The max calls stop a tiny box from getting a negative
    // size.
    const juce::Rectangle<float> area { 0.6f, 0.6f, std::max (0.0f, w - 1.2f), std::max (0.0f, h - 1.2f) };
    const auto aw = area.getWidth(), ah = area.getHeight();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF0A1020), 0.5f * aw + 0.6f, 0.6f,
                                             juce::Colour (0xFF151E2F), 0.5f * aw + 0.6f, ah + 0.6f, false));
    g.fillRoundedRectangle (area, std::min (0.48f * aw, 5.0f));

    g.setColour (active ? amber : edge);
    g.drawRoundedRectangle (area, 5.0f, 1.0f);

    juce::Path chevron;
    chevron.startNewSubPath (w - 19.0f, h / 2 - 2.0f);
    chevron.lineTo (w - 14.0f, h / 2 + 2.5f);
    chevron.lineTo (w - 9.0f, h / 2 - 2.0f);
    g.setColour (active ? amber : muted);
    g.strokePath (chevron, juce::PathStrokeType (1.7f));
}

juce::Font Skin::getComboBoxFont (juce::ComboBox& box)
{
    return sansFont (box.getHeight() >= 30 ? 13.00813f : 12.195122f);
}

void Skin::positionComboBoxText (juce::ComboBox& box, juce::Label& text)
{
    // The label ends where the chevron begins: in a box 120 wide it spans 5 to 101, and
    // paintComboBox starts the chevron at 120 - 19 = 101. Change both together.
    text.setBounds (5, 0, box.getWidth() - 24, box.getHeight());
    text.setFont (getComboBoxFont (box));
}

void Skin::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                             float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                             juce::Slider& slider)
{
    // Only the plain horizontal style has a picture here. The others, including those with two or
    // three thumbs, are drawn by the framework and not kept in a layer.
    if (style != juce::Slider::LinearHorizontal)
    {
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    // sliderPos is the thumb's position in pixels, so the layer is redrawn when the thumb moves,
    // not merely because the value was set again.
    const auto key = Key().add (x).add (y).add (width).add (height).add (sliderPos).value;
    layerOf (slider, "skinSlider").draw (g, slider.getLocalBounds(), key, [&] (juce::Graphics& target)
    {
        paintLinearSlider (target, x, y, width, height, sliderPos);
    });
}

void Skin::paintLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos)
{
    const auto left = (float) x, w = (float) width;
    const auto cy = (float) y + (float) height / 2;
    g.setColour (well);
    g.fillRoundedRectangle (left, cy - 3.0f, w, 6.0f, 3.0f);

    // A fill of 1 pixel or less is skipped. The corner radius shrinks with a short fill, so that 4
    // pixels get 1.92 rather than the full 3.
    if (const auto d = sliderPos - left; d > 1.0f)
    {
        g.setGradientFill (juce::ColourGradient (amber, 0.0f, cy - 3.0f, juce::Colour (0xFFE96932), 0.0f, cy + 3.0f, false));
        g.fillRoundedRectangle (left, cy - 3.0f, d, 6.0f, std::min (0.48f * d, 3.0f));
    }

    // The thumb stays on the track; on a track narrower than the thumb it sits at the left end.
    const auto tx = std::max (left, std::min (left + w - 11.0f, sliderPos - 5.5f));
    const auto ty = cy - 10.0f;
    // A plate one pixel larger on each side gives the thumb a dark rim against the track and its
    // fill.
    g.setColour (well);
    g.fillRoundedRectangle (tx - 1.0f, ty - 1.0f, 13.0f, 22.0f, 3.0f);
    g.setGradientFill (juce::ColourGradient (ink, 0.0f, ty, juce::Colour (0xFF8294AF), 0.0f, ty + 20.0f, false));
    g.fillRoundedRectangle (tx, ty, 11.0f, 20.0f, 2.0f);
    g.setColour (well);
    g.drawHorizontalLine ((int) cy, tx + 2.0f, tx + 9.0f);
}

void Skin::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                             float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // The angles belong to the key because they place both arcs and the pointer.
    const auto key = Key().add (x).add (y).add (width).add (height).add (sliderPosProportional)
                         .add (rotaryStartAngle).add (rotaryEndAngle).value;
    layerOf (slider, "skinKnob").draw (g, slider.getLocalBounds(), key, [&] (juce::Graphics& target)
    {
        paintRotarySlider (target, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle);
    });
}

void Skin::paintRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                              float rotaryStartAngle, float rotaryEndAngle) const
{
    // The face takes 71% of the shorter side and leaves the rest for the arc. With a side of 60, d
    // is 42.6 and the arc's outer edge lies about 27.2 from the centre, within the 30 available.
    const auto d = 0.71f * (float) std::min (width, height);
    const auto cx = (float) x + (float) width / 2, cy = (float) y + (float) height / 2;

    g.setColour (juce::Colours::black.withAlpha (0.65f));
    // The shadow is 4 pixels larger than the face but shares its top, so it shows by 2 pixels at
    // the sides and 4 below.
    g.fillEllipse (cx - d / 2 - 2.0f, cy - d / 2, std::max (0.0f, d + 4.0f), std::max (0.0f, d + 4.0f));

    const auto radius = 0.61f * d;
    const juce::PathStrokeType arcStroke (d > 26.0f ? 2.5f : 1.9f, juce::PathStrokeType::curved,
                                          juce::PathStrokeType::rounded);
    // The value's arc and the pointer both use this angle, so they end in the same direction.
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    juce::Path range, value;
    range.addCentredArc (cx, cy, radius, radius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    value.addCentredArc (cx, cy, radius, radius, 0.0f, rotaryStartAngle, angle, true);
    g.setColour (juce::Colour (0xFF4A5670));
    g.strokePath (range, arcStroke);
    g.setColour (amber);
    g.strokePath (value, arcStroke);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // Images are drawn with the current opacity, so it is set in full here rather than left to
    // depend on the colour used before.
    g.setOpacity (1.0f);
    g.drawImage (knob, { cx - d / 2, cy - d / 2, d, d });

    // Angles run clockwise from twelve o'clock, as in addCentredArc, and y points down: angle 0
    // gives (0, -1), straight up, and a quarter turn gives (1, 0). The pointer ends at 0.48 d,
    // just inside the face's edge at 0.5 d.
    const juce::Point<float> centre { cx, cy }, direction { std::sin (angle), -std::cos (angle) };
    const juce::Line<float> pointer { centre + direction * (0.19f * d), centre + direction * (0.48f * d) };
    g.setColour (well);
    g.drawLine (pointer, 3.4f);
    g.setColour (ink);
    g.drawLine (pointer, 1.7f);
}

juce::PopupMenu::Options Skin::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The framework starts a new column only while the menu is taller than the screen, so short
    // lists keep their single column.
    auto options = LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label).withMaximumNumColumns (8);

    // A short list opens with its chosen item over the box. A list too long for one column is
    // placed where all of it fits instead: lined up with the box, it would run off the screen
    // and scroll again.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (box.getScreenBounds()))
    {
        const auto screen = display->safeAreaInsets.subtractedFrom (display->totalArea);
        // Item heights are in the box's own pixels, while the screen is measured in desktop units;
        // the scale brings the two together.
        const auto scale = juce::Component::getApproximateScaleFactorForComponent (&box);
        // At scale 1 on a screen 1080 high, the limit is 1056: 40 items of 24 pixels make 960 and
        // keep the chosen item over the box, while 50 make 1200 and do not. Combo box items cannot
        // have the id 0, so asking for it lines the menu up with no item.
        if ((float) (box.getNumItems() * label.getHeight()) * scale > (float) screen.getHeight() - 24.0f)
            options = options.withItemThatMustBeVisible (0);
    }
    return options;
}

std::unique_ptr<juce::FocusOutline> Skin::createFocusOutlineForComponent (juce::Component& control)
{
    // The ring shows the keyboard's place: it is hidden while the focus came from the mouse or
    // the mouse has pressed the control since, and it comes back at the control's next key.
    struct Ring : juce::FocusOutline::OutlineWindowProperties,
                  juce::MouseListener,
                  juce::KeyListener
    {
        Ring (juce::Component& c, bool r)
            : control (&c), round (r), shown (! takePointerPress (c))
        {
            // Passing true also reports presses on the control's children, so these hide the ring
            // as well.
            c.addMouseListener (this, true);
            c.addKeyListener (this);
        }

        ~Ring() override
        {
            // The control may be deleted before its ring; the pointer is then null and there are
            // no listeners left to remove.
            if (auto* c = control.getComponent())
            {
                c->removeMouseListener (this);
                c->removeKeyListener (this);
                takePointerPress (*c); // a press that the ring has seen already
            }
        }

        // Three pixels clear of the control, so that the ring stands apart from a knob's value arc.
        juce::Rectangle<int> getOutlineBounds (juce::Component& c) override
        {
            return c.localAreaToGlobal (c.getLocalBounds().expanded (3));
        }

        void drawOutline (juce::Graphics& g, int width, int height) override
        {
            if (! shown)
                return;
            // Half of the 1.5-pixel stroke falls outside its path, and the 1-pixel margin keeps
            // that half inside the window. For a round ring the corner is half the shorter side: a
            // window of 66 by 86 leaves 64 by 84, and so a centred circle 64 across.
            const auto area = juce::Rectangle<float> ((float) width, (float) height).reduced (1.0f);
            const auto corner = round ? 0.5f * std::min (area.getWidth(), area.getHeight()) : 4.0f;
            g.setColour (amber);
            g.drawRoundedRectangle (round ? area.withSizeKeepingCentre (2.0f * corner, 2.0f * corner) : area, corner, 1.5f);
        }

        void mouseDown (const juce::MouseEvent&) override { show (false); }

        // Returning false only observes the key, which still goes on to the control.
        bool keyPressed (const juce::KeyPress&, juce::Component*) override
        {
            show (true);
            return false;
        }

        void show (bool on)
        {
            // Without this check each key press would repaint the area, even with the ring already
            // showing.
            if (on == shown)
                return;
            shown = on;
            // The ring's window lies over the control's parent, just outside the control.
            if (auto* c = control.getComponent())
                if (auto* top = c->getTopLevelComponent())
                    top->repaint (top->getLocalArea (nullptr, getOutlineBounds (*c)));
        }

        juce::Component::SafePointer<juce::Component> control;
        bool round, shown;
    };

    // Only rotary sliders get the circle; other controls, including linear sliders, get the
    // rounded rectangle.
    const auto* slider = dynamic_cast<const juce::Slider*> (&control);
    return std::make_unique<juce::FocusOutline> (std::make_unique<Ring> (control, slider != nullptr && slider->isRotary()));
}

juce::Typeface::Ptr Skin::getTypefaceForFont (const juce::Font& font)
{
    // Only the bold flag selects between the faces.
    if (isFaceForEmbedding (font.getTypefaceName()))
        return sansTypeface (font.isBold());
    return LookAndFeel_V4::getTypefaceForFont (font);
}

} // namespace kelvo::ui
