/*
 * Nine fixed sets of widgets serve however many tracks there are: scrolling changes which track a
 * row stands for, not the widgets themselves. makeRow wires a row once, with callbacks that look
 * up the row's track when they fire. rebindRows then pairs the rows with the tracks in view, and
 * bindRow swaps the parameter attachments of those that changed. The last functions describe the
 * pattern as a table of cells, with track and step numbers counted from 1.
 */
#include "GridParts.h"

#include "core/Processor.h"
#include "editor/ui/Accessibility.h"
#include "editor/ui/Knobs.h"

// The nine rows' widgets: the Fill button, the four mixer knobs, mute and solo, and their
// attachments to the bound track's parameters.
namespace kelvo
{
namespace
{
    constexpr std::array<params::TrackParam, 4> knobParams { params::tune, params::decay, params::volume, params::pan };
    constexpr std::array<const char*, 4> knobSuffixes { " st", " %", " dB", "" };

    juce::RangedAudioParameter& parameter (Processor& processor, params::TrackParam which, int track)
    {
        // Tracks count from 0 here but from 1 in parameter ids, so track 0 asks for number 1. The
        // track must have such a parameter, because the result is dereferenced.
        auto* p = processor.parameters.getParameter (params::trackId (which, track + 1));
        jassert (p != nullptr);
        return *p;
    }
}

// Runs once per row, after rowWidgets[r] has been filled. The row stays hidden and unbound until
// bindRow gives it a track.
void StepGrid::makeRow (int r)
{
    auto& row = *rowWidgets[(size_t) r];

    row.fill.setTooltip ("Fill this track in the selection or full pattern");
    row.fill.setTriggeredOnMouseDown (true);
    // Capturing the row by reference works because it lives on the heap behind a unique_ptr. Its
    // track is read at the click, so rebinding needs no new callback.
    row.fill.onClick = [this, &row]
    {
        if (row.track < 0)
            return;
        // Selecting comes before the menu, so the owner already has this row's track as the
        // selection when it is asked to show the fill choices.
        if (onSelect != nullptr)
            onSelect (row.track, selectedStep);
        if (onFillMenu != nullptr)
            onFillMenu (row.fill.getScreenBounds().getBottomLeft());
    };

    for (size_t k = 0; k < row.knobs.size(); ++k)
    {
        auto& knob = row.knobs[k];
        ui::makeKnob (knob, ui::Knob::gridRow);
        knob.setTextValueSuffix (knobSuffixes[k]);
        knob.onDragStart = [this, &row]
        {
            if (row.track >= 0 && onKnobGrab != nullptr)
                onKnobGrab (row.track);
        };
    }

    for (auto* toggle : { &row.mute, &row.solo })
    {
        toggle->setClickingTogglesState (true);
        // Clicks and host changes alike: the row colours follow the audible set.
        toggle->onClick = [this] { repaint(); };
    }

    for (auto* widget : row.widgets())
        addChildComponent (widget);

    // Tab walks a row left to right, after the rows above it; bindRow titles the widgets.
    int order = 10 + 10 * r;
    // Fill is drawn first but comes last for Tab. Row 0 takes 10 to 16 and row 8 takes 90 to 96,
    // which stays below the scroll bars' 200.
    for (auto* widget : std::initializer_list<juce::Component*> { &row.mute, &row.solo, &row.knobs[0], &row.knobs[1],
                                                                  &row.knobs[2], &row.knobs[3], &row.fill })
        makeTabStop (*widget, {}, order++);
}

void StepGrid::bindRow (int r, int track)
{
    if (r < 0 || r >= rows)
        return;

    auto& row = *rowWidgets[(size_t) r];
    if (track >= sequence.tracks)
        track = -1;

    // Attachments are rebuilt only when the row changes track; a repeated call with the same track
    // leaves them alone.
    if (track != row.track)
    {
        row.track = track;
        // The old attachments must go first. A new one sets its widget to the new track's value,
        // and an old one still listening would write that value into the previous track's
        // parameter.
        for (auto& a : row.knobAttachments)
            a.reset();
        row.muteAttachment.reset();
        row.soloAttachment.reset();

        for (auto* widget : row.widgets())
            widget->setVisible (track >= 0);

        if (track >= 0)
        {
            const auto number = juce::String (track + 1);
            row.fill.setName ("Fill " + number);
            row.fill.setTitle ("Fill track " + number);

            for (size_t k = 0; k < row.knobs.size(); ++k)
            {
                const auto word = juce::String (params::trackWords[(size_t) knobParams[k]]);
                row.knobs[k].setName (word + number);
                row.knobs[k].setTooltip ("Track " + number + " " + word);
                row.knobs[k].setTitle ("Track " + number + " " + word);
                row.knobAttachments[k] = std::make_unique<juce::SliderParameterAttachment> (parameter (processor, knobParams[k], track),
                                                                                            row.knobs[k]);
            }

            row.mute.setName ("mute" + number);
            row.mute.setTooltip ("Mute track " + number);
            row.solo.setName ("solo" + number);
            row.solo.setTooltip ("Solo track " + number);
            row.mute.setTitle ("Mute track " + number);
            row.solo.setTitle ("Solo track " + number);
            row.muteAttachment = std::make_unique<juce::ButtonParameterAttachment> (parameter (processor, params::mute, track), row.mute);
            row.soloAttachment = std::make_unique<juce::ButtonParameterAttachment> (parameter (processor, params::solo, track), row.solo);
        }
    }

    // Outside the block above because a track can change between sound and audio while keeping its
    // number. Fill and knob 1, the decay, are disabled for audio tracks and unbound rows.
    const auto soundTrack = track >= 0 && ! isAudio (track);
    row.fill.setEnabled (soundTrack);
    row.knobs[1].setEnabled (soundTrack);
}

int StepGrid::boundTrack (int r) const noexcept
{
    return r >= 0 && r < rows ? rowWidgets[(size_t) r]->track : -1;
}

void StepGrid::rebindRows()
{
    // With 8 tracks and firstTrack 5, rows 0 to 2 get tracks 5 to 7 and rows 3 to 8 get -1, which
    // hides their widgets.
    for (int r = 0; r < rows; ++r)
    {
        const auto track = shown.firstTrack + r;
        bindRow (r, track < sequence.tracks ? track : -1);
    }
}

} // namespace kelvo

namespace kelvo
{
int StepGrid::trackCount() const noexcept { return sequence.tracks; }

int StepGrid::stepCount() const noexcept { return sequence.length(); }

juce::String StepGrid::cellName (int track, int step) const
{
    const auto name = "Track " + juce::String (track + 1) + " step " + juce::String (step + 1);
    // Positions outside the pattern get the bare name, before anything is read from the sequence.
    if (track < 0 || track >= sequence.tracks || step < 0 || step >= sequence.length())
        return name;
    if (isAudio (track))
        return name + " audio";
    const auto& cell = sequence.step (track, step);
    return cell.on ? name + " on, velocity " + juce::String ((int) cell.vel) : name + " off";
}
} // namespace kelvo
