/*
 * Tests the drawing helpers behind the skin by painting into small transparent images and reading
 * single pixels back. Expected values come from fixed colours, from formulas repeated here, or
 * from a reference picture drawn with plain graphics calls. The helpers at the top compare colours
 * with a tolerance, find the box that bright pixels occupy and count fills. Coordinates are chosen
 * so that each sampled pixel belongs to one feature, such as an outline, a gradient end or a
 * shadow, so a change of geometry also needs new sample points.
 */
#include "editor/ui/Look.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvo;

namespace
{
    // The last argument clears the image, so pixels that nothing touched have alpha 0 and tests
    // can tell them from painted ones.
    juce::Image blank (int w, int h) { return { juce::Image::ARGB, w, h, true }; }

    /** True when two colours differ by at most `tolerance` in every channel. */
    bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
    {
        // The channels are 8-bit unsigned but are promoted to int before the subtraction, so a
        // negative difference is handled correctly. Alpha counts as well: the same colour at
        // another opacity does not match.
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    // Includes alpha, so a failure message also reveals a pixel that is only partly covered.
    std::string hex (juce::Colour c) { return c.toDisplayString (true).toStdString(); }

    /** The horizontal and vertical extent of the pixels brighter than a threshold. */
    juce::Rectangle<int> inkExtent (const juce::Image& image, float brightness = 0.5f)
    {
        // The limits start inside out, and right stays -1 if no pixel qualifies, which gives an
        // empty rectangle. The 1 added at the end makes the far edges exclusive: a single pixel at
        // (3, 4) gives x 3 to 4 and y 4 to 5. Brightness is weighted by alpha, so white at alpha
        // 0.3 counts as 0.3.
        int left = image.getWidth(), right = -1, top = image.getHeight(), bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto c = image.getPixelAt (x, y); c.getAlpha() > 0 && c.getBrightness() * c.getFloatAlpha() > brightness)
                {
                    left = std::min (left, x); right = std::max (right, x);
                    top = std::min (top, y); bottom = std::max (bottom, y);
                }
        return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
    }

    /** Counts the fills a graphics context is given, to see that nothing is drawn. */
    struct CountingRenderer : juce::LowLevelGraphicsSoftwareRenderer
    {
        using LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;
        // Choosing a colour or a gradient arrives here even if no shape follows, so a count of
        // zero means the code returned before it prepared to paint.
        void setFill (const juce::FillType& fill) override { ++fills; LowLevelGraphicsSoftwareRenderer::setFill (fill); }
        int fills = 0;
    };
}

TEST (Look, TheEmbeddedFaceServesHelveticaAndTheDefaultSans)
{
    // Typefaces are compared by pointer below, which proves that the same object is shared and not
    // merely an equal one loaded again.
    const auto regular = ui::sansTypeface (false), bold = ui::sansTypeface (true);
    ASSERT_NE (regular, nullptr);
    EXPECT_EQ (regular->getName(), "Liberation Sans");
    EXPECT_EQ (bold->getStyle(), "Bold");
    EXPECT_EQ (ui::sansTypeface (false), regular); // made once

    ui::Skin skin;
    EXPECT_EQ (skin.getTypefaceForFont (juce::Font ("Helvetica Neue", 12.0f, juce::Font::plain)), regular);
    EXPECT_EQ (skin.getTypefaceForFont (juce::Font ("Helvetica Neue", 12.0f, juce::Font::bold)), bold);
    EXPECT_EQ (skin.getTypefaceForFont (juce::Font (12.0f)), regular);
    EXPECT_EQ (skin.getTypefaceForFont (juce::Font (12.0f, juce::Font::bold)), bold);
    // The substitution must stop at sans fonts, or monospaced text would lose its fixed widths.
    EXPECT_NE (skin.getTypefaceForFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, 0)), regular);

    // Helvetica's widths: "Kelvo Lab" at height 23 measures the same on every machine.
    const auto font = ui::sansFont (23.0f, true);
    // The font carries its typeface directly, so it measures correctly without any skin being
    // installed.
    EXPECT_EQ (font.getTypefacePtr(), bold);
    EXPECT_FLOAT_EQ (font.getHeight(), 23.0f);
    EXPECT_NEAR (font.getStringWidthFloat ("Kelvo Lab"), 98.0f, 6.0f);
}

TEST (Look, PanelOutlineGradientAndShadow)
{
    struct Case { bool raised; juce::uint32 top, bottom, outline; };
    // The panel covers x 20 to 180 and y 20 to 80, so columns 20 and 179 and row 79 are its
    // outermost pixels. The colours are those of the raised and the flat variant.
    for (const auto& c : { Case { true, 0xFF242E42, 0xFF131A29, 0xFF425069 }, Case { false, 0xFF182133, 0xFF0D1321, 0xFF2E3B52 } })
    {
        SCOPED_TRACE (c.raised ? "raised" : "flat");
        auto image = blank (200, 100);
        {
            // The block ends the graphics context before any pixel is read.
            juce::Graphics g (image);
            ui::panel (g, { 20.0f, 20.0f, 160.0f, 60.0f }, c.raised);
        }
        EXPECT_TRUE (near (image.getPixelAt (20, 50), juce::Colour (c.outline))) << hex (image.getPixelAt (20, 50));
        EXPECT_TRUE (near (image.getPixelAt (179, 50), juce::Colour (c.outline)));
        EXPECT_TRUE (near (image.getPixelAt (100, 79), juce::Colour (c.outline)));
        // The gradient runs from the top edge to the bottom edge.
        EXPECT_TRUE (near (image.getPixelAt (100, 22), juce::Colour (c.top), 2)) << hex (image.getPixelAt (100, 22));
        EXPECT_TRUE (near (image.getPixelAt (100, 78), juce::Colour (c.bottom), 2)) << hex (image.getPixelAt (100, 78));
        // The top light brightens row 21 between x + 8 and x + w - 8 only.
        EXPECT_GT (image.getPixelAt (100, 21).getBrightness(), image.getPixelAt (100, 22).getBrightness());
        // Column 25 lies before x + 8 = 28, where the light has not begun, so the two pixels of
        // row 21 must not be identical. The tolerance of 0 makes even a faint light count.
        EXPECT_FALSE (near (image.getPixelAt (25, 21), image.getPixelAt (100, 21), 0));
        // The shadow shows below: black at alpha 0.55.
        EXPECT_TRUE (near (image.getPixelAt (100, 81), juce::Colours::black.withAlpha (0.55f), 2)) << hex (image.getPixelAt (100, 81));
        // The shadow has ended here: the panel stops at row 80 and row 83 is untouched.
        EXPECT_EQ (image.getPixelAt (100, 83).getAlpha(), 0);
    }
}

TEST (Look, PanelOutsideTheClipDrawsNothing)
{
    auto image = blank (200, 100);
    // A clip's right edge is exclusive. A clip to 17 ends with column 16 and misses an area that
    // starts at column 17, while a clip to 18 includes that column, so the change must come
    // exactly between the two.
    for (const auto& [clipRight, drawn] : { std::pair { 16, false }, std::pair { 17, false }, std::pair { 18, true } })
    {
        CountingRenderer renderer (image);
        // Painting through the counting renderer detects work even where the clip would have
        // hidden its result.
        juce::Graphics g (renderer);
        g.reduceClipRegion (0, 0, clipRight, 100);
        // Grown by 3 the area starts at floor(20.4 - 3) = 17.
        ui::panel (g, { 20.4f, 20.0f, 160.0f, 60.0f }, true);
        EXPECT_EQ (renderer.fills > 0, drawn) << clipRight;
    }
}

TEST (Look, GlassLightIsTheWovenHighlightMadeOnce)
{
    const auto& light = ui::glassLight();
    ASSERT_EQ (light.getFormat(), juce::Image::SingleChannel);
    ASSERT_EQ (light.getWidth(), 96);
    ASSERT_EQ (light.getHeight(), 48);
    // Equal addresses show that the image is kept between calls and not built again for each piece
    // of glass.
    EXPECT_EQ (&ui::glassLight(), &light);

    const juce::Image::BitmapData pixels (light, juce::Image::BitmapData::readOnly);
    // Reference values computed by hand from the formula.
    struct Case { int row, column, value; };
    // At row 24, column 48 the falloff is 1, and the waves add about 4.5 and 6.0 to 102, giving
    // 112. In row 0 the vertical distance is 24 x 0.044 = 1.056, already beyond 1, so the value is
    // 0 even in the middle column.
    for (const auto& c : { Case { 24, 48, (int) (102 + 8 * std::sin (0.22 * 48 + 0.37 * 24) + 6 * std::cos (0.47 * 48 - 0.15 * 24)) },
                           Case { 0, 0, 0 }, Case { 47, 95, 0 }, Case { 0, 48, 0 } })
        EXPECT_NEAR (*pixels.getPixelPointer (c.column, c.row), c.value, 1) << c.row << ", " << c.column;

    // The steps of 5 and 7 give 140 samples spread over the image, enough to catch swapped axes or
    // a wrong wave factor.
    for (int i = 0; i < 48; i += 5)
        for (int j = 0; j < 96; j += 7)
        {
            // The light is an ellipse that reaches zero about 22.7 rows and 45.5 columns from the
            // centre, just inside the image's edges.
            const auto dy = (i - 24) * 0.044, dx = (j - 48) * 0.022;
            // Without the lower limit the corners would go negative and could not be stored in a
            // byte.
            const auto fall = std::max (0.0, 1 - dx * dx - dy * dy);
            const auto expected = (102 + 8 * std::sin (0.22 * j + 0.37 * i) + 6 * std::cos (0.47 * j - 0.15 * i)) * fall;
            // The pixel pointer takes the column first, the reverse of this loop's order. The
            // tolerance of 1 allows for the fraction lost when the value is stored.
            EXPECT_NEAR (*pixels.getPixelPointer (j, i), expected, 1.0) << i << ", " << j;
        }
}

TEST (Look, GlassStates)
{
    const juce::Colour accent { 0xFFFF7183 };
    struct Case { bool on, hot, down; juce::Colour outline; };
    // The last case is both on and hovered and expects the accent, so being lit takes precedence
    // over the hover outline.
    for (const auto& c : { Case { false, false, false, ui::edge }, Case { false, true, false, ui::muted },
                           Case { true, false, true, accent }, Case { true, true, false, accent } })
    {
        SCOPED_TRACE (testing::Message() << c.on << c.hot << c.down);
        auto image = blank (100, 40);
        {
            juce::Graphics g (image);
            // Outlines are centred on the area's edge: at x = 0.5 they cover column 0 whole.
            ui::glass (g, { 0.5f, 0.5f, 99.0f, 39.0f }, accent, c.on, c.hot, c.down, 5.0f);
        }
        EXPECT_TRUE (near (image.getPixelAt (0, 20), c.outline, 3)) << hex (image.getPixelAt (0, 20));
        EXPECT_TRUE (near (image.getPixelAt (99, 20), c.outline, 3)) << hex (image.getPixelAt (99, 20));
        // A 1.25 outline reaches a little into column 1; a 1.0 outline does not.
        EXPECT_EQ (near (image.getPixelAt (1, 20), image.getPixelAt (2, 20), 3), ! c.on) << hex (image.getPixelAt (1, 20));

        // Red against blue separates the reddish accent from the bluish resting body without
        // fixing the exact mix of tint and light.
        const auto middle = image.getPixelAt (50, 20);
        if (c.on)
            EXPECT_GT (middle.getRed(), middle.getBlue() + 40) << hex (middle); // tinted and lit by the accent
        else
            EXPECT_LT (middle.getRed(), middle.getBlue()) << hex (middle);

        // Three rows from the top and two from the bottom: close to the gradient's ends, but clear
        // of the outline.
        const auto bottom = image.getPixelAt (50, 38), top = image.getPixelAt (50, 3);
        if (! c.on)
        {
            // Only glass that is not lit has these fixed gradient colours; hovering lightens the
            // top end.
            EXPECT_TRUE (near (top, c.hot ? juce::Colour (0xFF34445F) : juce::Colour (0xFF253148), 4)) << hex (top);
            EXPECT_TRUE (near (bottom, c.down ? ui::well : juce::Colour (0xFF101726), 4)) << hex (bottom);
        }
    }
}

TEST (Look, NarrowGlassFillsWithASmallerCornerThanItsOutline)
{
    // 8 pixels wide, corner 5: filled with radius 0.48 x 8 = 3.84, outlined with radius 5, which
    // the path limits to half the width (4).
    auto image = blank (8, 40), reference = blank (8, 40);
    {
        juce::Graphics g (image);
        ui::glass (g, { 0.0f, 0.0f, 8.0f, 40.0f }, ui::amber, false, false, false, 5.0f);
    }
    // Rebuilds the glass from plain calls with the fill's corner as the only variable, so the
    // comparison isolates that radius.
    auto paint = [&] (float fillCorner)
    {
        // The reference is used twice, and what was left from the first round would otherwise show
        // through the soft corners.
        reference.clear (reference.getBounds());
        juce::Graphics g (reference);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF253148), 4.0f, 0.0f, juce::Colour (0xFF101726), 4.0f, 40.0f, false));
        g.fillRoundedRectangle (0.0f, 0.0f, 8.0f, 40.0f, fillCorner);
        g.setColour (ui::edge);
        g.drawRoundedRectangle (0.0f, 0.0f, 8.0f, 40.0f, 5.0f, 1.0f);
        g.setColour (ui::ink.withAlpha (0.09f));
        // With corner 5 on a width of 8 the light would run from 5 back to 8 - 5 = 3. Such an
        // inverted span draws nothing, which is what narrow glass should show.
        g.drawHorizontalLine (1, 5.0f, 3.0f);
    };
    // The comparison is exact, because both pictures come from the same renderer and a small
    // change of radius alters only a few corner pixels.
    auto same = [&]
    {
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 8; ++x)
                if (image.getPixelAt (x, y) != reference.getPixelAt (x, y))
                    return false;
        return true;
    };
    paint (3.84f);
    EXPECT_TRUE (same());
    // The counter-check: filling with the outline's own radius must give a different picture, or
    // the match above would prove nothing.
    paint (5.0f);
    EXPECT_FALSE (same());
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 128); // a rounded corner
}

TEST (Look, LabelSqueezesToEightyFivePercentThenTruncatesOnOneLine)
{
    const juce::String text ("Percussion Groovebox");
    // The unsqueezed width is measured instead of written down, so the three cases follow the
    // font.
    const auto natural = ui::sansFont (13.0f).getStringWidthFloat (text);
    auto draw = [&] (float width)
    {
        auto image = blank (400, 60);
        juce::Graphics g (image);
        ui::label (g, text, { 10.0f, 0.0f, width, 60.0f }, 13.0f, juce::Colours::white, false, juce::Justification::centredLeft);
        // The low threshold also catches the faint antialiased edges of the letters.
        return inkExtent (image, 0.2f);
    };

    // With 20 pixels to spare nothing is squeezed, so this drawing serves as the reference for
    // height and position.
    const auto full = draw (natural + 20.0f);
    EXPECT_NEAR (full.getWidth(), natural, 2.0f);

    const auto squeezed = draw (0.9f * natural); // squeezed, all of it shown
    EXPECT_LE (squeezed.getRight(), 10 + (int) std::ceil (0.9f * natural) + 1);
    // Ink at least 0.86 of the natural width can only fit by squeezing to about 0.9; text cut off
    // much earlier would fall short.
    EXPECT_GE (squeezed.getWidth(), 0.86f * natural);
    EXPECT_LE (squeezed.getHeight(), full.getHeight());

    const auto truncated = draw (0.5f * natural); // too long even at 85 %: cut, never wrapped
    EXPECT_LE (truncated.getRight(), 10 + (int) std::ceil (0.5f * natural) + 1);
    EXPECT_LE (truncated.getHeight(), full.getHeight());
    // A second line would move the vertically centred text upwards, so an unchanged top shows that
    // it stayed on one line.
    EXPECT_EQ (truncated.getY(), full.getY());
}

TEST (Look, KnobImage)
{
    ui::Skin skin;
    const auto& knob = skin.knob;
    ASSERT_EQ (knob.getFormat(), juce::Image::ARGB);
    ASSERT_EQ (knob.getWidth(), 128);
    ASSERT_EQ (knob.getHeight(), 128);

    auto expectedGrey = [] (int x, int y)
    {
        // Maps pixels to a unit circle around 63.5 with radius 62.5: columns 1 and 126 land on -1
        // and 1, which leaves a one-pixel margin on each side.
        const auto nx = (x - 63.5) / 62.5, ny = (y - 63.5) / 62.5, r = std::hypot (nx, ny), a = std::atan2 (ny, nx);
        auto v = r > 0.79 ? 12 * std::sin (72 * a) + 64 * std::pow (std::cos (a + 2.3), 6) + 30
                          : 19 * std::cos (a + 2.35) + 43 - 10 * ny + 2.3 * std::sin (175 * r);
        // These overrides come after the face and rim formula because they replace its result. At
        // (4, 64), nx + ny is -0.944, so v = 68 + 30.2 and the grey is 98. At (15, 64), r is
        // 0.776, which falls in the groove.
        if (r > 0.94) v = 68 - 32 * (nx + ny);
        if (r > 0.76 && r < 0.8) v = 14;
        // With grey at most 230, the 17 added for blue gives at most 247 and cannot overflow a
        // byte.
        return juce::jlimit (5, 230, (int) v);
    };
    // The face, the knurled rim, the groove and the bevel; the groove is 14 and the bevel at the
    // left edge 98 by hand.
    struct Case { int x, y, grey; };
    for (const auto& c : { Case { 64, 64, expectedGrey (64, 64) }, Case { 40, 90, expectedGrey (40, 90) },
                           Case { 64, 8, expectedGrey (64, 8) }, Case { 15, 64, 14 }, Case { 4, 64, 98 } })
    {
        const auto pixel = knob.getPixelAt (c.x, c.y);
        // The knob has a slight blue cast: green is 6 and blue 17 above red, so the groove is (14,
        // 20, 31). The match is exact and includes full opacity.
        EXPECT_EQ (pixel.getARGB(), juce::Colour ((juce::uint8) c.grey, (juce::uint8) (c.grey + 6), (juce::uint8) (c.grey + 17)).getARGB())
            << c.x << ", " << c.y << ": " << hex (pixel);
    }

    // Transparent outside the unit circle, fully opaque wherever r <= 0.984, soft in between.
    int soft = 0;
    // The fatal assertions inside stop at the first wrong pixel instead of reporting thousands.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
        {
            const auto r = std::hypot ((x - 63.5) / 62.5, (y - 63.5) / 62.5);
            const auto alpha = knob.getPixelAt (x, y).getAlpha();
            if (r > 1.0)
                ASSERT_EQ (alpha, 0) << x << ", " << y;
            else if (r <= 0.984)
                ASSERT_EQ (alpha, 255) << x << ", " << y;
            else
                soft += alpha < 255 ? 1 : 0;
        }
    // At least one pixel must be partly transparent, otherwise the rim would have a hard, jagged
    // edge.
    EXPECT_GT (soft, 0);
}
