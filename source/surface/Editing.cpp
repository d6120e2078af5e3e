/*
 * Turns actions on the surface into changes of the pattern and of the track parameters. Pattern
 * changes are lambdas passed to edit(), followed by sync(); parameter changes go through the
 * processor. The selected track and step belong to the surface, while the editing block is the
 * sequence's bar, so a step's place in the pattern is bar * stepsPerPage + selectedStep. Replacing
 * a sound, clearing and setting a cycle call remember() before they change anything; selectAt()
 * and alter() do not.
 */
#include "Surface.h"

namespace kelvo
{
// The step the value knobs and edit panels show: the selected track at the selected position of
// the editing block, after the track's cycle rule. Reading never writes a page.
const Step& Surface::selectedStepValue() const noexcept
{
    // The result is a reference, so the case without tracks needs a step that outlives the call;
    // the shared empty page supplies it.
    if (sequence.tracks <= 0)
        return PatternPages::empty[0][0];
    return sequence.step (selectedTrack, sequence.bar * limits::stepsPerPage + selectedStep);
}

void Surface::selectAt (int track, int step)
{
    // With no tracks, tracks - 1 is -1; the jmax lifts it to 0 so that the upper limit never falls
    // below the lower one.
    selectedTrack = juce::jlimit (0, juce::jmax (sequence.tracks - 1, 0), track);
    step = juce::jlimit (0, sequence.length() - 1, step);
    // The pattern-wide step splits into a block and a step inside it: with pages of 16 steps, step
    // 21 would be step 5 of block 1.
    selectedStep = step % limits::stepsPerPage;
    const int block = step / limits::stepsPerPage;
    if (block != sequence.bar)
        edit ([block] (Sequence& s) { s.bar = block; });
    sync();
}

void Surface::alter (const std::function<void (Step&)>& fn)
{
    // The selection is copied into the lambda, but the block is read from the sequence being
    // edited. The track test keeps fn from running on a pattern without tracks.
    const int track = selectedTrack, step = selectedStep;
    edit ([track, step, fn] (Sequence& s)
    {
        if (track < s.tracks)
            fn (s.writeStep (track, s.bar * limits::stepsPerPage + step));
    });
    sync();
}

void Surface::editValue (int knob)
{
    const int v = (int) valueKnobs[(size_t) knob].getValue();
    const auto byte = (std::uint8_t) v;
    if (view == View::midi)
        alter ([knob, byte] (Step& s)
        {
            if (knob == 0) s.pitch = byte;
            else if (knob == 1) s.vel = byte;
            else if (knob == 2) s.len = byte;
        });
    else
        alter ([knob, v, byte] (Step& s)
        {
            // The shift is stored signed, so it comes from v and not from the unsigned byte: -3
            // stays -3, where byte holds 253.
            if (knob == 0) s.vel = byte;
            else if (knob == 1) s.chance = byte;
            else if (knob == 2) s.ms = (std::int8_t) v;
            else s.repeat = byte;
        });
}

//==================================================================================================
std::array<float, params::perTrack> Surface::readStrip (int track, bool defaults) const
{
    // Values are in each parameter's own range, not 0 to 1, and one whose parameter is not found
    // stays 0. Parameter ids count tracks from 1, so track 0 asks for id number 1.
    std::array<float, params::perTrack> values {};
    for (int i = 0; i < params::perTrack; ++i)
        if (auto* p = processor.parameters.getParameter (params::trackId ((params::TrackParam) i, track + 1)))
            values[(size_t) i] = p->convertFrom0to1 (defaults ? p->getDefaultValue() : p->getValue());
    return values;
}

void Surface::writeStrip (int track, const std::array<float, params::perTrack>& values)
{
    for (int i = 0; i < params::perTrack; ++i)
    {
        const auto id = params::trackId ((params::TrackParam) i, track + 1);
        // Only values that differ are sent, so writing back an unchanged strip makes no setParam()
        // call.
        if (const auto* raw = processor.parameters.getRawParameterValue (id); raw != nullptr && raw->load() != values[(size_t) i])
            processor.setParam (id, values[(size_t) i]);
    }
}

//==================================================================================================
void Surface::replaceSound (int track, int sound)
{
    if (track < 0 || track >= sequence.tracks || isAudioTrack (track))
        return;
    // The same lane number still counts as a change while a user sound is set, because that sound
    // has to be removed. Otherwise the edit is skipped and the track is just selected and
    // previewed.
    if (sound != sequence.lanes[(size_t) track] || sequence.userSounds[(size_t) track] != nullptr)
    {
        remember (0, 0);
        edit ([track, sound] (Sequence& s)
        {
            s.lanes[(size_t) track] = sound;
            s.userSounds[(size_t) track] = nullptr;
        });
    }
    selectedTrack = track;
    sync();
    processor.preview (track, 60, 106);
}

void Surface::clearSteps()
{
    // Only the step pages and their stamps go; tracks, sounds and cycles stay.
    remember (0, 0);
    processor.setRecording (false);
    edit ([] (Sequence& s)
    {
        s.pages.slots.fill (nullptr);
        s.pages.stamps.fill (0);
    }, true);
    sync();
}

void Surface::clearPattern()
{
    // The count is taken first because the edit below sets it to 0, and both remember() and the
    // strip loop need it. Strips change here too, so remember() gets the count, where edits of the
    // sequence alone pass 0.
    const int tracks = sequence.tracks;
    remember (0, tracks);
    processor.stopTransport();
    for (int t = 0; t < tracks; ++t)
        writeStrip (t, readStrip (t, true));
    edit ([] (Sequence& s)
    {
        s.tracks = 0;
        s.regions.fill (nullptr);
        s.lanes.fill (0);
        s.userSounds.fill (nullptr);
        s.pages.slots.fill (nullptr);
        s.pages.stamps.fill (0);
        s.cycle.fill (0);
        s.outputs.fill (0);
        s.loopBlock = false;
        s.swing = 0;
        s.midiBank = 0;
        s.count = 1;
        s.bar = 0;
        s.lastBarSteps = limits::stepsPerPage;
        s.rangeStart = s.rangeEnd = 0;
        s.setTitle ("Empty pattern");
    }, true);
    selectedTrack = 0;
    selectedStep = 0;
    sync();
}

void Surface::setCycle (int steps)
{
    remember (0, 0);
    const bool padView = view == View::pad;
    const int track = padView ? selectedPad : selectedTrack;
    edit ([padView, track, steps] (Sequence& s)
    {
        // A pad can lie beyond the last track, so the tracks up to it are added first, each with
        // its default pad sound. With 2 tracks and pad index 5, tracks 2 to 5 are added, making 6.
        // Other views add none.
        if (padView)
            while (s.tracks < juce::jmin (track, limits::pads - 1) + 1)
            {
                s.lanes[(size_t) s.tracks] = PadRecording::defaultPadSounds[s.tracks];
                ++s.tracks;
            }
        if (track >= 0 && track < limits::tracks)
            s.cycle[(size_t) track] = steps;
    });
    sync();
}

} // namespace kelvo
