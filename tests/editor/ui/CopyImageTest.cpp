/*
 * Checks that ui::copyImage leaves the same pixels as an ordinary transformed image drawing, for
 * several clip regions and scales. The source picture is painted twice, once by each method, on
 * fresh grey targets that share one scale and one clip. The test then counts the pixels in which
 * the two targets differ and accepts none.
 */
#include "editor/ui/Look.h"

#include <gtest/gtest.h>

using namespace kelvo;

namespace
{
    /** A picture with a different colour at every pixel, so that any shift shows. */
    juce::Image pattern (int w, int h)
    {
        juce::Image image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
        // The casts wrap modulo 256, so column 37 gets red 259 - 256 = 3. Since 7 and 5 are odd,
        // red repeats only after 256 columns and green after 256 rows.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 5), (juce::uint8) ((x + y) * 3)));
        return image;
    }

    /** `target` cleared to grey, then painted through `region` by `paint`, under `scale`. */
    template <typename Paint>
    juce::Image paintThrough (const juce::RectangleList<int>& region, float scale, Paint&& paint)
    {
        juce::Image target (juce::Image::RGB, 600, 400, false, juce::SoftwareImageType());
        // The image is created uncleared, so this gives both targets the same known background,
        // and paint that leaks outside the region shows.
        target.clear (target.getBounds(), juce::Colours::grey);
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (scale));
        // Clipping after the transform puts the region in user units: at scale 1.5 a column from
        // 20 to 25 covers 30 to 37.5 on the target, a fractional edge.
        g.reduceClipRegion (region);
        paint (g);
        return target;
    }
} // namespace

TEST (CopyImage, CopiesExactlyTheRegionLikeAWholeDrawing)
{
    const auto source = pattern (600, 400);
    struct Case { const char* what; juce::RectangleList<int> region; };
    const Case cases[] {
        { "two narrow columns close together", [] { juce::RectangleList<int> r ({ 101, 10, 5, 240 }); r.add ({ 104, 10, 5, 240 }); return r; }() },
        { "columns far apart", [] { juce::RectangleList<int> r ({ 20, 5, 5, 250 }); r.add ({ 350, 5, 5, 250 }); return r; }() },
        { "a run of small boxes", [] { juce::RectangleList<int> r; for (int i = 0; i < 12; ++i) r.add ({ 30 + 9 * i, 200, 8, 11 }); return r; }() },
        { "everything", juce::RectangleList<int> ({ 0, 0, 600, 400 }) },
    };
    for (const auto scale : { 1.0f, 1.5f, 0.8f })
        for (const auto& c : cases)
        {
            // Undoes the scale set by paintThrough, so one source pixel lands on one target pixel.
            const auto imageToUser = juce::AffineTransform::scale (1.0f / scale);
            const auto copied = paintThrough (c.region, scale, [&] (juce::Graphics& g) { ui::copyImage (g, source, imageToUser); });
            const auto drawn = paintThrough (c.region, scale, [&] (juce::Graphics& g)
            {
                g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
                g.drawImageTransformed (source, imageToUser);
            });
            int differing = 0;
            for (int y = 0; y < 400; ++y)
                for (int x = 0; x < 600; ++x)
                    differing += copied.getPixelAt (x, y) != drawn.getPixelAt (x, y) ? 1 : 0;
            EXPECT_EQ (differing, 0) << c.what << " at scale " << scale;
        }
}
