// Each effect against a plain double-precision rendering of its formulas, written out here
// independently of the effect's code: the drive's saturation and tone filter, the room's four-line
// network, the ping-pong echo, the crusher's hold and levels, the stereo delay, the punch and the
// soft clipper, and the hall's settings of the library reverb. A wrong constant in any of them
// moves the output far outside the tolerance, which only covers single-precision rounding.

#include "EffectsHarness.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
constexpr double pi = 3.141592653589793;

/** A delay line's past, read `delay` samples (fractional) before sample `now` with linear
    interpolation; samples before the start and not yet written read as 0. */
struct Line
{
    std::vector<double> written;

    // Returning 0 outside the written range gives a line silent history without filling it first.
    double at (long i) const { return i >= 0 && i < (long) written.size() ? written[(size_t) i] : 0.0; }

    double read (long now, double delay) const
    {
        // For now = 100 and a delay of 2.25 the position is 97.75, so the result is a quarter of
        // sample 97 plus three quarters of sample 98. A delay below 1 would need sample 100
        // itself, which reads as 0 until it is written.
        const double position = (double) now - delay;
        const auto first = (long) std::floor (position);
        const double fraction = position - (double) first;
        return at (first) + (at (first + 1) - at (first)) * fraction;
    }
};

/** A value that moves linearly from `from` to `to` over `length` samples; sample n is the value
    after n + 1 steps. */
double ramped (double from, double to, int length, long n)
{
    // With a length of 4, sample 0 is a quarter of the way and sample 3 has arrived; the minimum
    // holds the target after that. A length below 1 means no ramp and avoids dividing by zero.
    return length < 1 ? to : from + (to - from) * (double) std::min<long> (n + 1, length) / length;
}

struct Stereo
{
    std::vector<double> left, right;
};

double softClip (double x)
{
    // Dividing and multiplying by the same 0.199 gives the curve a slope of 1 at 0.8, so it joins
    // the straight part without a kink and levels off at 0.999.
    const double m = std::abs (x);
    return m > 0.8 ? std::copysign (0.8 + 0.199 * std::tanh ((m - 0.8) / 0.199), x) : x;
}

/** The chain's output for one track at pan centre (so its buses are its signal times its sends),
    with every effect but the hall (whose return must be 0) rendered from the formulas. */
Stereo referenceChain (const Track& track, const EffectSettings& s, double rate, double tempo)
{
    const size_t length = track.left.size();
    const auto sendOf = [&] (int b) { return (double) track.sends[(size_t) b]; };
    // The switch multiplies the mix, so an effect that is off has a return of 0 whatever its mix
    // says.
    const auto mix = [] (float percent, float on) { return percent / 100.0 * on; };
    const double driveMix = mix (s.driveMix, s.driveOn), roomMix = mix (s.roomMix, s.roomOn),
                 echoMix = mix (s.echoMix, s.echoOn), crushMix = mix (s.crushMix, s.crushOn),
                 delayMix = mix (s.delayMix, s.delayOn);

    // Drive.
    const double k = 1.0 + 0.095 * s.drive;
    // Squaring the tone spends more of the control's travel on low cutoffs: 62 gives 320 + 17700 x
    // 0.3844, about 7124 Hz, against 18020 Hz at 100.
    const double t = s.tone / 100.0;
    const double a = std::exp (-2.0 * pi * (320.0 + 17700.0 * t * t) / rate);
    // The room's feed needs its own filter state because the saturation is not linear: a send of
    // one half into tanh is not half of its output.
    double filter[2][2] {}; // [send, to room][channel]

    // Echo and crusher.
    const double echoLength = std::ceil (12.0 * rate) + 4.0;
    // 15 / tempo seconds is a sixteenth note. At 48000 Hz and tempo 333 one sixteenth is 2162.16
    // samples, which exercises the interpolation. The clamp keeps the read at least one sample
    // back and inside the buffer.
    const double echoTime = std::clamp (s.echoTime * 15.0 * rate / tempo, 1.0, echoLength - 2.0);
    // 3 bits give 2^3 - 1 = 7 steps between 0 and 1; a fractional setting is rounded down first.
    const double levels = std::pow (2.0, std::floor (s.bits)) - 1.0;
    // The hold is counted in samples at 48000 Hz, so it lasts equally long at other rates: 6
    // becomes 12 at 96000 Hz, and 13 becomes 11.94, rounded to 12, at 44100 Hz.
    const long holdSamples = std::max (1L, std::lround (rate * s.hold / 48000.0));
    Line echoLines[2];
    bool echoActive = false;
    long holdCounter = 0;
    double held[2] {};

    // Stereo delay.
    const double delayTime = s.delayMs * rate / 1000.0;
    Line delayLines[2];

    // Room: from the default size and decay, ramping to the settings.
    const double baseDelay[4] { 0.0297, 0.0371, 0.0411, 0.0533 };
    // The ramps begin at size 55 and a tail of 1.15 s, not at the requested settings, because the
    // chain starts from those when prepared and only then receives the case's values.
    double delayFrom[4], delayTo[4], gainFrom[4], gainTo[4];
    for (int i = 0; i < 4; ++i)
    {
        const double from = baseDelay[i] * (0.46 + 0.0146 * 55.0), to = baseDelay[i] * (0.46 + 0.0146 * s.size);
        delayFrom[i] = from * rate;
        delayTo[i] = to * rate;
        // A pass through a line of d seconds scales by 0.001^(d / tail), so the passes that fit
        // into the tail multiply to 0.001, or -60 dB. A line of 0.04 s with a tail of 2 s makes 50
        // passes at about 0.871 each.
        gainFrom[i] = std::pow (0.001, from / 1.15);
        gainTo[i] = std::pow (0.001, to / s.tail);
    }
    // Delays take 80 ms and gains 50 ms to arrive: 3840 and 2400 samples at 48000 Hz.
    const int delayRamp = (int) std::floor (0.08 * rate), gainRamp = (int) std::floor (0.05 * rate);
    Line roomLines[4];
    double damping[4] {};

    // Master stage.
    const auto coefficient = [rate] (double ms) { return 1.0 - std::exp (-1000.0 / (ms * rate)); };
    // Two followers track the same level at different speeds. At the start of a hit the fast one
    // runs ahead of the slow one, and that gap is what the punch acts on.
    const double fastAttack = coefficient (0.35), fastRelease = coefficient (14.0);
    const double slowAttack = coefficient (19.0), slowRelease = coefficient (85.0);
    const double punch = s.punch / 100.0;
    // The bottom of the range is true silence, not the small gain that -100 dB would give.
    const double masterGain = s.master <= -100.0f ? 0.0 : std::pow (10.0, s.master / 20.0);
    double fast = 0.0, slow = 0.0;

    Stereo out;
    for (size_t n = 0; n < length; ++n)
    {
        const long now = (long) n;
        const double dry[2] { track.left[n], track.right[n] };
        double pre[2], roomIn[2];

        for (int c = 0; c < 2; ++c)
        {
            // The room's driven share is the dry signal times both sends, so it vanishes when
            // either one is zero.
            const double x = dry[c] * sendOf (0), z = dry[c] * sendOf (0) * sendOf (1);
            const double inputs[2] { x, z };
            for (int p = 0; p < 2; ++p)
            {
                // Dividing by the root of k offsets part of the level the drive adds. With a drive
                // of 22, k is 3.09: quiet input is raised by about 1.76 and loud input levels off
                // near 0.57.
                const double y = std::tanh (k * inputs[p]) / std::sqrt (k);
                filter[p][c] += (y - filter[p][c]) * (1.0 - a);
            }
            // Adding the driven signal minus the clean one crossfades the two: a mix of 0 leaves
            // the send as it was, and a mix of 1 replaces the driven share completely.
            roomIn[c] = dry[c] * sendOf (1) + (filter[1][c] - z) * driveMix;
            pre[c] = dry[c] + (filter[0][c] - x) * driveMix - 0.4 * roomMix * roomIn[c];
        }

        // Stereo delay: the right channel at 0.83 of the time.
        for (int c = 0; c < 2; ++c)
        {
            // The read comes before the write, so feedback uses only past samples. The right
            // channel's shorter time sets its repeats apart from the left's, and each channel
            // feeds back into itself.
            const double read = delayLines[c].read (now, c == 0 ? delayTime : 0.83 * delayTime);
            delayLines[c].written.push_back (dry[c] * sendOf (4) + s.delayFeedback / 100.0 * read);
            pre[c] += read * delayMix;
        }

        // Echo (ping-pong) and crusher, from the first sample either is sent.
        const double echoSend[2] { dry[0] * sendOf (2), dry[1] * sendOf (2) };
        const double crushSend[2] { dry[0] * sendOf (3), dry[1] * sendOf (3) };
        // Once set, this stays set. The crusher's hold starts counting on that sample, so counting
        // from sample 0 instead would shift the points at which it picks up the input.
        echoActive = echoActive || echoSend[0] != 0.0 || echoSend[1] != 0.0 || crushSend[0] != 0.0 || crushSend[1] != 0.0;
        if (echoActive)
        {
            // Both channels are read before either is written, since each line is fed the other's
            // output; that crossing makes the repeats change sides.
            const double reads[2] { echoLines[0].read (now, echoTime), echoLines[1].read (now, echoTime) };
            for (int c = 0; c < 2; ++c)
            {
                // Pads the line with zeros for the samples before the echo became active, so that
                // index n still means sample n. Without it the first write would land at index 0
                // and the delays would be measured from the wrong place.
                echoLines[c].written.resize (n);
                echoLines[c].written.push_back (echoSend[c] + s.echoFeedback / 100.0 * reads[1 - c]);
                pre[c] += reads[c] * echoMix;
            }

            // A fresh value is taken only when the count has run out. With 3 bits an input of 0.5
            // becomes round (3.5) / 7 = 4 / 7, about 0.571.
            if (holdCounter == 0)
            {
                for (int c = 0; c < 2; ++c)
                    held[c] = std::round (std::clamp (crushSend[c], -1.0, 1.0) * levels) / levels;
                // The count is set and then lowered within the same sample, so a value lasts
                // exactly holdSamples samples, this one included.
                holdCounter = holdSamples;
            }
            --holdCounter;
            for (int c = 0; c < 2; ++c)
                pre[c] += (held[c] - crushSend[c]) * crushMix;
        }

        // Room.
        double r[4];
        // All four lines are read before any is written, because each write below mixes all four
        // reads.
        for (int i = 0; i < 4; ++i)
        {
            const double read = roomLines[i].read (now, ramped (delayFrom[i], delayTo[i], delayRamp, now));
            // A one-pole low-pass inside the loop, so high frequencies die away faster than low
            // ones with every pass.
            damping[i] += (read - damping[i]) * 0.62;
            r[i] = damping[i];
        }
        double g[4];
        for (int i = 0; i < 4; ++i)
            g[i] = ramped (gainFrom[i], gainTo[i], gainRamp, now);
        // These sums and differences, halved below, apply a 4 x 4 Hadamard matrix. It preserves
        // energy, so the decay comes only from the line gains and the damping, and not from the
        // mixing.
        const double sa = r[0] + r[1], sb = r[2] + r[3], sc = r[0] - r[1], se = r[2] - r[3];
        roomLines[0].written.push_back (g[0] * 0.5 * (sa + sb) + roomIn[0] * 0.36);
        roomLines[1].written.push_back (g[1] * 0.5 * (sc + se) + roomIn[1] * 0.36);
        roomLines[2].written.push_back (g[2] * 0.5 * (sa - sb) + roomIn[0] * 0.36);
        // The right input enters this line with its sign flipped, unlike the other three inputs.
        roomLines[3].written.push_back (g[3] * 0.5 * (sc - se) - roomIn[1] * 0.36);
        pre[0] += (r[0] + r[2] - r[3]) * 0.7 * roomMix;
        pre[1] += (r[1] - r[2] - r[3]) * 0.7 * roomMix;

        // Master stage.
        if (punch != 0.0)
        {
            // The louder channel steers one gain for both, so the punch does not shift the stereo
            // image.
            const double m = std::max (std::abs (pre[0]), std::abs (pre[1]));
            fast += (m - fast) * (m > fast ? fastAttack : fastRelease);
            slow += (m - slow) * (m > slow ? slowAttack : slowRelease);
            // With fast = 0.5, slow = 0.1 and a punch of 1 the gain is 1 + 0.4 / 0.503 x 1.35,
            // about 2.07. The 0.003 prevents 0 / 0 in silence and keeps the ratio below 1, which
            // bounds the gain by 2.35 above and 0.1 below.
            const double gain = 1.0 + std::max (fast - slow, 0.0) / (fast + 0.003) * punch * (punch > 0.0 ? 1.35 : 0.9);
            pre[0] *= gain;
            pre[1] *= gain;
        }
        // The gain comes before the clipper, so the ceiling holds at any master setting.
        out.left.push_back (softClip (pre[0] * masterGain));
        out.right.push_back (softClip (pre[1] * masterGain));
    }
    return out;
}

struct Case
{
    const char* name;
    double rate;
    std::array<float, 6> sends;
    std::function<void (EffectSettings&)> set;
    double seconds = 0.2;
    float level = 0.5f;
};

/** Renders each case through the chain and the reference and compares them sample by sample. */
void expectMatches (const std::vector<Case>& cases, double tolerance, double tempo = 124.0)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (c.rate) + " Hz");
        // Starting from the dry settings keeps the other effects out, so a mismatch points to what
        // the case turned on.
        EffectSettings s = dryOnly();
        c.set (s);

        // The hits repeat every 70 ms, which puts at least two of them into even the shortest case
        // of 0.1 s.
        const auto passage = trackPassage ((int) (c.seconds * c.rate), c.rate, c.sends, c.level, (int) (0.07 * c.rate));
        EffectsChain chain;
        chain.prepare (c.rate, 256);
        const auto out = render (chain, passage, s, tempo);
        const auto expected = referenceChain (passage.tracks[0], s, c.rate, tempo);

        double worst = 0.0, loudest = 0.0;
        for (size_t i = 0; i < out.left.size(); ++i)
        {
            worst = std::max ({ worst, std::abs (out.left[i] - expected.left[i]), std::abs (out.right[i] - expected.right[i]) });
            loudest = std::max (loudest, std::abs (expected.left[i]));
        }
        EXPECT_LT (worst, tolerance);
        // Two silent renderings would agree perfectly, so the reference must be audible for the
        // comparison to count.
        EXPECT_GT (loudest, 0.05);
    }
}
}

TEST (Reference, Drive)
{
    expectMatches ({
        { "defaults", 48000.0, { 1, 0, 0, 0, 0, 0 }, [] (EffectSettings& s) { s.drive = 22.0f; s.tone = 62.0f; s.driveMix = 100.0f; } },
        { "hot and dark", 44100.0, { 1, 0, 0, 0, 0, 0 }, [] (EffectSettings& s) { s.drive = 90.0f; s.tone = 8.0f; s.driveMix = 100.0f; } },
        { "bright, half sent", 96000.0, { 0.5f, 0, 0, 0, 0, 0 }, [] (EffectSettings& s) { s.drive = 50.0f; s.tone = 100.0f; s.driveMix = 70.0f; } },
    }, 1.0e-6);
}

TEST (Reference, RoomWithTheDrivenShareOfItsInput)
{
    // Only the second and third cases move the size and tail, and both run past the 80 ms delay
    // ramp, so they check the gliding reads as well as the settled room.
    expectMatches ({
        { "default size", 48000.0, { 1, 1, 0, 0, 0, 0 }, [] (EffectSettings& s) { s.roomMix = 100.0f; s.driveMix = 60.0f; s.drive = 70.0f; s.tone = 20.0f; }, 0.3 },
        { "ramping to a large short room", 44100.0, { 0.5f, 0.8f, 0, 0, 0, 0 }, [] (EffectSettings& s) { s.roomMix = 80.0f; s.size = 95.0f; s.tail = 0.6f; }, 0.3 },
        { "small long room", 96000.0, { 0, 1, 0, 0, 0, 0 }, [] (EffectSettings& s) { s.roomMix = 100.0f; s.size = 10.0f; s.tail = 4.0f; }, 0.25 },
    }, 1.0e-6);
}

TEST (Reference, PingPongEcho)
{
    // The high tempo of 333 shortens a sixteenth to about 45 ms, so several repeats fit into these
    // short passages.
    expectMatches ({
        { "fractional time", 48000.0, { 0, 0, 1, 0, 0, 0 }, [] (EffectSettings& s) { s.echoMix = 100.0f; s.echoTime = 1.0f; s.echoFeedback = 70.0f; }, 0.2 },
        { "two sixteenths", 44100.0, { 0, 0, 0.7f, 0, 0, 0 }, [] (EffectSettings& s) { s.echoMix = 60.0f; s.echoTime = 2.0f; s.echoFeedback = 40.0f; }, 0.3 },
    }, 1.0e-6, 333.0);
}

TEST (Reference, CrusherHoldsAndQuantises)
{
    expectMatches ({
        { "7 bits, hold 6", 48000.0, { 0, 0, 0, 1, 0, 0 }, [] (EffectSettings& s) { s.crushMix = 100.0f; s.bits = 7.0f; s.hold = 6.0f; } },
        { "3 bits, hold 6 doubles", 96000.0, { 0, 0, 0, 1, 0, 0 }, [] (EffectSettings& s) { s.crushMix = 65.0f; s.bits = 3.0f; s.hold = 6.0f; } },
        { "5 bits, hold 13", 44100.0, { 0, 0, 0, 0.6f, 0, 0 }, [] (EffectSettings& s) { s.crushMix = 100.0f; s.bits = 5.0f; s.hold = 13.0f; } },
    }, 1.0e-6);
}

TEST (Reference, StereoDelay)
{
    // 7.3 ms at 48000 Hz is 350.4 samples on the left and about 290.8 on the right, so both reads
    // fall between samples.
    expectMatches ({
        { "short", 48000.0, { 0, 0, 0, 0, 1, 0 }, [] (EffectSettings& s) { s.delayMix = 100.0f; s.delayMs = 7.3f; s.delayFeedback = 60.0f; }, 0.1 },
        { "longer", 44100.0, { 0, 0, 0, 0, 0.8f, 0 }, [] (EffectSettings& s) { s.delayMix = 40.0f; s.delayMs = 41.0f; s.delayFeedback = 85.0f; }, 0.3 },
    }, 1.0e-6);
}

TEST (Reference, PunchMasterGainAndSoftClip)
{
    // With all sends at zero only the dry path is left. In the last case a level of 0.9 under 6 dB
    // reaches about 1.8, well into the clipper's curve.
    expectMatches ({
        { "full punch", 48000.0, {}, [] (EffectSettings& s) { s.punch = 100.0f; } },
        { "softened", 44100.0, {}, [] (EffectSettings& s) { s.punch = -100.0f; s.master = -3.0f; } },
        { "some punch into the clipper", 96000.0, {}, [] (EffectSettings& s) { s.punch = 40.0f; s.master = 6.0f; }, 0.2, 0.9f },
    }, 1.0e-5); // the followers' ratio magnifies their rounding
}

TEST (Reference, HallIsTheLibraryReverbAtItsLevels)
{
    struct HallCase { double rate; float size, damping, mix; };
    for (const auto& c : { HallCase { 48000.0, 72.0f, 42.0f, 100.0f }, HallCase { 44100.0, 30.0f, 80.0f, 60.0f } })
    {
        SCOPED_TRACE (c.rate);
        EffectSettings s = dryOnly();
        s.hallSize = c.size;
        s.hallDamp = c.damping;
        s.hallMix = c.mix;
        const auto passage = trackPassage ((int) (0.3 * c.rate), c.rate, { 0, 0, 0, 0, 0, 1 }, 0.5f, (int) (0.1 * c.rate));
        EffectsChain chain;
        chain.prepare (c.rate, 256);
        const auto out = render (chain, passage, s, 124.0);

        // The library reverb as prepared (at the default size and damping), then set per block.
        const auto parameters = [] (float size, float damping)
        {
            juce::Reverb::Parameters p;
            p.roomSize = size / 100.0f;
            p.damping = damping / 100.0f;
            p.wetLevel = 0.33f;
            p.dryLevel = 0.4f;
            p.width = 1.0f;
            p.freezeMode = 0.0f;
            return p;
        };
        juce::Reverb reverb;
        // The reverb glides internally between settings, so it has to start from the same defaults
        // as the chain's. Setting the case's values before the reset would skip that glide and
        // change the first samples.
        reverb.setParameters (parameters (72.0f, 42.0f));
        reverb.setSampleRate (c.rate);
        reverb.reset();
        reverb.setParameters (parameters (c.size, c.damping));

        // Copies, because processStereo overwrites its input and the passage is still needed for
        // the dry signal below.
        auto hallLeft = passage.tracks[0].left, hallRight = passage.tracks[0].right;
        {
            juce::ScopedNoDenormals noDenormals;
            for (size_t start = 0; start < hallLeft.size(); start += 256)
                reverb.processStereo (hallLeft.data() + start, hallRight.data() + start,
                                      (int) std::min<size_t> (256, hallLeft.size() - start));
        }

        double worst = 0.0;
        for (size_t i = 0; i < out.left.size(); ++i)
        {
            const auto dry = passage.dry (i);
            // The hall's return already contains some of its input through the library's dry
            // level, and the chain's own dry signal is added to that in full.
            worst = std::max (worst, std::abs (out.left[i] - softClip (dry.left + hallLeft[i] * c.mix / 100.0)));
            worst = std::max (worst, std::abs (out.right[i] - softClip (dry.right + hallRight[i] * c.mix / 100.0)));
        }
        EXPECT_LT (worst, 1.0e-6);
    }
}
