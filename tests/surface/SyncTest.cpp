#include "SurfaceFixture.h"

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
// JUCE installs its X error handlers only for applications; marking this test program as one
// lets real windows open and close on a display without a window manager, as in a host.
juce::JUCEApplicationBase* noApplication() { return nullptr; }
const bool markedAsApplication = [] { juce::JUCEApplicationBase::createInstance = &noApplication; return true; }();
}

TEST (SurfaceSync, TheTimerPicksUpAChangeMadeBehindItsBack)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display";
    ASSERT_TRUE (markedAsApplication);

    SurfaceRig rig;
    rig.surface.addToDesktop (0);
    rig.surface.setVisible (true);
    ASSERT_TRUE (rig.surface.isShowing());

    rig.change ([] (Sequence& s) { s.swing = 37; s.setLength (40); });
    EXPECT_NE (rig.surface.sequence.swing, 37);

    // One tick at 40 Hz is 25 ms; a busy machine may take longer to deliver it.
    EXPECT_TRUE (pumpUntil ([&] { return rig.surface.sequence.swing == 37; }));
    EXPECT_EQ (rig.access.swingSlider().getValue(), 37.0);
    EXPECT_EQ (rig.access.blockBox().getNumItems(), 3);

    // A disabled surface (an overlay is up) does not follow.
    rig.surface.setEnabled (false);
    rig.change ([] (Sequence& s) { s.swing = 12; });
    rig.access.tick();
    EXPECT_EQ (rig.surface.sequence.swing, 37);
    rig.surface.setEnabled (true);
    rig.access.tick();
    EXPECT_EQ (rig.surface.sequence.swing, 12);
    rig.surface.removeFromDesktop();
}

TEST (SurfaceSync, BlockBoxAndTimelineFollowTheLength)
{
    SurfaceRig rig;
    rig.change ([] (Sequence& s) { s.setLength (17); });
    rig.surface.sync();
    ASSERT_EQ (rig.access.blockBox().getNumItems(), 2);
    EXPECT_EQ (rig.access.blockBox().getItemText (0), "A1");
    EXPECT_EQ (rig.access.blockBox().getItemText (1), "A2");
    rig.surface.setRollStart (5);
    EXPECT_EQ (rig.access.rollStart(), 1);
    EXPECT_EQ (rig.access.timelineBar().getMaximumRangeLimit(), 17.0);

    rig.change ([] (Sequence& s) { s.setLength (10); });
    rig.surface.sync();
    EXPECT_EQ (rig.access.rollStart(), 0);
    rig.surface.setRollStart (3);
    EXPECT_EQ (rig.access.rollStart(), 0);

    // Choosing a block makes it the editing block.
    rig.change ([] (Sequence& s) { s.setLength (64); });
    rig.surface.sync();
    rig.access.chooseBlock (3);
    EXPECT_EQ (rig.surface.sequence.bar, 2);
    EXPECT_EQ (rig.access.rollStart(), 32);
}

TEST (SurfaceSync, ButtonsShowTheLoopAndTheClock)
{
    SurfaceRig rig;
    EXPECT_EQ (rig.access.chainButton().getButtonText(), "Chain");

    const struct { bool loop; int from, to, bar; const char* text; } chains[] {
        { true, 0, 0, 1, "Loop A2" }, { true, 4, 12, 0, "Loop" }, { false, 4, 12, 0, "Chain" } };
    for (const auto& c : chains)
    {
        rig.change ([c] (Sequence& s) { s.setLength (32); s.loopBlock = c.loop; s.rangeStart = c.from; s.rangeEnd = c.to; s.bar = c.bar; });
        rig.surface.sync();
        EXPECT_EQ (rig.access.chainButton().getButtonText(), c.text);
        EXPECT_EQ (rig.access.chainButton().getToggleState(), c.loop);
    }

    const struct { bool host, midiOnly; const char* text; } clocks[] {
        { true, false, "Host sync" }, { false, false, "Internal" }, { true, true, "MIDI only" } };
    for (const auto& c : clocks)
    {
        rig.change ([c] (Sequence& s) { s.host = c.host; s.midiOnly = c.midiOnly; });
        rig.surface.sync();
        EXPECT_EQ (rig.access.clockButton().getButtonText(), c.text);
        EXPECT_EQ (rig.access.playButton().isEnabled(), ! c.midiOnly);
    }
}

TEST (SurfaceSync, TheMeterTreatsSilenceAndAnythingBelowMinus60AsMinus600)
{
    const struct { float level; int shown; } cases[] {
        { 0.0f, -600 }, { -1.0f, -600 }, { 0.0001f, -600 }, { 0.001f, -600 }, { 0.5f, -60 }, { 1.0f, 0 }, { 2.0f, 60 } };
    for (const auto& c : cases)
        EXPECT_EQ (Surface::meterValue (c.level), c.shown) << c.level;
}

namespace
{
/** A surface that records the regions it is asked to paint. */
struct RecordingSurface : Surface
{
    using Surface::Surface;
    void paint (juce::Graphics& g) override
    {
        painted.add (g.getClipBounds());
        Surface::paint (g);
    }
    juce::RectangleList<int> painted;
};
}

TEST (SurfaceSync, TheTimerRepaintsOnlyWhatChanged)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display";

    Processor processor;
    RecordingSurface surface (processor, {});
    SurfaceTestAccess access { surface };
    surface.setBounds (0, 0, 1280, 800);
    surface.addToDesktop (0);
    surface.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return ! surface.painted.isEmpty(); }));
    pumpMessages (100);

    // Nothing changed: no repaint at all.
    surface.painted.clear();
    for (int i = 0; i < 10; ++i)
        access.tick();
    pumpMessages (100);
    EXPECT_TRUE (surface.painted.isEmpty());

    // A level change repaints the meters and nothing else.
    processor.levelLeft = 0.5f;
    access.tick();
    ASSERT_TRUE (pumpUntil ([&] { return ! surface.painted.isEmpty(); }));
    EXPECT_TRUE (juce::Rectangle<int> (740, 744, 521, 50).contains (surface.painted.getBounds())) << surface.painted.getBounds().toString();

    // In the piano roll a moving playhead repaints the two 8-pixel columns it left and entered.
    surface.showView (Surface::View::midi);
    pumpMessages (100);
    surface.painted.clear();
    processor.playhead = 2.0f;
    access.tick();
    processor.playhead = 3.0f;
    access.tick();
    ASSERT_TRUE (pumpUntil ([&] { return ! surface.painted.isEmpty(); }));
    const auto columns = surface.painted.getBounds();
    EXPECT_GE (columns.getX(), 281 + 752 * 2 / 16 - 1) << columns.toString();
    EXPECT_LE (columns.getRight(), 281 + 752 * 3 / 16 + 9) << columns.toString();
    EXPECT_GE (columns.getY(), 207);
    EXPECT_LE (columns.getBottom(), 632);
    surface.removeFromDesktop();
}
