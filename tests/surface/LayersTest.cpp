// The widgets, pads, grid rows and the step strip keep their pictures in layers. After a change,
// a surface whose layers were filled before must show exactly what a surface painted for the first
// time in the new state shows, at either scale.

#include "SurfaceFixture.h"

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
// Takes a value in the normalised range 0 to 1, not in the parameter's own units. A missing id
// fails the test, but the assertion returns from this helper alone and the caller goes on.
void setParameter (Processor& processor, const juce::String& id, float normalised)
{
    auto* parameter = processor.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr);
    parameter->setValueNotifyingHost (normalised);
}

juce::Image shot (SurfaceRig& rig, float scale)
{
    return rig.surface.createComponentSnapshot (rig.surface.getLocalBounds(), true, scale);
}

// Reads each pixel as one 32-bit word and takes the size from a, so both images must have
// four-byte pixels and the same dimensions.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
    {
        const auto* ra = reinterpret_cast<const juce::uint32*> (pa.getLinePointer (y));
        const auto* rb = reinterpret_cast<const juce::uint32*> (pb.getLinePointer (y));
        for (int x = 0; x < a.getWidth(); ++x)
            count += ra[x] != rb[x] ? 1 : 0;
    }
    return count;
}

// One change to try. apply runs on two separate rigs and must bring both to the same state, so it
// works on nothing but the rig it is given.
struct Change
{
    const char* what;
    Surface::View view;
    std::function<void (SurfaceRig&)> apply;
};
}

TEST (SurfaceLayers, ChangedPartsShowTheirNewState)
{
    const Change changes[] {
        { "a step switched and its velocity", Surface::View::steps, [] (SurfaceRig& rig)
          {
              rig.change ([] (Sequence& s)
              {
                  // Flipping the step, rather than setting it, alters the picture whatever the
                  // fixture's pattern holds there. The repeat below lies on another track, so two
                  // rows have to be drawn again.
                  auto& step = s.writeStep (0, 3);
                  step.on = ! step.on;
                  step.vel = 33;
                  s.writeStep (2, 5).repeat = 3;
              });
              rig.surface.sync();
          } },
        { "another step selected", Surface::View::steps, [] (SurfaceRig& rig)
          {
              rig.access.selectedStep() = 9;
              rig.surface.sync();
          } },
        { "a track's cycle", Surface::View::steps, [] (SurfaceRig& rig)
          {
              rig.change ([] (Sequence& s) { s.cycle[0] = 5; });
              rig.surface.sync();
          } },
        { "a row knob and a rack knob turned", Surface::View::steps, [] (SurfaceRig& rig)
          {
              // No sync() follows the parameter changes here or in the mute case: the next
              // snapshot must show them without one.
              setParameter (rig.processor, params::trackId (params::volume, 1), 0.2f);
              setParameter (rig.processor, params::effectIds[1], 0.9f);
          } },
        { "a track muted", Surface::View::steps, [] (SurfaceRig& rig)
          {
              setParameter (rig.processor, params::trackId (params::mute, 2), 1.0f);
          } },
        { "a pad lit and another selected", Surface::View::pad, [] (SurfaceRig& rig)
          {
              // The lit pad and the newly selected pad differ, so more than one pad's layer goes
              // out of date at once.
              rig.access.pads().keys[5].flash = true;
              rig.access.selectedPad() = 3;
              rig.surface.sync();
          } },
    };

    for (const auto& change : changes)
        for (const auto scale : { 1.0f, 1.5f })
        {
            SCOPED_TRACE (juce::String (change.what) + " at scale " + juce::String (scale));

            SurfaceRig shown;
            shown.surface.showView (change.view);
            // This snapshot fills the layers. Without it the rig would be painted for the first
            // time after the change, and a stale layer could not be noticed.
            const auto before = shot (shown, scale);
            change.apply (shown);
            const auto after = shot (shown, scale);

            // Gets the change before its first painting, so none of its layers can hold an older
            // picture.
            SurfaceRig fresh;
            fresh.surface.showView (change.view);
            change.apply (fresh);
            const auto expected = shot (fresh, scale);

            // Guards the comparison below: if the change altered no pixel, stale layers would pass
            // as well.
            EXPECT_GT (differingPixels (before, expected), 0) << "the change shows";
            EXPECT_EQ (differingPixels (after, expected), 0);
        }
}

TEST (SurfaceLayers, AnotherScaleDrawsTheLayersAgain)
{
    SurfaceRig shown, fresh;
    shot (shown, 1.0f);
    // The first rig has layers filled at scale 1, the other has none. Reusing the former for scale
    // 1.5 would show up as differing pixels.
    EXPECT_EQ (differingPixels (shot (shown, 1.5f), shot (fresh, 1.5f)), 0);
}

TEST (SurfaceLayers, UnchangedRepaintCopiesTheLayers)
{
    SurfaceRig rig;
    const auto first = shot (rig, 1.0f);
    auto& grid = rig.access.grid();
    auto& knob = rig.access.valueKnobs()[0];
    const auto second = shot (rig, 1.0f);
    EXPECT_EQ (differingPixels (first, second), 0);

    // The knob's layer is copied on a repaint that changes nothing, and drawn again for a new value.
    auto& layer = ui::layerOf (knob, "skinKnob");
    // The first snapshot drew the layer and the second changed nothing, so the second must have
    // copied it.
    EXPECT_FALSE (layer.paintedLastTime());
    // Without a notification no listener runs, so the knob's new value alone has to make the layer
    // out of date. One snapshot then draws it, and the one after copies it again.
    knob.setValue (knob.getMinimum() + 1.0, juce::dontSendNotification);
    shot (rig, 1.0f);
    EXPECT_TRUE (layer.paintedLastTime());
    shot (rig, 1.0f);
    EXPECT_FALSE (layer.paintedLastTime());
    EXPECT_TRUE (grid.isVisible());
}
