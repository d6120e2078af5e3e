/*
 * Paints the browser in the design's coordinates, shifted sideways by originX(): the frame and
 * captions, the details of the selected groove, and the rows of the list. It reads state that
 * filter(), select() and the timer have prepared (`results`, `shown`, `progress`, `favourites`)
 * and changes none of it. paint() has a short path for the audition's progress strip and hands
 * over to paintDetails() when a groove is selected; the list calls paintListBoxItem() separately
 * for its rows.
 */
#include "GrooveBrowser.h"
#include "editor/ui/Look.h"

#include "bank/Bank.h"

namespace kelvo
{
namespace
{
    const juce::Colour backdrop { 0xFF070B15 };
    const juce::Colour oddRow { 0xFF131C2C };
    const juce::Colour lightCells { 0xFF29374F };

    // The audition's progress strip, relative to the design's origin.
    const juce::Rectangle<int> progressStrip { 886, 301, GrooveBrowser::progressWidth, 3 };

    void text (juce::Graphics& g, const juce::String& s, float x, float y, float w, float h, float size,
               bool bold, juce::Colour colour)
    {
        ui::label (g, s, { x, y, w, h }, size, colour, bold, juce::Justification::centredLeft);
    }
}

void GrooveBrowser::paint (juce::Graphics& g)
{
    // The component is declared opaque, so every pixel of the clip has to be filled, the margins
    // beside the design included.
    g.fillAll (backdrop);
    const int x0 = originX();
    // From here on the clip bounds are relative to the design too, which the comparison with
    // `progressStrip` needs.
    g.setOrigin (x0, 0);

    // While auditioning, the timer repaints only the progress strip.
    const bool onlyProgress = listening && progressStrip.contains (g.getClipBounds());

    if (! onlyProgress)
    {
        ui::panel (g, { 0.0f, 12.0f, (float) designWidth, 776.0f }, false);
        ui::panel (g, { 667.0f, 157.0f, 498.0f, 522.0f }, true);
    }

    if (listening)
    {
        g.setColour (ui::edge);
        g.fillRect (progressStrip);
        g.setColour (ui::mint);
        // `progress` is already in pixels, from 0 to progressWidth, so it serves directly as the
        // width of the played part.
        g.fillRect (progressStrip.withWidth (progress));
        if (onlyProgress)
            return;
    }

    text (g, "GROOVE LIBRARY", 26, 25, 336, 58, 28, true, ui::ink);
    text (g, juce::String ((int) results.size()) + " of " + juce::String (keys.size()) + " presets",
          359, 36, 283, 40, 17, true, ui::amber);
    text (g, "PRESET", 76, 158, 195, 31, 12, true, ui::muted);
    text (g, "BANK", 354, 158, 135, 31, 12, true, ui::muted);
    text (g, "BPM", 564, 158, 68, 31, 12, true, ui::muted);
    if (status.isNotEmpty())
        text (g, status, 27, 686, 624, 34, 14, false, ui::amber);
    else
        text (g, "Click a star to keep a favourite. Double-click a groove to load it.", 27, 686, 624, 34, 14, false, ui::ink);
    text (g, "Up / Down    Select          Enter    Load          Esc    Back", 27, 720, 620, 26, 13, false, ui::muted);

    // filter() leaves -1 here when nothing matches; paintDetails() uses `selected` as an index and
    // must not be reached then.
    if (selected < 0)
    {
        text (g, "No matching grooves", 697, 325, 440, 48, 23, true, ui::ink);
        text (g, "Try a shorter search or clear the filters.", 697, 375, 450, 35, 16, false, ui::muted);
        return;
    }

    paintDetails (g);
}

// Needs a valid `selected`, with `shown` holding that groove's program, as select() leaves them.
void GrooveBrowser::paintDetails (juce::Graphics& g)
{
    const auto name = programNames()[selected];
    const int length = shown.length();

    text (g, programGenre (selected).toUpperCase(), 690, 170, 452, 25, 13, true, ui::amber);
    text (g, name, 690, 196, 454, 40, name.length() < 31 ? 23.0f : 18.0f, true, ui::ink);
    text (g, tempoText (selected) + " BPM      /      " + ui::count (length, "step") + "      /      "
                 + juce::String (shown.swing) + "% swing",
          690, 236, 450, 31, 15, false, ui::muted);
    text (g, "KIT", 690, 276, 150, 25, 12, true, ui::muted);
    text (g, "PATTERN", 886, 276, 227, 25, 12, true, ui::muted);

    const int rows = juce::jmin (shown.tracks, 16);
    // Rows share 335 pixels but are at most 39 high: 8 tracks would get 41.9 and are held to 39,
    // 16 tracks get about 20.9. The lower limit of 1 avoids a division by zero when there are no
    // tracks.
    const float rh = juce::jmin (39.0f, 335.0f / (float) juce::jlimit (1, 16, shown.tracks));
    const float cw = 251.0f / (float) length;
    for (int i = 0; i < rows; ++i)
    {
        const float y = 306.0f + (float) i * rh;
        const auto colour = ui::trackColour (i);
        g.setColour (colour);
        g.fillRoundedRectangle (690.0f, y + 4.0f, 3.0f, rh - 8.0f, 1.5f);

        const auto lane = shown.lanes[(size_t) i];
        // A lane that points at no sound in the bank gets an empty name; its steps are still
        // drawn.
        const auto sound = lane >= 0 && lane < (int) bank.sounds.size() ? bank.sounds[(size_t) lane].name : juce::String();
        text (g, sound, 701, y, 177, rh, 13, false, ui::ink);

        const float cellHeight = rh - 6.0f;
        for (int s = 0; s < length; ++s)
        {
            // One pixel is left as a gap between cells, but a cell never gets narrower than one
            // pixel, so long patterns stay visible.
            const juce::Rectangle<float> cell (886.0f + (float) s * cw, y + 3.0f, juce::jmax (cw - 1.0f, 1.0f), cellHeight);
            // Bit 2 of the step number changes every four steps: 0 to 3 are light, 4 to 7 dark, 8
            // to 11 light again.
            g.setColour ((s & 4) != 0 ? ui::well : lightCells);
            g.fillRect (cell);

            const auto& step = shown.step (i, s);
            if (step.on)
            {
                // The bar grows with velocity from a base of 13 %, so that quiet hits can still be
                // seen: velocity 127 fills the cell, 64 fills about 57 % of it.
                const float h = ((float) step.vel * 0.87f / 127.0f + 0.13f) * cellHeight;
                g.setColour (colour);
                g.fillRect (cell.withTop (cell.getBottom() - h));
            }
        }
    }

    if (listening)
        text (g, "Previewing at factory tempo. Your pattern keeps its place.", 690, 644, 453, 25, 13, false, ui::mint);
    else
        text (g, "Rhythm only keeps your kit, tempo and mix.", 690, 644, 453, 25, 13, false, ui::muted);
}

void GrooveBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowSelected)
{
    // A list box may ask for rows past the end of its model, which stay unpainted.
    if (row < 0 || row >= (int) results.size())
        return;
    const int groove = results[(size_t) row];

    if (rowSelected)
        ui::glass (g, { 1.0f, 1.0f, (float) width - 2.0f, (float) height - 2.0f }, ui::amber, true, false, false, 5.0f);
    else if (row % 2 == 1)
        g.fillAll (oddRow);

    juce::Path star;
    // Reaches from x = 12.7 to 31.3, inside the `starColumn` pixels that take a click as a star
    // toggle; the name starts to the right of them, at 49.
    star.addStar ({ 22.0f, (float) height / 2.0f }, 5, 4.7f, 9.3f);
    if (favourites.count (groove) != 0)
    {
        g.setColour (ui::amber);
        g.fillPath (star);
    }
    else
    {
        g.setColour (ui::muted);
        g.strokePath (star, juce::PathStrokeType (1.0f));
    }

    const auto h = (float) height;
    text (g, programNames()[groove], 49, 0, 268, h, 14, true, ui::ink);
    text (g, programBanks()[programBank (groove)], 327, 0, 201, h, 14, false, rowSelected ? ui::ink : ui::muted);
    text (g, tempoText (groove), 537, 0, 63, h, 15, true, rowSelected ? ui::ink : ui::amber);
}

} // namespace kelvo
