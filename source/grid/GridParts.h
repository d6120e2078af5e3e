#pragma once

#include "StepGrid.h"
#include "editor/ui/Look.h"

// The grid's own pieces, shared by its source files: the widgets of one row and the overview
// image with the values it was drawn for.
namespace kelvo
{
struct StepGrid::Row
{
    juce::TextButton fill { "Fill" }, mute { "M" }, solo { "S" };
    std::array<juce::Slider, 4> knobs;
    std::array<std::unique_ptr<juce::SliderParameterAttachment>, 4> knobAttachments;
    std::unique_ptr<juce::ButtonParameterAttachment> muteAttachment, soloAttachment;
    int track = -1;
    ui::Layer picture; // the row's header and lane of a sound track, keyed by what they show

    /** The widgets in the order they are added and shown. */
    std::array<juce::Component*, 7> widgets() noexcept
    {
        return { &fill, &knobs[0], &knobs[1], &knobs[2], &knobs[3], &mute, &solo };
    }
};

class StepGrid::Overview
{
public:
    /** Redraws the bands of every track when the width, the edit generation or the span moved. */
    void refresh (const StepGrid& grid, const Sequence& sequence, int width, std::uint32_t generation, int span);

    juce::Image image;

private:
    int drawnWidth = -1, drawnSpan = -1, drawnTracks = -1;
    std::uint32_t drawnGeneration = 0;
};

namespace grid
{
    // Geometry of the layout, in the grid's pixels.
    constexpr int rulerBottom = 44;      // the ruler spans y 0..43
    constexpr int rulerLinesTop = 24, rulerLinesBottom = 41;
    constexpr int lanesBottom = 412;     // the lowest y of a press in the lanes
    constexpr int nameRight = 121;       // a header's name area: x 0..121
    constexpr int overviewBottom = 470;  // the lowest y of a press on the overview
    constexpr int statusX = 7, statusY = 415, statusW = 235, statusH = 22;
    constexpr int playheadTop = 13, playheadHeight = 403, playheadWidth = 14; // the head's box; the line's is 5 wide
    constexpr float playheadLineTop = 18.0f, playheadLineBottom = 413.0f;

    inline bool popupClick (const juce::MouseEvent& e) noexcept
    {
        return e.mods.isRightButtonDown() || e.mods.isCtrlDown();
    }
}

} // namespace kelvo
