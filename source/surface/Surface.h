#pragma once

#include "core/Processor.h"
#include "editor/ui/Accessibility.h"
#include "editor/ui/Backdrop.h"
#include "editor/panels/AudioPanel.h"
#include "editor/panels/ClipHandle.h"
#include "editor/panels/EuclideanEditor.h"
#include "editor/ui/Look.h"
#include "editor/panels/PadPanel.h"
#include "editor/panels/RackPanel.h"
#include "editor/ui/SearchField.h"
#include "editor/ui/Tips.h"
#include "grid/StepGrid.h"
#include "surface/Commands.h"
#include "surface/ExportSettings.h"
#include "surface/OutputGeometry.h"
#include "surface/RollGeometry.h"
#include "surface/StripGeometry.h"
#include "surface/ToolbarGeometry.h"
#include "surface/MasterMeter.h"
#include "clips/UserSoundScan.h"

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace kelvo
{
/** The main editing component that fills the editor window: the toolbar with the preset choosers
    and the transport, the sound browser, the view switches and pattern settings, the main area
    (step grid, piano roll, pads or audio clip editor), the step-value knobs, the FX rack and the
    master section.

    State flows one way: the processor publishes, `sync` takes a snapshot into `sequence` and
    brings every control up to date; every edit goes back through `Processor::change`. Its
    implementation is split by concern: construction (Surface.cpp), layout, sync and the timer,
    the sound browser, the toolbar (presets, transport, clock), painting, step editing and the
    history. */
class Surface : public juce::Component,
                public juce::DragAndDropContainer,
                private juce::ListBoxModel,
                private juce::ScrollBar::Listener
{
public:
    enum class View { steps, midi, pad, audio };

    /** One undo entry: the pattern and the mixer strips of the tracks an edit may disturb. */
    struct History
    {
        Sequence sequence;
        int track = 0;
        int firstStrip = 0;
        std::vector<std::array<float, params::perTrack>> strips;
    };

    Surface (Processor& processor, std::function<void()> onAbout);
    ~Surface() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Switches the main area; an audio track turns the piano roll into the audio view. */
    void showView (View);

    /** Takes a new snapshot of the processor's sequence and brings every control up to date. */
    void sync();

    /** Recomputes the sound list from the search text and the three filter boxes. */
    void refreshSounds();

    /** Loads the factory program `delta` places away in the kit box, wrapping within the bank. */
    void stepPreset (int delta);

    /** Scroll the piano roll in time (first sixteenth shown) and pitch (lowest note shown). */
    void setRollStart (int start);
    void setPitchFloor (int floor);

    /** Records an undo entry holding the mixer strips of tracks first..end - 1. */
    void remember (int first, int end);

    /** Undoes (false) or redoes (true) one entry, keeping the current state on the other stack. */
    void historyMove (bool redo);

    /** The clock button's menu for the current mirror, and what choosing item `id` does. */
    juce::PopupMenu clockMenu() const;
    void clockChosen (int id);

    /** What lies on the master output section of the bottom bar. */
    void paintOutput (juce::Graphics&, float e);

    /** The rectangle of a note `k` sixteenths after `rollStart` in the piano roll. */
    juce::Rectangle<float> noteRect (int k, const Step& step) const;


    /** A note's name with sharps and octave, middle C (60) being C3. */
    static juce::String noteName (int note);

    /** The lowest notes the pitch range box offers; the last keeps the window inside 0..127. */
    static constexpr std::array<int, 10> octaveFloors { 0, 12, 24, 36, 48, 60, 72, 84, 96, 103 };

    static const juce::StringArray categories;

    //==============================================================================================
    Processor& processor;
    std::function<void()> onBrowse;

    /** The mirror of the processor's sequence, written only by `sync`. Declared before the grid,
        which reads it through a reference. */
    Sequence sequence;

    std::vector<History> undoStack, redoStack;

    juce::TextButton aboutButton;

    //==============================================================================================
    // Step and note editing, keys, the history and the clipboards (NoteEditing.cpp, Shortcuts.cpp,
    // PadKeys.cpp, History.cpp, Clipboard.cpp, BlockClipboard.cpp, TrackMoves.cpp).

    /** One copied track: its 1,024 steps, and, for a whole-track copy, its clip region, sound,
        cycle, output and mixer strip. `lane` -1 marks a copy of the steps only. */
    struct CopiedRow
    {
        std::array<Step, limits::steps> steps {};
        std::shared_ptr<const AudioRegion> region;
        std::shared_ptr<const UserSound> userSound; // in place of the lane's sound
        int lane = -1;
        int cycle = 0;
        int output = 0;
        std::array<float, params::perTrack> strip {};
    };

    /** The track clipboard, shared by every surface of every instance in the process (message
        thread only). It holds values, so it stays valid after the instance it came from closes. */
    static std::optional<CopiedRow>& rowClipboard();

    /** The selected track as a copy: whole (`withSettings`) or its steps as they sound. */
    CopiedRow captureRow (bool withSettings) const;

    /** Inserts a copied track as a new track at `index`, with its strip; false when it cannot. */
    bool insertRow (int index, const CopiedRow& row);

    /** Copies the whole track or its steps, cuts it or pastes (the four clipboard commands); true
        when carried out. */
    bool clipboardCommand (Command command);

    /** The block clipboard: copies the editing block of every track, pastes it over the editing
        block. Pasting does nothing while nothing was copied. */
    void copyBlock();
    bool canPasteBlock() const noexcept { return blockClipboard.has_value(); }
    void pasteBlock();

    /** Removes the selected track (0) or moves it `delta` places, carrying its mixer strip. */
    void moveOrRemoveTrack (int delta);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusLost (FocusChangeType) override;

private:
    enum DragMode { noDrag, moveNote, resizeNote, drawVelocity, auditionKeys };

    void buildEditingHooks();
    bool headerKey (const juce::KeyPress&);
    bool padKey (const juce::KeyPress&);
    /** Plays a pad from the editor (mouse or key) and makes it, and its track, the selection. */
    void strikePad (int pad, int velocity);
    int rollColumn (int x) const noexcept;
    int rollPitch (int y) const noexcept;
    int timeGrid() const noexcept;
    int noteAt (juce::Point<int>, int column) const;
    void moveNoteTo (const juce::MouseEvent&);
    void drawVelocityAt (float y);
    void auditionAt (int y);

    int dragMode = noDrag;
    Step stepTemplate;
    int dragOriginStep = 0;
    int dragOriginPitch = 60;
    float wheelPitch = 0.0f, wheelTime = 0.0f;
    std::optional<Page> blockClipboard;
    //==============================================================================================

    friend struct SurfaceTestAccess;

    // ListBoxModel: the sound list.
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    juce::String getTooltipForRow (int row) override;
    juce::String getNameForRow (int row) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int row) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;

    // The display's frames drive the editor's tick (Sync.cpp): the repaints it asks for are
    // painted in the same frame, and a tick that finds nothing to do wakes nothing up.
    void frame();
    void tick();

    // Construction, one group of controls at a time (Surface.cpp).
    void buildToolbar();
    void buildHostedComponents();
    void buildPatternControls();
    void buildBrowser();
    void buildPianoRollControls();
    void buildValueKnobs();
    void buildMasterSection();

    // The Tab order and the accessible titles (FocusOrder.cpp).
    void buildFocusOrder();
    void titleValueKnobs();

    // Layout (Layout.cpp).
    int layoutWidth() const noexcept { return juce::jmax (getWidth(), 1280); }
    int timelineLimit() const noexcept { return juce::jmax (16, sequence.length()); }
    void updateTimelineBar();

    // Sync (Sync.cpp).
    bool inWindow() const noexcept;
    /** Moves the piano roll's playhead to `position` (steps, -1 stopped): repaints the column it
        leaves and the one it enters. The roll draws the line where this last put it, so a full
        repaint never shows a line the next move would not erase. */
    void followPlayhead (float position);
    void syncKitBox();
    void syncValueKnobs();

    // Toolbar (Toolbar.cpp).
    void bankChosen();
    void kitChosen();
    void blockChosen();
    void loadProgram (int program);
    void showClockMenu();
    void edit (const std::function<void (Sequence&)>& fn, bool structural = false);

    // Sound browser (SoundBrowser.cpp).
    void buildCollectionMenu();
    void preview (int row);
    void sourceChosen();
    /** The user file of a sound list row, or null for a bank sound or a message row. */
    const UserSoundScan::Entry* userFileAt (int row) const;
    /** The sound list's text for a message row ("no files", "reading"), or "" for any other. */
    juce::String messageAt (int row) const;
    /** Paints a row of the "User" source; false for a bank sound's row. */
    bool paintUserRow (int row, juce::Graphics&, int width, int height, bool selected);

    // Painting (Painting.cpp).
    void paintBackdrop (juce::Graphics&, int e);
    void paintTopBar (juce::Graphics&, int e);
    void paintMainHeader (juce::Graphics&, int e);
    void paintPianoRoll (juce::Graphics&, int e);
    void paintStepStrip (juce::Graphics&, int e);
    void paintHostTempo (juce::Graphics&);
    const Step& selectedStepValue() const noexcept;
    juce::String soundName (int track) const;

    // Step editing (Editing.cpp).
    void selectAt (int track, int step);
    void alter (const std::function<void (Step&)>& fn);
    void editValue (int knob);
    std::array<float, params::perTrack> readStrip (int track, bool defaults) const;
    void writeStrip (int track, const std::array<float, params::perTrack>& values);
    void replaceSound (int track, int sound);
    void clearPattern();
    void clearSteps();
    void setCycle (int steps);

    // History (History.cpp).
    History capture (int first, int end) const;

    bool isAudioTrack (int track) const noexcept;

    //==============================================================================================
    ui::Skin skin;
    ui::Tips tooltips { *this, 550 };

    std::uint32_t syncedGeneration = 0;
    bool syncedHostClock = false;
    bool syncedHostTempo = false; // the synced clock gives the tempo

    View view = View::steps;
    int selectedTrack = 1;
    int selectedStep = 4;
    int selectedPad = 0;
    std::array<bool, limits::pads> heldPadKeys {};
    int rollStart = 0;
    int pitchFloor = 48;
    int timelineWidth = 752;
    /** The piano roll at the present timeline width. */
    RollGeometry roll() const noexcept { return { timelineWidth }; }
    int auditionPitch = -1;

    ui::Backdrop backdrop { *this, 800, [this] (juce::Graphics& g, int width) { paintBackdrop (g, juce::jmax (0, width - 1280)); } };

    float shownTempo = -1.0f;
    float shownPlayhead = -1.0f;
    int lastStep = -1;
    double nextTick = 0.0; // when the next frame may tick, in milliseconds

    juce::StringArray collections;
    std::vector<int> filtered; // bank sounds by index; user files as -1 - their index in userFiles

    // The "User" source: the audio files of the user's sound folder, listed on a worker thread.
    static constexpr int userSource = 6; // after "All sources" and the four categories
    static constexpr int noUserFiles = std::numeric_limits<int>::min(), readingUserFiles = noUserFiles + 1;
    juce::File userSoundsFolder = userSoundFolder (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    std::vector<UserSoundScan::Entry> userFiles;
    UserSoundScan userScan;
    int shownBank = -1;

    std::array<juce::Slider, 4> valueKnobs;
    bool valueDragging = false;

    // What the "Drag MIDI" handle exports: a MidiScope value for this editor, and the mapping
    // and layout the user keeps across instances.
    int exportRange = 0;
    juce::File exportSettingsFile = ExportSettings::defaultFile();
    ExportSettings exportSettings = ExportSettings::read (exportSettingsFile);

    std::function<void()> onAbout;

    // Hosted components.
    StepGrid grid;
    RackPanel rack;
    PadPanel pads;
    AudioPanel audioPanel;
    ClipHandle clipHandle;
    MasterMeter meter { processor.levelLeft, processor.levelRight };

    // Controls.
    juce::TextButton browseButton, previousButton, nextButton, fileButton;
    juce::TextButton stopButton, playButton, pauseButton, recButton, clockButton;
    juce::TextButton stepsButton, midiButton, padButton, audioButton, editButton, chainButton;
    juce::TextButton undoButton, redoButton;
    juce::Slider lengthSlider, swingSlider, masterSlider, punchSlider, tempoSlider;
    TitledComboBox bankBox, kitBox, blockBox, familyBox, sourceBox, collectionBox, gridBox, rangeBox;
    SearchField search;
    juce::ListBox soundList;
    juce::ScrollBar pitchBar { true }, timelineBar { false };

    using Attachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    std::unique_ptr<Attachment> masterAttachment, punchAttachment, tempoAttachment;

    //==============================================================================================
    // Track operations, audio import, the Edit, Fill, export and File menus and preset files
    // (TrackOperations.cpp, AudioImport.cpp, EditMenu.cpp, FillMenu.cpp, ExportMenu.cpp,
    // FileMenu.cpp, PresetFiles.cpp).
public:
    /** Inserts a new sound track playing `sound` at `index`, selects it and plays it once. */
    void insertSound (int index, int sound);

    /** Adds a track at the end: a new one playing `sound`, or a copy of the selected track. */
    void appendTrack (int sound, bool duplicate);

    /** Gives the pad's track a sound, first adding tracks up to the pad with the default pad
        sounds; an audio track given to a pad becomes a sound track. */
    void assignPad (int pad, int sound);

    /** Makes an audio file the sound of `track` (a sound track, or an audio track that becomes
        one); with `pad`, of that pad's track, adding tracks up to it as assignPad does. A file
        that cannot be a sound, or one that would pass the state's limit, changes nothing and
        shows its one-sentence message. True when the sound was given. */
    bool loadSoundFile (int track, const juce::File& file, bool pad);

    /** Gives a made user sound to `track` as loadSoundFile does (false and the message when it
        would pass the state's limit). */
    bool giveUserSound (int track, std::shared_ptr<const UserSound> sound, bool pad);

    /** Inserts a new sound track at `index` playing an audio file, as insertSound does; a file
        that cannot be a sound changes nothing and shows its message. */
    bool insertSoundFile (int index, const juce::File& file);

    /** Asks for an audio file, then loads it as the sound of `track` (of that pad with `pad`). */
    void chooseSoundFile (int track, bool pad);

    /** A pad's menu ("Load sound file..."), and what choosing item `id` of it does. */
    juce::PopupMenu padMenuItems (int pad) const;
    void padMenuChosen (int pad, int id);

    /** Adds an empty audio track at the end and opens the audio view on it. */
    void newAudioTrack();

    /** Reads an audio file into a clip on a new track or on the selected track; a failure is
        shown in the audio panel and changes nothing. */
    void importAudio (const juce::File& file, bool asNewTrack);

    /** Asks for an audio file, then imports it; a replace whose destination changed meanwhile
        imports nothing. */
    void chooseAudio (bool asNewTrack);

    /** The Edit menu at the Edit button, or (with a screen position) the grid's right-click menu. */
    void blockMenu (std::optional<juce::Point<int>> at);
    /** The selected track's Fill menu at a screen position. */
    void fillMenu (juce::Point<int> at);
    /** The "Drag MIDI" range and mapping menu at the handle. */
    void exportMenu();
    /** The File menu at the File button. */
    void fileMenu();
    /** The preset save (true) or open dialog, then the save or the open. */
    void chooseFile (bool save);

    /** Asks for a drum kit, then imports it. */
    void chooseKit();

    /** Imports a Hydrogen kit or SFZ file as a new pattern (one undo step); what is missing or
        ignored is shown in one message. False, with the message, when nothing could be read. */
    bool importKitFrom (const juce::File& path);

    /** What a menu was opened for; its result is ignored once the pattern or the selection has
        moved on. */
    struct MenuOrigin
    {
        int track = 0;
        std::uint32_t generation = 0;
    };
    MenuOrigin menuOrigin() const noexcept;

    /** The menus' items, and what choosing item `id` of a menu opened at `origin` does. */
    juce::PopupMenu editMenuItems (bool atGrid) const;
    void editMenuChosen (int id, MenuOrigin origin);
    void setTrackOutput (int track, int output);
    juce::PopupMenu fillMenuItems() const;
    void fillMenuChosen (int id, MenuOrigin origin);
    juce::PopupMenu exportMenuItems() const;
    void exportMenuChosen (int id);
    juce::PopupMenu fileMenuItems() const;
    void fileMenuChosen (int id);

    /** The euclidean editor for `track`, applying its rhythm to that track while it exists. */
    std::unique_ptr<EuclideanEditor> makeEuclideanEditor (int track);

    /** The MIDI clip of the pattern that "Drag MIDI" drags, for the current range and mapping. */
    juce::MidiFile exportClip();

    /** The name offered for that clip's file: the pattern's title, else its program's name. */
    juce::String exportName() const;

    /** The file "Export MIDI file..." offers: that name in exportFolder of the user's folders. */
    juce::File exportStart() const;

    /** Keeps the export mapping and layout in `file` from now on, starting with what it holds
        (the user's settings file unless a test points elsewhere). */
    void useExportSettings (const juce::File& file);
    const ExportSettings& getExportSettings() const noexcept { return exportSettings; }

    /** The sound browser's "User" source lists the audio files of this folder: Dasko Audio/Kelvo
        Lab/Sounds in `documents`, and its sub-folders. */
    static juce::File userSoundFolder (const juce::File& documents);

    /** Lists `folder` for the "User" source from now on (tests point it elsewhere). */
    void useUserSoundFolder (const juce::File& folder) { userSoundsFolder = folder; }

    /** The preset dialogs' folder: Dasko Audio/Kelvo Lab in `documents`. */
    static juce::File presetFolder (const juce::File& documents);

    /** Where "Export MIDI file..." starts: the preset folder, made when missing, while the
        documents folder exists; otherwise `home` (no documents folder is made). */
    static juce::File exportFolder (const juce::File& documents, const juce::File& home);

    /** What happens to a file chosen in the preset dialogs and the MIDI export dialog (an empty
        file: the dialog was cancelled). */
    void presetChosen (bool save, const juce::File& file);
    void midiFileChosen (const juce::File& file);

    /** Shows `chooser` with `flags` and hands the chosen file (empty when cancelled) to
        `chosen`; and shows a failure alert. Both default to the real dialogs; tests answer them
        without a window. */
    std::function<void (juce::FileChooser& chooser, int flags, std::function<void (const juce::File&)> chosen)> launchChooser;
    std::function<void (const juce::String& message)> showFailure;

private:
    void buildTrackHooks();
    void showNotices();
    bool savePreset (const juce::File& file);
    bool openPreset (const juce::File& file);
    void duplicateBlock();
    void rhythmTool (Command tool);
    void showEuclideanEditor (int track);
    void exportMidiFile();
    int soundForNewTrack() const;
    static void clearSlot (Sequence&, int track);

    std::unique_ptr<juce::FileChooser> chooser;

    juce::VBlankAttachment frames; // last: detached before anything it reaches goes
    //==============================================================================================

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Surface)
};

} // namespace kelvo
