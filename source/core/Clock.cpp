#include "Processor.h"
#include "core/JackTransport.h"

#include <cmath>

namespace kelvo
{
namespace
{
    /** Beyond this a host's position is taken as garbage rather than a place in a song. */
    constexpr double maximumQuarterNotes = 1.0e9;
}

void Processor::decideClock (int blockLength) noexcept
{
    auto isPlaying = playing.load();
    auto at = position;
    auto beats = (double) fx (params::bpm);
    bool synced = false;
    HostLoop hostLoop;

    // A plug-in follows its host when asked to; the standalone app follows the JACK transport
    // when the user chose so (its play head gives no position otherwise).
    juce::AudioPlayHead* head = nullptr;
    if (wrapperType != wrapperType_Standalone)
        head = live.host ? getPlayHead() : nullptr;
    else if (jackClock != nullptr)
    {
        jackClock->transport.setOwnTempo (beats, sampleRate);
        head = &jackClock->transport;
    }

    bool givenTempo = false;
    if (head != nullptr)
    {
        if (const auto info = head->getPosition())
        {
            if (const auto quarters = info->getPpqPosition();
                quarters.hasValue() && std::isfinite (*quarters) && std::abs (*quarters) < maximumQuarterNotes)
            {
                isPlaying = info->getIsPlaying();
                at = *quarters * 4.0;
                if (const auto hostTempo = info->getBpm(); hostTempo.hasValue() && std::isfinite (*hostTempo))
                {
                    beats = *hostTempo;
                    givenTempo = true;
                }
                synced = true;

                if (const auto points = info->getLoopPoints(); points.hasValue() && info->getIsLooping())
                    if (std::isfinite (points->ppqStart) && std::isfinite (points->ppqEnd)
                        && std::abs (points->ppqStart) < maximumQuarterNotes && std::abs (points->ppqEnd) < maximumQuarterNotes)
                        hostLoop = { points->ppqStart * 4.0, points->ppqEnd * 4.0 };
            }
        }
    }

    beats = std::isfinite (beats) ? juce::jlimit (10.0, 600.0, beats) : 124.0;

    if (live.midiOnly)
        isPlaying = false;

    // A new run starts from 0: after a stop, when the host stopped driving the clock, or while
    // the transport is stopped.
    const auto stops = stopCount.load();
    if (! synced && (stops != seenStopCount || wasHostSynced || (! playing.load() && ! paused.load())))
        at = 0.0;

    const bool rewound = stops != seenStopCount;
    if (stopClips.exchange (false) || rewound)
        stopAllClips();
    seenStopCount = stops;

    scheduler.beginBlock (isPlaying, at, beats, blockLength, rewound, hostLoop);

    // Steps fired in the last block only count while playback continues seamlessly.
    if (! (wasPlaying && scheduler.continuesRun()))
        lastFired.fill (-1);

    position = at;
    hostSynced = synced;
    tempoFromHost = givenTempo;
    tempo = (float) beats;

    block.playing = isPlaying;
    block.hostSynced = synced;
    block.tempo = beats;
    block.samplesPerStep = sampleRate * 15.0 / beats;
    block.start = at;
    block.length = blockLength;
}

} // namespace kelvo
