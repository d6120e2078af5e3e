/*
 * Proves that processBlock makes no heap call, takes no mutex and never yields while another
 * thread edits the same processor. The test prepares buffers, MIDI and patterns up front, then one
 * thread renders 2000 blocks, each inside an AudioThreadScope that marks the calls to count, while
 * the test thread edits, previews and switches the transport until `done` is set. After the join
 * the counters must read zero. A second test makes the counted calls on purpose, to show that a
 * zero from the counter means something.
 */
#include "AllocationCounter.h"
#include "PlaybackRig.h"

#include "bank/UserSound.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
    std::shared_ptr<const AudioRegion> clipRegion (int samples, bool loop)
    {
        auto media = std::make_shared<ClipMedia>();
        media->samples.setSize (2, samples);
        for (int i = 0; i < samples; ++i)
        {
            // The two channels run at different frequencies, so left and right do not carry the
            // same signal.
            media->samples.setSample (0, i, 0.3f * std::sin (i * 0.01f));
            media->samples.setSample (1, i, 0.3f * std::sin (i * 0.013f));
        }
        auto region = std::make_shared<AudioRegion>();
        region->media = media;
        region->end = samples;
        region->loop = loop;
        region->at = 2;
        return region;
    }

    // Fills 24 tracks of 32 steps by arithmetic instead of chance, so that each run starts from
    // the same dense pattern.
    void busy (Sequence& s)
    {
        s.tracks = 24;
        s.setLength (32);
        s.swing = 30;
        s.padMidi = true;
        for (int t = 0; t < 24; ++t)
        {
            // Cycles through the five test sounds: track 7 gets 7 % 5 = 2, the layered one.
            s.lanes[(size_t) t] = t % TestSounds::count;
            for (int k = 0; k < 32; ++k)
            {
                auto& step = s.writeStep (t, k);
                // Leaves out each step where t + k divides by 3, so a third of every track is
                // silent and the rest plays.
                step.on = (t + k) % 3 != 0;
                // Stays within 1 to 8: track 3, step 5 gives 15 % 8 = 7, hence 8.
                step.repeat = (std::uint8_t) (1 + (t * k) % 8);
                // The remainder runs from 0 to 90, so the shift spans -45 to 45, early as well as
                // late, and fits the signed byte: step 9 gives 99 % 91 = 8, hence -37.
                step.ms = (std::int8_t) ((k * 11) % 91 - 45);
                step.chance = 80;
            }
        }
    }
}

// Every path the audio thread takes, busy at once, while another thread edits: not one heap
// call, mutex lock or yield on the audio thread.
// (Sanitizer builds run the same traffic, for the race detector, without counting.)
TEST (Realtime, TheAudioThreadNeverAllocatesFreesLocksOrWaits)
{
    Rig rig (48000.0, 512);
    Rig audition (48000.0, 256);
    FakePlayHead head;
    head.quarterNotes = 0.0;
    head.beatsPerMinute = 133.0;
    rig.processor->setPlayHead (&head);

    rig.edit ([] (Sequence& s) { busy (s); s.regions[20] = clipRegion (20000, true); s.regions[21] = clipRegion (3000, false); });
    audition.edit (busy);
    audition.processor->startTransport();
    rig.processor->setRecording (true);

    // MIDI for every block, built before the audio thread starts.
    constexpr int blocks = 2000, blockSize = 256;
    constexpr std::array<int, 5> blockSizes { 256, 100, 300, 17, 512 }; // odd sizes split unevenly
    std::vector<juce::MidiBuffer> midi ((size_t) blocks);
    for (int b = 0; b < blocks; ++b)
    {
        auto& m = midi[(size_t) b];
        m.addEvent (juce::MidiMessage::noteOn (10, 36 + b % 40, (juce::uint8) 100), b % blockSize);
        m.addEvent (juce::MidiMessage::noteOn (1 + b % 16, 40 + b % 50, (juce::uint8) 90), (b * 7) % blockSize);
        m.addEvent (juce::MidiMessage::noteOff (1 + b % 16, 40 + (b + 3) % 50), (b * 5) % blockSize);
        if (b % 97 == 0)
            m.addEvent (juce::MidiMessage::allNotesOff (3), 17);
        if (b % 131 == 0)
            m.addEvent (juce::MidiMessage::allSoundOff (10), 100);
    }

    // processBlock takes its MIDI buffer by non-const reference, so each block gets a copy of its
    // own, made here before the audio thread runs.
    std::vector<juce::MidiBuffer> work ((size_t) blocks);
    for (int b = 0; b < blocks; ++b)
    {
        work[(size_t) b].ensureSize (4096);
        work[(size_t) b] = midi[(size_t) b];
    }

    // Sized for the largest entry of blockSizes. The resizes on the audio thread ask to avoid
    // reallocation and so stay within this storage.
    juce::AudioBuffer<float> buffer (2, 512);
    std::atomic<bool> done { false };
    resetAudioThreadCalls();

    std::thread audioThread ([&]
    {
        for (int b = 0; b < blocks; ++b)
        {
            // At 133 bpm a quarter note is about 21654 samples, so block 300 starts near quarter
            // note 3.55. The position moves by the nominal 256 samples per block, whatever length
            // the buffer has.
            head.quarterNotes = b * blockSize / (48000.0 * 60.0 / 133.0);
            // The host plays for 300 blocks and then stops for 300, so the run crosses both kinds
            // of transport change several times.
            head.isPlaying = (b / 300) % 2 == 0;
            buffer.setSize (2, blockSizes[(size_t) b % blockSizes.size()], false, false, true);
            // Opened after the head and buffer are set up and closed at the end of each pass, so
            // the counts cover processBlock and not the test's own work.
            AudioThreadScope scope;
            rig.processor->processBlock (buffer, work[(size_t) b]);
        }
        done = true;
    });

    // User sounds come and go on the tracks while they play: the audio thread never lets go of
    // the last reference.
    std::vector<std::shared_ptr<const UserSound>> userSounds;
    for (int n = 0; n < 3; ++n)
    {
        juce::String error;
        userSounds.push_back (UserSound::make ("user " + juce::String (n), { { std::vector<float> ((size_t) (2000 + 3000 * n), 0.2f), 1, 127 } },
                                               44100.0 + 4000.0 * n, error));
    }

    // The fixed seed repeats the same random values in each run; how the edits fall between the
    // audio blocks still depends on timing.
    juce::Random random (1);
    // The different intervals make the edits meet in changing combinations: with 5 and 7, a step
    // edit and a browser sound coincide on every 35th pass.
    for (int i = 0; ! done; ++i)
    {
        auto& p = *rig.processor;
        p.playPad (random.nextInt (16), 1 + random.nextInt (127));
        p.preview (random.nextInt (24), 40 + random.nextInt (40), 100);
        if (i % 7 == 0)
            p.previewSound (random.nextInt (TestSounds::count));
        if (i % 7 == 3)
            p.previewUserSound (userSounds[(size_t) random.nextInt (3)]);
        if (i % 5 == 0)
            p.change ([&] (Sequence& s) { s.writeStep (random.nextInt (24), random.nextInt (32)).on = random.nextBool(); }, false);
        // Swaps in a newly allocated clip while the old one may still be playing, and flips
        // between host and internal clock in the same structural edit.
        if (i % 23 == 0)
            p.change ([&] (Sequence& s) { s.regions[21] = clipRegion (1000 + random.nextInt (4000), false); s.host = random.nextBool(); }, true);
        if (i % 11 == 0)
            p.snapshot();
        if (i % 3 == 0)
            p.change ([&] (Sequence& s)
            {
                s.userSounds[(size_t) random.nextInt (20)] = random.nextInt (4) == 0 ? nullptr : userSounds[(size_t) random.nextInt (3)];
            }, false);
        if (i % 13 == 0)
            p.setGroovePreview (random.nextBool() ? audition.processor.get() : nullptr);
        if (i % 17 == 0)
            p.setParam ("pan" + juce::String (1 + random.nextInt (24)), (float) random.nextInt (201) - 100.0f);
        if (i % 19 == 0)
            p.setParam ("solo" + juce::String (1 + random.nextInt (24)), random.nextBool() ? 1.0f : 0.0f);
        if (i % 29 == 0)
            p.stopClips = true;
        if (i % 37 == 0)
            p.setParam ("master", -10.0f + (float) random.nextInt (16));
        if (i % 41 == 0)
        {
            p.stopTransport();
            p.setRecording (true);
        }
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    audioThread.join();
    // The processor was given plain pointers to `audition` and `head`, which are destroyed before
    // `rig`, so both are cleared here, after the audio thread has ended.
    rig.processor->setGroovePreview (nullptr);
    rig.processor->setPlayHead (nullptr);

    if (callsAreCounted())
    {
        const auto calls = audioThreadCalls();
        EXPECT_EQ (calls.allocations, 0);
        EXPECT_EQ (calls.frees, 0);
        EXPECT_EQ (calls.locks, 0);
        EXPECT_EQ (calls.yields, 0);
    }
    // Guards against an empty success: a run that rendered silence could also finish without a
    // single counted call.
    EXPECT_GT (rig.processor->levelLeft.load() + rig.processor->levelRight.load(), 0.0f);
    EXPECT_GT (audition.processor->levelLeft.load(), 0.0f); // the audition was rendered too
}

TEST (Realtime, TheCounterSeesAllocationsOnTheMarkedThread)
{
    if (! callsAreCounted())
        GTEST_SKIP() << "a sanitizer owns the allocator in this build";

    // Through a volatile pointer, so the compiler cannot drop the pairs.
    static void* volatile sink = nullptr;
    resetAudioThreadCalls();
    {
        AudioThreadScope scope;
        sink = new int (3);
        delete static_cast<int*> (sink);
        sink = new float[100];
        delete[] static_cast<float*> (sink);
        sink = std::malloc (10);
        std::free (sink);
        std::mutex mutex;
        mutex.lock();
        mutex.unlock();
        std::this_thread::yield();
    }
    sink = new int (4); // not counted: this thread is no longer marked
    delete static_cast<int*> (sink);

    const auto calls = audioThreadCalls();
    // The three are new, new[] and malloc, each paired with its own form of release, so a counter
    // that misses one form shows up here.
    EXPECT_EQ (calls.allocations, 3);
    EXPECT_EQ (calls.frees, 3);
    EXPECT_EQ (calls.locks, 1);
    EXPECT_EQ (calls.yields, 1);
}
