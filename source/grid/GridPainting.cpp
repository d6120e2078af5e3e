/*
 * Paints the grid from back to front: backdrop, ruler, rows, playhead, then overview and status
 * line, skipping areas that the clip region does not meet. Rows of sound tracks go through a
 * cached picture identified by soundRowKey(), while audio lanes are drawn directly. A sound lane
 * passes the step ranges that need drawing to paintSteps(), which has one style for narrow steps
 * and another for wide ones. The playhead is kept out of the row pictures, so its movement does
 * not change their keys.
 */
#include "GridParts.h"
#include "pattern/TrackSounds.h"

#include "core/Processor.h"
#include "bank/UserSound.h"
#include "editor/ui/Backdrop.h"
#include "editor/ui/Look.h"

#include <cmath>
#include <vector>

// Painting of the ruler, the rows (headers and sound lanes), the playhead and the status line,
// and the tooltips of the grid's own areas.
namespace kelvo
{
namespace
{
    // Picked by the parity of the track number, not of the row, so a track keeps its shade when
    // the view scrolls.
    const juce::Colour rowShades[] { juce::Colour (0xff151e30), juce::Colour (0xff111a29) };
    const juce::Colour beatShades[] { juce::Colour (0xff2b394e), juce::Colour (0xff222e43) };
    const juce::Colour rulerShade { 0xff0d1424 };
    // Translucent (alpha 0x66 is 40%), so the lane still shows through.
    const juce::Colour pastEndShade { 0x66050810 };

    constexpr float nameWidth = 112.0f;

    // Takes each channel of the muted colour down to 70% and keeps the result opaque.
    juce::Colour silencedColour()
    {
        return juce::Colour::fromFloatRGBA (ui::muted.getFloatRed() * 0.7f, ui::muted.getFloatGreen() * 0.7f,
                                            ui::muted.getFloatBlue() * 0.7f, 1.0f);
    }

    juce::Font nameFont() { return juce::Font ("Helvetica Neue", 12.0f, juce::Font::plain); }

    /** Shortens a track name to the header's width: common words first, then the middle. */
    juce::String fitName (juce::String name)
    {
        const auto font = nameFont();
        if (font.getStringWidthFloat (name) <= nameWidth)
            return name;

        // These replacements stay in force below, so the middle is cut from the already shortened
        // name.
        name = name.replace (" Study ", " ").replace ("Closed Hat", "Cl. Hat");
        if (font.getStringWidthFloat (name) <= nameWidth)
            return name;

        const auto ellipsis = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
        auto kept = name.length();
        while (kept > 3)
        {
            --kept;
            // The head gets the odd character: of a 12-character name the first try keeps 11, 6
            // from the start and 5 from the end.
            const auto head = (kept + 1) / 2;
            const auto shortened = name.substring (0, head) + ellipsis + name.substring (name.length() - (kept - head));
            // At three kept characters the result is returned even if it is still too wide, which
            // ends the search.
            if (font.getStringWidthFloat (shortened) <= nameWidth || kept == 3)
                return shortened;
        }
        // Reached only by a name of three characters or fewer that is still too wide; there is
        // nothing useful left to cut.
        return name;
    }
}

//==================================================================================================
void StepGrid::setBackdrop (ui::Backdrop* b)
{
    // Only the pointer is kept and paint() uses it, so the backdrop must outlive this use or be
    // replaced with null first.
    backdrop = b;
    // An opaque component tells JUCE that nothing behind it needs painting, which holds only while
    // a backdrop fills the area.
    setOpaque (b != nullptr);
}

void StepGrid::paint (juce::Graphics& g)
{
    if (backdrop != nullptr)
        backdrop->paintBehind (g, *this);
    const auto audible = processor.audibleTracks (sequence.tracks);

    if (g.clipRegionIntersects ({ laneLeft, 0, laneWidth() + 1, grid::rulerBottom }))
        paintRuler (g);

    for (int r = 0; r < rows; ++r)
    {
        const auto track = trackAtRow (r);
        const auto top = rowTop + rowHeight * r;
        // A negative track marks a row with no track to show.
        if (track < 0 || ! g.clipRegionIntersects ({ 0, top, right + 1, rowHeight }))
            continue;

        const auto silenced = ! audible[(size_t) track];
        const auto colour = silenced ? silencedColour() : ui::trackColour (track);
        auto shade = rowShades[track % 2];
        // The tint uses the track's own colour even when the track is silenced and its other parts
        // are grey.
        if (track == selectedTrack)
            shade = shade.interpolatedWith (ui::trackColour (track), 0.145f);

        // Draws either straight to the screen or into the row's picture, so everything inside must
        // go to target and not to g.
        const auto paintRow = [&] (juce::Graphics& target)
        {
            target.setColour (shade);
            target.fillRect (0, top, right, rowHeight - 1);

            if (target.clipRegionIntersects ({ 0, top, laneLeft, rowHeight }))
                paintHeader (target, r, track, colour, silenced);
            if (target.clipRegionIntersects ({ laneLeft, top, laneWidth(), rowHeight }))
            {
                if (isAudio (track))
                    paintAudioLane (target, r, track, colour);
                else
                    paintSoundLane (target, r, track, colour);
            }
        };

        // A sound track's row is kept as a picture; an audio lane follows the tempo and is drawn
        // every time.
        if (isAudio (track))
            paintRow (g);
        else
            rowWidgets[(size_t) r]->picture.draw (g, { 0, top, right + 1, rowHeight },
                                                  soundRowKey (track, shade, colour, silenced), paintRow);
    }

    // Comes after the rows so that it lies over them and never ends up in a stored row picture.
    paintPlayhead (g);

    if (g.clipRegionIntersects ({ laneLeft, overviewTop, laneWidth() + 1, overviewHeight }))
        paintOverview (g);
    if (g.clipRegionIntersects ({ grid::statusX, grid::statusY, grid::statusW, grid::statusH }))
        paintStatus (g);
}

// Condenses what a sound row's drawing depends on into one number. Whatever paintHeader(),
// paintSoundLane() or paintSteps() newly reads must be added here too, or a change to it will
// leave the key as it was.
std::uint64_t StepGrid::soundRowKey (int track, juce::Colour shade, juce::Colour colour, bool silenced) const
{
    ui::Key key;
    // The selected step counts only for the selected track; the others add -1, so moving the
    // selection along one track leaves their keys alone.
    key.add (track).add ((std::uint64_t) shade.getARGB()).add ((std::uint64_t) colour.getARGB()).add (silenced)
       .add (track == selectedTrack ? selectedStep : -1).add (sequence.cycle[(size_t) track]).add (outputLabel (track)).add (trackName (track))
       .add (shown.firstStep).add (shown.visibleSteps).add (right).add (sequence.length());
    // Only steps in view are added, so an edit outside the view does not change the key.
    const auto last = std::min (sequence.length(), shown.firstStep + shown.visibleSteps);
    for (int s = shown.firstStep; s < last; ++s)
    {
        const auto& step = sequence.step (track, s);
        // Bit 0 holds on, bits 1 to 7 the velocity, bits 8 to 15 the chance, and the repeat starts
        // at bit 16. Velocity 100, chance 50 and repeat 2 on a lit step give 1 + 200 + 12800 +
        // 131072 = 144073. The fields stay apart while velocity is at most 127 and chance at most
        // 255.
        key.add ((std::uint64_t) step.on | (std::uint64_t) step.vel << 1 | (std::uint64_t) step.chance << 8
                 | (std::uint64_t) step.repeat << 16);
    }
    return key.value;
}

// JUCE calls this after the child components are painted, so the drop target is drawn above them.
void StepGrid::paintOverChildren (juce::Graphics& g)
{
    paintTarget (g);
}

//==================================================================================================
void StepGrid::paintRuler (juce::Graphics& g) const
{
    const auto width = laneWidth();
    const auto stepWidth = (float) width / (float) shown.visibleSteps;
    const auto length = sequence.length();
    const auto last = std::min (length, shown.firstStep + shown.visibleSteps);

    g.setColour (rulerShade);
    g.fillRect (laneLeft, 0, width, grid::rulerBottom);

    // Paired with restoreState() at the end; a return in between would leave the caller with the
    // narrowed clip.
    g.saveState();
    g.reduceClipRegion (laneLeft, 0, width, grid::rulerBottom);

    // The loop range.
    if (sequence.rangeEnd > sequence.rangeStart)
    {
        // Both ends are limited to the view. A loop wholly outside turns them around: for a view
        // of 16 to 32 and a loop of 0 to 8, a stands at step 16 and b at step 8, so nothing is
        // filled.
        const auto a = stepX (std::max (sequence.rangeStart, shown.firstStep));
        const auto b = stepX (std::min (sequence.rangeEnd, shown.firstStep + shown.visibleSteps));
        if (b > a)
        {
            g.setColour (ui::amber.withAlpha (0.24f));
            g.fillRect ((int) a, grid::rulerLinesTop, (int) b - (int) a, grid::rulerBottom - grid::rulerLinesTop);
        }
    }

    // Grid lines: every step when there is room, else bar starts.
    g.setColour (ui::edge);
    const auto everyStep = stepWidth >= 5.0f;
    const auto clip = g.getClipBounds();
    // One step more on either side covers lines whose rounded position falls just inside the clip.
    // The loop includes its upper end, so the line that closes the last step is drawn as well.
    const auto from = std::max (shown.firstStep, tickAt ((float) clip.getX()) - 1);
    const auto to = std::min (last, tickAt ((float) clip.getRight()) + 1);
    for (int s = from; s <= to; ++s)
        if (everyStep || s % limits::stepsPerPage == 0)
            g.fillRect ((int) std::floor (stepX (s)), grid::rulerLinesTop, 1, grid::rulerLinesBottom - grid::rulerLinesTop);

    // Labels.
    for (const auto& label : rulerLabels())
    {
        const auto area = juce::Rectangle<float> (stepX (label.step) + 3.0f, 3.0f,
                                                  std::max (20.0f, (float) label.span * stepWidth - 4.0f), 18.0f);
        if (g.clipRegionIntersects (area.getSmallestIntegerContainer()))
            ui::label (g, label.text, area, 11.0f, label.barStart ? ui::amber : ui::ink, label.barStart,
                       juce::Justification::centredLeft);
    }

    // The pattern end.
    const auto end = stepX (length);
    juce::Path marker;
    marker.addTriangle (end - 6.0f, 0.0f, end + 6.0f, 0.0f, end, 10.0f);
    g.setColour (ui::amber);
    g.fillPath (marker);
    g.fillRect (end - 0.5f, 0.0f, 1.0f, (float) grid::rulerBottom);

    g.restoreState();
}

// Chooses a label spacing that leaves room for the text, then lists the labels in view. Each
// carries its spacing as span, from which paintRuler() takes the width of the text area.
std::vector<StepGrid::RulerLabel> StepGrid::rulerLabels() const
{
    const auto stepWidth = (float) laneWidth() / (float) shown.visibleSteps;
    const auto last = std::min (sequence.length(), shown.firstStep + shown.visibleSteps);

    // Fewer than four steps in view may hold no beat: then every step is labelled, with its
    // sixteenth after the bar and the beat.
    const auto everyStep = shown.visibleSteps < 4;
    const auto wideBeats = 4.0f * stepWidth >= 24.0f;
    auto every = everyStep ? 1 : wideBeats ? 4 : 16;
    // With steps 8 pixels wide, a beat is 32 pixels and gets beat numbers, but 32 is below 46, so
    // the spacing doubles from 4 to 8 steps. With steps 1 pixel wide, 16 doubles to 32 to reach 24
    // pixels.
    while (! everyStep && (float) every * stepWidth < (wideBeats ? 46.0f : 24.0f) && every < limits::steps)
        every *= 2;

    std::vector<RulerLabel> labels;
    // Starts at the first multiple of every that is not before the view: for first step 5 and
    // every 4 this is 5 + 3 = 8. The outer remainder keeps a start that is already a multiple,
    // which would otherwise skip a label.
    for (int s = shown.firstStep + (every - shown.firstStep % every) % every; s < last; s += every)
    {
        const auto slot = s % limits::stepsPerPage;
        // Numbers count from one. With 16 steps to a page, step 20 reads "2.2", or "2.2.1" when
        // every step is labelled.
        auto text = juce::String (s / limits::stepsPerPage + 1);
        if (wideBeats)
            text << "." << (slot / 4 + 1);
        if (everyStep)
            text << "." << (slot % 4 + 1);
        labels.push_back ({ s, every, text, slot == 0 });
    }
    return labels;
}

void StepGrid::paintHeader (juce::Graphics& g, int r, int track, juce::Colour colour, bool silenced) const
{
    const auto top = (float) (rowTop + rowHeight * r);
    const auto selected = track == selectedTrack;

    g.setColour (colour);
    g.fillRect (0.0f, top + 4.0f, selected ? 4.0f : 2.0f, 32.0f);

    ui::label (g, juce::String::formatted ("%02d", track + 1), { 8.0f, top + 1.0f, 24.0f, 16.0f }, 12.0f, colour, true,
               juce::Justification::centredLeft);

    // A cycle of zero means that none is set, and no length is shown.
    if (const auto cycle = sequence.cycle[(size_t) track]; cycle > 0)
        ui::label (g, juce::String (cycle) + " st", { 30.0f, top + 1.0f, 36.0f, 16.0f }, 10.0f, ui::muted, false,
                   juce::Justification::centredLeft);

    // Right-aligned to end at 96 + 24 = 120, the same edge as the name below it at 8 + 112.
    if (const auto output = outputLabel (track); output.isNotEmpty())
        ui::label (g, output, { nameWidth - 16.0f, top + 1.0f, 24.0f, 16.0f }, 10.0f, ui::muted, true,
                   juce::Justification::centredRight);

    g.setColour (silenced ? ui::muted : ui::ink);
    g.setFont (nameFont());
    // Uses the font and width that fitName() measured with; changing one without the other would
    // cut names or shorten them needlessly.
    g.drawText (fitName (trackName (track)), juce::Rectangle<float> (8.0f, top + 17.0f, nameWidth, 16.0f),
                juce::Justification::centredLeft, false);
}

// Empty for output 0, and also when the processor has no extra outputs, whatever number is stored.
// Output 1 reads "2".
juce::String StepGrid::outputLabel (int track) const
{
    const auto output = processor.hasExtraOutputs() ? sequence.outputs[(size_t) track] : 0;
    return output > 0 ? juce::String (output + 1) : juce::String();
}

// A region takes precedence over the track's sound. A region without media still gets a text,
// while a track without a sound gets an empty name.
juce::String StepGrid::trackName (int track) const
{
    if (const auto& region = sequence.regions[(size_t) track]; region != nullptr)
        return region->media != nullptr ? region->media->name : juce::String ("Empty audio");

    const auto* sound = trackSound (sequence, *processor.bank, track);
    return sound != nullptr ? sound->name : juce::String();
}

void StepGrid::paintSoundLane (juce::Graphics& g, int r, int track, juce::Colour colour) const
{
    const auto top = rowTop + rowHeight * r;
    const auto width = laneWidth();
    const auto length = sequence.length();

    g.setColour (ui::laneWell);
    g.fillRect (laneLeft, top + 1, width, 39);

    // Only the spans of the lane that the clip region meets are drawn (checked in chunks of 32
    // pixels), so that the playhead's narrow repaints stay cheap.
    constexpr int chunk = 32;
    const auto last = std::min (length, shown.firstStep + shown.visibleSteps);
    for (int x = laneLeft; x < right;)
    {
        if (! g.clipRegionIntersects ({ x, top, chunk, rowHeight }))
        {
            x += chunk;
            continue;
        }
        auto end = x + chunk;
        // Neighbouring chunks that need drawing are joined, so a wide repaint makes one call to
        // paintSteps() instead of one for every 32 pixels.
        while (end < right && g.clipRegionIntersects ({ end, top, chunk, rowHeight }))
            end += chunk;

        // The range is widened so that steps partly inside the run are included. The upper end is
        // exclusive, hence +2 to take in one step beyond the one at the run's end.
        const auto from = std::max (shown.firstStep, tickAt ((float) x) - 1);
        const auto to = std::min (last, tickAt ((float) end) + 2);
        if (from < to)
            paintSteps (g, r, track, colour, from, to);
        x = end;
    }

    if (length < shown.firstStep + shown.visibleSteps)
    {
        const auto x = (int) stepX (length);
        g.setColour (pastEndShade);
        g.fillRect (x, top + 1, right - x, 39);
    }
}

// Draws the steps from from up to but not including to. Below 6 pixels a step there is no room for
// cells, so the steps become plain columns; otherwise each gets a rounded cell with its velocity
// bar and marks.
void StepGrid::paintSteps (juce::Graphics& g, int r, int track, juce::Colour colour, int from, int to) const
{
    const auto top = (float) (rowTop + rowHeight * r);
    const auto width = laneWidth();
    const auto stepWidth = (float) width / (float) shown.visibleSteps;
    const auto cycle = sequence.cycle[(size_t) track];
    // The -1 for other tracks matches no step, so no outline is drawn there.
    const auto selected = track == selectedTrack ? selectedStep : -1;

    if (stepWidth < 6.0f)
    {
        g.setColour (ui::edge);
        for (int s = from; s < to; ++s)
            if (s % limits::stepsPerPage == 0)
                g.fillRect ((int) std::floor (stepX (s)), (int) top + 1, 1, 39);

        // Several steps may share a pixel column: each column shows its loudest step.
        std::vector<float> columns ((size_t) width + 1, 0.0f);
        const auto gap = stepWidth >= 2.0f ? 1 : 0;
        for (int s = from; s < to; ++s)
        {
            const auto& step = sequence.step (track, s);
            if (! step.on)
                continue;
            const auto x = stepX (s) - (float) laneLeft;
            const auto a = juce::jlimit (0, width, (int) std::floor (x));
            // With steps 3.5 pixels wide, the one at x = 7 fills columns 7 and 8; column 9 is the
            // gap and the next step starts at 10. The lower limit a + 1 keeps a step narrower than
            // a pixel visible.
            const auto b = juce::jlimit (a + 1, width + 1, (int) std::floor (x + stepWidth) - gap);
            const auto h = (float) step.vel * 32.0f / 127.0f;
            for (int c = a; c < b; ++c)
                columns[(size_t) c] = std::max (columns[(size_t) c], h);
        }

        // Whole-pixel runs of equal height, and only those the clip region meets.
        g.setColour (colour);
        const auto bottom = (int) top + 38;
        for (int c = 0; c <= width;)
        {
            const auto h = juce::roundToInt (columns[(size_t) c]);
            auto e = c + 1;
            // Heights are compared after rounding, so steps whose velocities differ only slightly
            // merge into one rectangle.
            while (e <= width && juce::roundToInt (columns[(size_t) e]) == h)
                ++e;
            const juce::Rectangle<int> run (laneLeft + c, bottom - h, e - c, h);
            if (h > 0 && g.clipRegionIntersects (run))
                g.fillRect (run);
            c = e;
        }

        if (selected >= from && selected < to)
        {
            g.setColour (ui::ink);
            g.drawRect (juce::Rectangle<float> (stepX (selected), top + 1.0f, std::max (2.0f, stepWidth), 39.0f), 1.0f);
        }
    }
    else
    {
        const auto corner = std::min (3.0f, stepWidth * 0.25f);
        for (int s = from; s < to; ++s)
        {
            const auto x = stepX (s);
            // One pixel wider than the step and rounded outwards, so a fractional position does
            // not clip the edges of the cell.
            const auto bounds = juce::Rectangle<float> (x, top, stepWidth + 1.0f, 41.0f).getSmallestIntegerContainer();
            if (! g.clipRegionIntersects (bounds))
                continue;

            // A clip of one rectangle keeps the renderer from meeting every shape with the whole
            // region of a multi-part repaint.
            const juce::Graphics::ScopedSaveState cellOnly (g);
            g.reduceClipRegion (bounds);
            const auto cell = juce::Rectangle<float> (x + 1.0f, top + 2.0f, stepWidth - 2.0f, 37.0f);
            const auto shade = beatShades[(s / 4) % 2];
            g.setColour (shade);
            g.fillRoundedRectangle (cell, corner);

            if (s % 4 == 0)
            {
                g.setColour (ui::edge);
                g.fillRect ((int) std::floor (x), (int) top + 1, 1, 39);
            }

            const auto& step = sequence.step (track, s);
            if (step.on)
            {
                // With a cycle of 12, a lit step 12 or later is blended 48% towards its cell
                // shade, which sets it apart from the steps that form the cycle.
                const auto repeats = cycle > 0 && s >= cycle;
                const auto fill = repeats ? colour.interpolatedWith (shade, 0.48f) : colour;
                // From 4 pixels up to 28 at velocity 127, so the softest step still shows. The
                // tallest bar starts at top + 9, just under the chance dot, which ends at top +
                // 8.5.
                const auto h = (float) step.vel * 24.0f / 127.0f + 4.0f;
                const auto bar = juce::Rectangle<float> (x + 2.0f, top + 37.0f - h, stepWidth - 4.0f, h);
                g.setGradientFill (juce::ColourGradient (fill.brighter (0.15f), 0.0f, bar.getY(), fill.darker (0.35f), 0.0f,
                                                         bar.getBottom(), false));
                g.fillRoundedRectangle (bar, std::min (2.0f, corner));
                g.setColour (ui::ink.withAlpha (0.9f));
                g.fillRect (bar.withHeight (1.0f));

                if (stepWidth > 10.0f)
                {
                    g.setColour (ui::well.withAlpha (0.7f));
                    // Thin dividers split the bar into equal parts: a repeat of 4 draws three, at
                    // a quarter, a half and three quarters. A repeat of 1 or less draws none, so
                    // the division never meets zero.
                    for (int k = 1; k < step.repeat; ++k)
                        g.fillRect (juce::Rectangle<float> (bar.getX() + bar.getWidth() * (float) k / (float) step.repeat - 0.5f,
                                                            bar.getY() + 1.0f, 1.0f, bar.getHeight() - 1.0f));
                    if (step.chance < 100)
                    {
                        g.setColour (ui::ink);
                        g.fillEllipse (x + stepWidth - 7.0f, top + 5.0f, 3.5f, 3.5f);
                    }
                }
            }

            // Drawn last, so that the outline lies over the bar, and also for a step that is off.
            if (s == selected)
            {
                g.setColour (ui::ink);
                g.drawRoundedRectangle (cell, corner, 1.2f);
            }
        }
    }

}

void StepGrid::paintPlayhead (juce::Graphics& g) const
{
    // A negative position means there is no playhead to draw. The right edge of the view is still
    // included.
    if (playhead < 0.0f || playhead < (float) shown.firstStep || playhead > (float) (shown.firstStep + shown.visibleSteps))
        return;

    // Drawn within its own area, so that the renderer meets it with two rectangles however many
    // the region being painted holds.
    const auto x = stepX (playhead);
    const juce::Graphics::ScopedSaveState columnOnly (g);
    // An empty clip means this repaint does not touch the playhead. Anything drawn below must fit
    // inside playheadArea(), or it is cut off.
    if (! g.reduceClipRegion (playheadArea (playhead)))
        return;
    g.setColour (ui::ink);
    g.drawLine (x, grid::playheadLineTop, x, grid::playheadLineBottom, 1.6f);

    juce::Path head;
    head.addTriangle (x - 5.0f, 14.0f, x + 5.0f, 14.0f, x, 21.0f);
    g.fillPath (head);
}

void StepGrid::paintStatus (juce::Graphics& g) const
{
    // A refusal or a current drop target turns the text amber, so it stands out from the ordinary
    // status.
    const auto plain = refusal.isEmpty() && dropTarget.kind == Target::Kind::none;
    ui::label (g, statusText(), { (float) grid::statusX, (float) grid::statusY, (float) grid::statusW, (float) grid::statusH },
               12.0f, plain ? ui::muted : ui::amber, false, juce::Justification::centredLeft);
}

//==================================================================================================
juce::String StepGrid::getTooltip()
{
    const auto p = getMouseXYRelative().toFloat();
    // Negative when the pointer is not over a row with a track; both uses below check for this.
    const auto track = trackAtRow (rowAt (p.y));

    // The header column is tested before the ruler, so the corner left of the ruler does not offer
    // the loop hint.
    if (p.x < (float) laneLeft)
        return track >= 0 ? trackName (track) : juce::String();
    if (p.x >= (float) right)
        return {};
    if (p.y < (float) grid::rulerBottom)
        return "Drag the ruler to select a loop.";
    // Audio lanes fall through to an empty tooltip, since they have no steps to paint.
    if (track >= 0 && ! isAudio (track))
        return "Drag across steps to paint or vertically for velocity.";
    return {};
}

} // namespace kelvo
