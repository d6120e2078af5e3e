#pragma once

#include <JuceHeaders.h>

#include "pattern/Sequence.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace kelvo
{
namespace ui { class Backdrop; }

class Processor;

/** The zoomable timeline of the whole pattern: nine track rows at a time (header with mixer
    knobs, mute, solo and Fill; a lane of steps or an audio clip's waveform), a ruler with the loop
    range and the pattern end, and an overview strip of the entire pattern.

    The grid reads the owner's copy of the sequence and never writes it: every change is a
    function passed to Processor::change. Everything that belongs to the surrounding editor
    (selection, undo, menus, importing, clearing) is reached through the hooks below. */
class StepGrid : public juce::Component,
                 public juce::DragAndDropTarget,
                 public juce::FileDragAndDropTarget,
                 public juce::SettableTooltipClient,
                 public juce::ScrollBar::Listener,
                 public juce::Timer
{
public:
    StepGrid (Processor& processor, const Sequence& sequence);
    ~StepGrid() override;

    //==============================================================================================
    // Hooks the owner sets; an unset hook is simply not called.
    std::function<void()> onAddTrack, onAddAudio, onClearAll, onClearSteps;
    std::function<void (int track, int step)> onSelect;
    std::function<void (int track)> onKnobGrab;
    std::function<void()> onBeforeEdit, onEdited, onOpen;
    std::function<void (int index, int sound)> onInsertSound;
    std::function<void (int track, int sound)> onReplaceSound;
    std::function<void (int from, int to)> onMoveTrack;
    std::function<void (const juce::File&)> onFileDropped;
    std::function<void (int track, const juce::File&)> onSoundFileDropped; // with Alt, on a track's name
    std::function<void (int index, const juce::File&)> onInsertSoundFile;  // a user file between tracks
    std::function<void (juce::Point<int> screenPosition)> onContextMenu, onFillMenu;
    std::function<bool (const juce::KeyPress&)> onHeaderKey;

    /** What is being dragged over the grid. */
    enum class DragSource
    {
        none,
        sound, // from the sound browser; the description is the sound's index in the bank
        track  // a track moved by its name
    };

    /** Where a drag would land. */
    struct Target
    {
        enum class Kind { none, replace, insert, move } kind = Kind::none;
        int index = -1; // the track to replace, or the slot to insert or move to

        bool operator== (const Target& o) const noexcept { return kind == o.kind && index == o.index; }
        bool operator!= (const Target& o) const noexcept { return ! (*this == o); }
    };

    /** The part of the pattern in view. */
    struct View
    {
        int firstTrack = 0;
        int firstStep = 0;
        int visibleSteps = 32; // steps across the lane width, 1..1024
        bool fit = false;      // the zoom follows the pattern length
    };

    //==============================================================================================
    /** Binds row 0..8 to a track, or to none with -1. */
    void bindRow (int row, int track);

    /** Clamps and applies the scroll position, updates the bars and zoom buttons, lays out and
        repaints. */
    void scroll (int step, int track);

    /** One rung of the zoom ladder in or out; `anchor` (0..1 of the lane width) stays put. */
    void zoomBy (bool in, float anchor);
    /** Shows `steps` steps across the lanes, keeping `anchor` (0..1 of the lane width) in place. */
    void changeZoom (int steps, float anchor);

    /** Scrolls the least needed to show the track, or the page holding the step. */
    void showTrack (int track);
    void showTick (int step);

    /** Called by the owner after every change: the selected track and step (pattern position). */
    void update (int track, int step);

    /** The play position in steps, -1 when stopped; repaints the playhead and may follow it. */
    void playback (float position);

    /** The step under x, and the track under y, clamped into the pattern and the tracks. */
    int tickAt (float x) const;
    int laneAt (float y) const;

    /** Paints (`on`) or erases from the previous stroke point to this one, skipping no cell. */
    void strokeTo (int step, int track, bool on);

    /** The drop target of `source` at a point in the grid's coordinates. */
    Target targetAt (juce::Point<int> position, DragSource source) const;
    /** Follows a drag: sets the target and scrolls near the top and bottom edges. */
    void updateTarget (juce::Point<int> position, DragSource source);
    void clearTarget();

    //==============================================================================================
    const View& view() const noexcept { return shown; }
    int rightEdge() const noexcept { return right; }
    int laneWidth() const noexcept { return right - laneLeft; }
    Target target() const noexcept { return dropTarget; }
    DragSource dragSource() const noexcept { return source; }
    float playheadPosition() const noexcept { return playhead; }
    int boundTrack (int row) const noexcept;
    /** The line under the rows: the track count, a drag's target or a refused drop's message. */
    juce::String statusText() const;

    /** The grid as a table of cells for a screen reader: rows are the tracks, columns the steps
        of the pattern, and a cell is named like "Track 2 step 5 on, velocity 116". */
    int trackCount() const noexcept;
    int stepCount() const noexcept;
    juce::String cellName (int track, int step) const;
    int selectedTrackIndex() const noexcept { return selectedTrack; }
    int selectedStepIndex() const noexcept { return selectedStep; }

    /** One label of the ruler: at a step, spanning the steps to the next label. */
    struct RulerLabel
    {
        int step, span;
        juce::String text; // "bar", "bar.beat", or "bar.beat.sixteenth" when the zoom is that deep
        bool barStart;
    };
    /** The ruler's labels over the steps in view, in order. */
    std::vector<RulerLabel> rulerLabels() const;

    //==============================================================================================
    static constexpr int rows = 9;
    static constexpr int laneLeft = 304, rowTop = 44, rowHeight = 41;
    static constexpr int overviewTop = 438, overviewHeight = 33;
    static constexpr std::array<int, 18> zoomLadder { 1, 2, 4, 8, 12, 16, 24, 32, 48, 64, 96, 128,
                                                      192, 256, 384, 512, 768, 1024 };

    /** Paints the owner's `backdrop` behind the grid first and makes the grid opaque, so the
        playhead's repaints leave the owner alone. Without one, the grid draws over what its
        parent painted. */
    void setBackdrop (ui::Backdrop* backdrop);

    //==============================================================================================
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    bool shouldDrawDragImageWhenOver() override { return false; }

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    struct Row;
    class Overview;

    enum class Mode
    {
        none, armedTrack, trackMove, clip, pressedStep, painting, erasing, velocity, range,
        patternEnd, overviewWindow, overviewLeft, overviewRight
    };

    void timerCallback() override;

    // Rows, layout and navigation.
    void makeRow (int row);
    void placeChildren();
    void rebindRows();
    float selectedAnchor() const;
    int rowAt (float y) const;
    int trackAtRow (int row) const;
    bool isAudio (int track) const;
    float stepX (double step) const;
    /** The pixels the playhead at `position` covers: its head, and a narrow column for its line. */
    juce::RectangleList<int> playheadArea (float position) const;
    juce::Rectangle<int> overviewColumn (float position) const;

    // Mouse modes and keys.
    void pressOverview (const juce::MouseEvent&);
    void dragOverview (const juce::MouseEvent&);
    void pressLanes (const juce::MouseEvent&);
    void pressHeader (const juce::MouseEvent&);
    void dragStroke (const juce::MouseEvent&);
    void dragPatternEnd (const juce::MouseEvent&);
    void setRange (int from, int to);
    void setVelocity (int velocity);
    void moveClip (int at);
    void endDrag();
    bool keyMovesSelection (const juce::KeyPress&);

    // Drops.
    void setTarget (Target);
    void dragScrollTick();
    juce::Rectangle<int> targetBounds (Target) const;
    void paintTarget (juce::Graphics&) const;
    void refuseDrop (const juce::String& message);

    // Painting.
    void paintRuler (juce::Graphics&) const;
    void paintHeader (juce::Graphics&, int row, int track, juce::Colour colour, bool silenced) const;
    void paintSoundLane (juce::Graphics&, int row, int track, juce::Colour colour) const;
    /** Everything a sound track's row is drawn from, for its cached picture. */
    std::uint64_t soundRowKey (int track, juce::Colour shade, juce::Colour colour, bool silenced) const;
    void paintSteps (juce::Graphics&, int row, int track, juce::Colour colour, int from, int to) const;
    void paintAudioLane (juce::Graphics&, int row, int track, juce::Colour colour) const;
    void paintPlayhead (juce::Graphics&) const;
    void paintOverview (juce::Graphics&) const;
    void paintStatus (juce::Graphics&) const;
    juce::String trackName (int track) const;
    /** The output a track is routed to, "2".."16", or empty for the main output (and always in
        the single-output plug-in). */
    juce::String outputLabel (int track) const;
    /** The clip's extent in steps on the timeline (0 without media). */
    double clipSteps (int track) const;

    //==============================================================================================
    Processor& processor;
    const Sequence& sequence;

    juce::ScrollBar horizontal { false }, vertical { true };
    juce::TextButton zoomOut { "-" }, zoomIn { "+" }, fitButton { "Fit" }, clearAll { "Clear All" },
                     clearSteps { "Clear Steps" }, addTrack { "+ Track" }, addAudio { "+ Audio" },
                     follow { "Follow" };
    std::array<std::unique_ptr<Row>, rows> rowWidgets;
    std::unique_ptr<Overview> overview;

    View shown;
    int right = 305;
    int selectedTrack = 0, selectedStep = 0;
    float playhead = -1.0f;
    std::uint32_t seenGeneration = 0;

    // The drag in progress and the values it started from.
    Mode mode = Mode::none;
    juce::Point<float> pressPosition;
    int pressTrack = -1, pressStep = -1, pressVelocity = 100, pressClipAt = 0;
    int strokeTrack = 0, strokeStep = 0;
    int startFirstStep = 0, startWidth = 0, startSpan = 1;
    std::uint32_t pressGeneration = 0;
    bool headerFocused = false;

    DragSource source = DragSource::none;
    Target dropTarget;
    juce::Point<int> dragPosition;
    ui::Backdrop* backdrop = nullptr;
    juce::String refusal; // a refused drop's message, until the next press or drag

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepGrid)
};

} // namespace kelvo
