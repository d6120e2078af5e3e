/*
 * Builds the Edit and track menus and carries out what is chosen from them. blockMenu() shows the
 * items together with a MenuOrigin, and editMenuChosen() acts only if that origin still matches,
 * then sends the id to a named command or to one of the ranges of ids. Most operations here follow
 * one order: remember() for undo, edit() for the change, sync() to bring the surface up to date.
 * Enabled states are fixed when the menu is built, which is why the handlers check their limits
 * again.
 */
#include "Surface.h"

#include "pattern/Generators.h"
#include "pattern/Grooves.h"
#include "pattern/Programs.h"

namespace kelvo
{
// The Edit menu: undo and redo, block operations and rhythm generation for the whole pattern
// (the timeline menu), and the selected track's operations (the track menu).
Surface::MenuOrigin Surface::menuOrigin() const noexcept
{
    // Records the selection and the edit generation at the moment the menu opens; a change in
    // either makes the later choice stale.
    return { selectedTrack, processor.generation.load() };
}

// Both menus are built whatever the caller wants, and atGrid decides which one is nested in the
// other: the track menu leads at the grid, the timeline menu at the Edit button.
juce::PopupMenu Surface::editMenuItems (bool atGrid) const
{
    juce::PopupMenu timeline;
    timeline.addItem (menuId (Command::undo), "Undo sequence edit", ! undoStack.empty());
    timeline.addItem (menuId (Command::redo), "Redo sequence edit", ! redoStack.empty());
    timeline.addSeparator();
    timeline.addItem (menuId (Command::copyBlock), "Copy block A" + juce::String (sequence.bar + 1));
    timeline.addItem (menuId (Command::pasteBlock), "Paste into this block", canPasteBlock());
    timeline.addItem (menuId (Command::duplicateBlock), "Duplicate block at end", sequence.count < limits::pages);
    timeline.addItem (menuId (Command::clearRange), "Clear timeline selection", sequence.rangeStart < sequence.rangeEnd);

    juce::PopupMenu fills;
    // The id carries the index: the groove at index 2 gets 10 + 2 = 12, and editMenuChosen()
    // subtracts the base again.
    for (size_t i = 0; i < grooves().size(); ++i)
        fills.addItem (menuId (Command::fillFirst) + (int) i, grooves()[i].name);
    timeline.addSubMenu ("Fill pattern with rhythm", fills);

    juce::PopupMenu banks;
    for (int j = 0; j < programBanks().size(); ++j)
        banks.addItem (menuId (Command::inspireFirst) + j, programBanks()[j]);
    timeline.addSubMenu ("Inspire from bank", banks);
    timeline.addItem (menuId (Command::evolve), "Evolve current groove");

    const int tracks = sequence.tracks, t = selectedTrack;
    const bool audio = isAudioTrack (t);
    const auto& clipboard = rowClipboard();

    juce::PopupMenu track;
    // Cutting and deleting need a second track, so that the pattern keeps at least one.
    track.addItem (menuId (Command::cutTrack), "Cut track", tracks > 1);
    juce::PopupMenu copy;
    copy.addItem (menuId (Command::copyTrack), audio ? "Entire track (audio clip, edits and mixer)" : "Entire track (instrument, MIDI and mixer)");
    copy.addItem (menuId (Command::copySteps), "Steps only", ! audio);
    track.addSubMenu ("Copy", copy);
    // The paste item has three forms under one id: disabled while the clipboard is empty, steps
    // into this track when the copied lane is negative, otherwise a new track below.
    // clipboardCommand() makes the same distinction by the lane.
    if (! clipboard.has_value())
        track.addItem (menuId (Command::pasteTrack), "Paste", false);
    else if (clipboard->lane < 0)
        track.addItem (menuId (Command::pasteTrack), "Paste steps into this track", ! audio);
    else
        track.addItem (menuId (Command::pasteTrack), "Paste track below", tracks < limits::tracks);
    track.addItem (menuId (Command::duplicateTrack), "Duplicate track", tracks < limits::tracks);
    if (! audio)
        track.addItem (menuId (Command::loadSoundFile), "Load sound file...", t >= 0 && t < tracks);
    track.addItem (menuId (Command::deleteTrack), "Delete track", tracks > 1);
    track.addSeparator();
    track.addItem (menuId (Command::undo), "Undo", ! undoStack.empty());
    track.addItem (menuId (Command::redo), "Redo", ! redoStack.empty());
    track.addSeparator();
    track.addItem (menuId (Command::moveUp), "Move track up", t > 0);
    track.addItem (menuId (Command::moveDown), "Move track down", t + 1 < tracks);
    // The range test on t comes before sequence.outputs is indexed, as the selection may lie
    // outside the tracks.
    if (processor.hasExtraOutputs() && t >= 0 && t < limits::tracks)
    {
        juce::PopupMenu outputs;
        // The last argument ticks the output the track uses now.
        for (int o = 0; o < limits::outputs; ++o)
            outputs.addItem (menuId (Command::outputFirst) + o, Processor::outputName (o), true, sequence.outputs[(size_t) t] == o);
        track.addSubMenu ("Output", outputs);
    }
    if (! audio)
    {
        juce::PopupMenu tools;
        tools.addItem (menuId (Command::rotateLeft), "Rotate left");
        tools.addItem (menuId (Command::rotateRight), "Rotate right");
        tools.addItem (menuId (Command::reverse), "Reverse");
        tools.addItem (menuId (Command::humanize), "Humanize velocity and timing");
        tools.addItem (menuId (Command::euclidean), "Euclidean rhythm...");
        tools.addItem (menuId (Command::clearNotes), "Clear notes");
        track.addSubMenu ("Rhythm tools", tools);
    }

    if (atGrid)
    {
        track.addSubMenu ("Timeline", timeline);
        return track;
    }
    timeline.addSubMenu ("Selected track", track, tracks > 0);
    return timeline;
}

void Surface::blockMenu (std::optional<juce::Point<int>> at)
{
    auto options = juce::PopupMenu::Options();
    // A given point becomes a target of one pixel, so the menu opens where the click was; without
    // a point it opens at the Edit button. The same test picks the menu's layout.
    options = at.has_value() ? options.withTargetScreenArea ({ at->x, at->y, 1, 1 })
                             : options.withTargetComponent (&editButton);
    // The menu is asynchronous and the surface may be gone when it closes, hence the SafePointer.
    // The origin is captured now, before the user has chosen anything.
    editMenuItems (at.has_value()).showMenuAsync (options,
        [safe = juce::Component::SafePointer<Surface> (this), origin = menuOrigin()] (int id)
        {
            if (auto* surface = safe.getComponent())
                surface->editMenuChosen (id, origin);
        });
}

void Surface::editMenuChosen (int id, MenuOrigin origin)
{
    // An id of 0 means the menu was dismissed. An origin that no longer matches drops the choice,
    // as it could act on another track or on a pattern the user was not looking at.
    if (id == 0 || origin.track != selectedTrack || origin.generation != processor.generation.load())
        return;

    // Command has int as its fixed underlying type, so the cast is valid for ids inside a range
    // that have no enumerator. Id 12, for example, falls through the switch to the groove test.
    const auto command = static_cast<Command> (id);
    // Undo and redo come before the track count test because they apply to an empty pattern as
    // well.
    if (command == Command::undo || command == Command::redo)
    {
        historyMove (command == Command::redo);
        return;
    }
    if (sequence.tracks <= 0)
        return;

    switch (command)
    {
        case Command::copyTrack: case Command::copySteps: case Command::cutTrack: case Command::pasteTrack:
            clipboardCommand (command);
            return;
        // The argument is the direction: -1 moves up, 1 moves down and 0 removes the track.
        case Command::moveUp:      moveOrRemoveTrack (-1); return;
        case Command::moveDown:    moveOrRemoveTrack (1); return;
        case Command::deleteTrack: moveOrRemoveTrack (0); return;
        case Command::copyBlock: copyBlock(); return;
        case Command::pasteBlock: pasteBlock(); return;
        case Command::loadSoundFile: chooseSoundFile (selectedTrack, false); return;
        case Command::duplicateTrack: appendTrack (sequence.lanes[(size_t) selectedTrack], true); return;
        case Command::duplicateBlock: duplicateBlock(); return;
        case Command::euclidean: showEuclideanEditor (selectedTrack); return;
        case Command::rotateLeft: case Command::rotateRight: case Command::reverse: case Command::humanize:
        case Command::clearNotes:
            rhythmTool (command);
            return;
        default: break;
    }

    // Subtracting the base gives the index, and the bounds reject ids of other commands: 63 gives
    // output 3, while 50 gives -10 and is passed on.
    if (const int output = id - menuId (Command::outputFirst); output >= 0 && output < limits::outputs)
    {
        setTrackOutput (selectedTrack, output);
        return;
    }

    if (command == Command::evolve)
    {
        remember (0, 0);
        edit ([] (Sequence& s) { evolveGroove (s, juce::Random::getSystemRandom()); });
        sync();
        return;
    }

    if (command == Command::clearRange)
    {
        remember (0, 0);
        // Equal ends stand for no selection, the state in which the menu disables this item. The
        // steps themselves are not touched.
        edit ([] (Sequence& s) { s.rangeStart = s.rangeEnd = 0; });
        sync();
        return;
    }

    if (const int groove = id - menuId (Command::fillFirst); groove >= 0 && groove < (int) grooves().size())
    {
        remember (0, 0);
        edit ([groove] (Sequence& s) { fillBars (s, groove); });
        sync();
        return;
    }

    if (const int bank = id - menuId (Command::inspireFirst); bank >= 0 && bank < programBanks().size())
    {
        remember (0, 0);
        // Gathers the indices of the programs that belong to the bank, then draws one of them with
        // equal chance.
        std::vector<int> programs;
        for (int i = 0; i < programNames().size(); ++i)
            if (programBank (i) == bank)
                programs.push_back (i);
        // nextInt() needs a range above zero, so a bank without programs must not reach the draw.
        if (! programs.empty())
        {
            const auto program = programs[(size_t) juce::Random::getSystemRandom().nextInt ((int) programs.size())];
            const auto source = makeProgram (program, *processor.bank);
            edit ([&source, &sounds = *processor.bank] (Sequence& s) { inspireFrom (s, source, sounds); });
        }
        sync();
    }
}

// Routes a track to an output of the multi-output plug-in, as one undoable edit.
void Surface::setTrackOutput (int track, int output)
{
    // Choosing the output already in use returns before remember(), so it adds no empty step to
    // the undo history.
    if (track < 0 || track >= sequence.tracks || sequence.outputs[(size_t) track] == output)
        return;
    remember (track, track + 1);
    edit ([track, output] (Sequence& s) { s.outputs[(size_t) track] = output; });
    sync();
}

// A copy of the editing block becomes a new last block, which is then edited; a short last
// block first becomes a full one.
void Surface::duplicateBlock()
{
    if (sequence.count >= limits::pages)
        return;

    remember (0, 0);
    edit ([] (Sequence& s)
    {
        // Taken by value before the length and the editing block change, so the copy does not
        // depend on what happens to the pages afterwards.
        const Page copy = s.pages.read (s.bar);
        // Counting in whole blocks is what fills up a short last one: with 3 blocks the new length
        // is 4 * stepsPerPage, however few steps the third had. The cap keeps it within the
        // pattern limit.
        s.setLength (juce::jmin (s.count * limits::stepsPerPage + limits::stepsPerPage, limits::steps));
        // Read after setLength(), so that count includes the new block.
        s.bar = s.count - 1;
        s.pages[s.bar] = copy;
    });
    sync();
    grid.showTick (sequence.bar * limits::stepsPerPage);
}

// Rotate, reverse, humanize or clear the steps the selected track actually plays: its cycle,
// or the whole pattern when it has none.
void Surface::rhythmTool (Command tool)
{
    const int t = selectedTrack;
    remember (0, 0);
    edit ([t, tool] (Sequence& s)
    {
        if (t >= s.tracks)
            return;
        const int cycle = s.cycle[(size_t) t];
        // A cycle of zero, or one longer than the pattern, counts as no cycle. Steps from n onward
        // stay as they are.
        const int n = cycle >= 1 && cycle <= s.length() ? cycle : s.length();

        // The tools read from this copy because the loop writes into the same steps; a rotation in
        // place would read steps it had already replaced.
        std::vector<Step> before ((size_t) n);
        for (int j = 0; j < n; ++j)
            before[(size_t) j] = s.step (t, j);

        auto& random = juce::Random::getSystemRandom();
        for (int j = 0; j < n; ++j)
        {
            Step next = before[(size_t) j];
            switch (tool)
            {
                // With n = 4, rotating left gives step 0 the old step 1 and step 3 the old step 0.
                case Command::rotateLeft:  next = before[(size_t) ((j + 1) % n)]; break;
                // Adding n before the remainder avoids a negative index: for j = 0 and n = 4 it is
                // (0 + 3) % 4 = 3.
                case Command::rotateRight: next = before[(size_t) ((j + n - 1) % n)]; break;
                case Command::reverse:     next = before[(size_t) (n - 1 - j)]; break;
                case Command::clearNotes:  next = Step {}; break;
                case Command::humanize:
                    // The continue belongs to the for loop, so such a step is not written at all.
                    if (! next.on)
                        continue;
                    // The draw gives -8 to 8. A velocity of 125 could reach 133 and is held at
                    // 127, and the floor of 1 keeps a quiet step from reaching 0.
                    next.vel = (std::uint8_t) juce::jlimit (1, 127, next.vel + random.nextInt (17) - 8);
                    // The draw gives -4 to 4, and the clamp bounds the sum of repeated runs well
                    // inside a signed byte.
                    next.ms = (std::int8_t) juce::jlimit (-45, 45, next.ms + random.nextInt (9) - 4);
                    break;
                default: break;
            }
            s.writeStep (t, j) = next;
        }
    });
    sync();
}

std::unique_ptr<EuclideanEditor> Surface::makeEuclideanEditor (int track)
{
    const int patternLength = sequence.length();
    const int cycle = track >= 0 && track < limits::tracks ? sequence.cycle[(size_t) track] : 0;
    // The editor opens with the track's cycle, or one block when it has none, but no more than the
    // pattern holds: without a cycle, a pattern shorter than a block gives its own length.
    const int current = juce::jmin (cycle != 0 ? cycle : limits::stepsPerPage, patternLength);

    return std::make_unique<EuclideanEditor> (patternLength, current,
        [safe = juce::Component::SafePointer<Surface> (this), track] (int pulses, int steps, int rotation)
        {
            auto* surface = safe.getComponent();
            // The callback can come long after the editor was made, so both the surface and the
            // track are checked again before anything is remembered.
            if (surface == nullptr || track < 0 || track >= surface->sequence.tracks)
                return;
            surface->remember (0, 0);
            surface->edit ([=] (Sequence& s) { euclideanLane (s, track, pulses, steps, rotation); });
            surface->sync();
        });
}

void Surface::showEuclideanEditor (int track)
{
    // The call-out box takes ownership of the editor and the call returns at once. With no parent
    // component the box goes on the desktop, so the button's area is given in screen coordinates.
    juce::CallOutBox::launchAsynchronously (makeEuclideanEditor (track), editButton.getScreenBounds(), nullptr);
}

} // namespace kelvo
