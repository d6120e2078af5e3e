// The free drawing helpers: text, framed panels and glass button surfaces.

#include "Look.h"

#include <cmath>

namespace kelvo::ui
{
namespace
{
    // Builds the highlight as a mask: an elliptical falloff, 1 at column 48, row 24 and 0 from
    // about 45 columns or 23 rows away, times a ripple between 88 and 116. The product fits a byte
    // and is at most about 45 % opaque. It is zero along all four borders, so the stretched image
    // shows no hard edge.
    juce::Image makeGlassLight()
    {
        juce::Image image (juce::Image::SingleChannel, 96, 48, false);
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int i = 0; i < 48; ++i)
            for (int j = 0; j < 96; ++j)
            {
                const auto dy = (float) (i - 24) * 0.044f;
                const auto dx = (float) (j - 48) * 0.022f;
                const auto fall = std::max (0.0f, 1.0f - dx * dx - dy * dy);
                const auto weave = 102.0f + 8.0f * std::sin (0.22f * (float) j + 0.37f * (float) i)
                                 + 6.0f * std::cos (0.47f * (float) j - 0.15f * (float) i);
                *pixels.getPixelPointer (j, i) = (juce::uint8) (int) (weave * fall);
            }
        return image;
    }
}

//==================================================================================================
namespace
{
    /** The software renderer keeps the mapping from user to device pixels to itself; a pointer to
        its state member, taken through a derived class, reads it. */
    struct DeviceMapping : juce::LowLevelGraphicsSoftwareRenderer
    {
        // The member is protected, so context.stack would not compile here. The pointer named
        // through DeviceMapping has the base class's type, so it can be applied to the renderer
        // without a DeviceMapping object.
        static juce::AffineTransform of (juce::LowLevelGraphicsSoftwareRenderer& context)
        {
            return (context.*(&DeviceMapping::stack))->transform.getTransform();
        }
    };

    struct LayerHolder : juce::ReferenceCountedObject
    {
        Layer layer;
    };
}

// Decides how draw gets its picture on screen and readies the image for it. Direct means the
// caller paints straight into g, empty that nothing can show, stale that the image is blank and
// waiting for paint, and valid that it can be copied as it is. Only the last two set device and
// toDevice, which blit relies on.
Layer::State Layer::prepare (juce::Graphics& g, juce::Rectangle<int> area, std::uint64_t key)
{
    auto* context = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    if (context == nullptr)
    {
        painted = true;
        return State::direct;
    }
    const auto t = DeviceMapping::of (*context);
    // The cached image is an upright grid of device pixels, so a rotated, sheared or mirrored
    // context is painted directly.
    if (t.mat01 != 0.0f || t.mat10 != 0.0f || t.mat00 <= 0.0f || t.mat11 <= 0.0f)
    {
        painted = true;
        return State::direct;
    }

    // Rounded outwards so that no edge pixel is lost: at scale 1.25 an area spanning x from 10 to
    // 110 covers 12.5 to 137.5 on the device, which becomes 12 to 138, 126 pixels wide.
    const auto onDevice = area.toFloat().transformedBy (t).getSmallestIntegerContainer();
    if (onDevice.isEmpty() || area.isEmpty())
        return State::empty;

    // Taking off the whole-pixel origin leaves the scale and the position within a pixel, 0.5 in
    // that example. Moving the component by whole device pixels therefore keeps the cache, while a
    // shift of half a pixel redraws it.
    const auto local = t.translated ((float) -onDevice.getX(), (float) -onDevice.getY());
    toDevice = t;
    device = onDevice;
    painted = image.isNull() || image.getWidth() != onDevice.getWidth() || image.getHeight() != onDevice.getHeight()
           || key != drawnKey || local != drawnTransform;
    if (! painted)
        return State::valid;

    // A new size needs a new image, cleared on creation. Otherwise the storage is reused and must
    // be wiped, or old pixels would show through the translucent parts of the new picture.
    if (image.isNull() || image.getWidth() != onDevice.getWidth() || image.getHeight() != onDevice.getHeight())
        image = juce::Image (juce::Image::ARGB, onDevice.getWidth(), onDevice.getHeight(), true, juce::SoftwareImageType());
    else
        image.clear (image.getBounds());
    drawnKey = key;
    drawnTransform = local;
    return State::stale;
}

void Layer::blit (juce::Graphics& g) const
{
    // Whole device pixels onto whole device pixels: the renderer copies without resampling.
    const juce::Graphics::ScopedSaveState state (g);
    // The opacity of g's current fill would otherwise fade the copy.
    g.setOpacity (1.0f);
    // The renderer applies toDevice again, which cancels the inverse and leaves just the shift to
    // the image's place on the device.
    copyImage (g, image, juce::AffineTransform::translation ((float) device.getX(), (float) device.getY())
                             .followedBy (toDevice.inverted()));
}

void copyImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& imageToUser)
{
    const juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    const auto clip = g.getClipBounds();
    if (clip.toFloat().contains (image.getBounds().toFloat().transformedBy (imageToUser)))
    {
        g.drawImageTransformed (image, imageToUser);
        return;
    }

    // A small region (a playhead's columns, a run of meter segments) is copied in one piece: for
    // it the bands' own cost (a saved state, a reduced clip and an image each) outweighs what
    // they save.
    const auto userToImage = imageToUser.inverted();
    constexpr int onePiece = 32 * 1024;
    if (clip.getWidth() * clip.getHeight() <= onePiece)
    {
        const auto part = clip.toFloat().transformedBy (userToImage).getSmallestIntegerContainer()
                              .expanded (1).getIntersection (image.getBounds());
        // The clipped image shares the full one's pixels but counts from part's corner, so that
        // corner has to be added back before mapping to user space.
        if (! part.isEmpty())
            g.drawImageTransformed (image.getClippedImage (part),
                                    juce::AffineTransform::translation ((float) part.getX(), (float) part.getY())
                                        .followedBy (imageToUser));
        return;
    }

    constexpr int band = 32;
    for (int top = 0; top < image.getHeight(); top += band)
    {
        // The last band takes what is left: 100 rows give three bands of 32 and one of 4.
        const juce::Rectangle<int> rows (0, top, image.getWidth(), std::min (band, image.getHeight() - top));
        const auto inUser = rows.toFloat().transformedBy (imageToUser).getSmallestIntegerContainer();
        if (! g.clipRegionIntersects (inUser))
            continue;

        // The columns of this band under the region, with a pixel to spare for rounding.
        const juce::Graphics::ScopedSaveState bandOnly (g);
        g.reduceClipRegion (inUser);
        // The margin is sideways only, and the intersection keeps each image row in its own band,
        // so no translucent pixel is blended twice.
        const auto part = g.getClipBounds().toFloat().transformedBy (userToImage).getSmallestIntegerContainer()
                              .expanded (1, 0).getIntersection (rows);
        if (part.isEmpty())
            continue;
        g.drawImageTransformed (image.getClippedImage (part),
                                juce::AffineTransform::translation ((float) part.getX(), (float) part.getY())
                                    .followedBy (imageToUser));
    }
}

Layer& layerOf (juce::Component& component, const juce::Identifier& slot)
{
    auto& properties = component.getProperties();
    if (auto* holder = dynamic_cast<LayerHolder*> (properties[slot].getObject()))
        return holder->layer;
    auto* holder = new LayerHolder();
    // The property holds a reference to the holder, so the returned layer lives until the slot is
    // replaced or the component goes. A layer keeps one picture, so each cached part of a
    // component needs a slot of its own.
    properties.set (slot, juce::var (holder));
    return holder->layer;
}

//==================================================================================================
juce::String count (int n, const juce::String& noun)
{
    return juce::String (n) + " " + noun + (n == 1 ? "" : "s");
}

bool meets (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (! g.clipRegionIntersects (area))
        return false;
    if (g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
        return true; // unscaled, the answer above was for the region itself
    // Cutting the clip down to the area tells whether anything is left of the region itself;
    // restoring the state undoes the cut.
    g.saveState();
    const auto inside = g.reduceClipRegion (area);
    g.restoreState();
    return inside;
}

void label (juce::Graphics& g, juce::String text, juce::Rectangle<float> area, float size,
            juce::Colour colour, bool bold, juce::Justification justification)
{
    // Laying the text out costs more than anything else a label does: skip it when the region
    // being painted is nowhere near (the glyphs stay within a font height of the area).
    if (! meets (g, area.expanded (size).getSmallestIntegerContainer()))
        return;
    g.setColour (colour);
    g.setFont (sansFont (size, bold));
    g.drawFittedText (text, area.toNearestInt(), justification, 1, 0.85f);
}

void panel (juce::Graphics& g, juce::Rectangle<float> area, bool raised)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto shadowed = juce::Rectangle<int>::leftTopRightBottom (
        (int) std::floor (x - 3.0f), (int) std::floor (y - 3.0f),
        (int) std::ceil (area.getRight() + 3.0f), (int) std::ceil (area.getBottom() + 3.0f));
    if (! meets (g, shadowed))
        return;

    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (area.translated (0.0f, 2.0f), 9.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (raised ? 0xFF242E42 : 0xFF182133), x, y,
                                             juce::Colour (raised ? 0xFF131A29 : 0xFF0D1321), x, y + h, false));
    // A narrow panel gets a radius just under half its width: 10 wide gives 4.8 instead of 9.
    g.fillRoundedRectangle (area, std::min (0.48f * w, 9.0f));

    g.setColour (juce::Colour (raised ? 0xFF425069 : 0xFF2E3B52));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f), 9.0f, 1.0f);

    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.drawHorizontalLine ((int) (y + 1.0f), x + 8.0f, x + w - 8.0f);
}

const juce::Image& glassLight()
{
    static const juce::Image light = makeGlassLight();
    return light;
}

// Paints from the bottom up: gradient body, accent tint and highlight when lit, outline, then a
// light line near the top edge. A lit button keeps its accent outline even when hot, and hot then
// only brightens the top of the gradient.
void glass (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, bool on, bool hot,
            bool down, float corner)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    g.setGradientFill (juce::ColourGradient (juce::Colour (hot ? 0xFF34445F : 0xFF253148), x + w / 2, y,
                                             down ? well : juce::Colour (0xFF101726), x + w / 2, y + h, false));
    g.fillRoundedRectangle (area, std::min (0.48f * w, corner));

    juce::Colour outline, topLight;
    float outlineWidth;
    if (on)
    {
        const auto& light = glassLight();
        g.setColour (accent.withAlpha (0.12f));
        g.fillRoundedRectangle (area, corner);
        // The mask has no colour of its own: the last argument of drawImage fills through it with
        // the current colour, so the accent must be set first.
        g.setColour (accent);
        {
            // The software renderer turns the whole clip into an edge table to mask with an
            // image; clipped to the button first, that costs the button's area, not the window's.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (area.getSmallestIntegerContainer());
            g.drawImage (light, area, juce::RectanglePlacement::stretchToFit, true);
        }
        outline = accent;
        outlineWidth = 1.25f;
        topLight = accent.withAlpha (0.34f);
    }
    else
    {
        outline = hot ? muted : edge;
        outlineWidth = 1.0f;
        topLight = ink.withAlpha (0.09f);
    }

    g.setColour (outline);
    g.drawRoundedRectangle (area, corner, outlineWidth);
    g.setColour (topLight);
    g.drawHorizontalLine ((int) (y + 1.0f), x + corner, x + w - corner);
}

} // namespace kelvo::ui
