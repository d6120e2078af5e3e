/*
 * Connects the grid, pads, audio panel and buttons to the surface's track commands, and adds or
 * re-assigns tracks. A new sound track is put together as a CopiedRow and handed to insertRow();
 * pads and audio tracks change the sequence directly, in a fixed order: check the limits,
 * remember() for undo, write the strip if needed, edit(), then set the selection and sync().
 */
#include "Surface.h"

#include <algorithm>

namespace kelvo
{
// Adding and re-assigning whole tracks. A new track starts from the default mixer strip of the
// slot it occupies; the strips of the tracks it pushes along move with them (insertRow).
void Surface::buildTrackHooks()
{
    grid.onAddTrack = [this]
    {
        if (sequence.tracks < limits::tracks)
            insertSound (sequence.tracks, soundForNewTrack());
    };
    grid.onAddAudio = [this] { newAudioTrack(); };
    grid.onInsertSound = [this] (int index, int sound) { insertSound (index, sound); };
    grid.onFileDropped = [this] (const juce::File& file) { importAudio (file, true); };
    grid.onContextMenu = [this] (juce::Point<int> at) { blockMenu (at); };
    grid.onFillMenu = [this] (juce::Point<int> at) { fillMenu (at); };

    pads.onAssign = [this] (int pad, int sound) { assignPad (pad, sound); };
    pads.onSoundFile = [this] (int pad, const juce::File& file) { loadSoundFile (pad, file, true); };
    pads.onMenu = [this] (int pad, juce::Point<int> at)
    {
        // The menu answers later, when the surface may be gone, hence the SafePointer.
        padMenuItems (pad).showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 1, 1 }),
            [safe = juce::Component::SafePointer<Surface> (this), pad] (int id)
            {
                if (auto* surface = safe.getComponent())
                    surface->padMenuChosen (pad, id);
            });
    };
    // The last argument is false here and true for a pad: a grid row must be an existing track,
    // while a pad may lie beyond the track count and have tracks created up to it.
    grid.onSoundFileDropped = [this] (int track, const juce::File& file) { loadSoundFile (track, file, false); };
    grid.onInsertSoundFile = [this] (int index, const juce::File& file) { insertSoundFile (index, file); };
    audioPanel.onChoose = [this] (bool newTrack) { chooseAudio (newTrack); };
    audioPanel.onFile = [this] (const juce::File& file) { importAudio (file, ! isAudioTrack (selectedTrack)); };

    editButton.onClick = [this] { blockMenu (std::nullopt); };
    fileButton.onClick = [this] { fileMenu(); };
    clipHandle.onClick = [this] { exportMenu(); };

    // File dialogs and failure messages go through these two members rather than straight to JUCE.
    // A cancelled dialog still calls `chosen`, with an empty File, so the receiver has to test for
    // it.
    launchChooser = [] (juce::FileChooser& dialog, int flags, std::function<void (const juce::File&)> chosen)
    {
        dialog.launchAsync (flags, [chosen = std::move (chosen)] (const juce::FileChooser& fc) { chosen (fc.getResult()); });
    };
    showFailure = [] (const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Kelvo Lab", message);
    };
}

// The sound of the selected row of the sound list, else the selected track's sound.
int Surface::soundForNewTrack() const
{
    const auto row = soundList.getSelectedRow();
    // A negative entry in `filtered` is no sound index, so such a row falls back to the selected
    // track's sound.
    if (row >= 0 && row < (int) filtered.size() && filtered[(size_t) row] >= 0)
        return filtered[(size_t) row];
    return sequence.lanes[(size_t) juce::jlimit (0, limits::tracks - 1, selectedTrack)];
}

// A slot beyond the last track can still hold steps (a pasted block covers all 256 rows); a track
// that takes the slot over starts clean. Pages whose row is already blank are not touched.
void Surface::clearSlot (Sequence& s, int track)
{
    s.cycle[(size_t) track] = 0;
    s.userSounds[(size_t) track] = nullptr;
    s.outputs[(size_t) track] = 0;
    for (int b = 0; b < limits::pages; ++b)
    {
        // The test goes through read(); the writable page is asked for only when a step has to be
        // blanked. Lanes and regions are left alone, which is why newAudioTrack() sets both
        // itself.
        const auto& row = s.pages.read (b)[(size_t) track];
        if (std::any_of (row.begin(), row.end(), [] (const Step& step) { return ! step.isBlank(); }))
            s.pages[b][(size_t) track].fill (Step {});
    }
}

void Surface::insertSound (int index, int sound)
{
    // index may equal the track count, which appends; anything beyond would leave a gap.
    if (sequence.tracks >= limits::tracks || index < 0 || index > sequence.tracks)
        return;

    CopiedRow row;
    row.lane = sound;
    row.strip = readStrip (index, true);
    insertRow (index, row);
}

void Surface::appendTrack (int sound, bool duplicate)
{
    if (sequence.tracks >= limits::tracks)
        return;
    // A duplicate ignores `sound` and goes to the end of the list; with no tracks there is nothing
    // to copy.
    if (! duplicate)
        insertSound (sequence.tracks, sound);
    else if (sequence.tracks > 0)
        insertRow (sequence.tracks, captureRow (true));
}

void Surface::assignPad (int pad, int sound)
{
    if (sound < 0 || sound >= (int) processor.bank->sounds.size() || pad < 0 || pad >= limits::pads)
        return;

    // The empty range says that no mixer strip changes here; newAudioTrack(), which writes one,
    // passes its slot as t, t + 1.
    remember (0, 0);
    edit ([pad, sound] (Sequence& s)
    {
        // Tracks have no gaps, so the ones up to the pad are created too: with 2 tracks, pad 5
        // creates slots 2 to 5 with their default sounds and the count becomes 6. The pad's own
        // default is then replaced below.
        while (s.tracks <= pad)
        {
            clearSlot (s, s.tracks);
            s.lanes[(size_t) s.tracks] = PadRecording::defaultPadSounds[s.tracks];
            ++s.tracks;
        }
        s.lanes[(size_t) pad] = sound;
        s.userSounds[(size_t) pad] = nullptr;
        s.regions[(size_t) pad] = nullptr;
    });

    selectedTrack = pad;
    selectedPad = pad;
    processor.preview (pad, 60, 106);
    sync();
    if (isShowing())
        grabKeyboardFocus();
}

void Surface::newAudioTrack()
{
    const int t = sequence.tracks;
    if (t >= limits::tracks)
        return;

    // Comes before writeStrip(), so that undo can keep the slot's old strip.
    remember (t, t + 1);
    writeStrip (t, readStrip (t, true));
    edit ([t] (Sequence& s)
    {
        clearSlot (s, t);
        // An empty region, not null: assignPad() sets null to turn a slot back into a sound track.
        s.regions[(size_t) t] = std::make_shared<const AudioRegion>();
        s.lanes[(size_t) t] = 0;
        // jmax keeps the edit from lowering the count if s already has more tracks than the copy t
        // was read from.
        s.tracks = juce::jmax (s.tracks, t + 1);
    }, true);

    // Set after the edit but before sync(), which clamps selectedTrack to the new count and shows
    // the panel for `view`.
    selectedTrack = t;
    view = View::audio;
    audioPanel.setStatus ({});
    sync();
    grid.showTrack (t);
}

} // namespace kelvo
