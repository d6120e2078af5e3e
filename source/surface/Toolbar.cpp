/*
 * Handles the toolbar's choices of bank, kit, block and clock. The bank box, the kit box and the
 * previous/next step all end in loadProgram(), which syncs after the program is set so that the
 * surface shows the new pattern. Clock choices go through clockMenu() and clockChosen(), which
 * must agree on the item ids: below 100 a clock source, from 100 on a MIDI input bank.
 */
#include "Surface.h"
#include "core/JackTransport.h"

namespace kelvo
{
// Factory presets: loading one replaces the whole pattern, so the history starts afresh.
void Surface::loadProgram (int program)
{
    undoStack.clear();
    redoStack.clear();
    processor.setCurrentProgram (program);
    sync();
    refreshSounds();
}

void Surface::bankChosen()
{
    // Choosing a bank loads its first program; the bank box's ids are the bank index plus 1.
    const int id = bankBox.getSelectedId();
    const int count = programNames().size();
    for (int i = 0; i < count; ++i)
        if (programBank (i) + 1 == id)
        {
            loadProgram (i);
            return;
        }
}

void Surface::kitChosen()
{
    // The id is 0 when the box shows a pattern's title instead of one of its items; nothing is
    // loaded then.
    const int id = kitBox.getSelectedId();
    if (id > 0)
        loadProgram (id - 1);
}

void Surface::stepPreset (int delta)
{
    const int n = kitBox.getNumItems();
    if (n <= 0)
        return;
    int current = 0;
    for (int i = 0; i < n; ++i)
        if (kitBox.getItemId (i) == sequence.program + 1)
        {
            current = i;
            break;
        }
    // Steps through the kit box's items, so it stays within the shown bank and wraps at its ends:
    // with 8 items, -1 from the first gives (-1 + 8 + 0) % 8 = 7. Adding n keeps the sum from
    // going negative as long as delta is at least -n.
    const int id = kitBox.getItemId ((delta + n + current) % n);
    if (id > 0)
        loadProgram (id - 1);
}

void Surface::blockChosen()
{
    const int start = (blockBox.getSelectedId() - 1) * limits::stepsPerPage;
    if (start < 0)
        return;
    // The roll shows 16 steps, so its start is held back to end at the timeline's limit; the
    // selection still goes to the block's own first step.
    rollStart = juce::jmin (start, timelineLimit() - 16);
    selectAt (selectedTrack, start);
    grid.showTick (start);
}

//==================================================================================================
juce::PopupMenu Surface::clockMenu() const
{
    const bool standalone = processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    juce::PopupMenu menu, banks;
    menu.addItem (1, "Internal clock");
    if (! standalone)
        menu.addItem (2, "Follow host");
    menu.addItem (3, "Incoming MIDI only");
    // The standalone app on JACK can follow its transport or lead it; the choice is the app's.
    if (auto* jack = processor.getJackClock(); jack != nullptr && jack->onJack())
    {
        const auto mode = jack->chosen();
        menu.addItem (4, "Follow JACK transport", true, mode == JackTransport::Mode::follow);
        menu.addItem (5, "Be JACK timebase master", true, mode == JackTransport::Mode::master);
    }
    // One item per 15 tracks, the last cut to the count: 40 tracks give 1 - 15, 16 - 30 and 31 -
    // 40.
    for (int i = 0; 15 * i < sequence.tracks; ++i)
        banks.addItem (100 + i, "Tracks " + juce::String (15 * i + 1) + " - " + juce::String (juce::jmin (15 * i + 15, sequence.tracks)),
                       true, i == sequence.midiBank);
    menu.addSubMenu ("MIDI input bank", banks);
    return menu;
}

void Surface::clockChosen (int id)
{
    if (id <= 0)
        return;
    if (id < 100)
    {
        // A new clock source stops the transport first. Ids other than 4 and 5 switch JACK off,
        // and at most one of host and midiOnly is set; 1, 4 and 5 clear both.
        processor.stopTransport();
        if (auto* jack = processor.getJackClock())
            jack->choose (id == 4 ? JackTransport::Mode::follow : id == 5 ? JackTransport::Mode::master : JackTransport::Mode::off);
        edit ([id] (Sequence& s) { s.host = id == 2; s.midiOnly = id == 3; });
    }
    else
        edit ([id] (Sequence& s) { s.midiBank = id - 100; });
    sync();
}

void Surface::showClockMenu()
{
    juce::Component::SafePointer<Surface> self (this);
    clockMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&clockButton),
                               [self] (int id) { if (self != nullptr) self->clockChosen (id); });
}

} // namespace kelvo
