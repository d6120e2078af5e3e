/*
 * Checks the pad panel from both of its sides: what it reports when the user acts on it, and what
 * it shows for a given sequence and processor state. The first fixture puts the panel in a window
 * and sends it mouse events, collecting the calls to its callbacks in vectors and a counter. The
 * second has no window: it calls update with an edited copy of the sequence and reads the pads'
 * fields, or renders the panel to an image or to recorded text. State flows one way in both, from
 * the processor's snapshot through update into the pads, while flashes and the recording status
 * come from the processor itself.
 */
#include "SharedBank.h"
#include "PanelWindow.h"
#include "TextRecorder.h"

#include "clips/AudioClip.h"
#include "core/Processor.h"
#include "editor/panels/PadPanel.h"

#include <cmath>
#include <optional>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
// The pad panel's size in the surface at its layout width of 1280.
constexpr int panelWidth = 824, panelHeight = 575, spare = 60;
// The envelope expected of a pad that has no waveform to show.
const std::array<float, 120> zeros {};

/** Starts an internal drag of `description` when dragged, as the surface's sound list does. */
struct DragSource : juce::Component
{
    void mouseDrag (const juce::MouseEvent&) override
    {
        // mouseDrag arrives again for each further movement, so a drag starts only while none is
        // active. The 8 by 8 image is transparent; without an image JUCE would draw a snapshot of
        // this component under the mouse.
        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this); container != nullptr
                                                                                            && ! container->isDragAndDropActive())
            container->startDragging (description, this, juce::ScaledImage (juce::Image (juce::Image::ARGB, 8, 8, true)));
    }
    juce::var description;
};

/** The envelope computed straight from its definition, column by column, for comparison. */
std::array<float, 120> referenceEnvelope (const std::vector<float>& samples)
{
    std::array<float, 120> columns {};
    const auto d = (double) samples.size();
    // The small floor keeps the division below defined for silent samples, whose columns then come
    // out as 0.
    float peak = 0.000001f;
    for (auto s : samples)
        peak = std::max (peak, std::abs (s));
    for (int c = 0; c < 120; ++c)
    {
        // Samples j with floor(120 j / d) = c are those from ceil(c d / 120) to ceil((c + 1) d / 120) - 1.
        const auto from = (size_t) std::ceil (c * d / 120.0), to = (size_t) std::ceil ((c + 1) * d / 120.0);
        // A column whose range is empty keeps 0. With two samples, column 0 covers sample 0,
        // columns 1 to 59 cover nothing and column 60 covers sample 1 (from = ceil(1.0) = 1, to =
        // ceil(122 / 120) = 2).
        float m = 0.0f;
        for (auto j = from; j < to && j < samples.size(); ++j)
            m = std::max (m, std::abs (samples[j]));
        columns[(size_t) c] = std::sqrt (m / peak);
    }
    return columns;
}

// Panel in a real window, driven by mouse events. The callbacks only note what they were given, so
// a test can tell a report from a change in the panel itself.
struct Pads : ::testing::Test
{
    void SetUp() override
    {
        // A skip here also skips the test body, but TearDown still runs; the optionals are then
        // empty and resetting them does nothing.
        if (! haveDisplay())
            GTEST_SKIP() << "no display";
        pads.emplace (processor);
        pads->onPad = [this] (int pad, int velocity) { struck.emplace_back (pad, velocity); };
        pads->onAssign = [this] (int pad, int sound) { assigned.emplace_back (pad, sound); };
        pads->onMidiPads = [this] { ++midiClicks; };
        window.emplace (*pads, panelWidth, panelHeight, spare);
        window->addAndMakeVisible (source);
        source.setBounds (panelWidth + 5, 5, 50, 50);
        pads->update (processor.snapshot(), 0);
    }

    void TearDown() override
    {
        // The window was built around *pads, so it goes first, while the panel still exists.
        window.reset();
        pads.reset();
    }

    /** Drags `description` from the source onto the centre of pad `pad` and drops it; returns
        whether the pad showed the drag while it was over it. */
    bool dropOnPad (juce::var description, int pad)
    {
        source.description = description;
        const auto from = window->centreOf (source), to = window->centreOf (pads->keys[(size_t) pad]);
        window->press (from);
        // A small first movement, still on the source, starts the drag before the mouse heads for
        // the pad.
        window->drag (from.translated (6, 6));
        // Eight equal steps; the last (i = 8) lands exactly on the pad's centre, where the release
        // follows.
        for (int i = 1; i <= 8; ++i)
            window->drag (from + (to - from) * ((float) i / 8.0f));
        // Has to be read before the release, because dropping ends the highlight.
        const auto shown = pads->keys[(size_t) pad].dragOver;
        window->release (to);
        return shown;
    }

    // Declared before the panel that refers to it, so it is destroyed after it.
    Processor processor;
    std::optional<PadPanel> pads;
    std::optional<PanelWindow> window;
    DragSource source;
    // Pairs of pad and velocity in struck, of pad and sound index in assigned.
    std::vector<std::pair<int, int>> struck, assigned;
    int midiClicks = 0;
};
} // namespace

TEST (PadVelocity, HigherStrikesAreLouder)
{
    // Velocity falls in a straight line from 127 at y = 0 to 1 at y = height - 1, and positions
    // outside the pad are clamped to those ends. For a height of 104, y = 51.5 is half of 103,
    // giving 127 - 63 = 64; y = 25.75 is a quarter, giving 95.5, expected as 95.
    const struct { float y; int height; int velocity; } cases[] {
        { 0.0f, 104, 127 }, { 51.5f, 104, 64 }, { 103.0f, 104, 1 }, { -8.0f, 104, 127 }, { 140.0f, 104, 1 },
        { 25.75f, 104, 95 }, { 0.0f, 2, 127 }, { 1.0f, 2, 1 }, { 1.0f, 3, 64 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PadPanel::Key::velocityAt (c.y, c.height), c.velocity) << c.y << " of " << c.height;
}

TEST_F (Pads, StrikesTriggerOnMouseDownWithTheVelocityOfTheirHeight)
{
    auto& pad = pads->keys[0];
    // Pad 0 is at the bottom left and pad 15 at the top right. The two corners fit a 4 by 4 grid
    // with 8 pixels between pads: 6 + 3 * 204 = 618 and 392 - 3 * 112 = 56.
    ASSERT_EQ (pad.getBounds(), juce::Rectangle<int> (6, 392, 196, 104));
    EXPECT_EQ (pads->keys[15].getBounds(), juce::Rectangle<int> (618, 56, 196, 104));

    const struct { float y; int velocity; } cases[] { { 0.0f, 127 }, { 51.5f, 64 }, { 103.0f, 1 } };
    for (const auto& c : cases)
    {
        struck.clear();
        const juce::Point<float> at (104.0f, 392.0f + c.y);
        window->press (at);
        ASSERT_EQ (struck.size(), 1u) << "fires on mouse-down";
        EXPECT_EQ (struck[0], std::make_pair (0, c.velocity)) << c.y;
        window->release (at);
        EXPECT_EQ (struck.size(), 1u) << "and not again on release";
        // The strike's velocity must not linger: a later click without a mouse position takes
        // whatever the key holds.
        EXPECT_EQ (pad.velocity, 106);
    }

    // A strike from elsewhere (keyboard, accessibility) uses the resting velocity.
    struck.clear();
    pads->keys[9].triggerClick();
    PanelWindow::pumpUntil ([this] { return ! struck.empty(); }); // clicks arrive asynchronously
    // Handles what is still queued, so a second report of the same click would show up in the
    // comparison.
    PanelWindow::pumpPending();
    EXPECT_EQ (struck, (std::vector<std::pair<int, int>> { { 9, 106 } }));
    EXPECT_FALSE (pads->keys[9].getWantsKeyboardFocus());
    EXPECT_FALSE (pads->keys[9].getMouseClickGrabsKeyboardFocus());
}

TEST_F (Pads, AStrikeReachesTheAudioThreadAndIsRecordedOnTheNearestStep)
{
    // Replaces the fixture's recorder: strikes now go to the processor.
    pads->onPad = [this] (int pad, int velocity) { processor.playPad (pad, velocity); };
    // Four tracks leave pad index 7 without a track, so recording has to extend the pattern. No
    // swing keeps the steps evenly spaced.
    processor.change ([] (Sequence& s) { s.tracks = 4; s.swing = 0; }, true);
    processor.setParam ("bpm", 120.0f); // 6,000 samples per step at 48 kHz
    processor.prepareToPlay (48000.0, 2000);
    juce::AudioBuffer<float> buffer (2, 2000);
    juce::MidiBuffer midi;

    processor.setRecording (true);
    processor.startTransport();
    processor.processBlock (buffer, midi);
    processor.processBlock (buffer, midi); // 4,000 samples in: two thirds of the first step

    window->click (window->centreOf (pads->keys[7]).withY (280.0f)); // the top edge of pad 8
    // The strike was made between blocks; this block is the one that takes it up and counts it in
    // padActivity.
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.padActivity[7].load(), 1);

    const auto recorded = processor.snapshot();
    EXPECT_EQ (recorded.tracks, 8);
    EXPECT_EQ (recorded.lanes[7], PadRecording::defaultPadSounds[7]);
    // At 4,000 of 6,000 samples, step 1 is 2,000 away and step 0 is 4,000 away, so the note
    // belongs on step 1.
    const auto& step = recorded.step (7, 1);
    EXPECT_TRUE (step.on);
    EXPECT_EQ (step.vel, 127);
    EXPECT_FALSE (recorded.step (7, 0).on);
}

TEST_F (Pads, DroppingASoundAssignsItAndOtherDragsAreRefused)
{
    EXPECT_TRUE (dropOnPad (42, 4));
    EXPECT_EQ (assigned, (std::vector<std::pair<int, int>> { { 4, 42 } }));
    EXPECT_FALSE (pads->keys[4].dragOver);

    assigned.clear();
    // Three refusals: a description that is not a number, the index one past the last sound, and a
    // negative index.
    EXPECT_FALSE (dropOnPad ("Kick", 5));
    EXPECT_FALSE (dropOnPad ((int) processor.bank->sounds.size(), 5)); // no such sound
    EXPECT_FALSE (dropOnPad (-1, 5));
    EXPECT_TRUE (assigned.empty());
    EXPECT_FALSE (pads->keys[5].dragOver);
    // The press that begins each drag lands on the source, and releasing over a pad must not count
    // as a strike.
    EXPECT_TRUE (struck.empty());
}

TEST_F (Pads, TheMidiPadsSwitchReportsAndFollowsThePattern)
{
    const auto header = [this] { return pads->createComponentSnapshot ({ 306, 6, 386, 32 }, true, 1.0f); };
    const auto before = header();

    window->click (window->centreOf (pads->midiPads));
    EXPECT_EQ (midiClicks, 1);
    EXPECT_FALSE (pads->midiPads.getToggleState()) << "the surface decides, through update";

    auto sequence = processor.snapshot();
    sequence.padMidi = true;
    // update sets the switch without calling onMidiPads, or the count below would rise to 2 and a
    // surface that answers the callback with update could loop.
    pads->update (sequence, 0);
    EXPECT_TRUE (pads->midiPads.getToggleState());
    EXPECT_EQ (midiClicks, 1);

    // The header text changed ("Channel 10   /   Notes 36-51" in place of "General MIDI input").
    const auto after = header();
    bool differs = false;
    for (int y = 0; y < before.getHeight() && ! differs; ++y)
        for (int x = 0; x < before.getWidth() && ! differs; ++x)
            differs = before.getPixelAt (x, y) != after.getPixelAt (x, y);
    EXPECT_TRUE (differs);
}

TEST_F (Pads, FlashesFollowPadActivityAndEndAfter116Milliseconds)
{
    // padActivity is a counter of hits; tick notices that it has moved and starts the flash at the
    // time it is passed.
    processor.padActivity[2].fetch_add (1);
    pads->tick (1000, false);
    EXPECT_TRUE (pads->keys[2].flash);
    EXPECT_FALSE (pads->keys[1].flash);

    for (juce::uint32 t = 1025; t < 1116; t += 25)
    {
        pads->tick (t, false);
        EXPECT_TRUE (pads->keys[2].flash) << t;
    }
    // 1116 - 1000 = 116, the first moment at which the flash is over; the loop above stopped at
    // 1100.
    pads->tick (1116, false);
    EXPECT_FALSE (pads->keys[2].flash);

    // A hit during a flash restarts it.
    processor.padActivity[2].fetch_add (1);
    pads->tick (2000, false);
    processor.padActivity[2].fetch_add (1);
    pads->tick (2100, false);
    // 150 ms after the first hit but only 50 after the second, so the pad is still lit. The end
    // moves to 2100 + 116 = 2216.
    pads->tick (2150, false);
    EXPECT_TRUE (pads->keys[2].flash);
    pads->tick (2216, false);
    EXPECT_FALSE (pads->keys[2].flash);
}

//==================================================================================================
struct PadContent : ::testing::Test
{
    // Must stay first: the panel and the reference to the bank's sounds are both initialised from
    // it.
    Processor processor;
    PadPanel pads { processor };
    const std::vector<Sound>& sounds = processor.bank->sounds;
};

TEST_F (PadContent, PadsBeyondTheTracksShowTheDefaultPadSounds)
{
    auto sequence = processor.snapshot();
    // Pads 0 to 2 take their sounds from the lanes; pads 3 to 15 fall back to the defaults.
    sequence.tracks = 3;
    sequence.lanes[0] = 300;
    pads.update (sequence, 2);

    EXPECT_EQ (pads.selectedPad, 2);
    EXPECT_EQ (pads.keys[0].label, sounds[300].name);
    // Compares addresses: the pad points into the bank's own vector and holds no copy of the
    // sound.
    EXPECT_EQ (pads.keys[0].sound, &sounds[300]);
    for (int i = 3; i < 16; ++i)
    {
        const auto& expected = sounds[(size_t) PadRecording::defaultPadSounds[i]];
        EXPECT_EQ (pads.keys[(size_t) i].sound, &expected) << i;
        EXPECT_EQ (pads.keys[(size_t) i].label, expected.name) << i;
        EXPECT_EQ (pads.keys[(size_t) i].envelope, PadPanel::envelopeOf (expected)) << i;
        EXPECT_EQ (pads.keys[(size_t) i].getTooltip(),
                   "Track " + juce::String (i + 1) + "  /  " + expected.name
                       + ". Strike higher for more velocity. Drop a sound to assign.");
    }
    EXPECT_EQ (pads.keys[4].getName(), "Pad 5");
}

TEST_F (PadContent, AnAudioTrackShowsItsClipInsteadOfAWaveform)
{
    auto sequence = processor.snapshot();
    // A region in a track's slot makes it an audio track, even while the region has no media. The
    // label then comes from a fixed text, and later from the media's name.
    sequence.regions[1] = std::make_shared<AudioRegion>();
    pads.update (sequence, 0);
    EXPECT_EQ (pads.keys[1].label, "Empty audio");
    EXPECT_EQ (pads.keys[1].sound, nullptr);
    EXPECT_EQ (pads.keys[1].envelope, zeros);
    EXPECT_EQ (pads.keys[1].getTooltip(), "Audio clip  /  Empty audio");

    auto media = std::make_shared<ClipMedia>();
    media->name = "Vocal chop.wav";
    auto region = std::make_shared<AudioRegion>();
    region->media = media;
    sequence.regions[1] = region;
    pads.update (sequence, 0);
    EXPECT_EQ (pads.keys[1].label, "Vocal chop.wav");
}

TEST_F (PadContent, EnvelopesMatchTheirDefinitionForLayeredAndUnlayeredSounds)
{
    int layered = -1, unlayered = -1;
    for (int i = 0; i < (int) sounds.size(); ++i)
    {
        const auto& s = sounds[(size_t) i];
        // The test expects variant 3 of a layered sound and variant 0 of an unlayered one, hence
        // the demand for exactly four variants here.
        if (layered < 0 && s.layers && s.samples.size() == 4)
            layered = i;
        if (unlayered < 0 && ! s.layers && s.samples.size() >= 2)
            unlayered = i;
    }
    // Stops the test if the bank has no such sound; -1 would otherwise be used as an index below.
    ASSERT_GE (layered, 0);
    ASSERT_GE (unlayered, 0);

    const auto near = [] (const std::array<float, 120>& a, const std::array<float, 120>& b)
    {
        for (size_t c = 0; c < 120; ++c)
            if (std::abs (a[c] - b[c]) > 1e-6f)
                return false;
        return true;
    };

    auto sequence = processor.snapshot();
    sequence.lanes[0] = layered;
    sequence.lanes[1] = unlayered;
    pads.update (sequence, 0);

    const auto& four = sounds[(size_t) layered].samples;
    EXPECT_TRUE (near (pads.keys[0].envelope, referenceEnvelope (four[3].toVector()))) << "layer 3 of 4";
    EXPECT_FALSE (near (pads.keys[0].envelope, referenceEnvelope (four[0].toVector())));
    EXPECT_TRUE (near (pads.keys[1].envelope, referenceEnvelope (sounds[(size_t) unlayered].samples[0].toVector())));
    // Columns are relative to the sound's own peak, so the loudest is sqrt (1) = 1.
    EXPECT_FLOAT_EQ (*std::max_element (pads.keys[0].envelope.begin(), pads.keys[0].envelope.end()), 1.0f);

    // A sound without variants, or with an empty one, leaves the zeros.
    Sound silent;
    EXPECT_EQ (PadPanel::envelopeOf (silent), zeros);
    silent.samples.emplace_back();
    EXPECT_EQ (PadPanel::envelopeOf (silent), zeros);
    // Shorter than 120 samples: each sample has a column of its own.
    silent.samples[0] = { 0.5f, -1.0f };
    // Sample j falls in column 120 * j / 2, so the two samples land in columns 0 and 60 and the
    // columns between stay at 0. The peak is 1.0, taken from the absolute value of -1.0.
    const auto tiny = PadPanel::envelopeOf (silent);
    EXPECT_FLOAT_EQ (tiny[0], std::sqrt (0.5f));
    EXPECT_FLOAT_EQ (tiny[60], 1.0f);
    EXPECT_EQ (tiny[1], 0.0f);
}

TEST_F (PadContent, EnvelopesAreComputedOnlyWhenThePadsSoundChanges)
{
    auto sequence = processor.snapshot();
    pads.update (sequence, 0);
    // Envelope values are square roots and cannot be negative, so -1 can only be the marker.
    pads.keys[0].envelope[0] = -1.0f; // a marker a recomputation would overwrite

    // A new selection and a repaint, with the sound left alone, must both keep the marker.
    pads.update (sequence, 1);
    (void) pads.createComponentSnapshot (pads.getLocalBounds().withSize (824, 575));
    EXPECT_EQ (pads.keys[0].envelope[0], -1.0f);

    sequence.lanes[0] = sequence.lanes[0] + 1;
    pads.update (sequence, 1);
    EXPECT_GE (pads.keys[0].envelope[0], 0.0f);
}

TEST_F (PadContent, TheRecordingStatusFollowsArmedAndTheTransport)
{
    pads.setBounds (0, 0, panelWidth, panelHeight);
    pads.update (processor.snapshot(), 0);
    // One pixel at the middle of the status dot, (13, 555) in the panel. The image starts out
    // transparent, so alpha 0 means that nothing was painted there.
    const auto dot = [this] { return pads.createComponentSnapshot ({ 9, 551, 8, 8 }, true, 1.0f).getPixelAt (4, 4); };

    EXPECT_EQ (dot().getAlpha(), 0);
    processor.setRecording (true);
    // No update comes in between: the panel reads the recording state from the processor as it
    // paints.
    EXPECT_EQ (dot().getARGB(), 0xFFFC757Bu);
}

TEST_F (PadContent, TheRecordingStatusSaysWhetherTheTransportRuns)
{
    pads.setBounds (0, 0, panelWidth, panelHeight);
    pads.update (processor.snapshot(), 0);
    // Step -1 stands for a stopped transport, and step 0 already counts as running. Unarmed, the
    // status is empty in both cases.
    const struct { bool armed; int step; const char* text; } cases[] {
        { false, -1, "" }, { false, 3, "" }, { true, -1, "Recordarmed" }, { true, 0, "Recording" }, { true, 9, "Recording" } };
    for (const auto& c : cases)
    {
        processor.setRecording (c.armed);
        // Set directly, so the status can be checked without starting the transport or processing
        // audio.
        processor.currentStep = c.step;
        const auto runs = TextRecorder::record (pads);
        EXPECT_EQ (TextRecorder::textIn (runs, { 20, 542, 186, 25 }), c.text) << c.armed << " " << c.step;
    }
    processor.currentStep = -1;
}
