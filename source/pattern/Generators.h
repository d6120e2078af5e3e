#pragma once

#include "Sequence.h"

namespace kelvo
{
class Bank;

/** The groove lane (0..5 of a built-in groove) that suits a sound family: kicks take the kick
    lane, claps the snare lane, shakers the hat lane and so on. */
int grooveLaneForFamily (int family);

/** Writes a rhythm text into `track` over the working range (the selected range, or the whole
    pattern): "X" accent, "g" ghost, "." rest, anything else a hit; the text repeats. Nothing
    happens for an empty text or a track outside the pattern's tracks. */
void fillTrack (Sequence& sequence, int track, juce::StringRef rhythm);

/** Writes `pulses` hits spread evenly over `steps` steps (clamped to the pattern length), moved
    `rotation` steps later, and makes `steps` the track's cycle length. */
void euclideanLane (Sequence& sequence, int track, int pulses, int steps, int rotation);

/** Copies the rhythm of `source` onto the sound tracks of `target` within its working range,
    matching tracks by the family of their sounds; several target tracks of one family take
    successive source tracks of that family. Sounds and the other settings stay. */
void inspireFrom (Sequence& target, const Sequence& source, const Bank& bank);

/** One small random change per sound track within the working range: a hit moves to a free
    neighbouring step, or its velocity changes when it cannot move. The downbeats of the first two
    tracks stay where they are. */
void evolveGroove (Sequence& sequence, juce::Random& random);

} // namespace kelvo
