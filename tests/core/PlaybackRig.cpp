/*
 * Plays a processor in tests and records its output. `constant` builds flat-valued sounds that
 * TestSounds swaps into the shared bank, so the output level tells which one played. A Rig builds
 * its processor, swaps the sounds in, sets a plain pattern and then prepares; render appends each
 * processed block to left and right, which onsets and peak read back. beforeBlock runs ahead of
 * each block, and followHost uses it to move a FakePlayHead along.
 */
#include "PlaybackRig.h"

namespace kelvo::testing
{
namespace
{
    Sound constant (const char* name, std::vector<std::pair<int, float>> variants, bool layers)
    {
        Sound s;
        s.name = name;
        s.category = "Test";
        s.layers = layers;
        for (auto [length, value] : variants)
            s.samples.emplace_back ((size_t) length + 1, value);
        return s;
    }
}

TestSounds::TestSounds()
{
    static juce::SharedResourcePointer<Bank> processBank;
    bank = &processBank.get();

    std::vector<Sound> mine;
    // The order of these calls fixes each sound's index, so it must match the enum: click lands at
    // 0 and quiet at 4.
    mine.push_back (constant ("click", { { 64, 1.0f } }, false));
    mine.push_back (constant ("held", { { 128000, 1.0f } }, false));
    mine.push_back (constant ("layered", { { 64, 0.25f }, { 64, 0.5f }, { 64, 1.0f } }, true));
    mine.push_back (constant ("robin", { { 64, 0.3f }, { 64, 0.6f } }, false));
    mine.push_back (constant ("quiet", { { 128000, 0.3f } }, false));

    // Pads beyond the track count play bank sounds 0..11, 36, 73, 118 and 167: make them exist.
    while (mine.size() < 168)
        mine.push_back (constant ("filler", { { 64, 1.0f } }, false));

    // Two swaps park the real catalogue in saved and install the test sounds without copying any
    // sample data; the destructor needs just one swap to undo both.
    saved.swap (bank->sounds);
    bank->sounds.swap (mine);
}

TestSounds::~TestSounds()
{
    bank->sounds.swap (saved);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> FakePlayHead::getPosition() const
{
    PositionInfo info;
    if (quarterNotes)
        info.setPpqPosition (*quarterNotes);
    if (beatsPerMinute)
        info.setBpm (*beatsPerMinute);
    info.setIsPlaying (isPlaying);
    if (loop)
    {
        info.setIsLooping (true);
        info.setLoopPoints (*loop);
    }
    return info;
}

//==================================================================================================
Rig::Rig (double rate, int maximumBlock)
    : processor (std::make_unique<Processor>()), sampleRate (rate)
{
    sounds.emplace();
    processor->setParam ("bpm", 120.0f);
    // No drive or room in the output: what the tracks play reaches it through the master alone.
    processor->setParam ("driveMix", 0.0f);
    processor->setParam ("roomMix", 0.0f);
    pattern();
    processor->prepareToPlay (rate, maximumBlock);
}

Rig::~Rig()
{
    processor.reset(); // before the test sounds go back
    sounds.reset();
}

void Rig::edit (const std::function<void (Sequence&)>& change)
{
    processor->change (change, true);
}

void Rig::pattern (int tracks, int length)
{
    edit ([tracks, length] (Sequence& s)
    {
        s = Sequence();
        s.tracks = tracks;
        s.host = false;
        s.setLength (length);
        for (auto& lane : s.lanes)
            lane = TestSounds::click;
    });
}

void Rig::render (int samples, int block, const juce::MidiBuffer& midi)
{
    juce::AudioBuffer<float> buffer (2, block);
    bool first = true;

    for (int done = 0; done < samples; done += block)
    {
        // The last block shrinks to what is left: 1000 samples in blocks of 512 render as 512 and
        // 488.
        const auto n = std::min (block, samples - done);
        buffer.setSize (2, n, false, false, true);
        juce::MidiBuffer events;
        if (first)
            events = midi;
        first = false;
        if (beforeBlock)
            beforeBlock ((int) left.size());
        processor->processBlock (buffer, events);
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + n);
    }
}

std::vector<int> Rig::onsets (int from) const
{
    std::vector<int> result;
    for (size_t i = (size_t) from; i < left.size(); ++i)
    {
        const bool now = std::abs (left[i]) + std::abs (right[i]) > 1e-6f;
        // Looks one sample back even at `from`, so a sound already running there is no onset;
        // index 0 has no predecessor, so sound there counts as one.
        const bool before = i > 0 && std::abs (left[i - 1]) + std::abs (right[i - 1]) > 1e-6f;
        if (now && ! before)
            result.push_back ((int) i);
    }
    return result;
}

float Rig::peak (int from, int count) const
{
    float result = 0.0f;
    // A negative start is clamped but the end stays put: from -10 with count 20 reads samples 0 to
    // 9.
    for (auto i = (size_t) std::max (0, from); i < left.size() && i < (size_t) (from + count); ++i)
        result = std::max ({ result, std::abs (left[i]), std::abs (right[i]) });
    return result;
}

void Rig::followHost (FakePlayHead& head, std::int64_t startSample, std::int64_t loopSamples)
{
    edit ([] (Sequence& s) { s.host = true; });
    processor->setPlayHead (&head);
    // Holds `head` by reference, so it must outlive later renders, and replaces any beforeBlock
    // set earlier.
    beforeBlock = [this, &head, startSample, loopSamples] (int done)
    {
        // At 48 kHz and 120 bpm a quarter note is 24000 samples; with a loop of 48000, 60000
        // rendered samples wrap to 12000, half a quarter note past the start.
        const auto samplesPerQuarter = sampleRate * 60.0 / head.beatsPerMinute.value_or (120.0);
        auto at = (std::int64_t) done;
        if (! head.isPlaying)
            at = 0;
        else if (loopSamples > 0)
            at %= loopSamples;
        head.quarterNotes = (double) (startSample + at) / samplesPerQuarter;
    };
}

} // namespace kelvo::testing
