#include "Surface.h"

namespace kelvo
{
// The surface is laid out in a logical space 800 high and at least 1280 wide; the extra width e
// beyond 1280 is shared out by the columns that stretch (t = e / 3, q = e / 4, h = e / 2).
void Surface::resized()
{
    const int W = layoutWidth();
    const int e = W - 1280, t = e / 3, q = e / 4, h = e / 2;

    timelineWidth = W - 528;
    stripBounds.setWidth ((float) timelineWidth);

    browseButton.setBounds (189, 24, 81, 32);
    bankBox.setBounds (279, 24, t + 118, 32);
    previousButton.setBounds (t + 401, 24, 26, 32);
    kitBox.setBounds (t + 431, 24, W - t - 1129, 32);
    nextButton.setBounds (W - 694, 24, 26, 32);
    fileButton.setBounds (W - 664, 24, 36, 32);
    stopButton.setBounds (W - 617, 24, 56, 32);
    playButton.setBounds (W - 557, 24, 56, 32);
    pauseButton.setBounds (W - 497, 24, 63, 32);
    recButton.setBounds (W - 430, 24, 57, 32);
    tempoSlider.setBounds (W - 347, 24, 135, 32);
    clockButton.setBounds (W - 197, 24, 94, 32);
    aboutButton.setBounds (W - 95, 24, 68, 32);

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

    for (int k = 0; k < (int) valueKnobs.size(); ++k)
    {
        if (view == View::midi)
            valueKnobs[(size_t) k].setBounds (240 + k * (t + 258), 655, 58, 56);
        else
            valueKnobs[(size_t) k].setBounds (241 + k * (q + 201), 656, 45, 45);
    }

    pitchBar.setBounds (W - 242, 208, 12, 325);
    timelineBar.setBounds (284, 632, W - 528, 12);

    undoButton.setBounds (13, 751, 62, 29);
    redoButton.setBounds (79, 751, 62, 29);
    masterSlider.setBounds (302, 752, h + 190, 32);
    punchSlider.setBounds (h + 593, 742, 46, 46);
    meter.setBounds (W - 540, 743, MasterMeter::width, MasterMeter::height);
}

//==================================================================================================
void Surface::updateTimelineBar()
{
    const int limit = timelineLimit();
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
