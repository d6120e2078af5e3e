#include "Surface.h"

#include "pattern/Generators.h"
#include "pattern/Grooves.h"
#include "pattern/Programs.h"

namespace kelvo
{
// The Edit menu: undo and redo, block operations and rhythm generation for the whole pattern
// (the timeline menu), and the selected track's operations (the track menu).
namespace
{
    enum EditItem
    {
        copyBlockItem = 1, pasteBlockItem = 2, duplicateBlockItem = 3, clearRangeItem = 4,
        fillFirst = 10,
        rotateLeft = 30, rotateRight = 31, reverseItem = 32, humanize = 33, clearNotes = 34, euclidean = 35,
        duplicateTrack = 38,
        undoItem = 40, redoItem = 41, moveUp = 42, moveDown = 43, deleteTrack = 44,
        copyTrack = 50, copySteps = 51, cutTrack = 52, pasteTrack = 53,
        evolve = 90,
        inspireFirst = 1000
    };
}

Surface::MenuOrigin Surface::menuOrigin() const noexcept
{
    return { selectedTrack, processor.generation.load() };
}

juce::PopupMenu Surface::editMenuItems (bool atGrid) const
{
    juce::PopupMenu timeline;
    timeline.addItem (undoItem, "Undo sequence edit", ! undoStack.empty());
    timeline.addItem (redoItem, "Redo sequence edit", ! redoStack.empty());
    timeline.addSeparator();
    timeline.addItem (copyBlockItem, "Copy block A" + juce::String (sequence.bar + 1));
    timeline.addItem (pasteBlockItem, "Paste into this block", canPasteBlock());
    timeline.addItem (duplicateBlockItem, "Duplicate block at end", sequence.count < limits::pages);
    timeline.addItem (clearRangeItem, "Clear timeline selection", sequence.rangeStart < sequence.rangeEnd);

    juce::PopupMenu fills;
    for (size_t i = 0; i < grooves().size(); ++i)
        fills.addItem (fillFirst + (int) i, grooves()[i].name);
    timeline.addSubMenu ("Fill pattern with rhythm", fills);

    juce::PopupMenu banks;
    for (int j = 0; j < programBanks().size(); ++j)
        banks.addItem (inspireFirst + j, programBanks()[j]);
    timeline.addSubMenu ("Inspire from bank", banks);
    timeline.addItem (evolve, "Evolve current groove");

    const int tracks = sequence.tracks, t = selectedTrack;
    const bool audio = isAudioTrack (t);
    const auto& clipboard = rowClipboard();

    juce::PopupMenu track;
    track.addItem (cutTrack, "Cut track", tracks > 1);
    juce::PopupMenu copy;
    copy.addItem (copyTrack, audio ? "Entire track (audio clip, edits and mixer)" : "Entire track (instrument, MIDI and mixer)");
    copy.addItem (copySteps, "Steps only", ! audio);
    track.addSubMenu ("Copy", copy);
    if (! clipboard.has_value())
        track.addItem (pasteTrack, "Paste", false);
    else if (clipboard->lane < 0)
        track.addItem (pasteTrack, "Paste steps into this track", ! audio);
    else
        track.addItem (pasteTrack, "Paste track below", tracks < limits::tracks);
    track.addItem (duplicateTrack, "Duplicate track", tracks < limits::tracks);
    track.addItem (deleteTrack, "Delete track", tracks > 1);
    track.addSeparator();
    track.addItem (undoItem, "Undo", ! undoStack.empty());
    track.addItem (redoItem, "Redo", ! redoStack.empty());
    track.addSeparator();
    track.addItem (moveUp, "Move track up", t > 0);
    track.addItem (moveDown, "Move track down", t + 1 < tracks);
    if (! audio)
    {
        juce::PopupMenu tools;
        tools.addItem (rotateLeft, "Rotate left");
        tools.addItem (rotateRight, "Rotate right");
        tools.addItem (reverseItem, "Reverse");
        tools.addItem (humanize, "Humanize velocity and timing");
        tools.addItem (euclidean, "Euclidean rhythm...");
        tools.addItem (clearNotes, "Clear notes");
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
    options = at.has_value() ? options.withTargetScreenArea ({ at->x, at->y, 1, 1 })
                             : options.withTargetComponent (&editButton);
    editMenuItems (at.has_value()).showMenuAsync (options,
        [safe = juce::Component::SafePointer<Surface> (this), origin = menuOrigin()] (int id)
        {
            if (auto* surface = safe.getComponent())
                surface->editMenuChosen (id, origin);
        });
}

void Surface::editMenuChosen (int id, MenuOrigin origin)
{
    if (id == 0 || origin.track != selectedTrack || origin.generation != processor.generation.load())
        return;

    if (id == undoItem || id == redoItem)
    {
        historyMove (id == redoItem);
        return;
    }
    if (sequence.tracks <= 0)
        return;

    switch (id)
    {
        case copyTrack: case copySteps: case cutTrack: case pasteTrack: clipboardCommand (id); return;
        case moveUp:      moveOrRemoveTrack (-1); return;
        case moveDown:    moveOrRemoveTrack (1); return;
        case deleteTrack: moveOrRemoveTrack (0); return;
        case copyBlockItem: copyBlock(); return;
        case pasteBlockItem: pasteBlock(); return;
        case duplicateTrack: appendTrack (sequence.lanes[(size_t) selectedTrack], true); return;
        case duplicateBlockItem: duplicateBlock(); return;
        case euclidean: showEuclideanEditor (selectedTrack); return;
        default: break;
    }

    if (id >= rotateLeft && id <= clearNotes)
    {
        rhythmTool (id);
        return;
    }

    if (id == evolve)
    {
        remember (0, 0);
        edit ([] (Sequence& s) { evolveGroove (s, juce::Random::getSystemRandom()); });
        sync();
        return;
    }

    if (id == clearRangeItem)
    {
        remember (0, 0);
        edit ([] (Sequence& s) { s.rangeStart = s.rangeEnd = 0; });
        sync();
        return;
    }

    if (id >= fillFirst && id < fillFirst + (int) grooves().size())
    {
        remember (0, 0);
        edit ([groove = id - fillFirst] (Sequence& s) { fillBars (s, groove); });
        sync();
        return;
    }

    if (const int bank = id - inspireFirst; bank >= 0 && bank < programBanks().size())
    {
        remember (0, 0);
        std::vector<int> programs;
        for (int i = 0; i < programNames().size(); ++i)
            if (programBank (i) == bank)
                programs.push_back (i);
        if (! programs.empty())
        {
            const auto program = programs[(size_t) juce::Random::getSystemRandom().nextInt ((int) programs.size())];
            const auto source = makeProgram (program, *processor.bank);
            edit ([&source, &sounds = *processor.bank] (Sequence& s) { inspireFrom (s, source, sounds); });
        }
        sync();
    }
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
        const Page copy = s.pages.read (s.bar);
        s.setLength (juce::jmin (s.count * limits::stepsPerPage + limits::stepsPerPage, limits::steps));
        s.bar = s.count - 1;
        s.pages[s.bar] = copy;
    });
    sync();
    grid.showTick (sequence.bar * limits::stepsPerPage);
}

// Rotate, reverse, humanize or clear the steps the selected track actually plays: its cycle,
// or the whole pattern when it has none.
void Surface::rhythmTool (int id)
{
    const int t = selectedTrack;
    remember (0, 0);
    edit ([t, id] (Sequence& s)
    {
        if (t >= s.tracks)
            return;
        const int cycle = s.cycle[(size_t) t];
        const int n = cycle >= 1 && cycle <= s.length() ? cycle : s.length();

        std::vector<Step> before ((size_t) n);
        for (int j = 0; j < n; ++j)
            before[(size_t) j] = s.step (t, j);

        auto& random = juce::Random::getSystemRandom();
        for (int j = 0; j < n; ++j)
        {
            Step next = before[(size_t) j];
            switch (id)
            {
                case rotateLeft:  next = before[(size_t) ((j + 1) % n)]; break;
                case rotateRight: next = before[(size_t) ((j + n - 1) % n)]; break;
                case reverseItem: next = before[(size_t) (n - 1 - j)]; break;
                case clearNotes:  next = Step {}; break;
                case humanize:
                    if (! next.on)
                        continue;
                    next.vel = (std::uint8_t) juce::jlimit (1, 127, next.vel + random.nextInt (17) - 8);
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
    const int current = juce::jmin (cycle != 0 ? cycle : limits::stepsPerPage, patternLength);

    return std::make_unique<EuclideanEditor> (patternLength, current,
        [safe = juce::Component::SafePointer<Surface> (this), track] (int pulses, int steps, int rotation)
        {
            auto* surface = safe.getComponent();
            if (surface == nullptr || track < 0 || track >= surface->sequence.tracks)
                return;
            surface->remember (0, 0);
            surface->edit ([=] (Sequence& s) { euclideanLane (s, track, pulses, steps, rotation); });
            surface->sync();
        });
}

void Surface::showEuclideanEditor (int track)
{
    juce::CallOutBox::launchAsynchronously (makeEuclideanEditor (track), editButton.getScreenBounds(), nullptr);
}

} // namespace kelvo
