#include "SurfaceFixture.h"

using namespace kelvo;
using namespace kelvo::testing;

// What the 40 Hz timer repaints while the pattern plays, in a real window: the playhead is drawn
// where the timer last put it (so its next move erases it), and a tick that finds nothing moved
// asks for no paint at all.
namespace
{
// JUCE installs its X error handlers only for applications; marking this test program as one
// lets real windows open and close on a display without a window manager, as in a host.
juce::JUCEApplicationBase* noApplication() { return nullptr; }

/** A surface in a window of its own that records the bounds of every region it paints. */
struct ShownSurface : Surface
{
    explicit ShownSurface (Processor& p) : Surface (p, {})
    {
        juce::JUCEApplicationBase::createInstance = &noApplication;
        setBounds (0, 0, 1280, 800);
        addToDesktop (0);
        setVisible (true);
    }
    ~ShownSurface() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override
    {
        painted.add (g.getClipBounds());
        ++paints;
        Surface::paint (g);
    }

    /** Runs `trial` once the window has gone quiet, up to five times: the window system may
        paint at any moment (a late exposure on a loaded machine), so a trial that saw more paint
        than it caused is repeated. */
    bool inQuietWindow (const std::function<bool()>& trial)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            if (! pumpUntilQuiet ([this] { return paints; }))
                continue;
            painted.clear();
            if (trial())
                return true;
        }
        return false;
    }

    juce::RectangleList<int> painted;
    int paints = 0;
};

// The piano roll's playhead colour, and the x of its line at a step when the roll starts at 0
// (at a half step the 1.5-pixel line covers one pixel whole).
constexpr juce::uint32 rollLine = 0xffffcc83;
int rollX (float step) { return (int) (284.0f + step * 752.0f / 16.0f); }
}

TEST (SurfacePlayback, TheRollDrawsThePlayheadWhereTheTimerLastPutIt)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display";

    Processor processor;
    ShownSurface surface (processor);
    SurfaceTestAccess access { surface };
    surface.showView (Surface::View::midi);
    surface.setRollStart (0);

    // The timer saw the playhead at step 2.5; the audio thread has moved it on since, and the
    // roll is painted whole (as after a sync): the line is where the timer will erase it.
    processor.playhead = 2.5f;
    access.tick();
    processor.playhead = 9.5f;
    const auto whole = surface.createComponentSnapshot (surface.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (whole.getPixelAt (rollX (2.5f), 400).getARGB(), rollLine);
    EXPECT_NE (whole.getPixelAt (rollX (9.5f), 400).getARGB(), rollLine);

    // The next tick repaints the column the line was drawn in, and draws it at 9.5.
    surface.painted.clear();
    access.tick();
    EXPECT_TRUE (pumpUntil ([&] { return surface.painted.containsPoint ({ rollX (2.5f), 400 }); }));
    const auto moved = surface.createComponentSnapshot (surface.getLocalBounds(), true, 1.0f);
    EXPECT_NE (moved.getPixelAt (rollX (2.5f), 400).getARGB(), rollLine);
    EXPECT_EQ (moved.getPixelAt (rollX (9.5f), 400).getARGB(), rollLine);
    processor.playhead = -1.0f;
}

TEST (SurfacePlayback, ATickThatFindsNothingMovedPaintsNothing)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display";

    Processor processor;
    ShownSurface surface (processor);
    SurfaceTestAccess access { surface };
    ASSERT_TRUE (pumpUntil ([&] { return ! surface.painted.isEmpty(); }));

    // Playing in the audio view without a clip: the playhead moves, nothing on screen does. The
    // meters are silent throughout.
    surface.showView (Surface::View::audio);
    float playhead = 0.0f;
    EXPECT_TRUE (surface.inQuietWindow ([&]
    {
        for (int i = 0; i < 10; ++i)
        {
            processor.playhead = (playhead += 0.25f);
            access.tick();
        }
        pumpMessages (100);
        return surface.painted.isEmpty();
    })) << surface.painted.getBounds().toString();

    // Stopped, in every view.
    processor.playhead = -1.0f;
    for (const auto view : { Surface::View::steps, Surface::View::midi, Surface::View::pad, Surface::View::audio })
    {
        surface.showView (view);
        EXPECT_TRUE (surface.inQuietWindow ([&]
        {
            for (int i = 0; i < 10; ++i)
                access.tick();
            pumpMessages (100);
            return surface.painted.isEmpty();
        })) << "view " << (int) view << ": " << surface.painted.getBounds().toString();
    }
}
