#pragma once

#include "effects/LinearRamp.h"
#include "effects/Drive.h"
#include "effects/EffectSettings.h"
#include "effects/Hall.h"
#include "effects/MasterStage.h"
#include "effects/MixBuses.h"
#include "effects/Room.h"
#include "effects/SendEffects.h"
#include "effects/StereoDelay.h"
#include "effects/TailWatch.h"

#include <array>

namespace kelvo
{
/** Everything between the tracks' buses and the output: drive, echo, crusher, stereo delay, room,
    hall and the master stage, run one sub-block (at most 256 samples) at a time.

    Call sequence (audio thread; nothing here allocates, locks or waits):
      prepareToPlay:  chain.prepare (sampleRate, maximumBlockSize);
      reset:          chain.reset();
      every block:    chain.setParameters (readEffectSettings (fxParams, punchParam), tempo);
                      with the block's clamped tempo in beats per minute;
      every sub-block of n <= 256 samples, after the tracks have been mixed into the buses,
      with L and R the output channels at the sub-block's start:
          if (nothing sounded && chain.isIdle())  // no bus got signal, no preview plays
              chain.skipIdle (n, L, R);
          else
              chain.process (buses, n, L, R, preview);  // preview: n mono samples, or null
*/
class EffectsChain
{
public:
    /** Ready at 48 kHz until `prepare`, so no call finds a buffer missing. */
    EffectsChain() { prepare (48000.0, maxSubBlock); }

    static constexpr int maxSubBlock = MixBuses::maxLength;
    static_assert (maxSubBlock == 256);

    /** Sizes every buffer and clears every memory; the first `setParameters` afterwards takes
        its values at once instead of ramping (the room alone ramps from its default size). */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Clears every effect's memory and the punch followers; settings stay, and the next
        `setParameters` takes its values at once, as after `prepare`. */
    void reset() noexcept;

    /** Once per block, before its sub-blocks. */
    void setParameters (const EffectSettings& settings, double tempo) noexcept;

    /** True when a silent sub-block may skip the chain: no effect rings, no mix, master or punch
        ramp runs and the drive filters have died away. */
    bool isIdle() const noexcept;

    /** The idle path: writes `count` silent samples and moves the effects' clocks on as silence
        would have. */
    void skipIdle (int count, float* left, float* right) noexcept;

    /** Runs `count` samples (at most `maxSubBlock`) of `buses` through the chain into `left` and
        `right` (overwritten). `preview` is the browser preview, `count` mono samples added to
        both channels before the master gain, or null when none plays. */
    void process (const BusInput& buses, int count, float* left, float* right, const float* preview) noexcept;

    void process (const MixBuses& buses, int count, float* left, float* right, const float* preview) noexcept
    {
        process (buses.input(), count, left, right, preview);
    }

    /** The master gain (linear) where its ramp stands now; the groove audition follows it. */
    float masterGain() const noexcept { return master.currentGain(); }

    // Views for tests and meters.
    const SendEffects& sendEffects() const noexcept { return sends; }
    const StereoDelay& stereoDelay() const noexcept { return delay; }
    const Hall& hall() const noexcept { return hallReverb; }
    bool roomRinging() const noexcept { return roomTail.ringing(); }

private:
    enum Mix { driveMix, roomMix, echoMix, crushMix, delayMix, hallMix, mixCount };

    double sampleRate = 48000.0;
    Drive drive;
    SendEffects sends;
    StereoDelay delay;
    Room room;
    TailWatch roomTail;
    Hall hallReverb;
    MasterStage master;
    std::array<LinearRamp<float>, mixCount> mixes;
    bool jumpNext = true;

    // Sub-block scratch: the mix before the master stage, the room's and the hall's inputs (then
    // outputs), and the per-sample room and hall mixes.
    using Lane = std::array<float, maxSubBlock>;
    Lane preLeft {}, preRight {}, roomLeft {}, roomRight {}, hallLeft {}, hallRight {};
    Lane roomAmount {}, hallAmount {};
    std::array<Lane, 2> shapedSend {}, shapedRoom {}; // the drive's saturation of its two buses
    static constexpr Lane silence {}; // stands in for silent buses
};

} // namespace kelvo
