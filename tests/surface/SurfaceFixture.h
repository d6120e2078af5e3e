/*
 * Gives tests a surface wired to a real processor, plus a way to its private members. SurfaceRig
 * builds the processor, the surface on top of it and an accessor on that surface, so a test can
 * change the pattern on one side and read the result on the other. The surface holds its own copy
 * of the pattern, which catches up on sync() or on a tick() while it is enabled. Tests that need a
 * real window ask hasDisplay() first, and KeepBank spans the whole run rather than one test.
 */
#pragma once

#include "core/Processor.h"
#include "surface/Surface.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kelvo
{
/** The surface's private state, for tests. */
struct SurfaceTestAccess
{
    // Only a reference is held, so the accessor must not outlive the surface.
    Surface& s;

    Surface::View& view() { return s.view; }
    int& selectedTrack() { return s.selectedTrack; }
    // Counted from the start of the editing block, not of the pattern. With length 20 and bar 1, a
    // selection of 12 becomes 3 on sync, since the last step is 19 and the block starts at 16.
    int& selectedStep() { return s.selectedStep; }
    int& selectedPad() { return s.selectedPad; }
    // Assigning here skips the limit that setRollStart() applies: at length 17 it turns 5 into 1,
    // and at length 10 it turns 3 into 0.
    int& rollStart() { return s.rollStart; }
    int& pitchFloor() { return s.pitchFloor; }
    int timelineWidth() { return s.timelineWidth; }
    RollGeometry roll() { return s.roll(); }
    const std::vector<int>& filtered() { return s.filtered; }
    const juce::StringArray& collections() { return s.collections; }
    std::array<juce::Slider, 4>& valueKnobs() { return s.valueKnobs; }
    // Runs the timer's work at once, without a message loop.
    void tick() { s.tick(); }
    void followPlayhead (float position) { s.followPlayhead (position); }
    juce::ListBoxModel& model() { return s; }
    // The synchronous notification makes the surface react before this returns. Ids start at 1: id
    // 3 selects bar 2, whose first step is 32.
    void chooseBlock (int id) { s.blockBox.setSelectedId (id, juce::sendNotificationSync); }

    juce::TextEditor& search() { return s.search; }
    juce::ComboBox& familyBox() { return s.familyBox; }
    juce::ComboBox& sourceBox() { return s.sourceBox; }
    juce::ComboBox& collectionBox() { return s.collectionBox; }
    juce::ComboBox& kitBox() { return s.kitBox; }
    juce::ComboBox& bankBox() { return s.bankBox; }
    juce::ComboBox& blockBox() { return s.blockBox; }
    juce::ComboBox& rangeBox() { return s.rangeBox; }
    juce::ScrollBar& pitchBar() { return s.pitchBar; }
    juce::ScrollBar& timelineBar() { return s.timelineBar; }
    juce::Slider& swingSlider() { return s.swingSlider; }
    juce::Slider& tempoSlider() { return s.tempoSlider; }
    juce::TextButton& midiButton() { return s.midiButton; }
    juce::TextButton& chainButton() { return s.chainButton; }
    juce::TextButton& clockButton() { return s.clockButton; }
    juce::TextButton& playButton() { return s.playButton; }
    ClipHandle& clipHandle() { return s.clipHandle; }
    StepGrid& grid() { return s.grid; }
    PadPanel& pads() { return s.pads; }
    AudioPanel& audioPanel() { return s.audioPanel; }

    // Editing, keys and the history.
    int auditionPitch() { return s.auditionPitch; }
    int dragMode() { return s.dragMode; }
    // Indexed by pad, not by key code: 'z' is 0, 'x' is 1 and 'q' is 8.
    const std::array<bool, limits::pads>& heldPadKeys() { return s.heldPadKeys; }
    juce::ComboBox& gridBox() { return s.gridBox; }
    juce::TextButton& undoButton() { return s.undoButton; }
    juce::TextButton& redoButton() { return s.redoButton; }
    juce::Rectangle<float> stripBounds() { return s.roll().lane(); }

    /** Every laid-out child by the key the layout tests use. */
    juce::Component* control (const juce::String& key)
    {
        const std::pair<const char*, juce::Component*> all[] {
            { "Browse", &s.browseButton }, { "Preset bank", &s.bankBox }, { "<", &s.previousButton },
            { "Kit", &s.kitBox }, { ">", &s.nextButton }, { "File", &s.fileButton }, { "Stop", &s.stopButton },
            { "Play", &s.playButton }, { "Pause", &s.pauseButton }, { "Rec", &s.recButton },
            { "Tempo", &s.tempoSlider }, { "Clock", &s.clockButton }, { "About", &s.aboutButton },
            { "Search", &s.search }, { "Instrument family", &s.familyBox }, { "Sound source", &s.sourceBox },
            { "Sound collection", &s.collectionBox }, { "Sound list", &s.soundList }, { "STEPS", &s.stepsButton },
            { "MIDI", &s.midiButton }, { "PAD", &s.padButton }, { "AUDIO", &s.audioButton },
            { "Pattern length", &s.lengthSlider }, { "Swing", &s.swingSlider }, { "Block to edit", &s.blockBox },
            { "Chain", &s.chainButton }, { "Edit", &s.editButton }, { "Drag MIDI", &s.clipHandle },
            { "Audio panel", &s.audioPanel }, { "Pad panel", &s.pads }, { "Step grid", &s.grid }, { "Rack", &s.rack },
            { "Time grid", &s.gridBox }, { "Pitch range", &s.rangeBox }, { "Knob 0", &s.valueKnobs[0] },
            { "Knob 1", &s.valueKnobs[1] }, { "Knob 2", &s.valueKnobs[2] }, { "Knob 3", &s.valueKnobs[3] },
            { "Pitch bar", &s.pitchBar }, { "Timeline bar", &s.timelineBar }, { "Undo", &s.undoButton },
            { "Redo", &s.redoButton }, { "Master output", &s.masterSlider }, { "Punch", &s.punchSlider } };
        // The key is a juce::String, so this compares text, case included, and not pointers.
        for (const auto& [name, component] : all)
            if (key == name)
                return component;
        // An unknown key gives null, so a misspelt name must be caught before the result is
        // dereferenced.
        return nullptr;
    }
};

namespace testing
{
    /** Keeps the shared bank alive while the tests run, so processors made one after another do
        not rebuild it. */
    struct KeepBank : ::testing::Environment
    {
        void SetUp() override { bank.emplace(); }
        // Releases the reference while the test program is still running, instead of leaving it to
        // static destruction.
        void TearDown() override { bank.reset(); }
        std::optional<juce::SharedResourcePointer<Bank>> bank;
    };

    inline bool hasDisplay()
    {
        // An unset and an empty variable count the same; no connection to the display is tried.
        return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
    }

    /** A processor (of the multi-output plug-in with `multi`) and a surface of the standard
        logical size, not on screen, keeping its MIDI export choices in a settings file of its own. */
    struct SurfaceRig
    {
        explicit SurfaceRig (int width = 1280, bool multi = false) : processor (multi)
        {
            surface.setBounds (0, 0, width, 800);
            surface.useExportSettings (exportSettings.getFile());
        }

        // Members are destroyed in reverse order, so the surface goes before the processor it
        // refers to, and the settings file is deleted last.
        juce::TemporaryFile exportSettings { ".xml" };
        Processor processor;
        Surface surface { processor, [this] { ++aboutCalls; } };
        SurfaceTestAccess access { surface };
        int aboutCalls = 0;

        /** Puts a new pattern into the processor behind the surface's back. */
        void change (const std::function<void (Sequence&)>& fn, bool structural = false)
        {
            processor.change (fn, structural);
        }
    };
}
} // namespace kelvo
