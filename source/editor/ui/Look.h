#pragma once

#include <JuceHeaders.h>

#include <cstdint>
#include <cstring>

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
inline const juce::Colour backdrop { 0xFF070B14 }; // behind every panel; the window around a scaled surface
inline const juce::Colour laneWell { 0xFF0C1321 }; // a grid lane's well: steps and waveforms lie on it

/** The eight track colours, indexed by track, pad or sound family modulo 8 (the sound list's
    family swatches use them too). */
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

/** Whether the region being painted meets `area`. Graphics::clipRegionIntersects answers for
    the region's bounding box once the context is scaled (the editor at any size but its own);
    this answers for the region itself at every scale. */
bool meets (juce::Graphics& g, juce::Rectangle<int> area);

/** One line of text in the embedded sans-serif face, squeezed to 85 % before truncating. */
void label (juce::Graphics& g, juce::String text, juce::Rectangle<float> area, float size,
            juce::Colour colour, bool bold, juce::Justification justification);

/** A count and its noun, singular for one: "1 track", "7 tracks". */
juce::String count (int n, const juce::String& noun);

/** Copies the parts of `image` that the region being painted meets, `imageToUser` placing its
    pixels in g's coordinates one to one on device pixels (the caller's guarantee). A full repaint
    copies it whole; a partial one copies, for each band of 32 rows the region meets, only the
    columns under the region in that band. The renderer meets a copied image with every rectangle
    of the region across the image's whole area, so a region of a few narrow columns far apart
    would otherwise cost as much as the area between them. */
void copyImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& imageToUser);

/** A framed, shadowed panel; draws nothing when the shadowed area lies outside the clip. */
void panel (juce::Graphics& g, juce::Rectangle<float> area, bool raised);

/** A glass-like button surface. */
void glass (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, bool on, bool hot,
            bool down, float corner);

/** The soft highlight that `glass` paints over lit buttons: 96 x 48, single channel, made once
    per process on first use. */
const juce::Image& glassLight();

/** Everything a cached picture was drawn from, folded into one number: two pictures with the
    same key are the same picture. */
struct Key
{
    std::uint64_t value = 0xcbf29ce484222325ull;

    Key& add (std::uint64_t v) noexcept
    {
        value = (value ^ v) * 0x100000001b3ull;
        value ^= value >> 29;
        return *this;
    }
    Key& add (int v) noexcept { return add ((std::uint64_t) (std::uint32_t) v); }
    Key& add (bool v) noexcept { return add ((std::uint64_t) (v ? 1 : 2)); }
    Key& add (float v) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &v, sizeof bits);
        return add ((std::uint64_t) bits);
    }
    Key& add (const juce::String& text) noexcept { return add ((std::uint64_t) text.hashCode64()).add (text.length()); }
    Key& add (const void* pointer) noexcept { return add ((std::uint64_t) (std::uintptr_t) pointer); }
};

/** A picture kept in an image at the resolution and sub-pixel position it is shown at, and copied
    on later paints for as long as its key holds: drawing it again would give the same pixels, so
    a cache hit shows exactly what painting would (up to rounding where translucent edges are
    blended, at most one step of 255). It is redrawn whenever the key, the scale or the position
    within a device pixel changes. Only the software renderer is cached; any other context is
    painted directly. */
class Layer
{
public:
    /** Shows `area` (in g's coordinates) of the picture that `paint` draws, from the cache when
        `key` and the device mapping are those it was drawn with. `paint` must draw the same
        pixels for the same key; what it draws outside `area` may or may not be shown. */
    template <typename Paint>
    void draw (juce::Graphics& g, juce::Rectangle<int> area, std::uint64_t key, Paint&& paint)
    {
        switch (prepare (g, area, key))
        {
            case State::direct: paint (g); return;
            case State::empty: return;
            case State::stale:
            {
                juce::Graphics cached (image);
                cached.addTransform (drawnTransform);
                paint (cached);
                break;
            }
            case State::valid: break;
        }
        blit (g);
    }

    /** Forgets the picture: the next draw paints again. */
    void clear() noexcept { image = {}; }

    /** True when the last draw painted (rather than copied) the picture; for tests. */
    bool paintedLastTime() const noexcept { return painted; }

private:
    enum class State { direct, empty, stale, valid };
    State prepare (juce::Graphics&, juce::Rectangle<int> area, std::uint64_t key);
    void blit (juce::Graphics&) const;

    juce::Image image;
    juce::Rectangle<int> device;          // where the image lies in device pixels
    juce::AffineTransform drawnTransform; // from g's coordinates to the image's pixels
    juce::AffineTransform toDevice;       // of the context last drawn into
    std::uint64_t drawnKey = 0;
    bool painted = false;
};

/** The layer a component keeps in its properties under `slot`, for the look and feel's cached
    drawing of its parts; it lives and goes with the component. */
Layer& layerOf (juce::Component&, const juce::Identifier& slot);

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
    /** A box's list, in as many columns as it takes to fit the screen's height (64 blocks do
        not fit one column). */
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;

    /** The amber ring around a focused control whose own drawing shows no focus (the controls
        given an outline by makeTabStop): round around a rotary knob, rounded elsewhere. It shows
        the keyboard's focus only: not while the mouse gave or last used the control. */
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component&) override;

    /** Serves the embedded face for "Helvetica Neue" and the default sans-serif. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    juce::Image knob; // 128 x 128 knob face, computed once

private:
    // The pictures themselves, drawn into the widgets' layers.
    static void paintButtonText (juce::Graphics&, juce::TextButton&);
    static void paintComboBox (juce::Graphics&, int width, int height, bool active);
    static void paintLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos);
    void paintRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                            float rotaryStartAngle, float rotaryEndAngle) const;
};

} // namespace kelvo::ui
