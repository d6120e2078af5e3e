/*
 * Follows a user sound through its whole life: built from float layers or an audio buffer, stored
 * as FLAC bytes with a hash, written into a processor's state, read back, and played by voices or
 * a preview. The helpers build small sounds and open a state block down to its Sequence tree, so
 * the tests can count or alter the stored children. Sounds are shared through pointers to const,
 * and several tests compare addresses rather than contents to prove that sharing holds. Tests that
 * play through a rig render a little after an edit, before they hit a track.
 */
#include "PlaybackRig.h"
#include "pattern/TrackSounds.h"

#include "bank/UserSound.h"
#include "fuzz/RestoreCheck.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
    // A sine under a straight fade from full level to almost nothing at the last sample. The
    // frequency is in radians per sample, so the default 0.01 gives one cycle in about 628
    // samples, enough to show in the shortest layer of 800.
    std::vector<float> tone (int length, float level, double frequency = 0.01)
    {
        std::vector<float> x ((size_t) length);
        for (int i = 0; i < length; ++i)
            x[(size_t) i] = level * (float) std::sin (i * frequency) * (1.0f - (float) i / (float) length);
        return x;
    }

    // A refused sound fails the test with the reason but still returns null, because EXPECT
    // doesn't stop the caller. A test that dereferences the result needs its own ASSERT.
    std::shared_ptr<const UserSound> makeSound (const juce::String& name, std::vector<UserSound::Layer> layers, double rate = 44100.0)
    {
        juce::String error;
        auto sound = UserSound::make (name, std::move (layers), rate, error);
        EXPECT_NE (sound, nullptr) << error;
        return sound;
    }

    // One tenth of a second at 44.1 kHz, in a single layer that answers to velocities 1 to 127.
    std::shared_ptr<const UserSound> oneShot (const juce::String& name = "My kick", float level = 0.8f)
    {
        return makeSound (name, { { tone (4410, level), 1, 127 } });
    }

    /** Three layers of increasing level (1..40, 41..90, 91..127). */
    std::shared_ptr<const UserSound> layered()
    {
        return makeSound ("Layered snare", { { tone (800, 0.2f), 1, 40 }, { tone (900, 0.5f), 41, 90 }, { tone (1000, 0.9f), 91, 127 } });
    }

    // Data that doesn't parse gives an invalid tree. Iterating such a tree or asking it for a
    // child is harmless in JUCE and finds nothing.
    juce::ValueTree sequenceOf (const juce::MemoryBlock& state)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        return xml != nullptr ? juce::ValueTree::fromXml (*xml).getChildWithName ("Sequence") : juce::ValueTree();
    }

    // The way back from an edited tree to a state block. An invalid tree has no XML and leaves the
    // block empty.
    juce::MemoryBlock wrap (const juce::ValueTree& root)
    {
        juce::MemoryBlock state;
        if (const auto xml = root.createXml())
            juce::AudioProcessor::copyXmlToBinary (*xml, state);
        return state;
    }

    std::vector<float> samplesOf (const Sound& sound, size_t variant = 0) { return sound.samples[variant].toVector(); }
}

TEST (UserSounds, StoredFormReadsBackToTheVerySameSamples)
{
    const auto sound = layered();
    ASSERT_NE (sound, nullptr);
    EXPECT_TRUE (sound->sound.layers);
    EXPECT_EQ (sound->sound.samples.size(), 3u);

    // The layer lengths go to decode beside the one block of bytes, in layer order: 800, 900,
    // 1000.
    std::vector<int> lengths;
    for (const auto& v : sound->sound.samples)
        lengths.push_back ((int) v.size());

    juce::String error;
    const auto back = UserSound::decode (sound->sound.name, sound->flac, sound->sampleRate, lengths, sound->ranges, sound->hash, error);
    ASSERT_NE (back, nullptr) << error;
    EXPECT_EQ (back->hash, sound->hash);
    // Compared exactly, not within a tolerance: the samples a new sound holds must already be the
    // ones its stored form gives back, or a project would change slightly on reload.
    for (size_t l = 0; l < 3; ++l)
        EXPECT_EQ (samplesOf (back->sound, l), samplesOf (sound->sound, l)) << "layer " << l;
    // Velocity 20 lies inside 1..40, 41 is the first of the second range and 127 the last of the
    // third.
    EXPECT_EQ (back->layerFor (20), 0);
    EXPECT_EQ (back->layerFor (41), 1);
    EXPECT_EQ (back->layerFor (127), 2);

    // Another hash, other lengths or damaged bytes are refused with a sentence.
    auto damaged = sound->flac;
    // Exclusive-or with a non-zero mask changes the byte whatever its value was, so the copy is
    // certain to differ from the original.
    static_cast<char*> (damaged.getData())[damaged.getSize() / 2] ^= 0x5a;
    // One sample too many in the first layer: 2701 in total against the 2700 stored.
    const auto wrongLengths = std::vector<int> { lengths[0] + 1, lengths[1], lengths[2] };
    EXPECT_EQ (UserSound::decode ("x", sound->flac, sound->sampleRate, lengths, sound->ranges, "0000000000000000", error), nullptr);
    EXPECT_EQ (UserSound::decode ("x", sound->flac, sound->sampleRate, wrongLengths, sound->ranges, sound->hash, error), nullptr);
    EXPECT_EQ (UserSound::decode ("x", damaged, sound->sampleRate, lengths, sound->ranges, sound->hash, error), nullptr);
    // The error holds the text of the latest call, so this checks the sentence for the damaged
    // bytes.
    EXPECT_EQ (error, "The sound \"x\" is damaged, so its track is silent.");
}

TEST (UserSounds, FilesBeyondTheLimitsAreRefused)
{
    juce::String error;
    // 31 seconds of mono is 1,367,100 samples, only about 5.5 MB of floats, far less data than the
    // next case.
    juce::AudioBuffer<float> longer (1, 44100 * 31);
    longer.clear();
    EXPECT_EQ (UserSound::fromAudio ("long", longer, 44100.0, error), nullptr);
    EXPECT_TRUE (error.contains ("30 seconds"));

    // At 21.875 s this stays under the 30 seconds of the case above, so its duration can't be what
    // gets it refused.
    juce::AudioBuffer<float> large (2, 4200000); // 21 s at 192 kHz: 33.6 MB of floats
    large.clear();
    EXPECT_EQ (UserSound::fromAudio ("large", large, 192000.0, error), nullptr);

    juce::AudioBuffer<float> stereo (2, 100);
    for (int i = 0; i < 100; ++i)
    {
        stereo.setSample (0, i, 0.5f);
        stereo.setSample (1, i, -0.25f);
    }
    const auto mixed = UserSound::fromAudio ("stereo", stereo, 48000.0, error);
    ASSERT_NE (mixed, nullptr) << error;
    // Channels are averaged, not summed: (0.5 - 0.25) / 2 = 0.125, where a plain sum would give
    // 0.25.
    EXPECT_NEAR (mixed->sound.samples[0][50], 0.125f, 1e-6f);
}

TEST (UserSounds, PlayThroughTheVoicesAtTheirOwnRateAndLayer)
{
    Rig rig (48000.0);
    const auto sound = layered();
    rig.edit ([&] (Sequence& s) { s.userSounds[2] = sound; });
    rig.render (1);
    auto& p = *rig.processor;

    struct Case { int velocity; size_t layer; };
    for (const auto& c : { Case { 10, 0 }, Case { 60, 1 }, Case { 120, 2 } })
    {
        // Note 72 is an octave above 60 and doubles the speed; the sound's own rate against the
        // output's gives 44100 / 48000, together 1.8375.
        p.hit (2, 72, c.velocity, 48000, false, false);
        // Nothing is rendered between the hits, so no voice ends and the newest one sits in the
        // last slot in use.
        const auto& v = p.voiceAt (p.activeVoiceSlots() - 1);
        // The addresses must match: the voice reads the shared sound in place, not a copy of it.
        EXPECT_EQ (v.sample, &sound->sound.samples[c.layer]) << c.velocity;
        EXPECT_DOUBLE_EQ (v.rate, 2.0 * 44100.0 / 48000.0);
    }

    // A pattern step on that track sounds; the other tracks keep their bank sounds.
    Rig playing (48000.0);
    playing.pattern (3);
    playing.edit ([&] (Sequence& s) { s.userSounds[1] = sound; s.writeStep (1, 0).on = true; });
    playing.processor->startTransport();
    playing.render (4800);
    const auto onsets = playing.onsets();
    ASSERT_FALSE (onsets.empty());
    EXPECT_GT (playing.peak (onsets[0] + 100, 400), 0.05f); // after the end of the bank's 64-sample click
}

TEST (UserSounds, SurviveStateRoundTripsOneCopyPerSound)
{
    const auto kick = oneShot();
    const auto snare = layered();

    Processor first;
    first.change ([&] (Sequence& s)
    {
        s.userSounds[0] = kick;
        s.userSounds[3] = kick;
        s.userSounds[1] = snare;
    }, true);
    const auto state = fuzzing::stateOf (first);

    const auto tree = sequenceOf (state);
    int children = 0;
    for (const auto& child : tree)
        children += child.hasType ("UserSound") ? 1 : 0;
    // Three tracks hold a user sound, but two of them share the kick, so two children are enough.
    EXPECT_EQ (children, 2);

    // A second instance, and the first again after a host round trip.
    Processor second;
    ASSERT_TRUE (second.restore (state.getData(), (int) state.getSize()));
    const auto restored = second.snapshot();
    ASSERT_NE (restored.userSounds[0], nullptr);
    // The same pointer, not merely equal samples: the sharing between tracks 0 and 3 is rebuilt on
    // restore.
    EXPECT_EQ (restored.userSounds[0], restored.userSounds[3]);
    EXPECT_EQ (restored.userSounds[0]->sound.name, "My kick");
    EXPECT_EQ (samplesOf (restored.userSounds[0]->sound), samplesOf (kick->sound));
    EXPECT_EQ (samplesOf (restored.userSounds[1]->sound, 2), samplesOf (snare->sound, 2));
    EXPECT_EQ (restored.userSounds[2], nullptr);
    // Writing the restored instance again must give identical bytes, so saving and loading
    // repeatedly can't let a project drift.
    EXPECT_EQ (fuzzing::stateOf (second), state);

    ASSERT_TRUE (first.restore (state.getData(), (int) state.getSize()));
    EXPECT_EQ (fuzzing::stateOf (first), state);
    juce::StringArray notices;
    first.takeNotices (notices);
    EXPECT_TRUE (notices.isEmpty());
}

TEST (UserSounds, ADamagedSoundLeavesItsTrackSilentAndTheRestLoads)
{
    Processor source;
    source.change ([&] (Sequence& s)
    {
        s.userSounds[0] = oneShot ("Broken");
        s.userSounds[1] = layered();
        s.writeStep (2, 3).on = true;
        s.setTitle ("Kept");
    }, true);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (fuzzing::stateOf (source).getData(),
                                                             (int) fuzzing::stateOf (source).getSize());
    auto root = juce::ValueTree::fromXml (*xml);
    auto sequence = root.getChildWithName ("Sequence");
    // The loop variable is a copy, but a ValueTree refers to shared data, so setting its property
    // changes the tree under root.
    for (auto child : sequence)
        if (child.hasType ("UserSound") && child["name"].toString() == "Broken")
        {
            auto text = child["flac"].toString();
            child.setProperty ("flac", text.substring (0, text.length() / 2) + "AAAA" + text.substring (text.length() / 2 + 4), nullptr);
        }

    const auto state = wrap (root);
    {
        // What a processor with the stand-in writes reads back the same (before the test bank).
        Processor plain;
        ASSERT_TRUE (plain.restore (state.getData(), (int) state.getSize()));
        const auto written = fuzzing::stateOf (plain);
        EXPECT_EQ (fuzzing::checkRestore (plain, written, written.getData(), written.getSize()), juce::String());
    }

    Rig rig;
    auto& p = *rig.processor;
    ASSERT_TRUE (p.restore (state.getData(), (int) state.getSize()));
    const auto s = p.snapshot();
    EXPECT_EQ (s.getTitle(), "Kept");
    EXPECT_TRUE (s.step (2, 3).on);
    ASSERT_NE (s.userSounds[0], nullptr);
    EXPECT_TRUE (s.userSounds[0]->isSilent());
    ASSERT_NE (s.userSounds[1], nullptr);
    EXPECT_FALSE (s.userSounds[1]->isSilent());

    juce::StringArray notices;
    p.takeNotices (notices);
    ASSERT_EQ (notices.size(), 1);
    EXPECT_EQ (notices[0], "The sound \"Broken\" is damaged, so its track is silent.");

    // The silent track plays nothing.
    rig.render (1);
    p.hit (0, 60, 127, 4800, false, false);
    // A silent sound takes no voice slot at all, so the hit on track 1 below brings the count to
    // one.
    EXPECT_EQ (p.activeVoiceSlots(), 0);
    p.hit (1, 60, 127, 4800, false, false);
    EXPECT_EQ (p.activeVoiceSlots(), 1);
}

TEST (UserSounds, StatesWithoutThemHoldNoUserSoundChild)
{
    Processor p;
    const auto tree = sequenceOf (fuzzing::stateOf (p));
    EXPECT_FALSE (tree.getChildWithName ("UserSound").isValid());
}

TEST (UserSounds, StoredBytesCountEachSoundOnce)
{
    const auto kick = oneShot();
    const auto snare = layered();
    Sequence s;
    s.tracks = 4;
    s.userSounds[0] = kick;
    s.userSounds[2] = kick;
    const auto one = (juce::int64) kick->flac.getSize();
    EXPECT_EQ (userSoundBytes (s, 4), one);
    // The optional last argument is a sound about to be added: one already held costs nothing
    // more, a new one adds its own bytes.
    EXPECT_EQ (userSoundBytes (s, 4, kick.get()), one);
    EXPECT_EQ (userSoundBytes (s, 4, snare.get()), one + (juce::int64) snare->flac.getSize());
    EXPECT_EQ (userSoundBytes (s, 1), one);
}

TEST (UserSounds, PreviewAtTheirOwnRateAndAreLetGoOnceNoVoiceReadsThem)
{
    Rig rig (48000.0);
    rig.render (1);
    auto& p = *rig.processor;

    // 2,400 samples at 24 kHz: 4,800 samples of output at 48 kHz.
    auto first = makeSound ("first", { { std::vector<float> (2400, 0.5f), 1, 127 } }, 24000.0);
    // The weak pointer doesn't keep the sound alive, and the move below gives away the test's only
    // owning reference. From then on, expiry shows when the processor lets go.
    std::weak_ptr<const UserSound> watch = first;
    p.previewUserSound (std::move (first));
    const auto from = (int) rig.left.size();
    rig.render (6000, 256);
    // The sound ends 4,800 samples after the start: this window covers 4,000 to 4,700, the next
    // begins at 4,900, leaving 100 samples of margin on either side.
    EXPECT_GT (rig.peak (from + 4000, 700), 0.1f);
    EXPECT_LT (rig.peak (from + 4900, 1000), 1.0e-4f);
    EXPECT_FALSE (watch.expired()); // the newest taken is kept

    // Two more previews: the first is then older than anything a voice reads.
    for (int n = 0; n < 2; ++n)
    {
        p.previewUserSound (makeSound ("next", { { std::vector<float> (100, 0.2f), 1, 127 } }));
        rig.render (256, 256);
    }
    // No render follows this preview, so the first sound must be gone by the time the call
    // returns.
    p.previewUserSound (makeSound ("last", { { std::vector<float> (100, 0.2f), 1, 127 } }));
    EXPECT_TRUE (watch.expired());
}
