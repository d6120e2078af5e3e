#include "StepGrid.h"

#include "core/Processor.h"

namespace kelvo
{
struct StepGrid::Row {};
class StepGrid::Overview {};

StepGrid::StepGrid (Processor& p, const Sequence& s) : processor (p), sequence (s)
{
    setWantsKeyboardFocus (true);
}

StepGrid::~StepGrid() = default;

void StepGrid::bindRow (int, int) {}
void StepGrid::scroll (int, int) {}
void StepGrid::zoomBy (bool, float) {}
void StepGrid::changeZoom (int, float) {}
void StepGrid::showTrack (int) {}
void StepGrid::showTick (int) {}
void StepGrid::update (int, int) {}
void StepGrid::playback (float) {}
int StepGrid::tickAt (float) const { return 0; }
int StepGrid::laneAt (float) const { return 0; }
void StepGrid::strokeTo (int, int, bool) {}
StepGrid::Target StepGrid::targetAt (juce::Point<int>, DragSource) const { return {}; }
void StepGrid::updateTarget (juce::Point<int>, DragSource) {}
void StepGrid::clearTarget() {}
int StepGrid::boundTrack (int) const noexcept { return -1; }
juce::String StepGrid::statusText() const { return {}; }
void StepGrid::paint (juce::Graphics&) {}
void StepGrid::paintOverChildren (juce::Graphics&) {}
void StepGrid::resized() {}
juce::String StepGrid::getTooltip() { return {}; }
void StepGrid::mouseDown (const juce::MouseEvent&) {}
void StepGrid::mouseDrag (const juce::MouseEvent&) {}
void StepGrid::mouseUp (const juce::MouseEvent&) {}
void StepGrid::mouseDoubleClick (const juce::MouseEvent&) {}
void StepGrid::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}
bool StepGrid::keyPressed (const juce::KeyPress&) { return false; }
void StepGrid::scrollBarMoved (juce::ScrollBar*, double) {}
bool StepGrid::isInterestedInDragSource (const SourceDetails&) { return false; }
void StepGrid::itemDragEnter (const SourceDetails&) {}
void StepGrid::itemDragMove (const SourceDetails&) {}
void StepGrid::itemDragExit (const SourceDetails&) {}
void StepGrid::itemDropped (const SourceDetails&) {}
bool StepGrid::isInterestedInFileDrag (const juce::StringArray&) { return false; }
void StepGrid::fileDragEnter (const juce::StringArray&, int, int) {}
void StepGrid::fileDragMove (const juce::StringArray&, int, int) {}
void StepGrid::fileDragExit (const juce::StringArray&) {}
void StepGrid::filesDropped (const juce::StringArray&, int, int) {}
void StepGrid::timerCallback() {}

} // namespace kelvo
