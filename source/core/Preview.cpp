/*
 * Plays sounds from outside the pattern: single hits, browser sounds, and a second Processor heard
 * in place of this one. The message thread posts hits and sounds into atomic mailboxes, where a
 * newer request overwrites an older one, and takeMailboxes empties them once per block. Browser
 * sounds run through browserVoice and fadingVoice into browserSignal, while monitorPreview renders
 * groovePreview under previewLock and crossfades it over the finished block. userPreviewsHeld owns
 * user sounds until userPreviewOldest shows that the audio thread has moved past them.
 */
#include "Processor.h"

#include "bank/UserSound.h"

#include <cmath>

namespace kelvo
{
float Processor::BrowserVoice::next (double rate) noexcept
{
    if (sample == nullptr)
        return 0.0f;

    const auto& x = *sample;
    // Interpolation reads x[i + 1], so a sample of 100 values ends once position reaches 99. The
    // negated test also stops on NaN, and an empty sample ends at once.
    if (! (position >= 0.0) || position + 1.0 >= (double) x.size())
    {
        sample = nullptr; // reached the last sample
        return 0.0f;
    }

    const auto i = (size_t) position;
    const auto frac = (float) (position - (double) i);
    const auto value = x[i] + (x[i + 1] - x[i]) * frac;
    position += rate;
    return value;
}

//==================================================================================================
void Processor::preview (int track, int note, int velocity) noexcept
{
    // One word carries the whole hit, so its parts cannot arrive mixed: track in bits 0-7, note in
    // 8-14, velocity in 15-21. The result is never negative, which leaves -1 free to mean empty.
    const auto packed = juce::jlimit (0, limits::tracks - 1, track)
                      | juce::jlimit (0, 127, note) << 8
                      | juce::jlimit (0, 127, velocity) << 15;
    previewMailbox.exchange (packed);
}

// An index out of range queues nothing and still returns the count.
int Processor::previewSound (int index)
{
    const auto count = (int) bank->sounds.size();
    if (index >= 0 && index < count)
    {
        bank->prepare (index); // the audio thread plays it as soon as it takes the mailbox
        soundMailbox.exchange (index);
    }
    return count;
}

void Processor::previewUserSound (std::shared_ptr<const UserSound> sound)
{
    if (sound == nullptr)
        return;

    // Frees sounds here on the message thread, and only those numbered below what the audio thread
    // may still read.
    const auto oldest = userPreviewOldest.load();
    userPreviewsHeld.erase (std::remove_if (userPreviewsHeld.begin(), userPreviewsHeld.end(),
                                            [oldest] (const auto& held) { return held.first < oldest; }),
                            userPreviewsHeld.end());

    // The pointer goes into its slot before the number is posted, because takeMailboxes reads the
    // number first and then the slot. Numbers start at 1, so 17 reuses slot 1.
    const auto number = ++userPreviewPosted;
    userPreviewRing[(size_t) (number % userPreviewSlots)].store (sound.get());
    userPreviewsHeld.emplace_back (number, std::move (sound));
    userPreviewMailbox.store (number);
}

void Processor::setGroovePreview (Processor* preview)
{
    // Waits while monitorPreview is rendering, so once this returns the audio thread no longer
    // uses the previous preview.
    const juce::SpinLock::ScopedLockType lock (previewLock);
    if (preview != groovePreview)
    {
        groovePreview = preview;
        ++grooveChanges;
    }
}

/** The single-hit preview and the browser's sound, taken once per block from their mailboxes. */
void Processor::takeMailboxes() noexcept
{
    const auto packed = previewMailbox.exchange (-1);
    if (packed >= 0)
        hit (packed & 0xff, (packed >> 8) & 0x7f, (packed >> 15) & 0x7f, (int) (2.0 * sampleRate), false, false);

    // Both mailboxes are emptied; if both were filled, the user sound wins and the bank sound is
    // dropped.
    const auto index = soundMailbox.exchange (-1);
    const auto user = userPreviewMailbox.exchange (-1);
    const auto* userSound = user > 0 ? userPreviewRing[(size_t) (user % userPreviewSlots)].load() : nullptr;
    const auto* sound = user > 0 ? (userSound != nullptr ? &userSound->sound : nullptr)
                      : index >= 0 && index < (int) bank->sounds.size() ? &bank->sounds[(size_t) index] : nullptr;
    if (user > 0 || sound != nullptr)
    {
        // The voice that fades out may read the newest user sound taken so far, nothing older.
        userPreviewOldest.store (userPreviewPlaying);
        // If 4 is taken while 3 plays, the oldest becomes 3: 3 may fade out under 4, and 1 and 2
        // can go.
        if (user > 0)
            userPreviewPlaying = user;

        const auto variants = sound != nullptr ? (int) sound->samples.size() : 0;
        // There is one fading slot, so a sound still fading from an earlier change is cut off
        // here.
        fadingVoice = browserVoice;
        browserVoice = {};
        if (variants > 0)
        {
            // Picks the layer for velocity 106: with 4 layered bank variants, 4 * 106 / 128 gives
            // index 3. Without layers the first variant plays.
            browserVoice.sample = &sound->samples[(size_t) (userSound != nullptr ? std::min (userSound->layerFor (106), variants - 1)
                                                            : sound->layers ? variants * 106 / 128 : 0)];
            browserVoice.sourceRate = userSound != nullptr ? userSound->sampleRate : Bank::sampleRate;
        }
        browserFade.jumpTo (0.0f);
        browserFade.setTarget (1.0f); // jumps when the crossfade is shorter than a sample
    }
}

/** The browser preview for one sub-block: the new sound crossfades over the one it replaced. */
void Processor::renderBrowserPreview (float* out, int length) noexcept
{
    // Decided before rendering, so the sub-block in which a sound ends still reaches the output.
    browserSounding = browserVoice.sample != nullptr || fadingVoice.sample != nullptr;
    if (! browserSounding)
        return;

    // Source samples per output sample: 44100 into 48000 gives 0.91875.
    const auto rate = browserVoice.sourceRate / sampleRate, fadingRate = fadingVoice.sourceRate / sampleRate;
    for (int i = 0; i < length; ++i)
    {
        const auto x = browserFade.next();
        const auto fading = fadingVoice.sample != nullptr ? fadingVoice.next (fadingRate) : 0.0f;
        out[i] = ((1.0f - x) * fading + x * browserVoice.next (rate)) * 0.5f;

        if (! browserFade.isRamping())
            fadingVoice = {};
    }
}

//==================================================================================================
void Processor::monitorPreview (juce::AudioBuffer<float>& buffer) noexcept
{
    if (isNonRealtime() || buffer.getNumChannels() < 2)
        return;

    // Only tries the lock so that the audio thread does not wait; on failure this block fades back
    // towards the own output. Once taken, it is held while the audition renders.
    const juce::SpinLock::ScopedTryLockType lock (previewLock);
    auto* audition = lock.isLocked() ? groovePreview : nullptr;
    // Samples are mixed one to one, so the rates must be equal. Excluding `this` prevents endless
    // recursion through processBlock.
    const bool active = audition != nullptr && audition != this && audition->sampleRate == sampleRate;

    if (active)
    {
        if (grooveChanges != grooveSeen)
        {
            grooveSeen = grooveChanges;
            // A changed groove starts from the last audition sample and blends over to the new
            // signal in 4 ms, which avoids a jump. If none was audible, it blends from silence.
            auditionHeld = auditionFade > 0.0f ? auditionLast : std::array<float, 2> {};
            auditionBlend = 1.0f;
        }
    }
    else if (auditionFade <= 0.0f)
    {
        return;
    }

    const auto step = (float) (1.0 / (0.004 * sampleRate));
    const auto total = buffer.getNumSamples();
    // Follows the master gain downwards but does not boost the audition above its own level.
    const auto gain = std::min (effects.masterGain(), 1.0f);

    for (int start = 0; start < total; start += subBlockLength)
    {
        const auto length = std::min (subBlockLength, total - start);
        auto* left = buffer.getWritePointer (0, start);
        auto* right = buffer.getWritePointer (1, start);
        const auto fadeBefore = auditionFade;

        if (active)
        {
            auditionBuffer.setSize (2, length, false, false, true);
            auditionMidi.clear();
            audition->processBlock (auditionBuffer, auditionMidi);
            const auto* inL = auditionBuffer.getReadPointer (0);
            const auto* inR = auditionBuffer.getReadPointer (1);

            for (int i = 0; i < length; ++i)
            {
                auditionFade = std::min (1.0f, auditionFade + step);
                auditionBlend = std::max (0.0f, auditionBlend - step);
                auditionLast[0] = auditionBlend * auditionHeld[0] + (1.0f - auditionBlend) * inL[i] * gain;
                auditionLast[1] = auditionBlend * auditionHeld[1] + (1.0f - auditionBlend) * inR[i] * gain;
                // At a fade of 0 the own output is untouched, at 1 it is fully replaced; 0.25
                // keeps 75 % of it.
                left[i] += (auditionLast[0] - left[i]) * auditionFade;
                right[i] += (auditionLast[1] - right[i]) * auditionFade;
            }
        }
        else
        {
            // The audition is no longer rendered here, so its last sample is held as a constant
            // while the fade runs down.
            for (int i = 0; i < length; ++i)
            {
                auditionFade = std::max (0.0f, auditionFade - step);
                left[i] += (auditionLast[0] - left[i]) * auditionFade;
                right[i] += (auditionLast[1] - right[i]) * auditionFade;
            }
        }

        // The extra outputs of the multi-output plug-in fall silent with the same crossfade, so
        // the audition is all that is heard.
        for (int c = 2; c < buffer.getNumChannels(); ++c)
            buffer.applyGainRamp (c, start, length, 1.0f - fadeBefore, 1.0f - auditionFade);
    }
}

} // namespace kelvo
