/*
 * Mixes the tracks' buses, the send effects and the master stage into the stereo output, one
 * sub-block at a time. Settings arrive once per block through setParameters, as targets for the
 * mix ramps and as values for the effects. The process method then runs drive, delay, echo and
 * crusher sample by sample while it collects the inputs of room and hall, runs those two over the
 * whole sub-block, and sends the sum through the master stage. When isIdle holds and the buses are
 * silent, skipIdle takes the place of process. The mix ramps step only in process, so they must be
 * at rest before it is skipped.
 */
#include "EffectsChain.h"

namespace kelvo
{
namespace
{
    // Turns a percentage into a linear mix scaled by its switch: 50 with the switch at 1 gives
    // 0.5, with the switch at 0 gives 0. Because the switch only changes the target, turning an
    // effect off fades it along its mix ramp instead of cutting it.
    float switched (float percent, float onSwitch) noexcept
    {
        return percent / 100.0f * juce::jlimit (0.0f, 1.0f, onSwitch);
    }
}

void EffectsChain::prepare (double newSampleRate, int maximumBlockSize)
{
    // Sub-blocks never exceed maxSubBlock, whatever the host's block size.
    juce::ignoreUnused (maximumBlockSize);

    sampleRate = newSampleRate;
    sends.prepare (sampleRate);
    delay.prepare (sampleRate);
    room.prepare (sampleRate);
    roomTail.prepare (sampleRate);
    hallReverb.prepare (sampleRate);
    master.prepare (sampleRate);

    // Mix changes take 12 ms, rounded down to whole samples: 529 at 44.1 kHz.
    for (auto& m : mixes)
        m.setLength ((int) std::floor (0.012 * sampleRate));
    reset();
}

void EffectsChain::reset() noexcept
{
    drive.reset();
    sends.reset();
    delay.reset();
    room.reset();
    roomTail.reset();
    hallReverb.reset();
    master.reset();
    // Running ramps end at their targets; left running, they would keep isIdle false and fade on
    // into the next start.
    for (auto& m : mixes)
        m.finish();
    jumpNext = true; // the chain is silent now, so new settings may jump
}

void EffectsChain::setParameters (const EffectSettings& s, double tempo) noexcept
{
    // The order must match the Mix enum, because the loop below pairs targets and ramps by index
    // alone.
    const float targets[mixCount] { switched (s.driveMix, s.driveOn), switched (s.roomMix, s.roomOn),
                                    switched (s.echoMix, s.echoOn),   switched (s.crushMix, s.crushOn),
                                    switched (s.delayMix, s.delayOn), switched (s.hallMix, s.reverbOn) };
    for (int i = 0; i < mixCount; ++i)
    {
        if (jumpNext)
            mixes[(size_t) i].jumpTo (targets[i]);
        else
            mixes[(size_t) i].setTarget (targets[i]);
    }
    jumpNext = false;

    drive.set (s.drive, s.tone, sampleRate);
    sends.set (tempo, s.echoTime, s.echoFeedback, s.bits, s.hold);
    delay.set (s.delayMs, s.delayFeedback);
    // The false makes size and tail glide even on the first call after a reset, when the mixes
    // jump.
    room.set (s.size, s.tail, false);
    hallReverb.set (s.hallSize, s.hallDamp);
    master.set (s.master, s.punch);
}

bool EffectsChain::isIdle() const noexcept
{
    // A ramp still under way has to be finished by process, since skipIdle does not move the
    // mixes. The room's own glides are not tested here, because skipIdle does advance those.
    for (const auto& m : mixes)
        if (m.isRamping())
            return false;

    return ! sends.isActive() && ! delay.isActive() && ! hallReverb.isActive() && ! roomTail.ringing()
        && master.isSteady() && drive.isQuiet();
}

// Valid only while isIdle holds. The hall, the drive and the master's gain and punch ramps are not
// touched here, which is right only because isIdle has found them at rest.
void EffectsChain::skipIdle (int count, float* left, float* right) noexcept
{
    juce::FloatVectorOperations::clear (left, count);
    juce::FloatVectorOperations::clear (right, count);
    room.advanceEmpty (count);
    sends.advanceIdle (count);
    delay.advanceIdle (count);
    master.skip (count);
}

void EffectsChain::process (const BusInput& buses, int count, float* left, float* right,
                            const float* preview) noexcept
{
    jassert (count <= maxSubBlock);
    // The scratch lanes hold 256 samples and jassert does nothing in release builds, so the count
    // is limited here as well.
    count = juce::jlimit (0, maxSubBlock, count);
    juce::ScopedNoDenormals noDenormals;

    // Replaces a null channel with the shared lane of zeros, so the sample loop can index every
    // input without a test. The address of that lane also serves below as the mark of a silent
    // channel.
    const auto channel = [] (const BusInput::Pair& bus, int ch)
    {
        return bus[(size_t) ch] != nullptr ? bus[(size_t) ch] : silence.data();
    };
    const float* dryIn[2] { channel (buses.dry, 0), channel (buses.dry, 1) };
    const float* driveIn[2] { channel (buses.sends[BusInput::drive], 0), channel (buses.sends[BusInput::drive], 1) };
    const float* driveToRoomIn[2] { channel (buses.driveToRoom, 0), channel (buses.driveToRoom, 1) };
    const float* roomIn[2] { channel (buses.sends[BusInput::room], 0), channel (buses.sends[BusInput::room], 1) };
    const float* echoIn[2] { channel (buses.sends[BusInput::echo], 0), channel (buses.sends[BusInput::echo], 1) };
    const float* crushIn[2] { channel (buses.sends[BusInput::crush], 0), channel (buses.sends[BusInput::crush], 1) };
    const float* delayIn[2] { channel (buses.sends[BusInput::delay], 0), channel (buses.sends[BusInput::delay], 1) };
    const float* reverbIn[2] { channel (buses.sends[BusInput::reverb], 0), channel (buses.sends[BusInput::reverb], 1) };

    // The drive's saturation for the whole sub-block first (the driven buses are often silent).
    const float* shaped[2] { silence.data(), silence.data() };
    const float* shapedToRoom[2] { silence.data(), silence.data() };
    for (int c = 0; c < 2; ++c)
    {
        // Compares addresses, not samples: only a channel without a bus is passed over, and its
        // shaped signal stays the lane of zeros.
        if (driveIn[c] != silence.data())
        {
            drive.shape (driveIn[c], shapedSend[(size_t) c].data(), count);
            shaped[c] = shapedSend[(size_t) c].data();
        }
        if (driveToRoomIn[c] != silence.data())
        {
            drive.shape (driveToRoomIn[c], shapedRoom[(size_t) c].data(), count);
            shapedToRoom[c] = shapedRoom[(size_t) c].data();
        }
    }

    // Drive filters, delay, echo and crusher per sample; the room's and the hall's inputs collected.
    for (int i = 0; i < count; ++i)
    {
        const auto n = (size_t) i;
        // Each mix steps exactly once per sample, whether or not its bus carries signal, so every
        // ramp keeps its length. The hall and room mixes are stored because their outputs exist
        // only after this loop.
        const float driveAmount = mixes[driveMix].next();
        const float roomMixNow = mixes[roomMix].next();
        const float echoAmount = mixes[echoMix].next();
        const float crushAmount = mixes[crushMix].next();
        const float delayAmount = mixes[delayMix].next();
        hallAmount[n] = mixes[hallMix].next();
        roomAmount[n] = roomMixNow;

        StereoSample driven, drivenToRoom, echo, crushed;
        drive.process ({ driveIn[0][i], driveIn[1][i] }, { driveToRoomIn[0][i], driveToRoomIn[1][i] },
                       { shaped[0][i], shaped[1][i] }, { shapedToRoom[0][i], shapedToRoom[1][i] }, driven, drivenToRoom);
        const StereoSample delayed = delay.process ({ delayIn[0][i], delayIn[1][i] });
        sends.process ({ echoIn[0][i], echoIn[1][i] }, { crushIn[0][i], crushIn[1][i] }, echo, crushed);

        // The drive's path into the room is scaled by the drive mix too, so switching the drive
        // off also fades what it feeds the room.
        const float inLeft = roomIn[0][i] + drivenToRoom.left * driveAmount;
        const float inRight = roomIn[1][i] + drivenToRoom.right * driveAmount;
        roomLeft[n] = inLeft;
        roomRight[n] = inRight;
        hallLeft[n] = reverbIn[0][i];
        hallRight[n] = reverbIn[1][i];

        // The room replaces part of the dry signal it takes, so turning it up does not just add level.
        const float reduction = 0.4f * roomMixNow;
        // With the room mix at 0.5 the reduction is 0.2, so a room input of 0.5 takes 0.1 off the
        // sum. The drive's share of the room input is counted in this as well.
        preLeft[n] = dryIn[0][i] + driven.left * driveAmount + echo.left * echoAmount
                   + crushed.left * crushAmount + delayed.left * delayAmount - reduction * inLeft;
        preRight[n] = dryIn[1][i] + driven.right * driveAmount + echo.right * echoAmount
                    + crushed.right * crushAmount + delayed.right * delayAmount - reduction * inRight;
    }

    // Works in place: the lanes go in as sends and come out as the hall's output, or stay silent
    // if it has nothing to do.
    hallReverb.process (hallLeft.data(), hallRight.data(), count);

    // Has to be measured before processStereo, which overwrites the input with the room's output.
    const bool roomSilent = isSilent (roomLeft.data(), roomRight.data(), count);
    if (! roomSilent || roomTail.ringing())
    {
        room.processStereo (roomLeft.data(), roomRight.data(), count);
        roomTail.observe (roomSilent, roomLeft.data(), roomRight.data(), count);
        if (! roomTail.ringing())
            room.reset(); // a finished room is silent: what is left in its lines would sound again
    }
    else
    {
        // The room's glides and write position still move on, as they would have in a processed
        // stretch. The lanes keep their silent input, so adding them below contributes no room
        // sound.
        room.advanceEmpty (count);
    }

    for (int i = 0; i < count; ++i)
    {
        const auto n = (size_t) i;
        preLeft[n] += hallLeft[n] * hallAmount[n] + roomLeft[n] * roomAmount[n];
        preRight[n] += hallRight[n] * hallAmount[n] + roomRight[n] * roomAmount[n];
    }

    // The preview joins inside the master stage, so it bypasses all the effects above.
    master.process (preLeft.data(), preRight.data(), preview, left, right, count);
}

} // namespace kelvo
