#include "Lv2Transport.h"

#include <algorithm>
#include <cmath>

namespace kelvo
{
void Lv2Transport::follow (juce::AudioPlayHead* wrapperHead) noexcept
{
    wrapper = wrapperHead;
}

double Lv2Transport::quartersAt (std::int64_t at, double sampleRate) const noexcept
{
    return anchorQuarters + (double) (at - anchorFrame) * tempo / (60.0 * sampleRate);
}

void Lv2Transport::setTempo (double bpm, double sampleRate) noexcept
{
    if (bpm == tempo)
        return;

    // The position so far stays; the new tempo runs from the current block start.
    anchorQuarters = quartersAt (frame, sampleRate);
    anchorFrame = frame;
    tempo = bpm;
}

void Lv2Transport::beginBlock (int length, double sampleRate, double ownTempo) noexcept
{
    if (known && rolling)
        frame += pending;
    pending = std::max (0, length);

    if (! hostTempo && std::isfinite (ownTempo) && ownTempo > 0.0)
        setTempo (ownTempo, sampleRate);

    if (auto* head = wrapper.load())
        if (const auto report = head->getPosition())
            take (*report, sampleRate);

    if (! known)
    {
        current = juce::nullopt;
        return;
    }

    PositionInfo info;
    info.setIsPlaying (rolling);
    info.setPpqPosition (quartersAt (frame, sampleRate));
    if (hostTempo)
        info.setBpm (tempo);
    info.setTimeInSamples (frame);
    info.setTimeInSeconds ((double) frame / sampleRate);
    info.setTimeSignature (meter);
    current = info;
}

bool Lv2Transport::inBar (double quarters, const PositionInfo& report) const noexcept
{
    const auto bar = report.getBarCount();
    if (! bar.hasValue() || ! meter.hasValue() || meter->numerator <= 0 || meter->denominator <= 0)
        return false;
    const auto length = meter->numerator * 4.0 / meter->denominator;
    return (std::int64_t) std::floor (quarters / length) == *bar;
}

void Lv2Transport::take (const PositionInfo& report, double sampleRate) noexcept
{
    rolling = report.getIsPlaying();
    if (const auto signature = report.getTimeSignature())
        meter = signature;

    const auto bpm = report.getBpm();
    const auto newTempo = bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0;
    const auto at = report.getTimeInSamples();
    const auto beat = report.getPpqPosition();
    const auto placedByFrame = [&] (std::int64_t f) { return (double) f * (newTempo ? *bpm : tempo) / (60.0 * sampleRate); };

    if (beat.hasValue() && std::isfinite (*beat))
    {
        if (at.hasValue())
            frame = *at;
        anchorFrame = frame;
        anchorQuarters = *beat;
        known = true;
    }
    else if (at.hasValue() && known && *at >= frame && *at < frame + std::max (1, pending))
    {
        // A change where the transport already is (inside this block or at its start): the
        // position carries on from there. A new tempo there is either a tempo change at that
        // point or a new tempo for the whole session; the host's bar tells them apart where it
        // can, otherwise a rolling host is taken to pass a tempo change and a stopped one to
        // have been given a new tempo.
        auto quarters = quartersAt (*at, sampleRate);
        if (newTempo && *bpm != tempo)
        {
            const auto placed = placedByFrame (*at);
            const auto carried = inBar (quarters, report), byFrame = inBar (placed, report);
            if (carried != byFrame ? byFrame : ! rolling)
                quarters = placed;
        }
        anchorQuarters = quarters;
        anchorFrame = *at;
    }
    else if (at.hasValue())
    {
        // A relocation: placed by the frame at the host's tempo.
        frame = *at;
        anchorFrame = frame;
        anchorQuarters = placedByFrame (frame);
        known = true;
    }
    else if (known)
    {
        // Speed or tempo only: the transport stays where it is.
        anchorQuarters = quartersAt (frame, sampleRate);
        anchorFrame = frame;
    }

    if (newTempo)
    {
        tempo = *bpm;
        hostTempo = true;
    }
}

} // namespace kelvo
