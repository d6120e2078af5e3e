/*
 * Paints what the surface draws itself, around and beneath its child components. `paint` copies
 * the fixed picture that `paintBackdrop` describes, then redraws only the areas that the region
 * being painted meets: the output section, the top bar with the sound list's heading, and the
 * piano roll or step strip, depending on `view`. The values drawn come from `sequence`, the
 * selection, the processor and the sliders at that moment, so whoever changes one of them has to
 * repaint its area. List rows are painted separately, through `paintListBoxItem`.
 */
#include "Surface.h"
#include "pattern/TrackSounds.h"

#include "bank/UserSound.h"

#include <cmath>

namespace kelvo
{
namespace
{
    using R = juce::Rectangle<float>;
    constexpr auto left = juce::Justification::centredLeft;

    // Whether the region being painted meets an area: its rectangles, not their bounding box, which
    // for a playhead column and a meter segment painted together covers half the window.
    bool meets (juce::Graphics& g, float x, float y, float w, float h)
    {
        // Rounded outwards to whole pixels, so an area that covers only part of a pixel still
        // counts as met.
        return ui::meets (g, R (x, y, w, h).getSmallestIntegerContainer());
    }

    // The renderer meets every shape with the whole region being painted; a clip of the shape's
    // own box makes that one rectangle, and a shape outside the region costs nothing. The box
    // keeps a margin: the renderer shades a shape's last column a little lighter when the clip
    // ends exactly at its right edge.
    void fillGradient (juce::Graphics& g, R r, juce::Colour top, juce::Colour bottom, float corner)
    {
        // The first test is a cheap way out and may answer for a bounding box only;
        // `reduceClipRegion` then gives the exact answer. The saved state puts the caller's clip
        // back on return, so that shapes drawn later are not cut to this box.
        const auto box = r.getSmallestIntegerContainer().expanded (2);
        if (! g.clipRegionIntersects (box))
            return;
        const juce::Graphics::ScopedSaveState state (g);
        if (! g.reduceClipRegion (box))
            return;
        // Both gradient points share one x, which makes the blend run straight down from `top` to
        // `bottom`. Passing the same colour twice gives a plain fill, as `paintHostTempo` does.
        g.setGradientFill (juce::ColourGradient (top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false));
        g.fillRoundedRectangle (r, corner);
    }

    bool isBlackKey (int note)
    {
        // Counts semitones up from C, so note 61 gives 1, a C sharp, and is black. The note must
        // not be negative, as the remainder would then be negative too and match no case.
        switch (note % 12)
        {
            case 1: case 3: case 6: case 8: case 10: return true;
            default: return false;
        }
    }
}

juce::String Surface::soundName (int track) const
{
    // A track out of range and a track without a sound both give an empty string, so callers can
    // draw the result without a check of their own.
    if (track < 0 || track >= sequence.tracks)
        return {};
    const auto* sound = trackSound (sequence, *processor.bank, track);
    return sound != nullptr ? sound->name : juce::String();
}

// The box of a note that starts `k` columns from the left edge of the visible window; `k` is
// negative for a note that began earlier. Nothing is clamped here, so a note outside the visible
// time or pitch range gets a box outside the roll, and painting has to skip or clip it. `noteAt`
// tests clicks against the same horizontal span.
juce::Rectangle<float> Surface::noteRect (int k, const Step& step) const
{
    const auto geometry = roll();
    const auto x = (float) (geometry.columnX (k) + 1);
    const auto y = (float) (RollGeometry::rowY (pitchFloor + RollGeometry::rows - 1 - step.pitch) + 1);
    // The inset of one pixel on each side keeps neighbouring notes apart. With a timeline 752 wide
    // and 16 columns, a note of length 1 is 752 / 16 - 2 = 45 pixels wide and one of length 2 is
    // 92.
    return { x, y, (float) timelineWidth * step.len / (float) RollGeometry::columns - 2.0f, (float) RollGeometry::rowHeight - 2.0f };
}

//==================================================================================================
// Everything that changes only with the width is drawn once into `backdrop`, at the resolution
// the surface is shown at, and copied on every repaint: the window background, the panels of the
// areas, the logo and the fixed captions. Large rounded gradient panels are the costliest thing
// the software renderer draws, and a full repaint would otherwise spend most of its time on them.
void Surface::paint (juce::Graphics& g)
{
    const int width = getWidth();
    const int e = juce::jmax (0, width - 1280);
    backdrop.paintBehind (g, *this);

    if (ui::meets (g, OutputGeometry { e }.panel().getSmallestIntegerContainer()))
        paintOutput (g, (float) e);
    // The upper panels end at y = 725 and the output panel starts at 735, so a repaint that begins
    // this low, such as one of a readout, has nothing more to draw.
    if (g.getClipBounds().getY() >= 729)
        return;

    if (ui::meets (g, ToolbarGeometry { width }.area()) || meets (g, 5, 75, 202, 650))
        paintTopBar (g, e);

    if (meets (g, 215, 75, (float) e + 839, 650))
        paintMainHeader (g, e);
}

// Draws the parts that depend on nothing but the extra width `e`. Because the result is kept and
// copied, text or colours that follow the sequence, the selection or a control would go stale here
// and belong in the painting methods below.
void Surface::paintBackdrop (juce::Graphics& g, int e)
{
    g.fillAll (ui::backdrop);
    ui::panel (g, OutputGeometry { e }.panel(), true);
    ui::panel (g, { 215, 75, 839.0f + (float) e, 650 }, false);
    ui::panel (g, { 1062.0f + (float) e, 75, 213, 650 }, false);
    const ToolbarGeometry toolbar { 1280 + e };
    ui::panel (g, toolbar.panel(), true);
    ui::panel (g, { 5, 75, 202, 650 }, false);

    static constexpr float heights[] { 7, 14, 24, 37, 19, 10, 26, 13, 6 };
    for (int i = 0; i < 9; ++i)
    {
        // Each bar is 3 wide with a gap of 1 and is centred on y = 35: the tallest, 37 high, runs
        // from 16.5 to 53.5.
        const R bar (17.0f + 4.0f * (float) i, 35.0f - heights[i] / 2.0f, 3.0f, heights[i]);
        fillGradient (g, bar, juce::Colour (0xffffd9a2), juce::Colour (0xffff7337), 1.44f);
    }
    ui::label (g, "D A S K O   A U D I O", { 63, 10, 124, 17 }, 10, ui::amber, true, left);
    ui::label (g, "KELVO", { 60, 21, 86, 37 }, 27, ui::ink, true, left);
    ui::label (g, "LAB", { 143, 21, 45, 37 }, 22, ui::amber, false, left);

    // The caption's place is worked out from the control's own bounds, so it follows the control
    // when the toolbar's table changes.
    const auto caption = [&g] (juce::Rectangle<int> control, const char* text)
    {
        ui::label (g, text, ToolbarGeometry::captionOver (control), 10, ui::muted, true, left);
    };
    caption (toolbar.bank(), "BANK");
    caption (toolbar.kit(), "PRESET");
    caption (toolbar.tempo(), "BPM");
    caption (toolbar.clock(), "SYNC");

    ui::label (g, "SOUNDS", { 19, 84, 155, 28 }, 18, ui::ink, true, left);
    g.setColour (ui::edge);
    g.drawHorizontalLine (115, 9.0f, 203.0f);
    g.drawHorizontalLine (327, 17.0f, 196.0f);
    ui::label (g, "Instrument family", { 16, 151, 175, 20 }, 13, ui::muted, false, left);
    ui::label (g, "Source", { 16, 201, 175, 20 }, 13, ui::muted, false, left);
    ui::label (g, "Collection", { 16, 251, 175, 20 }, 13, ui::muted, false, left);

    ui::label (g, "Steps", { 437, 90, 41, 26 }, 13, ui::muted, false, left);
    ui::label (g, "Swing", { 577, 90, 44, 26 }, 13, ui::muted, false, left);
    g.setColour (ui::edge);
    g.drawHorizontalLine (132, 219.0f, 1048.0f + (float) e);
}

void Surface::paintTopBar (juce::Graphics& g, int)
{
    // The host's tempo is drawn in the place of the tempo slider, at the bounds that `resized`
    // gives it.
    if (syncedHostTempo)
        paintHostTempo (g);

    const auto listed = (int) filtered.size() - (messageAt (0).isEmpty() ? 0 : 1); // a message row is no sound
    ui::label (g, ui::count (listed, "sound"), { 17, 300, 175, 25 }, 14, ui::amber, true, left);
    if (filtered.empty())
        ui::label (g, "No matching sounds", { 19, 332, 178, 34 }, 15, ui::muted, false, left);
}

void Surface::paintHostTempo (juce::Graphics& g)
{
    const auto r = ToolbarGeometry { layoutWidth() }.tempo().toFloat();
    fillGradient (g, r, ui::well, ui::well, juce::jmin (0.48f * r.getWidth(), 5.0f));
    g.setColour (ui::edge);
    g.drawRoundedRectangle (r.reduced (0.5f), 5.0f, 1.0f);
    // Read from the processor, not from the slider, and shown with one decimal: 120 appears as
    // 120.0.
    ui::label (g, juce::String (processor.tempo.load(), 1), r, 16, ui::amber, true, juce::Justification::centred);
}

void Surface::paintMainHeader (juce::Graphics& g, int e)
{
    // In the steps view the grid covers y 138 to 616. Only the band above it (75 to 138) and the
    // strip below it (616 to 725) call for painting here, so a repaint that stays within the
    // grid's rows ends at this line.
    if (view == View::steps && ! meets (g, 215, 75, (float) e + 839, 63) && ! meets (g, 215, 616, (float) e + 839, 109))
        return;

    // The other views draw nothing here beyond the backdrop.
    if (view == View::midi)
        paintPianoRoll (g, e);
    else if (view == View::steps)
        paintStepStrip (g, e);
}

//==================================================================================================
void Surface::paintPianoRoll (juce::Graphics& g, int e)
{
    const auto& s = sequence;
    using Roll = RollGeometry;
    const auto geometry = roll();
    const auto tw = (float) timelineWidth;
    const auto columnX = [&geometry] (int j) { return (float) geometry.columnX (j); };
    const auto lane = geometry.lane();

    ui::label (g, soundName (selectedTrack), { 234, 145, 440, 40 }, 24, ui::ink, true, left);
    ui::label (g, "Snap", { 795.0f + (float) e, 151, 47, 32 }, 14, ui::muted, false, left);

    for (int i = 0; i < 16; ++i)
    {
        // Beats are counted from the start of the timeline, not of the window, so the labels move
        // with the notes. Step 20 is labelled 2.2: 20 / 16 + 1 gives the bar and (20 % 16) / 4 + 1
        // the beat.
        const int step = rollStart + i;
        if (step % 4 == 0)
            ui::label (g, juce::String (step / 16 + 1) + "." + juce::String ((step % 16) / 4 + 1),
                       { columnX (i) + 3.0f, (float) Roll::headerY, 35, (float) Roll::headerHeight }, 15, ui::ink, true, left);
    }

    constexpr auto keysX = (float) Roll::keysLeft, rowH = (float) Roll::rowHeight;
    for (int i = 0; i < Roll::rows; ++i)
    {
        // Rows run downwards from the highest visible note, the same order that `rollPitch` reads
        // back from the mouse.
        const int note = pitchFloor + Roll::rows - 1 - i;
        const auto y = (float) Roll::rowY (i);
        const bool black = isBlackKey (note);
        g.setColour (juce::Colour (black ? 0xff101728 : 0xff202d42));
        g.fillRect (R ((float) Roll::notesLeft, y, tw, rowH));
        // Every row gets a light key first; a black key is then laid over it with its own width,
        // and the audition tint below uses whichever width applies.
        fillGradient (g, { keysX, y, (float) Roll::keysWidth, rowH }, ui::ink, juce::Colour (0xffafb8bc), 1.0f);
        if (black)
            fillGradient (g, { keysX, y, (float) Roll::blackKeyWidth, rowH - 0.3f }, juce::Colour (0xff495155), ui::well, 2.0f);
        if (note == auditionPitch)
        {
            g.setColour (ui::amber.withAlpha (0.66f));
            g.fillRect (R (keysX, y, (float) (black ? Roll::blackKeyWidth : Roll::keysWidth), rowH));
        }
        // Each C is named. At the highest floor, 103, the top row is named as well, which is note
        // 127, a G.
        if (note % 12 == 0 || (pitchFloor == 103 && i == 0))
            ui::label (g, noteName (note), { keysX + 3.0f, y, 45, rowH }, 12, ui::well, true, left);
    }

    // One line more than there are columns, to close the right edge. The brighter beat lines
    // follow the timeline: with `rollStart` at 2 they fall on j = 2, 6, 10 and 14.
    for (int j = 0; j <= Roll::columns; ++j)
    {
        g.setColour ((rollStart + j) % 4 == 0 ? juce::Colour (0xff68767f) : ui::edge);
        g.drawVerticalLine ((int) columnX (j), (float) Roll::top, (float) Roll::bottom);
    }

    const int position = s.bar * limits::stepsPerPage + selectedStep;
    const bool track = s.tracks > 0;
    if (track)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (geometry.notes());
        // Starts up to 15 steps before the window, because a note can be 16 steps long and still
        // reach into the first column. The lower bound also keeps `p` from going below 0: with
        // `rollStart` at 4 the loop begins at k = -4, step 0. The clip set above trims the part of
        // such a note that lies left of the roll.
        for (int k = juce::jmax (-15, -rollStart); k < juce::jmin (16, s.length() - rollStart); ++k)
        {
            const int p = rollStart + k;
            const auto& step = s.step (selectedTrack, p);
            if (! step.on || step.pitch < pitchFloor || step.pitch > pitchFloor + 24)
                continue;
            const auto r = noteRect (k, step);
            const auto box = r.expanded (2.0f).getSmallestIntegerContainer();
            if (! g.clipRegionIntersects (box))
                continue;
            // Scoped to one pass of the loop: clips only ever shrink, so without restoring it the
            // next note would be cut to this note's box.
            juce::Graphics::ScopedSaveState noteOnly (g);
            if (! g.reduceClipRegion (box))
                continue;
            fillGradient (g, r, juce::Colour (0xffffd194), juce::Colour (0xffff8747), juce::jmin (0.48f * r.getWidth(), 2.0f));
            g.setColour (juce::Colour (0xffd75d36));
            g.drawRoundedRectangle (r, 2.0f, 1.0f);
            if (p == position)
            {
                g.setColour (ui::ink);
                g.drawRoundedRectangle ({ r.getX() - 0.6f, r.getY() - 0.6f, juce::jmax (r.getWidth() + 1.2f, 0.0f), 12.2f }, 2.0f, 1.4f);
            }
        }
    }

    ui::label (g, "Velocity", { keysX, (float) Roll::bottom, 110, 21 }, 13, ui::muted, true, left);
    g.setColour (ui::well);
    g.fillRect (lane);
    // Bars belong to the step where a note starts, so a note that began before the window has none
    // here. The grid lines are drawn past the end of the sequence too, but steps are read only
    // below `s.length()` and only when there is a track.
    for (int l = 0; l < 16; ++l)
    {
        const int p = rollStart + l;
        const auto x = columnX (l);
        g.setColour (p % 4 == 0 ? ui::muted : ui::edge);
        g.drawVerticalLine ((int) x, lane.getY(), lane.getBottom());
        if (! track || p >= s.length())
            continue;
        const auto& step = s.step (selectedTrack, p);
        if (! step.on)
            continue;
        // The inverse of `drawVelocityAt`: velocity 127 fills the lane and 64 reaches just over
        // half its height.
        const auto v = (float) step.vel * lane.getHeight() / 127.0f;
        fillGradient (g, { x + 2.0f, lane.getBottom() - v, 6.0f, v }, ui::amber, juce::Colour (0xffc36234), 2.0f);
    }

    // The playhead where the timer last put it, which is where its next move erases it.
    const auto d = shownPlayhead - (float) rollStart;
    if (shownPlayhead >= 0.0f && d >= 0.0f && d < 16.0f)
    {
        const auto x = geometry.positionX (d);
        const juce::Graphics::ScopedSaveState lineOnly (g);
        g.reduceClipRegion (R (x - 2.0f, (float) Roll::top - 1.0f, 4.0f, lane.getBottom() - (float) Roll::top + 3.0f).getSmallestIntegerContainer());
        g.setColour (juce::Colour (0xffffcc83));
        g.drawLine (x, (float) Roll::top, x, lane.getBottom(), 1.5f);
    }

    const auto& step = selectedStepValue();
    // These texts and the captions below are matched by index, so both lists must keep the same
    // order and have an entry for each of the `rollCells`.
    const juce::String values[] { noteName (step.pitch), juce::String (step.vel),
                                  juce::String (step.len) + (step.len == 1 ? " step" : " steps") };
    const char* const captions[] { "Pitch", "Velocity", "Length" };
    const StripGeometry strip { e };
    for (int k = 0; k < StripGeometry::rollCells; ++k)
    {
        ui::panel (g, strip.rollCell (k), false);
        ui::label (g, captions[k], strip.rollCaption (k), 14, ui::muted, true, left);
        ui::label (g, values[k], strip.rollValue (k), 22, ui::ink, true, left);
    }
}

void Surface::paintStepStrip (juce::Graphics& g, int e)
{
    const auto& s = sequence;
    // Everything after this reads the selected track, so an empty sequence has to leave here.
    if (s.tracks <= 0)
    {
        ui::label (g, "Drag a sound here to add the first track", { 288, 293, (float) e + 660, 46 }, 16, ui::muted, false,
                   juce::Justification::centred);
        return;
    }

    // The strip's panels and captions change only with the width and the kind of track: they
    // are kept in a layer, and the values are written over it.
    const auto audio = isAudioTrack (selectedTrack);
    const StripGeometry strip { e };
    // The key holds all that the drawing function may depend on, the width and the kind of track.
    // If it came to use anything else, that value would have to be added to the key, or an
    // outdated layer would be shown.
    ui::layerOf (*this, "stepStrip").draw (g, strip.layerArea(), ui::Key().add (e).add (audio).value,
                                           [&] (juce::Graphics& target)
    {
        ui::panel (target, strip.panel(), true);
        if (audio)
            return;
        ui::label (target, "STEP EDIT", { 238, 625, 92, 22 }, 13, ui::ink, true, left);
        const char* const captions[] { "Velocity", "Probability", "Micro Shift", "Ratchet" };
        for (int k = 0; k < StripGeometry::stepCells; ++k)
        {
            ui::panel (target, strip.stepCell (k), false);
            ui::label (target, captions[k], strip.stepCaption (k), 12, ui::muted, true, left);
            fillGradient (target, strip.stepValue (k), ui::well, juce::Colour (0xff1b2226), 4.0f);
        }
    });

    if (audio)
    {
        // An audio track is taken to have a region; only the region's media may be absent, and
        // then a fixed text stands in for the name.
        const auto& media = s.regions[(size_t) selectedTrack]->media;
        ui::label (g, media != nullptr ? media->name : juce::String ("Empty audio"), { 239, 630, 755, 28 }, 16, ui::ink, true, left);
        ui::label (g, "Double-click the clip or open Audio to edit its waveform.", { 239, 666, 755, 24 }, 13, ui::muted, false, left);
        return;
    }

    // Counted from 1 over the whole sequence: with 16 steps to a page, bar 1 and selected step 4
    // read as Step 21.
    ui::label (g, soundName (selectedTrack) + "  /  Step " + juce::String (s.bar * limits::stepsPerPage + selectedStep + 1),
               { 332, 625, 650, 22 }, 13, ui::muted, false, left);

    const auto& step = selectedStepValue();
    // Only a positive shift needs its sign added, as a negative number brings its own; zero has
    // none. The order matches the captions in the layer above.
    const juce::String values[] { juce::String (step.vel), juce::String (step.chance) + "%",
                                  (step.ms > 0 ? "+" : "") + juce::String (step.ms) + " ms", juce::String (step.repeat) + "x" };
    for (int k = 0; k < StripGeometry::stepCells; ++k)
        ui::label (g, values[k], strip.stepValue (k), 15, ui::ink, false, juce::Justification::centred);
}

//==================================================================================================
// The output panel itself belongs to the backdrop; this draws what lies on it but the meter.
void Surface::paintOutput (juce::Graphics& g, float e)
{
    // The extra width comes in as a float made from a whole number, so converting it back gives
    // the same layout that `resized` used.
    const OutputGeometry output { (int) e };
    if (ui::meets (g, output.texts().getSmallestIntegerContainer()))
    {
        ui::label (g, "OUTPUT", OutputGeometry::title(), 19, ui::ink, true, left);
        ui::label (g, "Master", OutputGeometry::masterCaption(), 16, ui::muted, false, left);
        ui::label (g, juce::String (masterSlider.getValue(), 1) + " dB", output.masterReadout(), 16, ui::ink, true, left);
        ui::label (g, "PUNCH", output.punchCaption(), 12, ui::muted, true, left);
        // Rounded before it is tested, so the sign and colour agree with the number shown: 0.4
        // reads as 0% in the plain colour, not as a positive amber value.
        const int punch = juce::roundToInt (punchSlider.getValue());
        ui::label (g, (punch > 0 ? "+" : "") + juce::String (punch) + "%", output.punchValue(), 17,
                   punch != 0 ? ui::amber : ui::ink, true, left);
    }
}

void Surface::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // The range test has to come first, since the list may ask for rows beyond its content. A row
    // that `paintUserRow` reports as its own is finished; for any other row the entry in
    // `filtered` is used directly as an index into the bank's sounds, so it must be a valid one.
    if (row < 0 || row >= (int) filtered.size() || paintUserRow (row, g, width, height, selected))
        return;
    const auto& sound = processor.bank->sounds[(size_t) filtered[(size_t) row]];
    if (selected)
        fillGradient (g, { 1, 1, (float) width - 3, (float) height - 2 }, juce::Colour (0xff55412e), juce::Colour (0xff3d2c25),
                      juce::jmin (0.48f * ((float) width - 3), 4.0f));
    g.setColour (ui::trackColour (sound.family));
    g.fillRoundedRectangle ({ 5, (float) height / 2 - 5, 3, 10 }, 1.5f);
    ui::label (g, sound.name, { 14, 0, (float) width - 16, (float) height }, 14, selected ? ui::ink : ui::muted, selected, left);
}

} // namespace kelvo
