/*
 * Drives a RackPanel with synthetic mouse and key events in a real window and checks that it and
 * the processor's parameters stay in step, in both directions. The Rack fixture binds the panel to
 * track 0 before each test. From there input goes through PanelWindow to the panel's controls, on
 * to the parameters and out to a listener standing in for the host. Changes made on the host's
 * side come back through messages, so those tests have to run the message loop before they look at
 * the panel. Two of the tests check fixed value texts and painted pixels instead.
 */
#include "SharedBank.h"
#include "PanelWindow.h"

#include "clips/AudioClip.h"
#include "core/Processor.h"
#include "editor/panels/RackPanel.h"

#include <atomic>
#include <optional>
#include <thread>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
// The panel sits at the window's origin, so its own coordinates are also window coordinates. The
// fixed pixel positions in the painting test hold only for this size.
constexpr int rackWidth = 201, rackHeight = 631;

// Reads the value in the parameter's own units, such as 80 for a drive of 80, not the normalised 0
// to 1 that values() collects. The id must exist, because the returned pointer is used unchecked.
float value (Processor& p, const juce::String& id) { return p.parameters.getRawParameterValue (id)->load(); }

/** Every parameter's normalised value, in the host's order. */
std::vector<float> values (Processor& p)
{
    std::vector<float> all;
    for (auto* parameter : p.getParameters())
        all.push_back (parameter->getValue());
    return all;
}

/** Counts what reaches the host: value changes and gesture starts and ends, by parameter index. */
struct HostView : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes; lastChanged = index; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { begun.push_back (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ended.push_back (index); }

    // Atomic because the automation test changes parameters from a second thread. The gesture
    // vectors below are plain, so gestures may only come from the message thread.
    std::atomic<int> changes { 0 }, lastChanged { -1 };
    std::vector<int> begun, ended;
};

// Gives the index that listener callbacks receive, which is also the parameter's position in the
// vector from values().
int indexOf (Processor& p, const juce::String& id)
{
    return p.parameters.getParameter (id)->getParameterIndex();
}

/** A rack in a real window, shown for the first track of the processor's pattern. */
struct Rack : ::testing::Test
{
    void SetUp() override
    {
        // A skip here keeps the test body from running, but TearDown still runs, which is why it
        // has to cope with empty optionals.
        if (! haveDisplay())
            GTEST_SKIP() << "no display";
        rack.emplace (processor);
        window.emplace (*rack, rackWidth, rackHeight);
        rack->update (processor.snapshot(), 0);
    }

    void TearDown() override
    {
        // The reverse of SetUp: the window refers to the rack as its child, so it goes first.
        window.reset();
        rack.reset();
    }

    // Declared first and so destroyed last, since the rack is built on a reference to it.
    Processor processor;
    std::optional<RackPanel> rack;
    std::optional<PanelWindow> window;
};
} // namespace

TEST_F (Rack, SelectorsShowOneEffectAndItsSwitchWritesTheParameter)
{
    EXPECT_EQ (rack->shownEffect, 0);
    window->click (window->centreOf (rack->selectors[3])); // "Crush"

    EXPECT_EQ (rack->shownEffect, 3);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (rack->selectors[(size_t) i].getToggleState(), i == 3) << i;
        EXPECT_EQ (rack->switches[(size_t) i].isVisible(), i == 3) << i;
    }
    // Three consecutive knobs belong to each of the six effects, so effect 3 starts at 3 x 3 = 9
    // and shows knobs 9, 10 and 11.
    for (int k = 0; k < 18; ++k)
        EXPECT_EQ (rack->knobs[(size_t) k].isVisible(), k >= 9 && k < 12) << k;
    EXPECT_STREQ (RackPanel::knobLabels[9], "Bits");
    EXPECT_STREQ (RackPanel::knobLabels[10], "Hold");
    EXPECT_STREQ (RackPanel::knobLabels[11], "Mix");

    // The shown switch is the one bound to "crushOn"; the others keep their values.
    const auto before = value (processor, "echoOn");
    // The effect starts switched on, so a single click has to take the parameter to 0.
    window->click (window->centreOf (rack->switches[3]));
    EXPECT_EQ (value (processor, "crushOn"), 0.0f);
    EXPECT_FALSE (rack->switches[3].getToggleState());
    EXPECT_EQ (value (processor, "echoOn"), before);
    EXPECT_EQ (rack->switches[3].getTooltip(), "Enable Crush");
}

TEST (RackText, KnobValuesCarryTheirUnitsAndDecimals)
{
    // The knob index picks the unit and the number of decimals. Knob 4 keeps two decimals even for
    // a whole number (4 gives "4.00 s"), while knob 0 rounds 22.4 to "22%".
    const struct { int knob; double value; const char* text; } cases[] {
        { 9, 8, "8 bit" }, { 10, 4, "4 smp" }, { 11, 50, "50%" }, { 4, 1.15, "1.15 s" }, { 4, 4, "4.00 s" },
        { 6, 3, "3/16" }, { 12, 285, "285 ms" }, { 0, 22.4, "22%" }, { 13, 36, "36%" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (RackPanel::knobText (c.knob, c.value), c.text) << c.knob << " " << c.value;
}

TEST_F (Rack, AKnobDragChangesExactlyItsParameterAsOneGesture)
{
    window->click (window->centreOf (rack->selectors[1])); // "Room"
    // Taken after the selector click and just before the listener is added, so both comparisons
    // cover the drag alone.
    const auto before = values (processor);
    HostView host;
    processor.addListener (&host);

    const auto from = window->centreOf (rack->knobs[3]); // "size"
    // Eight moves of 7.5 pixels each, upwards. However many value changes they cause, the host
    // must see one gesture begin at the press and one end at the release.
    window->dragFromTo (from, from.translated (0, -60));
    processor.removeListener (&host);

    const auto size = indexOf (processor, "size");
    EXPECT_GT (value (processor, "size"), 55.0f);
    EXPECT_EQ (rack->knobs[3].getValue(), value (processor, "size"));
    const auto after = values (processor);
    for (size_t i = 0; i < after.size(); ++i)
        if ((int) i != size)
        {
            EXPECT_EQ (after[i], before[i]) << processor.getParameters()[(int) i]->getName (40);
        }
    EXPECT_EQ (host.begun, std::vector<int> { size });
    EXPECT_EQ (host.ended, std::vector<int> { size });
}

TEST_F (Rack, HostChangesAreShownWithoutBeingWrittenBack)
{
    HostView host;
    processor.addListener (&host);

    // Automation arrives on another thread, as from a host's audio or automation thread.
    std::thread automation ([this]
    {
        auto* drive = processor.parameters.getParameter ("drive");
        // setValueNotifyingHost takes a normalised value, hence the conversion from 80. The switch
        // below needs none, as off is 0 on both scales.
        drive->setValueNotifyingHost (drive->convertTo0to1 (80.0f));
        auto* send = processor.parameters.getParameter ("toReverb1");
        send->setValueNotifyingHost (send->convertTo0to1 (45.0f));
        auto* on = processor.parameters.getParameter ("driveOn");
        on->setValueNotifyingHost (0.0f);
    });
    automation.join();
    // The attachments pass the values on asynchronously.
    PanelWindow::pumpUntil ([this]
    {
        // Index 5 is the "toReverb" send, and the rack shows track 0, whose ids end in 1. The
        // result of the wait is not checked here; the expectations below tell which control
        // lagged.
        return rack->knobs[0].getValue() == 80.0 && rack->sends[5].getValue() == 45.0 && ! rack->switches[0].getToggleState();
    });
    // Delivers whatever is still queued while the listener is attached, so that a late write-back
    // would be counted.
    PanelWindow::pumpPending();
    processor.removeListener (&host);

    EXPECT_EQ (rack->knobs[0].getValue(), 80.0);
    EXPECT_EQ (rack->sends[5].getValue(), 45.0);
    EXPECT_FALSE (rack->switches[0].getToggleState());
    // Only the three host writes reached the host: the panel echoed nothing and began no gesture.
    EXPECT_EQ (host.changes.load(), 3);
    EXPECT_TRUE (host.begun.empty());
}

TEST_F (Rack, SendsFollowTheTrackAndAreReboundOnlyWhenItChanges)
{
    // A send drag writes the shown track's parameter only.
    const auto from = window->centreOf (rack->sends[5]).withX (20.0f);
    window->dragFromTo (from, from.withX (100.0f));
    EXPECT_GT (value (processor, "toReverb1"), 10.0f);
    EXPECT_EQ (value (processor, "toReverb2"), 0.0f);

    // A local copy: the edits below reach the panel through update() alone and leave the
    // processor's pattern as it was.
    auto sequence = processor.snapshot();
    rack->update (sequence, -1);
    EXPECT_EQ (rack->track, -1);
    EXPECT_TRUE (rack->trackName.isEmpty());
    EXPECT_FALSE (rack->cycleSlider.isEnabled());
    for (auto& send : rack->sends)
        EXPECT_FALSE (send.isEnabled());
    // With no track shown, no binding may remain, or a send could still write to the track shown
    // before.
    for (auto& attachment : rack->sendAttachments)
        EXPECT_EQ (attachment, nullptr);

    sequence.cycle[1] = 12;
    rack->update (sequence, 1);
    EXPECT_TRUE (rack->cycleSlider.isEnabled());
    EXPECT_EQ (rack->cycleSlider.getValue(), 12.0);
    EXPECT_EQ (rack->trackName, processor.bank->sounds[(size_t) sequence.lanes[1]].name);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_TRUE (rack->sends[i].isEnabled());
        // Parameter ids count tracks from 1, so track index 1 reads the ids ending in "2".
        EXPECT_EQ (rack->sends[i].getValue(), value (processor, juce::String (params::sendIds[i]) + "2"));
    }
    window->dragFromTo (from, from.withX (60.0f));
    EXPECT_GT (value (processor, "toReverb2"), 10.0f);

    // The same track again: the bindings stay, the name and the cycle are refreshed.
    const auto* bound = rack->sendAttachments[0].get();
    sequence.cycle[1] = 7;
    sequence.lanes[1] = 200;
    rack->update (sequence, 1);
    EXPECT_EQ (rack->sendAttachments[0].get(), bound);
    EXPECT_EQ (rack->cycleSlider.getValue(), 7.0);
    EXPECT_EQ (rack->trackName, processor.bank->sounds[200].name);

    // An audio track shows its clip's name (or "Empty audio") and has no cycle.
    auto region = std::make_shared<AudioRegion>();
    // The region alone makes this an audio track. The cycle of 7 set above is still in the
    // sequence, yet the slider must be disabled.
    sequence.regions[1] = region;
    rack->update (sequence, 1);
    EXPECT_EQ (rack->trackName, "Empty audio");
    EXPECT_FALSE (rack->cycleSlider.isEnabled());
    auto media = std::make_shared<ClipMedia>();
    media->name = "Break.wav";
    auto withMedia = std::make_shared<AudioRegion>();
    withMedia->media = media;
    sequence.regions[1] = withMedia;
    rack->update (sequence, 1);
    EXPECT_EQ (rack->trackName, "Break.wav");

    // A pad beyond the last track names its default pad sound.
    sequence.tracks = 2;
    rack->update (sequence, 9);
    EXPECT_EQ (rack->trackName, processor.bank->sounds[(size_t) PadRecording::defaultPadSounds[9]].name);
}

TEST_F (Rack, TheCycleIsReportedOncePerChangeAndZeroReadsPattern)
{
    std::vector<int> reported;
    rack->onCycle = [&] (int steps) { reported.push_back (steps); };

    EXPECT_EQ (rack->cycleSlider.getTextFromValue (0.0), "Pattern");
    EXPECT_EQ (rack->cycleSlider.getTextFromValue (24.0), "24");
    EXPECT_EQ (rack->cycleSlider.getValueFromText ("16 steps"), 16.0);
    EXPECT_EQ (rack->cycleSlider.getValueFromText ("Pattern"), 0.0);
    // Text without a number reads as 0, and a number too large for the range, or even for an int,
    // ends at the maximum of 1024.
    EXPECT_EQ (rack->cycleSlider.getValueFromText ("99999999999"), 1024.0);

    // Typing into the text box.
    juce::Label* box = nullptr;
    // The slider creates its text box itself, so it can only be found by type among the children.
    for (auto* child : rack->cycleSlider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getText(), "Pattern");
    ASSERT_TRUE (window->takeFocus());
    window->click (window->centreOf (*box));
    ASSERT_TRUE (box->isBeingEdited());
    // Selected so that the typed digits replace "Pattern" instead of joining it.
    box->getCurrentTextEditor()->selectAll();
    window->type ("16");

    // Two digits and a return make one report: the value is committed by the return, not by each
    // character.
    EXPECT_EQ (reported, std::vector<int> { 16 });
    EXPECT_EQ (rack->cycleSlider.getValue(), 16.0);

    // The increment button adds one step.
    juce::Button* increment = nullptr;
    for (auto* child : rack->cycleSlider.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == "+")
            increment = button;
    ASSERT_NE (increment, nullptr);
    window->click (window->centreOf (*increment));
    EXPECT_EQ (reported, (std::vector<int> { 16, 17 }));

    // The surface's update writes the value back without a report.
    auto sequence = processor.snapshot();
    sequence.cycle[0] = 17;
    rack->update (sequence, 0);
    EXPECT_EQ (reported.size(), 2u);
}

TEST_F (Rack, PaintsTheShownEffectAndTheTrackLine)
{
    // At scale 1 one image pixel is one panel unit, so layout coordinates can be used directly.
    const auto image = rack->createComponentSnapshot (rack->getLocalBounds(), true, 1.0f);
    // The raised effect panel, the edge line under the sends.
    EXPECT_NE (image.getPixelAt (100, 140).getARGB(), 0u);
    EXPECT_EQ (image.getPixelAt (100, 550).getARGB(), ui::edge.getARGB());

    // The track line is drawn in the track colour: some pixel of its row carries that hue.
    bool coloured = false;
    const auto colour = ui::trackColour (0);
    for (int x = 10; x < 60 && ! coloured; ++x)
        for (int y = 284; y < 303 && ! coloured; ++y)
        {
            const auto p = image.getPixelAt (x, y);
            // The text is antialiased, so each channel may differ by up to 0.1 (about 25 of 255).
            // One matching pixel is enough and ends both loops.
            coloured = std::abs (p.getFloatRed() - colour.getFloatRed()) < 0.1f
                    && std::abs (p.getFloatGreen() - colour.getFloatGreen()) < 0.1f
                    && std::abs (p.getFloatBlue() - colour.getFloatBlue()) < 0.1f;
        }
    EXPECT_TRUE (coloured);
}
