// The rack and the pads as the surface hosts them, driven through a real window's peer: what
// their reports turn into on the surface (pattern edits, undo entries, flashes).

#include "panels/PanelWindow.h"

#include "surface/SurfaceFixture.h"

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
// Registered during static initialisation, before the tests run; GoogleTest takes ownership of the
// environment and deletes it.
[[maybe_unused]] const auto* const keepBank = ::testing::AddGlobalTestEnvironment (new KeepBank);

struct InSurface : ::testing::Test
{
    void SetUp() override
    {
        // A skip here leaves the window empty and the test body unrun; TearDown still runs, and
        // resetting an empty optional does nothing.
        if (! haveDisplay())
            GTEST_SKIP() << "no display";
        window.emplace (rig.surface, 1280, 800);
    }

    void TearDown() override { window.reset(); }

    RackPanel& rack() { return *dynamic_cast<RackPanel*> (rig.access.control ("Rack")); }

    // Finds a button by its text among the slider's child components. It returns a reference, so a
    // missing button throws, which GoogleTest reports as a failure.
    juce::Button& cycleButton (const juce::String& text)
    {
        for (auto* child : rack().cycleSlider.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return *button;
        throw std::runtime_error ("no cycle button");
    }

    juce::Label& cycleBox()
    {
        for (auto* child : rack().cycleSlider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return *label;
        throw std::runtime_error ("no cycle text box");
    }

    size_t undoEntries() { return rig.surface.undoStack.size(); }

    // Declared before the window, which shows the rig's surface, so the rig is destroyed after it.
    SurfaceRig rig;
    std::optional<PanelWindow> window;
};
} // namespace

TEST_F (InSurface, EachCycleChangeIsOneEditAndOneUndoEntry)
{
    rig.access.selectedTrack() = 1;
    rig.surface.sync();
    ASSERT_EQ (rack().track, 1);
    const auto before = undoEntries();

    // The track's cycle goes from 0 to 1, and the surface's own sequence and the processor's
    // snapshot must agree on it.
    window->click (window->centreOf (cycleButton ("+")));
    EXPECT_EQ (undoEntries(), before + 1);
    EXPECT_EQ (rig.surface.sequence.cycle[1], 1);
    EXPECT_EQ (rig.processor.snapshot().cycle[1], 1);

    ASSERT_TRUE (window->takeFocus());
    window->click (window->centreOf (cycleBox()));
    ASSERT_TRUE (cycleBox().isBeingEdited());
    // With the old text selected, typing replaces it: 16 comes out, not 16 joined to the 1 already
    // there. Both digits together add a single undo entry.
    cycleBox().getCurrentTextEditor()->selectAll();
    window->type ("16");
    EXPECT_EQ (undoEntries(), before + 2);
    EXPECT_EQ (rig.processor.snapshot().cycle[1], 16);
    EXPECT_EQ (rack().cycleSlider.getValue(), 16.0);
    // Track 0 was not selected, so its cycle must still be 0.
    EXPECT_EQ (rig.processor.snapshot().cycle[0], 0);
}

TEST_F (InSurface, APadStrikeSelectsThePadAndFlashesItForAboutATenthOfASecond)
{
    rig.processor.prepareToPlay (48000.0, 512);
    // With three tracks the last index is 2, so pad 5 has no track yet when it is struck.
    rig.change ([] (Sequence& s) { s.tracks = 3; }, true);
    rig.surface.sync();
    rig.surface.showView (Surface::View::pad);
    auto& pads = rig.access.pads();
    ASSERT_TRUE (pads.isShowing());

    window->click (window->centreOf (pads.keys[5]));
    EXPECT_EQ (rig.access.selectedPad(), 5);
    EXPECT_EQ (rack().track, 5) << "the rack shows the struck pad";

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // The strike's activity count is checked after a block has been processed, and the flash after
    // a tick that follows it.
    rig.processor.processBlock (buffer, midi);
    EXPECT_EQ (rig.processor.padActivity[5].load(), 1);

    rig.access.tick();
    EXPECT_TRUE (pads.keys[5].flash);
    EXPECT_FALSE (pads.keys[4].flash);
    // Sleeps just past the flash time; the tick after it is what must find the flash over.
    juce::Thread::sleep ((int) PadPanel::flashMs + 15);
    rig.access.tick();
    EXPECT_FALSE (pads.keys[5].flash);

    // The cycle of a pad beyond the last track adds the tracks up to it, as one undo entry.
    const auto before = undoEntries();
    window->click (window->centreOf (cycleButton ("+")));
    EXPECT_EQ (undoEntries(), before + 1);
    const auto s = rig.processor.snapshot();
    // Index 5 needs six tracks, so 3, 4 and 5 are added; track 4, which was never struck, must
    // carry its default pad sound.
    EXPECT_EQ (s.tracks, 6);
    EXPECT_EQ (s.cycle[5], 1);
    EXPECT_EQ (s.lanes[4], PadRecording::defaultPadSounds[4]);
}

TEST_F (InSurface, TheMidiPadsSwitchTogglesThePatternsPadMapping)
{
    rig.surface.showView (Surface::View::pad);
    auto& pads = rig.access.pads();
    const auto before = undoEntries();
    // The clicks toggle, so the expected values below hold only if the mapping starts off.
    ASSERT_FALSE (rig.surface.sequence.padMidi);

    window->click (window->centreOf (pads.midiPads));
    EXPECT_TRUE (rig.processor.snapshot().padMidi);
    EXPECT_TRUE (pads.midiPads.getToggleState());
    EXPECT_EQ (undoEntries(), before + 1);

    window->click (window->centreOf (pads.midiPads));
    EXPECT_FALSE (rig.processor.snapshot().padMidi);
    EXPECT_FALSE (pads.midiPads.getToggleState());
}
