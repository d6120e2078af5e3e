/*
 * Converts between JACK's bar, beat and tick and a running count of quarter notes, one function
 * for each direction. Reading falls back to the frame count when the musical fields cannot be
 * used, and writing replaces unusable input with defaults, so neither passes on a NaN tempo.
 */
#include "JackPosition.h"

#include <cmath>

namespace kelvo
{
namespace
{
    // NaN fails too; the values tested here serve as divisors or tempos below.
    bool usable (double v) noexcept { return std::isfinite (v) && v > 0.0; }

    bool barBeatUsable (const JackPosition& j) noexcept
    {
        // One bad field rejects the whole group, so a position never mixes musical fields with the
        // frame fallback.
        return j.barBeat && j.bar >= 1 && j.beat >= 1 && std::isfinite (j.tick) && j.tick >= 0.0
            && usable (j.ticksPerBeat) && usable (j.beatsPerBar) && usable (j.beatType) && usable (j.beatsPerMinute);
    }
}

juce::AudioPlayHead::PositionInfo positionFromJack (const JackPosition& jack, double ownTempo, double sampleRate) noexcept
{
    const auto rate = usable (jack.frameRate) ? jack.frameRate : sampleRate;

    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying (jack.rolling);
    info.setTimeInSamples (jack.frame);
    info.setTimeInSeconds ((double) jack.frame / rate);

    if (barBeatUsable (jack))
    {
        // In 6/8 at 120 a beat is 0.5 quarters and the tempo 60. Bar 3, beat 4, tick 960 of 1920
        // then gives 2 * 6 * 0.5 = 6 for the bar start plus 3.5 * 0.5 = 1.75, so 7.75.
        const auto beatQuarters = 4.0 / jack.beatType;
        const auto tempo = jack.beatsPerMinute * beatQuarters;
        const auto bars = (std::int64_t) jack.bar - 1;
        const auto barStart = (double) bars * jack.beatsPerBar * beatQuarters;
        const auto inBar = ((double) (jack.beat - 1) + jack.tick / jack.ticksPerBeat) * beatQuarters;
        const auto late = (double) jack.barBeatOffset * tempo / (60.0 * rate);

        info.setPpqPosition (barStart + inBar + late);
        info.setPpqPositionOfLastBarStart (barStart);
        info.setBarCount (bars);
        info.setBpm (tempo);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { (int) std::lround (jack.beatsPerBar),
                                                                    (int) std::lround (jack.beatType) });
    }
    else
    {
        const auto tempo = usable (ownTempo) ? ownTempo : 120.0;
        // No tempo is set here, which lets Processor::decideClock() keep its own.
        info.setPpqPosition ((double) jack.frame * tempo / (60.0 * rate));
    }
    return info;
}

void placeOnBarBeat (JackPosition& jack, double quarters, double tempo) noexcept
{
    constexpr double ticks = 1920.0, beatsPerBar = 4.0;
    quarters = std::isfinite (quarters) ? std::max (0.0, quarters) : 0.0;

    // For 5.5 quarters: one full bar, 1.5 left in it, so bar 2, beat 2, tick 960.
    const auto bars = std::floor (quarters / beatsPerBar);
    const auto inBar = quarters - bars * beatsPerBar;
    const auto beats = std::min (beatsPerBar - 1.0, std::floor (inBar));

    jack.barBeat = true;
    jack.bar = (int) bars + 1;
    jack.beat = (int) beats + 1;
    jack.tick = std::min (ticks, (inBar - beats) * ticks);
    // A tick has to stay below ticksPerBeat, or it would name the next beat.
    if (jack.tick >= ticks)
        jack.tick = std::nextafter (ticks, 0.0);
    jack.ticksPerBeat = ticks;
    jack.beatsPerBar = beatsPerBar;
    jack.beatType = 4.0;
    jack.beatsPerMinute = usable (tempo) ? tempo : 120.0;
    jack.barBeatOffset = 0;
}

} // namespace kelvo
