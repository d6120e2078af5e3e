/*
 * Answers a play head request by calling the stored JACK query and mapping its result, using a
 * mode, client and own tempo that the setters keep in atomics.
 */
#include "JackTransport.h"

#include <cmath>

namespace kelvo
{
void JackTransport::connect (Query q, void* c) noexcept
{
    // Cleared first and set last, so a getPosition that loads the new query finds its client
    // already stored.
    query = nullptr;
    client = c;
    query = q;
}

void JackTransport::setOwnTempo (double bpm, double sampleRate) noexcept
{
    if (std::isfinite (bpm) && bpm > 0.0)
        tempo = bpm;
    if (std::isfinite (sampleRate) && sampleRate > 0.0)
        rate = sampleRate;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> JackTransport::getPosition() const
{
    const auto m = mode.load();
    const auto ask = query.load();
    if (m == Mode::off || ask == nullptr)
        return juce::nullopt;

    JackPosition jack;
    if (! ask (client.load(), jack))
        return juce::nullopt;

    auto info = positionFromJack (jack, tempo.load(), rate.load());
    if (m == Mode::master)
        info.setBpm (juce::nullopt);
    return info;
}

} // namespace kelvo
