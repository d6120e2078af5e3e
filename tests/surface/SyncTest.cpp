#include "SurfaceFixture.h"
#include "TextRecorder.h"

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

namespace
{
/** A surface that records the regions painted over it, those only its opaque children paint
    (the grid, the meter) included. */
struct RecordingSurface : Surface
{
    using Surface::Surface;
    void paintOverChildren (juce::Graphics& g) override
    {
        painted.add (g.getClipBounds());
        ++paints;
        Surface::paintOverChildren (g);
    }
    juce::RectangleList<int> painted;
    int paints = 0;
};

/** Runs `trial` (which returns whether what was painted is what it should be) once the window has
    gone quiet, up to five times. The window system can paint the window at any time (a late
    exposure on a loaded machine, a neighbouring window), so a trial that saw more paint than it
    caused is repeated; a timer that repaints too much spoils every trial. */
bool inQuietWindow (RecordingSurface& surface, const std::function<bool()>& trial)
{
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        if (! pumpUntilQuiet ([&] { return surface.paints; }))
            continue;
        surface.painted.clear();
        if (trial())
            return true;
    }
    return false;
}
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

    // Nothing changed: no repaint at all.
    EXPECT_TRUE (inQuietWindow (surface, [&]
    {
        for (int i = 0; i < 10; ++i)
            access.tick();
        pumpMessages (100);
        return surface.painted.isEmpty();
    }));

    // A level change repaints the meters and nothing else.
    const juce::Rectangle<int> meters (740, 744, 521, 50);
    float level = 0.5f;
    EXPECT_TRUE (inQuietWindow (surface, [&]
    {
        processor.levelLeft = (level *= 0.5f);
        access.tick();
        if (! pumpUntil ([&] { return ! surface.painted.isEmpty(); }))
            return false;
        pumpMessages (50); // anything else the tick asked for
        return meters.contains (surface.painted.getBounds());
    })) << surface.painted.getBounds().toString();

    // In the piano roll a moving playhead repaints the two 8-pixel columns it left and entered.
    surface.showView (Surface::View::midi);
    const auto column = [] (int step) { return 281 + 752 * step / 16; };
    EXPECT_TRUE (inQuietWindow (surface, [&]
    {
        processor.playhead = 2.0f;
        access.tick();
        processor.playhead = 3.0f;
        access.tick();
        if (! pumpUntil ([&] { return ! surface.painted.isEmpty(); }))
            return false;
        pumpMessages (50);
        const auto columns = surface.painted.getBounds();
        const auto ok = columns.getX() >= column (2) - 1 && columns.getRight() <= column (3) + 9
                     && columns.getY() >= 207 && columns.getBottom() <= 632;
        processor.playhead = -1.0f; // back where the next trial starts from
        access.tick();
        return ok;
    })) << surface.painted.getBounds().toString();
    surface.removeFromDesktop();
}

TEST (SurfaceSync, StandaloneClockReadsInternalEvenWhenSetToFollowTheHost)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    Processor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    Surface surface (processor, {});
    SurfaceTestAccess access { surface };
    ASSERT_EQ (processor.wrapperType, juce::AudioProcessor::wrapperType_Standalone);

    const struct { bool host, midiOnly; const char* text; } clocks[] {
        { true, false, "Internal" }, { false, false, "Internal" }, { true, true, "MIDI only" } };
    for (const auto& c : clocks)
    {
        processor.change ([c] (Sequence& s) { s.host = c.host; s.midiOnly = c.midiOnly; }, false);
        surface.sync();
        EXPECT_EQ (access.clockButton().getButtonText(), c.text) << c.host << c.midiOnly;
    }

    // Nor does its clock menu offer the host.
    juce::StringArray items;
    const auto menu = surface.clockMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add (it.getItem().text);
    EXPECT_EQ (items, (juce::StringArray { "Internal clock", "Incoming MIDI only", "MIDI input bank" }));
}

TEST (SurfaceSync, TheHostClockTakesOverTheTempoAndTheTransport)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display";
    ASSERT_TRUE (markedAsApplication);

    SurfaceRig rig;
    rig.surface.addToDesktop (0);
    rig.surface.setVisible (true);
    ASSERT_TRUE (rig.surface.isShowing());
    rig.processor.paused = true;
    rig.processor.tempo = 123.4f;
    rig.surface.sync();

    // The host starts driving the clock: the next tick follows without any edit.
    for (const bool host : { true, false, true })
    {
        rig.processor.hostSynced = host;
        rig.access.tick();
        EXPECT_EQ (rig.access.tempoSlider().isVisible(), ! host) << host;
        for (const char* name : { "Play", "Stop", "Pause" })
            EXPECT_EQ (rig.access.control (name)->isEnabled(), ! host) << name << host;
        EXPECT_TRUE (rig.access.control ("Rec")->isEnabled());
        EXPECT_EQ (dynamic_cast<juce::Button*> (rig.access.control ("Pause"))->getToggleState(), ! host) << host;

        // The host's tempo is painted, amber with one decimal, where the slider was.
        const auto runs = TextRecorder::record (rig.surface);
        const auto* tempo = TextRecorder::find (runs, "123.4");
        ASSERT_EQ (tempo != nullptr, host) << host;
        if (tempo != nullptr)
        {
            EXPECT_TRUE (rig.access.tempoSlider().getBounds().toFloat().expanded (0, 4).contains (tempo->origin));
            EXPECT_EQ (tempo->colour, ui::amber);
        }
    }

    // A new host tempo is picked up by the tick and painted.
    rig.processor.tempo = 98.0f;
    rig.access.tick();
    EXPECT_NE (TextRecorder::find (TextRecorder::record (rig.surface), "98.0"), nullptr);
    rig.surface.removeFromDesktop();
}

TEST (SurfaceSync, TheSelectedStepStaysInsideAShortenedPattern)
{
    const struct { int length, bar, selected, kept; } cases[] {
        { 8, 0, 12, 7 },   // a pattern shorter than the selection: its last step
        { 20, 1, 12, 3 },  // counted from the editing block's start
        { 64, 1, 12, 12 }, // still inside: unchanged
        { 13, 0, 12, 12 }, // exactly the last step
    };
    for (const auto& c : cases)
    {
        SurfaceRig rig;
        rig.change ([&] (Sequence& s) { s.setLength (64); });
        rig.surface.sync();
        rig.access.selectedStep() = c.selected;
        rig.change ([&] (Sequence& s) { s.setLength (c.length); s.bar = c.bar; });
        rig.surface.sync();
        EXPECT_EQ (rig.access.selectedStep(), c.kept) << c.length << " " << c.bar;
    }
}
