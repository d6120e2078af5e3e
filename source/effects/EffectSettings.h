#pragma once

namespace kelvo
{
/** The effect and master parameters of one block, as plain values in the parameters' own units:
    percent, seconds ("tail"), decibels ("master"), milliseconds ("delayMs"), sixteenths
    ("echoTime"), bits, samples at 48 kHz ("hold"); switches are 0 (off) or 1 (on). The defaults
    are the parameters' defaults. The processor fills them from its parameters each block
    (`readEffectSettings`). */
struct EffectSettings
{
    float drive = 22.0f, tone = 62.0f, driveMix = 18.0f;
    float size = 55.0f, tail = 1.15f, roomMix = 13.0f;
    float driveOn = 1.0f, roomOn = 1.0f;
    float master = -3.0f;
    float echoTime = 3.0f, echoFeedback = 38.0f, echoMix = 38.0f;
    float bits = 7.0f, hold = 6.0f, crushMix = 65.0f;
    float echoOn = 1.0f, crushOn = 1.0f;
    float delayMs = 285.0f, delayFeedback = 36.0f, delayMix = 40.0f;
    float hallSize = 72.0f, hallDamp = 42.0f, hallMix = 38.0f;
    float delayOn = 1.0f, reverbOn = 1.0f;
    float punch = 0.0f;
};

} // namespace kelvo
