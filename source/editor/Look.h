#pragma once

#include <JuceHeaders.h>

// The editor's one look: the palette, the drawing helpers every panel paints with, and the skin
// that makes the framework's widgets match.
namespace kelvo::ui
{
inline const juce::Colour ink { 0xFFF1F3FC };   // primary text and glyphs, knob pointers
inline const juce::Colour muted { 0xFFABB9D1 }; // secondary text, captions, disabled glyphs
inline const juce::Colour amber { 0xFFFFAE65 }; // the accent: focus, value arcs, lit buttons
inline const juce::Colour edge { 0xFF39455D };  // outlines at rest
inline const juce::Colour well { 0xFF090E1B };  // recessed fills: fields, lists, tracks
inline const juce::Colour mint { 0xFF5FE6D0 };  // the "Play" accent and progress fills

/** The eight track colours, indexed by track, pad or sound family modulo 8. */
inline juce::Colour trackColour (int index) noexcept
{
    static constexpr juce::uint32 colours[] { 0xFFFF995A, 0xFFFFC774, 0xFF73E0D1, 0xFF70BCFF,
                                              0xFF9A9CFF, 0xFFDF96F3, 0xFFFF8597, 0xFF8AD9A1 };
    return juce::Colour (colours[((index % 8) + 8) % 8]);
}

/** The embedded sans-serif face (Liberation Sans, whose widths match Helvetica's), regular or
    bold; each is made once per process. */
juce::Typeface::Ptr sansTypeface (bool bold);

/** A font of the given height in the embedded face; the same on every machine, whichever look
    and feel is the default. */
juce::Font sansFont (float height, bool bold = false);

/** One line of text in the embedded sans-serif face, squeezed to 85 % before truncating. */
void label (juce::Graphics& g, juce::String text, juce::Rectangle<float> area, float size,
            juce::Colour colour, bool bold, juce::Justification justification);

/** A framed, shadowed panel; draws nothing when the shadowed area lies outside the clip. */
void panel (juce::Graphics& g, juce::Rectangle<float> area, bool raised);

/** A glass-like button surface. */
void glass (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, bool on, bool hot,
            bool down, float corner);

/** The soft highlight that `glass` paints over lit buttons: 96 x 48, single channel, made once
    per process on first use. */
const juce::Image& glassLight();

/** The look and feel the surface installs on itself and lends to the overlays. */
class Skin : public juce::LookAndFeel_V4
{
public:
    Skin();
    ~Skin() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background,
                               bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool buttonDown, int buttonX,
                       int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;

    /** The amber ring around a focused control whose own drawing shows no focus (the controls
        given an outline by makeTabStop): round around a rotary knob, rounded elsewhere. */
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component&) override;

    /** Serves the embedded face for "Helvetica Neue" and the default sans-serif. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    juce::Image knob; // 128 x 128 knob face, computed once
};

} // namespace kelvo::ui
