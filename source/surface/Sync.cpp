/*
 * Brings the surface's controls in line with the processor. sync() copies the pattern into
 * `sequence` and sets boxes, buttons, panels and knobs from it; frame() thins the display's frames
 * to ticks, and tick() calls sync() when the processor's generation or clock state differs from
 * what the last sync noted. Moving parts such as the playhead and the meter are refreshed by the
 * tick itself. Values are set with dontSendNotification, so that showing one is not taken for the
 * user's edit.
 */
#include "Surface.h"
#include "core/JackTransport.h"

#include <cmath>

namespace kelvo
{
// The view asked for is not always the one shown: midi on an audio track becomes audio, and audio
// on a sound track selects the first audio track, or keeps the selection if there is none. The
// roll jumps to the current block only when entered from another view; choosing midi again keeps
// its scroll position.
void Surface::showView (View v)
{
    if (v == View::midi)
    {
        if (isAudioTrack (selectedTrack))
            v = View::audio;
        else if (view != View::midi)
            setRollStart (sequence.bar * limits::stepsPerPage);
    }
    if (v == View::pad)
        selectedPad = juce::jmin (selectedTrack, limits::pads - 1);
    if (v == View::audio && ! isAudioTrack (selectedTrack))
    {
        for (int t = 0; t < sequence.tracks; ++t)
            if (isAudioTrack (t))
            {
                selectedTrack = t;
                break;
            }
    }

    view = v;
    heldPadKeys.fill (false);
    sync();
    if (isShowing())
        grabKeyboardFocus();
}

void Surface::sync()
{
    // The generation and the clock flag are read before the snapshot: a change landing in between
    // leaves an old number here, and the next tick() syncs again. Read afterwards, it could be
    // marked as shown without being shown.
    syncedGeneration = processor.generation.load();
    syncedHostClock = processor.hostSynced.load();
    sequence = processor.snapshot();
    showNotices();
    const auto& s = sequence;

    if (s.tracks == 0 && view == View::midi)
        view = View::steps;

    if (blockBox.getNumItems() != s.count)
    {
        blockBox.clear (juce::dontSendNotification);
        for (int i = 1; i <= s.count; ++i)
            blockBox.addItem ("A" + juce::String (i), i);
    }
    // Item ids are bar + 1, since a ComboBox keeps id 0 for "nothing selected".
    blockBox.setSelectedId (s.bar + 1, juce::dontSendNotification);

    lengthSlider.setValue (s.length(), juce::dontSendNotification);
    swingSlider.setValue (s.swing, juce::dontSendNotification);

    syncKitBox();

    playButton.setToggleState (processor.currentStep.load() >= 0, juce::dontSendNotification);

    const bool standalone = processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    const auto* jack = processor.getJackClock();
    const auto jackMode = jack != nullptr && ! s.midiOnly && jack->onJack() ? jack->chosen() : JackTransport::Mode::off;
    clockButton.setButtonText (s.midiOnly ? "MIDI only"
                               : jackMode == JackTransport::Mode::follow ? "JACK sync"
                               : jackMode == JackTransport::Mode::master ? "JACK master"
                               : standalone ? "Internal" : s.host ? "Host sync" : "Internal");

    // A host takes over the tempo; the JACK transport only when another client is its master
    // (without one, or with this app as the master, the tempo control's stands).
    const bool hostClock = syncedHostClock;
    syncedHostTempo = hostClock && (jack == nullptr || processor.tempoFromHost.load());
    tempoSlider.setVisible (! syncedHostTempo);
    for (auto* b : { &playButton, &stopButton, &pauseButton })
        b->setEnabled (! s.midiOnly && ! hostClock);
    recButton.setEnabled (! s.midiOnly);
    pauseButton.setToggleState (processor.paused.load() && ! hostClock, juce::dontSendNotification);
    recButton.setToggleState (processor.armed.load(), juce::dontSendNotification);

    stepsButton.setToggleState (view == View::steps, juce::dontSendNotification);
    midiButton.setToggleState (view == View::midi, juce::dontSendNotification);
    padButton.setToggleState (view == View::pad, juce::dontSendNotification);

    // With no tracks the inner jmax gives 0, so selectedTrack remains a valid index for the
    // lookups below.
    selectedTrack = juce::jmax (0, juce::jmin (selectedTrack, juce::jmax (s.tracks - 1, 0)));
    // selectedStep counts from the start of the current block, so its bound is what the pattern
    // has left there: were a page 16 steps, length 40 on bar 2 would allow 40 - 32 - 1 = 7 at
    // most.
    selectedStep = juce::jmin (selectedStep, s.length() - s.bar * limits::stepsPerPage - 1);

    midiButton.setEnabled (s.tracks > 0);
    clipHandle.setEnabled (s.tracks > 0);
    audioButton.setToggleState (view == View::audio, juce::dontSendNotification);
    audioPanel.setVisible (view == View::audio);
    if (view == View::audio)
        audioPanel.update (s.regions[(size_t) selectedTrack], selectedTrack, s.tracks < limits::tracks);

    grid.update (selectedTrack, s.bar * limits::stepsPerPage + selectedStep);
    rack.update (s, view == View::pad ? selectedPad : s.tracks > 0 ? selectedTrack : -1);
    editButton.setEnabled (! (view == View::pad && selectedPad >= s.tracks));

    grid.setVisible (view == View::steps);
    pads.setVisible (view == View::pad);
    if (view == View::pad)
    {
        pads.update (s, selectedPad);
        // In the pad view the selected track follows the pad; a pad that has no track yet leaves
        // the track selection as it was.
        if (selectedPad < s.tracks)
            selectedTrack = selectedPad;
    }

    chainButton.setButtonText (! s.loopBlock ? juce::String ("Chain")
                               : s.rangeStart < s.rangeEnd ? juce::String ("Loop")
                                                           : "Loop A" + juce::String (s.bar + 1));
    chainButton.setToggleState (s.loopBlock, juce::dontSendNotification);

    pitchBar.setVisible (view == View::midi);
    timelineBar.setVisible (view == View::midi);
    updateTimelineBar();

    undoButton.setEnabled (! undoStack.empty());
    redoButton.setEnabled (! redoStack.empty());

    gridBox.setVisible (view == View::midi);
    rangeBox.setVisible (view == View::midi);

    syncValueKnobs();

    resized();
    soundList.repaint();
    repaint();
}

// The items are rebuilt only when the program's bank changes. Their ids are the program's index
// over all banks plus 1, so kitChosen() can load id - 1 without knowing the bank. A pattern with a
// title of its own shows that in place of the program's name.
void Surface::syncKitBox()
{
    const auto& s = sequence;
    const auto& names = programNames();
    const int bank = programBank (s.program);
    if (bank != shownBank)
    {
        shownBank = bank;
        bankBox.setSelectedId (bank + 1, juce::dontSendNotification);
        kitBox.clear (juce::dontSendNotification);
        if (programBanks()[bank] == "Genre bases")
        {
            juce::StringArray genres;
            std::vector<juce::PopupMenu> menus;
            for (int i = 0; i < names.size(); ++i)
            {
                if (programBank (i) != bank)
                    continue;
                const auto genre = programGenre (i);
                auto index = genres.indexOf (genre);
                if (index < 0)
                {
                    index = genres.size();
                    genres.add (genre);
                    menus.emplace_back();
                }
                menus[(size_t) index].addItem (i + 1, names[i]);
            }
            // The submenus are attached once they are full, because addSubMenu takes the menu by
            // value: an item added to `menus` later would not reach the box.
            for (int g = 0; g < genres.size(); ++g)
                kitBox.getRootMenu()->addSubMenu (genres[g], menus[(size_t) g]);
        }
        else
        {
            for (int i = 0; i < names.size(); ++i)
                if (programBank (i) == bank)
                    kitBox.addItem (names[i], i + 1);
        }
    }

    const auto& sounds = processor.bank->sounds;
    const auto lane = s.lanes[0];
    const auto collection = lane >= 0 && lane < (int) sounds.size() ? sounds[(size_t) lane].collection : juce::String();
    kitBox.setTooltip (names[s.program] + "  /  " + collection);

    const auto title = s.getTitle();
    if (title.isNotEmpty())
    {
        if (kitBox.getText() != title)
            kitBox.setText (title, juce::dontSendNotification);
    }
    else
        kitBox.setSelectedId (s.program + 1, juce::dontSendNotification);
}

// One set of knobs serves the roll and the step view. Knob k takes entry k of the range table and
// of the value array, so the two must keep the same order and valueKnobs can have at most four
// entries. The fourth knob shows only for a sound track in the step view.
void Surface::syncValueKnobs()
{
    const auto& s = sequence;
    const bool roll = view == View::midi;
    const bool soundSteps = view == View::steps && s.tracks > 0 && ! isAudioTrack (selectedTrack);
    const bool shown = s.tracks > 0 && (roll || soundSteps);

    struct Range { double low, high; };
    static constexpr Range rollRanges[] { { 0, 127 }, { 1, 127 }, { 1, 16 }, { 1, 8 } };
    static constexpr Range stepRanges[] { { 1, 127 }, { 0, 100 }, { -45, 45 }, { 1, 8 } };

    const auto& step = selectedStepValue();
    const int rollValues[] { step.pitch, step.vel, step.len, step.repeat };
    const int stepValues[] { step.vel, step.chance, step.ms, step.repeat };

    for (size_t k = 0; k < valueKnobs.size(); ++k)
    {
        auto& knob = valueKnobs[k];
        const auto range = roll ? rollRanges[k] : stepRanges[k];
        // The range goes first, as a Slider clamps a value to the range it has: coming from the
        // roll's 1 to 16, an ms of -20 would end up as 1.
        knob.setRange (range.low, range.high, 1.0);
        knob.setValue (roll ? rollValues[k] : stepValues[k], juce::dontSendNotification);
        knob.setVisible (k < 3 ? shown : soundSteps);
    }
    titleValueKnobs();
}

//==================================================================================================
// Component::isShowing asks the window system whether the window is minimised, a round trip
// to the display server on every call; the timer only needs to know that the surface and its
// parents are visible in a window.
bool Surface::inWindow() const noexcept
{
    const juce::Component* c = this;
    for (; c->getParentComponent() != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;
    // The loop stops at the topmost component without testing it, so its visibility is checked
    // here, along with the peer that ties it to a window.
    return c->isVisible() && c->getPeer() != nullptr;
}

// 40 ticks a second on average, each on a frame of the display (at 60 Hz two frames apart, then
// one); after a stall the count starts again from now.
void Surface::frame()
{
    constexpr double ticksPerSecond = 40.0;
    const auto now = juce::Time::getMillisecondCounterHiRes();
    if (now < nextTick)
        return;
    // Adding 25 ms to nextTick rather than to now keeps the average: at 60 Hz the ticks fall at 0,
    // 33, 50 and 83 ms, whereas 33 + 25 = 58 would wait for the frame at 67 and give 30 a second.
    nextTick = juce::jmax (nextTick + 1000.0 / ticksPerSecond, now);
    tick();
}

void Surface::tick()
{
    // A change made while the surface is hidden is not lost: the synced values stay old, so the
    // first tick back in a window calls sync().
    if (! isEnabled() || ! inWindow())
        return;

    // tempoFromHost is compared only where sync() derives syncedHostTempo from it. Without a JACK
    // clock the flag just follows the host clock, and a plain comparison could stay unequal and
    // sync on each tick.
    if (processor.generation.load() != syncedGeneration || processor.hostSynced.load() != syncedHostClock
        || (syncedHostClock && processor.getJackClock() != nullptr && processor.tempoFromHost.load() != syncedHostTempo))
        sync();

    const int step = processor.currentStep.load();
    playButton.setToggleState (step >= 0, juce::dontSendNotification);

    meter.refresh();

    if (syncedHostTempo)
    {
        const float tempo = processor.tempo.load();
        if (tempo != shownTempo)
        {
            shownTempo = tempo;
            repaint (ToolbarGeometry { layoutWidth() }.tempo());
        }
    }

    if (view == View::audio)
        audioPanel.refreshCursor();
    else if (view == View::pad)
        pads.tick (juce::Time::getMillisecondCounter(), (step >= 0) != (lastStep >= 0));
    else if (view == View::steps)
        grid.playback (processor.playhead.load());
    else
        followPlayhead (processor.playhead.load());

    // Updated last, since pads.tick() above is told whether playback started or stopped by
    // comparing step with the previous tick's.
    lastStep = step;
}

// Repaints at most two narrow columns, the old line's and the new one's. A position outside the 16
// visible steps is skipped: with rollStart 16, a move from 31.9 to 32.1 repaints only the old
// column, which erases the line.
void Surface::followPlayhead (float position)
{
    if (position == shownPlayhead)
        return;
    // The 1.5-pixel line's column, from the top of the roll to the bottom of the velocity lane.
    for (const auto p : { shownPlayhead, position })
        if (p >= (float) rollStart && p < (float) (rollStart + 16))
            repaint (RollGeometry::playheadColumn (roll().positionX (p - (float) rollStart)));
    shownPlayhead = position;
}

} // namespace kelvo
