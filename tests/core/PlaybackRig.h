#pragma once

#include "core/Processor.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvo::testing
{
/** Sounds with known shapes, swapped into the shared bank for the lifetime of the object (the
    real catalogue comes back afterwards). Indices: */
struct TestSounds
{
    enum : int
    {
        click,    // 64 samples at 1.0: every hit is a short burst with a sharp onset
        held,     // 4 s at 1.0: shows gates, releases and envelopes
        layered,  // three velocity layers of clicks at 0.25, 0.5 and 1.0
        robin,    // two round-robin clicks at 0.3 and 0.6
        quiet,    // 4 s at 0.3
        count
    };

    TestSounds();
    ~TestSounds();

    /** The shared bank, kept alive for the whole test run so the catalogue is built only once. */
    Bank* bank;
    std::vector<Sound> saved;
};

/** The host's view of a transport, set by the test. */
class FakePlayHead : public juce::AudioPlayHead
{
public:
    std::optional<double> quarterNotes;  // no position when empty
    std::optional<double> beatsPerMinute;
    bool isPlaying = true;
    std::optional<LoopPoints> loop; // said to loop over these quarter notes when set

    juce::Optional<PositionInfo> getPosition() const override;
};

/** A prepared processor with test sounds, a 120 bpm internal clock, the drive and room mixes at 0
    (so the output is the dry mix through the master stage), and helpers to render. */
class Rig
{
public:
    explicit Rig (double sampleRate = 48000.0, int maximumBlock = 512);
    ~Rig();

    std::unique_ptr<Processor> processor; // built with the real catalogue, before the swap
    std::optional<TestSounds> sounds;
    double sampleRate;
    std::vector<float> left, right; // everything rendered so far

    /** Called before every block with the number of samples rendered so far (e.g. to move a
        fake play head along). */
    std::function<void (int)> beforeBlock;

    /** Structural edit of the edited pattern (the next block picks it up). */
    void edit (const std::function<void (Sequence&)>& change);

    /** A fresh pattern: `tracks` tracks all playing the click, nothing on, internal clock. */
    void pattern (int tracks = 6, int length = 16);

    /** Renders `samples` more samples in blocks of `block`, appending to left/right. `midi` is
        given to the first block only. */
    void render (int samples, int block = 512, const juce::MidiBuffer& midi = {});

    /** Sample indices where the output goes from silence to sound. */
    std::vector<int> onsets (int from = 0) const;

    /** The largest absolute output sample in [from, from + count). */
    float peak (int from, int count) const;

    /** Makes the pattern follow `head` as a host plays its timeline from sample `startSample`
        at the head's tempo (120 when it has none): the quarter-note position is the host's
        sample counter over the samples per quarter note, read at every block start. With
        `loopSamples` above 0 the host jumps back to `startSample` every `loopSamples` samples; a
        loop end inside a block shows only in the next block's position. */
    void followHost (FakePlayHead& head, std::int64_t startSample = 0, std::int64_t loopSamples = 0);
};

} // namespace kelvo::testing
