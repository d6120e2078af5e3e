/*
 * Creates the surface's controls, connects them to their actions and ties three sliders to the
 * processor's parameters. The constructor takes a snapshot of the sequence, runs the build
 * methods, fills the sound list and then starts the per-frame callback. Most handlers that change
 * the pattern share one path: remember() first, then edit(), which passes a function to the
 * processor, then sync(). Handlers read from the local `sequence` but write through the processor.
 */
#include "Surface.h"

#include "clips/MidiClip.h"
#include "editor/ui/Knobs.h"

namespace kelvo
{
namespace
{
    // An empty action leaves the button without a click handler, as for File and Edit.
    void setUpButton (juce::Component& parent, juce::TextButton& button, const juce::String& text,
                      const juce::String& tooltip, std::function<void()> action)
    {
        button.setButtonText (text);
        button.setTooltip (tooltip);
        button.onClick = std::move (action);
        parent.addAndMakeVisible (button);
    }

    // The name doubles as the tooltip.
    void setUpBox (juce::Component& parent, juce::ComboBox& box, const juce::String& name)
    {
        box.setName (name);
        box.setTooltip (name);
        parent.addAndMakeVisible (box);
    }

    // The step of 1.0 keeps the slider on whole numbers, so the handlers can cast its value to int
    // without losing a fraction.
    void setUpStepper (juce::Component& parent, juce::Slider& slider, const juce::String& name,
                       double low, double high, int boxWidth, int boxHeight)
    {
        slider.setName (name);
        slider.setTooltip (name);
        slider.setSliderStyle (juce::Slider::IncDecButtons);
        slider.setRange (low, high, 1.0);
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, boxWidth, boxHeight);
        parent.addAndMakeVisible (slider);
    }
}

// The order matters: the source box numbers these from 2, and refreshSounds turns the id back into
// an index, so id 2 is "Acoustic".
const juce::StringArray Surface::categories { "Acoustic", "Analog", "Digital", "FX" };

// The snapshot comes before the build methods, so code they call finds the processor's current
// sequence. refreshSounds needs the boxes and collections from buildBrowser and the list model set
// in buildValueKnobs.
Surface::Surface (Processor& p, std::function<void()> showAbout)
    : processor (p),
      onAbout (std::move (showAbout)),
      grid (p, sequence),
      rack (p),
      pads (p),
      audioPanel (p)
{
    setLookAndFeel (&skin);
    setWantsKeyboardFocus (true);
    sequence = processor.snapshot();

    buildToolbar();
    buildHostedComponents();
    buildPatternControls();
    buildBrowser();
    buildPianoRollControls();
    buildValueKnobs();
    buildMasterSection();
    buildEditingHooks();
    buildTrackHooks();
    buildFocusOrder();

    refreshSounds();
    sync();
    // Started last, so the first frame finds the controls built and synchronised.
    frames = juce::VBlankAttachment (this, [this] { frame(); });
}

// The frame callback goes first, so no frame runs on a surface that is being taken apart. The list
// must let go of the surface as its model, and the surface of `skin`, before these are destroyed.
// The attachments are released while their sliders still exist.
Surface::~Surface()
{
    frames = {};
    soundList.setModel (nullptr);
    setLookAndFeel (nullptr);
    tempoAttachment.reset();
    punchAttachment.reset();
    masterAttachment.reset();
}

//==================================================================================================
void Surface::buildToolbar()
{
    setUpButton (*this, browseButton, "Browse", "Search all grooves and favourites (Ctrl+F)", [this] { if (onBrowse != nullptr) onBrowse(); });
    browseButton.setName ("Browse grooves");
    setUpButton (*this, previousButton, "<", "Previous factory preset", [this] { stepPreset (-1); });
    setUpButton (*this, nextButton, ">", "Next factory preset", [this] { stepPreset (1); });
    setUpButton (*this, fileButton, "File", "Save or open a complete groovebox preset", {});
    setUpButton (*this, stopButton, "Stop", "Stop, disarm recording and return to the start",
                 [this] { processor.stopTransport(); sync(); });
    setUpButton (*this, playButton, "Play", "Start or resume playback", [this] { processor.startTransport(); sync(); });
    setUpButton (*this, pauseButton, "Pause", "Hold the current playback position", [this] { processor.pauseTransport(); sync(); });
    setUpButton (*this, recButton, "Rec", "Start or end an overdub. With the host clock, arm and roll the DAW.", [this]
    {
        // Only arming calls remember(), so the entry dates from before the overdub, and disarming
        // adds none.
        const bool armed = processor.armed.load();
        if (! armed)
            remember (0, 0);
        processor.setRecording (! armed);
        sync();
    });
    // The property takes the button's text, so this has to follow the setUpButton calls.
    for (auto* b : { &stopButton, &playButton, &pauseButton, &recButton })
        b->getProperties().set ("transport", b->getButtonText());

    setUpButton (*this, clockButton, "Internal", "Choose the sequencer clock or play incoming MIDI only", [this] { showClockMenu(); });
    clockButton.setName ("Sync");
    setUpButton (*this, aboutButton, "About", "About Kelvo Lab", [this] { if (onAbout != nullptr) onAbout(); });
    aboutButton.setName ("About");

    setUpButton (*this, stepsButton, "STEPS", "Step matrix", [this] { showView (View::steps); });
    setUpButton (*this, midiButton, "MIDI", "Edit this instrument in the piano roll", [this] { showView (View::midi); });
    setUpButton (*this, padButton, "PAD", "Play the 16 performance pads", [this] { showView (View::pad); });
    setUpButton (*this, audioButton, "AUDIO", "Edit an audio clip", [this] { showView (View::audio); });
}

// The audio panel and the pads are added hidden, while the grid, rack and clip handle are visible
// from the start.
void Surface::buildHostedComponents()
{
    addChildComponent (audioPanel);
    audioPanel.onEdit = [this] (const std::function<void (AudioRegion&)>& fn)
    {
        // The track is copied here, so the edit stays with the track that was selected when the
        // panel asked for it.
        const auto track = selectedTrack;
        if (sequence.regions[(size_t) track] == nullptr)
            return;
        edit ([track, fn] (Sequence& s)
        {
            // Tested again because this `s` is the processor's sequence, not the local copy tested
            // above.
            if (s.regions[(size_t) track] == nullptr)
                return;
            // Regions are held by shared pointers, so the change is made on a copy that then
            // replaces the old one. Another holder of the old region, such as an earlier snapshot,
            // keeps it unchanged. constrain() runs before the copy is put in place, so the
            // sequence does not receive the raw result of `fn`.
            auto region = std::make_shared<AudioRegion> (*s.regions[(size_t) track]);
            fn (*region);
            region->constrain();
            s.regions[(size_t) track] = std::move (region);
        });
        sync();
    };
    audioPanel.beforeEdit = [this] { remember (0, 0); };

    addChildComponent (pads);
    pads.onPad = [this] (int pad, int velocity) { strikePad (pad, velocity); };
    pads.onMidiPads = [this]
    {
        remember (0, 0);
        edit ([] (Sequence& s) { s.padMidi = ! s.padMidi; });
        sync();
    };

    setUpButton (*this, editButton, "Edit", "Undo, block operations and track variations", {});
    setUpButton (*this, chainButton, "Chain", "Play the full chain or loop the editing block", [this]
    {
        remember (0, 0);
        // The switch is flipped inside the edit, from the processor's own value, not from the
        // local copy.
        edit ([] (Sequence& s) { s.loopBlock = ! s.loopBlock; });
        sync();
    });

    grid.setBackdrop (&backdrop);
    addAndMakeVisible (grid);
    grid.onSelect = [this] (int track, int step) { selectAt (track, step); };
    // A knob grab names its own track, as the pair track and track + 1, where the other hooks pass
    // 0, 0.
    grid.onKnobGrab = [this] (int track) { remember (track, track + 1); };
    grid.onEdited = [this] { sync(); };
    grid.onBeforeEdit = [this] { remember (0, 0); };
    // Opening follows the kind of track: one with an audio region goes to the audio view, others
    // to the piano roll.
    grid.onOpen = [this] { showView (isAudioTrack (selectedTrack) ? View::audio : View::midi); };
    grid.onClearAll = [this] { clearPattern(); };
    grid.onClearSteps = [this] { clearSteps(); };
    grid.onReplaceSound = [this] (int track, int sound) { replaceSound (track, sound); };

    addAndMakeVisible (rack);
    rack.onCycle = [this] (int steps) { setCycle (steps); };

    clipHandle.setTooltip ("Drag a MIDI clip out. Click for range and mapping.");
    addAndMakeVisible (clipHandle);
    // A callback rather than a finished clip, so the clip reflects the pattern at the moment the
    // handle asks for it.
    clipHandle.source = [this] { return cacheMidiClip (exportClip(), exportName()); };
}

void Surface::buildPatternControls()
{
    setUpStepper (*this, lengthSlider, "Pattern length in sixteenths", 1.0, 1024.0, 44, 26);
    // The handler is set after the stepper's range, so setting up the slider can't run it and add
    // an edit.
    lengthSlider.onValueChange = [this]
    {
        remember (0, 0);
        // The clamp ties the length to limits::steps as well as to the slider's own range.
        const auto steps = juce::jlimit (1, limits::steps, (int) lengthSlider.getValue());
        edit ([steps] (Sequence& s) { s.setLength (steps); });
        sync();
    };
    setUpStepper (*this, swingSlider, "Sixteenth-note swing", 0.0, 100.0, 44, 26);
    swingSlider.setTextValueSuffix ("%");
    swingSlider.onValueChange = [this]
    {
        remember (0, 0);
        const auto swing = (int) swingSlider.getValue();
        edit ([swing] (Sequence& s) { s.swing = swing; });
        sync();
    };

    setUpBox (*this, bankBox, "Preset bank");
    // Ids count from 1 because JUCE keeps 0 for "nothing selected".
    bankBox.addItemList (programBanks(), 1);
    bankBox.onChange = [this] { bankChosen(); };
    kitBox.setName ("Factory kit and rhythm");
    addAndMakeVisible (kitBox);
    kitBox.onChange = [this] { kitChosen(); };
}

// Collects each collection name once from the bank and sorts the names before the menu is made,
// because the menu's ids are positions in the sorted list. Sorting again later would make those
// ids select the wrong collection.
void Surface::buildBrowser()
{
    for (const auto& sound : processor.bank->sounds)
        collections.addIfNotAlreadyThere (sound.collection);
    collections.sort (true);

    setUpBox (*this, familyBox, "Instrument family");
    familyBox.addItem ("All instruments", 1);
    // A family's id is its number plus 2, which refreshSounds relies on when it compares.
    familyBox.addItemList (Bank::families(), 2);
    familyBox.setSelectedId (1, juce::dontSendNotification);
    familyBox.onChange = [this] { refreshSounds(); };

    setUpBox (*this, sourceBox, "Sound source");
    sourceBox.addItem ("All sources", 1);
    sourceBox.addItemList (categories, 2);
    // userSource must differ from the ids 1 to 5 already taken by "All sources" and the four
    // categories.
    sourceBox.addItem ("User", userSource);
    sourceBox.setSelectedId (1, juce::dontSendNotification);
    // Set after the initial selection, which is also made without notification, so building the
    // box does not start a scan.
    sourceBox.onChange = [this] { sourceChosen(); };

    setUpBox (*this, collectionBox, "Sound collection");
    buildCollectionMenu();
    collectionBox.setSelectedId (1, juce::dontSendNotification);
    collectionBox.onChange = [this] { refreshSounds(); };

    setUpBox (*this, blockBox, "Block to edit");
    blockBox.onChange = [this] { blockChosen(); };
}

void Surface::buildPianoRollControls()
{
    setUpBox (*this, gridBox, "Piano-roll time grid");
    gridBox.addItem ("1/16", 1);
    gridBox.addItem ("1/8", 2);
    gridBox.addItem ("1/4", 3);
    gridBox.setSelectedId (1, juce::dontSendNotification);

    setUpBox (*this, rangeBox, "Visible pitch range");
    // Each entry spans 24 semitones, which with both ends counted makes the roll's 25 rows. A
    // floor of 48 reads "C2 - C4". Ids are the index plus 1.
    for (size_t i = 0; i < octaveFloors.size(); ++i)
        rangeBox.addItem (noteName (octaveFloors[i]) + " - " + noteName (octaveFloors[i] + 24), (int) i + 1);
    rangeBox.onChange = [this]
    {
        // An id of 0, when nothing is selected, would index before the first floor.
        const auto id = rangeBox.getSelectedId();
        if (id >= 1 && id <= (int) octaveFloors.size())
            setPitchFloor (octaveFloors[(size_t) id - 1]);
    };

    pitchBar.setName ("MIDI pitch scrollbar");
    // The upper limit is exclusive: MIDI notes run from 0 to 127.
    pitchBar.setRangeLimits (0.0, 128.0);
    pitchBar.setAutoHide (false);
    pitchBar.setSingleStepSize (1.0);
    pitchBar.addListener (this);
    addChildComponent (pitchBar);

    timelineBar.setName ("MIDI timeline scrollbar");
    timelineBar.setAutoHide (false);
    timelineBar.setSingleStepSize (1.0);
    timelineBar.addListener (this);
    addChildComponent (timelineBar);

    // Comes last, when the range box and the pitch scrollbar have been set up.
    setPitchFloor (48);
}

void Surface::buildValueKnobs()
{
    search.setHint ("Search sounds...", ui::muted);
    search.setTooltip ("Search all categories");
    search.onTextChange = [this] { refreshSounds(); };
    addAndMakeVisible (search);

    soundList.setModel (this);
    soundList.setRowHeight (29);
    // JUCE then waits for the mouse button's release before it selects and reports a click, so
    // dragging a sound out does not also preview it.
    soundList.setRowSelectedOnMouseDown (false);
    soundList.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    soundList.setTooltip ("Click to preview. Drag onto an instrument name to replace its sound, or between tracks to insert.");
    addAndMakeVisible (soundList);

    for (size_t k = 0; k < valueKnobs.size(); ++k)
    {
        auto& knob = valueKnobs[k];
        ui::makeKnob (knob, ui::Knob::stepValue, this);
        knob.setName ("Step value");
        knob.setTooltip ("Step value");
        // One drag makes one call to remember(), however many values it passes through. A change
        // outside a drag, such as a turn of the mouse wheel, makes its own call in onValueChange.
        // Ten values in one drag give one call, three wheel steps give three.
        knob.onDragStart = [this] { remember (0, 0); valueDragging = true; };
        knob.onDragEnd = [this] { valueDragging = false; };
        knob.onValueChange = [this, k]
        {
            if (! valueDragging)
                remember (0, 0);
            editValue ((int) k);
        };
        addChildComponent (knob);
    }

    setUpButton (*this, undoButton, "Undo", {}, [this] { historyMove (false); });
    setUpButton (*this, redoButton, "Redo", {}, [this] { historyMove (true); });
    // -1 marks undo and 1 redo, so drawing code can tell the two buttons apart by property.
    undoButton.getProperties().set ("historyDirection", -1);
    redoButton.getProperties().set ("historyDirection", 1);
}

void Surface::buildMasterSection()
{
    masterSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    masterSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    masterSlider.setTooltip ("Master output");
    // Repaints just the readout. The geometry takes the width beyond 1280, so a layout 1480 wide
    // passes 200.
    masterSlider.onValueChange = [this] { repaint (OutputGeometry { layoutWidth() - 1280 }.masterReadoutRepaint()); };
    addAndMakeVisible (masterSlider);
    meter.setBackdrop (&backdrop);
    addAndMakeVisible (meter);

    ui::makeKnob (punchSlider, ui::Knob::stepValue, this);
    punchSlider.setName ("Master Punch");
    punchSlider.setTooltip ("Soften or emphasise drum attacks. Double-click to reset.");
    punchSlider.setTextValueSuffix ("%");
    punchSlider.onValueChange = [this] { repaint (OutputGeometry { layoutWidth() - 1280 }.punchRepaint()); };
    addAndMakeVisible (punchSlider);
    // The attachment gives the slider its range and current value from the parameter, so none is
    // set by hand.
    punchAttachment = std::make_unique<Attachment> (processor.parameters, "punch", punchSlider);
    // Must follow the attachment, which sets a double-click value of its own from the parameter's
    // default.
    punchSlider.setDoubleClickReturnValue (true, 0.0);
    masterAttachment = std::make_unique<Attachment> (processor.parameters, "master", masterSlider);

    tempoSlider.setName ("Tempo");
    tempoSlider.setSliderStyle (juce::Slider::IncDecButtons);
    tempoSlider.setIncDecButtonsMode (juce::Slider::incDecButtonsDraggable_Vertical);
    tempoSlider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 68, 32);
    tempoSlider.setNumDecimalPlacesToDisplay (1);
    addAndMakeVisible (tempoSlider);

    // The cast gives the list a single pointer type, since clipHandle's class is derived from
    // TextButton and the loop could not deduce one otherwise.
    for (auto* b : { &stepsButton, &midiButton, &padButton, &audioButton, &chainButton, &editButton,
                     static_cast<juce::TextButton*> (&clipHandle) })
        b->getProperties().set ("toolbar", true);
    tempoAttachment = std::make_unique<Attachment> (processor.parameters, "bpm", tempoSlider);
}

//==================================================================================================
void Surface::edit (const std::function<void (Sequence&)>& fn, bool structural)
{
    // Leaves the local `sequence` as it was, which is why handlers go on to call sync().
    processor.change (fn, structural);
}

// The range tests come first, so a track of -1 or one past the last gives false instead of reading
// outside `regions`.
bool Surface::isAudioTrack (int track) const noexcept
{
    return track >= 0 && track < sequence.tracks && sequence.regions[(size_t) track] != nullptr;
}

juce::String Surface::noteName (int note)
{
    // Counts middle C as octave 3: note 60 is "C3" and note 61 is "C#3".
    return juce::MidiMessage::getMidiNoteName (note, true, true, 3);
}

} // namespace kelvo
