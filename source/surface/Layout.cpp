/*
 * Places the surface's child components and keeps the piano roll's two scroll bars in step with
 * its visible window. `resized` derives the positions from `layoutWidth`, and the `timelineWidth`
 * it sets is also what the roll's hit tests, drags and painting scale by. Scrolling by bar or
 * wheel ends in `setRollStart` or `setPitchFloor`, which clamp the value, move the bar without a
 * notification and repaint.
 */
#include "Surface.h"

namespace kelvo
{
// The surface is laid out in a logical space 800 high and at least 1280 wide; the extra width e
// beyond 1280 is shared out by the columns that stretch. The toolbar, the step
// strip and the piano roll are laid out from tables of their own, which their painting reads too.
void Surface::resized()
{
    const int W = layoutWidth();
    const int e = W - 1280;

    // At the minimum width of 1280 this is 752, or 47 pixels for each of the 16 visible steps. It
    // must be set before `timelineBar` takes its width from it below.
    timelineWidth = W - 528;

    const ToolbarGeometry toolbar { W };
    browseButton.setBounds (toolbar.browse());
    bankBox.setBounds (toolbar.bank());
    previousButton.setBounds (toolbar.previous());
    kitBox.setBounds (toolbar.kit());
    nextButton.setBounds (toolbar.next());
    fileButton.setBounds (toolbar.file());
    stopButton.setBounds (toolbar.stop());
    playButton.setBounds (toolbar.play());
    pauseButton.setBounds (toolbar.pause());
    recButton.setBounds (toolbar.rec());
    tempoSlider.setBounds (toolbar.tempo());
    clockButton.setBounds (toolbar.clock());
    aboutButton.setBounds (toolbar.about());

    search.setBounds (16, 121, 181, 28);
    familyBox.setBounds (16, 171, 181, 27);
    sourceBox.setBounds (16, 221, 181, 27);
    collectionBox.setBounds (16, 271, 181, 27);
    soundList.setBounds (14, 332, 184, 375);

    stepsButton.setBounds (227, 90, 51, 26);
    midiButton.setBounds (282, 90, 40, 26);
    padButton.setBounds (326, 90, 42, 26);
    audioButton.setBounds (372, 90, 51, 26);
    lengthSlider.setBounds (483, 90, 80, 26);
    swingSlider.setBounds (626, 90, 82, 26);
    blockBox.setBounds (W - 557, 90, 59, 26);
    chainButton.setBounds (W - 488, 90, 64, 26);
    editButton.setBounds (W - 414, 90, 63, 26);
    clipHandle.setBounds (W - 341, 90, 99, 26);

    audioPanel.setBounds (224, 138, W - 456, 575);
    pads.setBounds (224, 138, W - 456, 575);
    grid.setBounds (224, 138, W - 456, 478);
    rack.setBounds (W - 212, 81, 201, 631);

    gridBox.setBounds (W - 437, 153, 76, 30);
    rangeBox.setBounds (W - 351, 153, 102, 30);

    const StripGeometry strip { e };
    // The same knobs serve two arrangements, so a change of `view` needs these bounds set again.
    for (int k = 0; k < (int) valueKnobs.size(); ++k)
        valueKnobs[(size_t) k].setBounds (view == View::midi ? strip.rollKnob (k) : strip.stepKnob (k));

    pitchBar.setBounds (W - 242, RollGeometry::top, 12, RollGeometry::height);
    timelineBar.setBounds (RollGeometry::notesLeft, 632, timelineWidth, 12);

    const OutputGeometry output { e };
    undoButton.setBounds (OutputGeometry::undo());
    redoButton.setBounds (OutputGeometry::redo());
    masterSlider.setBounds (output.masterSlider());
    punchSlider.setBounds (output.punchKnob());
    meter.setBounds (output.meter (MasterMeter::width, MasterMeter::height));
}

//==================================================================================================
void Surface::updateTimelineBar()
{
    const int limit = timelineLimit();
    // The window is 16 steps wide, so a limit of 64 allows a start from 0 to 48. The limit has to
    // be at least 16 for the range to be valid.
    rollStart = juce::jlimit (0, limit - 16, rollStart);
    timelineBar.setRangeLimits (0.0, (double) limit, juce::dontSendNotification);
    timelineBar.setCurrentRange ((double) rollStart, 16.0, juce::dontSendNotification);
}

void Surface::setRollStart (int start)
{
    rollStart = start;
    updateTimelineBar();
    repaint();
}

void Surface::setPitchFloor (int floor)
{
    // The window shows 25 notes, so a floor of 103 puts note 127 in the top row. The bar runs the
    // other way, with high notes at its start: floor 36 gives position 67, and `scrollBarMoved`
    // turns 67 back into 36.
    pitchFloor = juce::jlimit (0, 103, floor);
    pitchBar.setCurrentRange (103.0 - pitchFloor, 25.0, juce::dontSendNotification);
    rangeBox.setText (noteName (pitchFloor) + " - " + noteName (pitchFloor + 24), juce::dontSendNotification);
    repaint();
}

void Surface::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (bar == &timelineBar)
        setRollStart (juce::roundToInt (newRangeStart));
    else if (bar == &pitchBar)
        setPitchFloor (103 - juce::roundToInt (newRangeStart));
}

} // namespace kelvo
