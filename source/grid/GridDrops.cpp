/*
 * Finds where a dragged sound, sound file or track would land, marks that place and hands the drop
 * to a callback. `targetAt` turns a point into a target, `setTarget` stores it and repaints, and
 * `paintTarget` draws it. Near the top and bottom edges a timer scrolls the tracks and works the
 * target out again from the last drag position. Files dragged in from outside get no mark:
 * `filesDropped` judges them once, at the drop, and writes a refusal on the status line.
 */
#include "GridParts.h"

#include "core/Processor.h"
#include "editor/ui/Look.h"
#include "clips/UserSoundScan.h"

// Drop targets for browser sounds and track moves, the scrolling near the edges while dragging,
// and dropped files.
namespace kelvo
{
namespace
{
    constexpr int targetTop = 41, targetBottom = 415;
    // The scroll zones begin inside the target area, 15 pixels below its top and 14 above its
    // bottom, so a target can still be chosen while the tracks scroll.
    constexpr int edgeTop = 56, edgeBottom = 401;

    bool isSoundDescription (const juce::var& description, int soundCount)
    {
        return (description.isInt() || description.isInt64()) && (int) description >= 0 && (int) description < soundCount;
    }
}

StepGrid::Target StepGrid::targetAt (juce::Point<int> p, DragSource from) const
{
    if (from == DragSource::none || p.x < 0 || p.x > right || p.y < targetTop || p.y > targetBottom)
        return {};

    if (from == DragSource::sound)
    {
        const auto r = rowAt ((float) p.y);
        const auto track = trackAtRow (r);
        const auto below = p.y - (rowTop + rowHeight * r);
        // The band from 12 to 34 pixels below the row's top is the outline `paintTarget` draws.
        // Elsewhere on the row a sound is inserted between tracks instead.
        if (track >= 0 && ! isAudio (track) && p.x <= grid::nameRight && below >= 12 && below <= 34)
            return { Target::Kind::replace, track };
    }
    else if (processor.generation.load() != pressGeneration)
    {
        // `pressTrack` was noted at the press. Once the generation has changed, that index may no
        // longer mean the same track, so the move gets no target.
        return {};
    }

    // A slot is a gap between tracks: slot 0 lies above the first one, and slot `sequence.tracks`
    // below the last.
    const auto slot = std::min (sequence.tracks, shown.firstTrack + (std::max (p.y, rowTop) - 24) / rowHeight);

    if (from == DragSource::sound)
        return sequence.tracks < limits::tracks ? Target { Target::Kind::insert, slot } : Target {};

    // The gaps on both sides of the dragged track would leave it where it is: track 3 has no use
    // for slots 3 and 4.
    if (slot == pressTrack || slot == pressTrack + 1)
        return {};
    return { Target::Kind::move, slot };
}

void StepGrid::updateTarget (juce::Point<int> p, DragSource from)
{
    source = from;
    dragPosition = p;
    setTarget (targetAt (p, from));

    const auto nearTop = p.y <= edgeTop && shown.firstTrack > 0;
    const auto nearBottom = p.y >= edgeBottom && shown.firstTrack + rows < sequence.tracks;
    if (nearTop || nearBottom)
    {
        // Starting a running timer again would restart its 90 ms wait, so a pointer that keeps
        // moving could hold off the scrolling.
        if (! isTimerRunning())
            startTimer (90);
    }
    else
    {
        stopTimer();
    }
}

void StepGrid::clearTarget()
{
    stopTimer();
    setTarget ({});
}

void StepGrid::timerCallback()
{
    dragScrollTick();
}

void StepGrid::dragScrollTick()
{
    if (dragPosition.y <= edgeTop && shown.firstTrack > 0)
        scroll (shown.firstStep, shown.firstTrack - 1);
    else if (dragPosition.y >= edgeBottom && shown.firstTrack + rows < sequence.tracks)
        scroll (shown.firstStep, shown.firstTrack + 1);
    else
        stopTimer();

    // The tracks have moved beneath a pointer that may be still, so no drag event would correct
    // the target.
    setTarget (targetAt (dragPosition, source));
}

void StepGrid::setTarget (Target next)
{
    if (next == dropTarget)
        return;

    // The old mark's area has to be taken before `dropTarget` changes, or the mark would stay on
    // screen.
    repaint (targetBounds (dropTarget));
    dropTarget = next;
    repaint (targetBounds (dropTarget));
    repaint (grid::statusX, grid::statusY, grid::statusW, grid::statusH);
}

juce::Rectangle<int> StepGrid::targetBounds (Target t) const
{
    // Both areas must enclose what `paintTarget` draws, edges and line ends included: the gap's
    // mark reaches 3.5 pixels either side of its line, and this allows 5.
    if (t.kind == Target::Kind::replace)
        return { 2, rowTop + rowHeight * (t.index - shown.firstTrack) + 10, grid::nameRight + 4, 27 };
    if (t.kind == Target::Kind::insert || t.kind == Target::Kind::move)
        return { 0, rowTop + rowHeight * (t.index - shown.firstTrack) - 5, right + 1, 10 };
    return {};
}

void StepGrid::paintTarget (juce::Graphics& g) const
{
    if (dropTarget.kind == Target::Kind::none)
        return;

    if (dropTarget.kind == Target::Kind::replace)
    {
        const auto top = rowTop + rowHeight * (dropTarget.index - shown.firstTrack);
        g.setColour (ui::amber);
        g.drawRoundedRectangle (juce::Rectangle<float> (4.0f, (float) top + 12.0f, (float) grid::nameRight - 2.0f, 22.0f), 4.0f, 1.5f);
        return;
    }

    const auto y = (float) (rowTop + rowHeight * (dropTarget.index - shown.firstTrack));
    g.setColour (ui::amber.withAlpha (0.18f));
    g.fillRect (0.0f, y - 3.0f, (float) right, 6.0f);
    g.setColour (ui::amber);
    g.fillRect (0.0f, y - 1.0f, (float) right, 2.0f);
    g.fillEllipse (1.0f, y - 3.5f, 7.0f, 7.0f);
}

//==================================================================================================
bool StepGrid::isInterestedInDragSource (const SourceDetails& details)
{
    return isSoundDescription (details.description, (int) processor.bank->sounds.size())
        || UserSoundScan::fileOfDrag (details.description) != juce::File();
}

void StepGrid::itemDragEnter (const SourceDetails& details)
{
    refusal.clear();
    updateTarget (details.localPosition, DragSource::sound);
}

void StepGrid::itemDragMove (const SourceDetails& details)
{
    updateTarget (details.localPosition, DragSource::sound);
}

void StepGrid::itemDragExit (const SourceDetails&)
{
    source = DragSource::none;
    clearTarget();
}

void StepGrid::itemDropped (const SourceDetails& details)
{
    // The target comes from the drop position itself, not from the last move. The drag state is
    // then cleared before a callback runs.
    const auto t = targetAt (details.localPosition, DragSource::sound);
    source = DragSource::none;
    clearTarget();

    // A file of the user's sound folder becomes the sound of the track whose name it is dropped on.
    if (const auto file = UserSoundScan::fileOfDrag (details.description); file != juce::File())
    {
        if (t.kind == Target::Kind::replace && onSoundFileDropped != nullptr)
            onSoundFileDropped (t.index, file);
        else if (t.kind == Target::Kind::insert && onInsertSoundFile != nullptr)
            onInsertSoundFile (t.index, file);
        // A file drag ends here even without a target, so its description is not read as a sound
        // number below.
        return;
    }

    // The range is checked again at the drop, so the callbacks get an index that the bank holds
    // now.
    if (! isSoundDescription (details.description, (int) processor.bank->sounds.size()))
        return;
    const auto sound = (int) details.description;

    if (t.kind == Target::Kind::replace && onReplaceSound != nullptr)
        onReplaceSound (t.index, sound);
    else if (t.kind == Target::Kind::insert && onInsertSound != nullptr)
        onInsertSound (t.index, sound);
}

//==================================================================================================
// Any file drag is welcome, so that a drop the grid cannot use (no room for a track, several
// files, a folder, a file gone meanwhile) is explained on its status line instead of silently
// refused.
bool StepGrid::isInterestedInFileDrag (const juce::StringArray& files)
{
    return ! files.isEmpty();
}

void StepGrid::fileDragEnter (const juce::StringArray&, int, int)
{
    if (refusal.isNotEmpty())
    {
        refusal.clear();
        repaint (grid::statusX, grid::statusY, grid::statusW, grid::statusH);
    }
}

void StepGrid::fileDragMove (const juce::StringArray&, int, int) {}
void StepGrid::fileDragExit (const juce::StringArray&) {}

void StepGrid::filesDropped (const juce::StringArray& files, int x, int y)
{
    if (sequence.tracks >= limits::tracks)
        return refuseDrop ("The pattern already has 256 tracks.");
    // This has to come before `files[0]` is read, and it also turns away an empty list.
    if (files.size() != 1)
        return refuseDrop ("Drop one audio file at a time.");

    const juce::File file (files[0]);
    if (file.isDirectory())
        return refuseDrop ("Drop one audio file, not a folder.");
    if (! file.existsAsFile())
        return refuseDrop ("The dropped file no longer exists.");

    // With Alt held, a file dropped on a sound track's name becomes that track's sound.
    if (const auto t = targetAt ({ x, y }, DragSource::sound);
        t.kind == Target::Kind::replace && onSoundFileDropped != nullptr
        && juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown())
        return onSoundFileDropped (t.index, file);

    if (onFileDropped != nullptr)
        onFileDropped (file);
}

// The message stays until it is cleared, as `mouseDown` and the next drag entering the grid do.
void StepGrid::refuseDrop (const juce::String& message)
{
    refusal = message;
    repaint (grid::statusX, grid::statusY, grid::statusW, grid::statusH);
}

} // namespace kelvo
