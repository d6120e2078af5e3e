/*
 * Builds the grid's children and keeps them in step with the owner's sequence. Zoom and fit
 * buttons act on the view directly, while clearing and adding tracks are handed to the owner's
 * hooks. After a change the owner calls update, which refits the zoom if asked to, stores the
 * selection and finishes in scroll.
 */
#include "GridParts.h"

#include "core/Processor.h"
#include "editor/ui/Accessibility.h"

// Construction of the children, the buttons' wiring and the owner's refresh.
namespace kelvo
{
namespace
{
    // An empty name leaves the button with the one it got from its text, such as "Clear All".
    void configureButton (juce::Button& button, const juce::String& name, const juce::String& tooltip)
    {
        if (name.isNotEmpty())
            button.setName (name);
        button.setTooltip (tooltip);
    }

    // The hook is tested at the click, so the owner can set it after the grid is constructed.
    void call (const std::function<void()>& hook)
    {
        if (hook != nullptr)
            hook();
    }
}

StepGrid::StepGrid (Processor& p, const Sequence& s)
    : processor (p), sequence (s), overview (std::make_unique<Overview>())
{
    setWantsKeyboardFocus (true);

    for (auto* bar : { &horizontal, &vertical })
    {
        bar->setAutoHide (false);
        bar->addListener (this);
        addAndMakeVisible (*bar);
    }
    // Has to follow the loop, whose addAndMakeVisible would show the bar again.
    vertical.setVisible (false);

    configureButton (zoomOut, "Zoom out", "Zoom out");
    configureButton (zoomIn, "Zoom in", "Zoom in around the selected step");
    configureButton (fitButton, "Fit timeline", "Fit the full pattern");
    configureButton (clearAll, {}, "Remove all sequencer tracks, notes and clips");
    configureButton (clearSteps, {}, "Clear the notes on every track, including hidden steps");
    configureButton (addTrack, {}, "Append a track with the selected sound");
    configureButton (addAudio, {}, "Add an audio track and open its clip editor");
    configureButton (follow, {}, "Scroll the timeline with playback");
    zoomIn.getProperties().set ("zoomDirection", 1);
    zoomOut.getProperties().set ("zoomDirection", -1);
    follow.setClickingTogglesState (true);
    follow.setToggleState (true, juce::dontSendNotification);

    zoomIn.onClick = [this] { zoomBy (true, selectedAnchor()); };
    zoomOut.onClick = [this] { zoomBy (false, selectedAnchor()); };
    fitButton.onClick = [this]
    {
        // The flag outlives this click: while it is set, update keeps matching the zoom to the
        // pattern length. The vertical position is kept.
        shown.fit = true;
        shown.visibleSteps = sequence.length();
        scroll (0, shown.firstTrack);
    };
    clearAll.onClick = [this] { call (onClearAll); };
    clearSteps.onClick = [this] { call (onClearSteps); };
    addTrack.onClick = [this] { call (onAddTrack); };
    addAudio.onClick = [this] { call (onAddAudio); };

    for (auto* button : { &zoomOut, &zoomIn, &fitButton, &clearAll, &clearSteps, &addTrack, &follow, &addAudio })
        addAndMakeVisible (*button);

    for (int r = 0; r < rows; ++r)
    {
        // The row must exist before makeRow dereferences it.
        rowWidgets[(size_t) r] = std::make_unique<Row>();
        makeRow (r);
    }

    // The Tab order: the buttons over the ruler, the rows (each left to right, numbered in
    // makeRow), the scroll bars, then the buttons under the overview.
    int order = 0;
    // These take 1 to 5, ahead of the first row's 10; the last three buttons take 210 to 212,
    // after the scroll bars.
    for (auto* button : { &zoomOut, &zoomIn, &fitButton, &clearAll, &clearSteps })
        makeTabStop (*button, {}, ++order);
    makeTabStop (horizontal, "Step timeline scrollbar", 200);
    makeTabStop (vertical, "Track scrollbar", 201);
    order = 210;
    for (auto* button : { &addTrack, &follow, &addAudio })
        makeTabStop (*button, {}, order++);
}

StepGrid::~StepGrid()
{
    stopTimer();
    // Members are destroyed in reverse order of declaration, so Row must keep declaring its
    // attachments after its knobs and buttons.
    for (auto& row : rowWidgets)
        row.reset(); // attachments go before the widgets they listen to
}

void StepGrid::update (int track, int step)
{
    // While the pattern end is being dragged the zoom is held, so the scale doesn't shift under
    // the mouse as the length changes.
    if (shown.fit && mode != Mode::patternEnd)
        shown.visibleSteps = juce::jlimit (1, limits::steps, sequence.length());

    clearAll.setEnabled (sequence.tracks > 0);
    clearSteps.setEnabled (sequence.tracks > 0);
    addTrack.setEnabled (sequence.tracks < limits::tracks);
    addAudio.setEnabled (sequence.tracks < limits::tracks);

    selectedTrack = track;
    selectedStep = step;
    seenGeneration = processor.generation.load();
    // Comes last and passes the current position back in, so that it is clamped against the new
    // length, zoom and track count.
    scroll (shown.firstStep, shown.firstTrack);
}

juce::String StepGrid::statusText() const
{
    // A refusal takes precedence over a drop target, and the track count shows only when there is
    // neither.
    if (refusal.isNotEmpty())
        return refusal;

    switch (dropTarget.kind)
    {
        case Target::Kind::replace: return "Replace sound on track " + juce::String (dropTarget.index + 1);
        case Target::Kind::move:
            // The index counts slots with the dragged track still in place. Moving track index 1
            // down to index 4 reads "slot 4", since its own removal shifts the rest up; moving it
            // up to index 0 reads "slot 1".
            return "Move to slot " + juce::String (dropTarget.index > pressTrack ? dropTarget.index : dropTarget.index + 1);
        case Target::Kind::insert: return "Insert at slot " + juce::String (dropTarget.index + 1);
        case Target::Kind::none: break;
    }
    return ui::count (sequence.tracks, "track");
}

} // namespace kelvo
