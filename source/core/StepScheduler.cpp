#include "StepScheduler.h"

#include <algorithm>
#include <limits>

namespace kelvo
{
void StepScheduler::prepare (double rate) noexcept
{
    sampleRate = rate;
    timeline = {};
    previous = {};
    blockSample = 0;
    blockLength = 0;
    runEnd = 0;
    running = continuing = wasPlaying = hasSeam = hasCarried = hasPending = cutting = false;
    wrapSample = -1;
    runStart = 0.0;
    for (auto* list : { &ahead, &carried })
        for (auto& a : *list)
            a.step.fill (-1);
    aheadUsed = false;
}

void StepScheduler::beginBlock (bool playing, double position, double newTempo, int length, bool rewound,
                                HostLoop hostLoop) noexcept
{
    const auto samplesPerStep = sampleRate * 15.0 / newTempo;
    const auto playedBefore = wasPlaying;
    hasCarried = false; // hits played before a jump matter only to the first block after it
    continuing = false;
    blockLength = length;
    wasPlaying = playing;
    wrapSample = -1;

    if (! playing)
    {
        if (rewound)
            running = false;
        return;
    }

    if (running && ! rewound)
    {
        // Where the run stands after the samples it played (on the line a correction of the last
        // block takes it to); hosts may round their positions.
        const auto line = hasPending ? pending : timeline;
        const auto tolerance = std::max (1.0, 0.001 * sampleRate);
        const auto drift = std::abs (position - line.stepAt (runEnd)) * samplesPerStep;
        if (drift <= tolerance)
        {
            continuing = true;
            blockSample = runEnd;
            hasPending = false;

            // A new tempo goes on from where the run stands. Within half the tolerance the run
            // keeps its own count; beyond it the host's clock has really moved, and the line goes
            // through its position.
            auto next = samplesPerStep != line.samplesPerStep ? Timeline::through (line.stepAt (runEnd), runEnd, samplesPerStep)
                                                              : line;
            if (drift > 0.5 * tolerance)
            {
                const auto corrected = Timeline::through (position, runEnd, samplesPerStep);
                if (corrected.offset < next.offset)
                {
                    pending = corrected;
                    hasPending = true;
                }
                else
                {
                    next = corrected;
                }
            }

            if (next.samplesPerStep != timeline.samplesPerStep || next.offset != timeline.offset)
            {
                previous = timeline;
                seam = runEnd;
                hasSeam = true;
                timeline = next;
            }
            owing = owing && blockSample < owed.until;
        }
        else
        {
            blockSample = runEnd;
            startRun (position, samplesPerStep, playedBefore, runEnd);
        }
    }
    else
    {
        blockSample = runEnd;
        startRun (position, samplesPerStep, false, runEnd);
    }

    tempo = newTempo;
    running = true;
    runEnd = blockSample + length;

    loop = hostLoop;
    cutting = loop.end > loop.start && position < loop.end;
    if (cutting)
        if (const auto end = timeline.sampleOf (loop.end); end >= blockSample && end < runEnd)
            wrapSample = end;
}

void StepScheduler::startRun (double position, double samplesPerStep, bool jumped, std::int64_t at) noexcept
{
    owing = false;
    jumpedIn = jumped;
    hasPending = false;

    if (jumped)
    {
        // What already sounded for the steps the old run had not reached, so the new run does
        // not play it a second time at its start.
        if (aheadUsed)
        {
            for (size_t t = 0; t < ahead.size(); ++t)
            {
                auto& from = ahead[t];
                auto& to = carried[t];
                for (size_t i = 0; i < (size_t) Ahead::slots; ++i)
                {
                    const bool keep = from.step[i] >= 0 && timeline.sampleOf ((double) from.step[i]) >= at;
                    to.step[i] = keep ? from.step[i] : -1;
                    to.wrapped[i] = from.wrapped[i];
                    to.hits[i] = from.hits[i];
                    hasCarried = hasCarried || keep;
                }
            }
        }

        // What the old run still owes of the steps it had reached.
        owed.timeline = timeline;
        owed.end = at;
        owed.tempo = tempo;
        owed.shift = timeline.stepAt (at) - position;
        owing = true;
    }

    if (aheadUsed)
        for (auto& a : ahead)
            a.step.fill (-1);
    aheadUsed = false;

    timeline = Timeline::through (position, at, samplesPerStep);
    hasSeam = false;
    runStart = position;

    if (owing)
        owed.until = timeline.sampleOf (position + latest (owed.timeline.samplesPerStep)) + 1;
}

void StepScheduler::wrapBack (std::int64_t at) noexcept
{
    startRun (loop.start, timeline.samplesPerStep, true, at);

    // A loop shorter than the rest of the block ends again inside it.
    const auto end = timeline.sampleOf (loop.end);
    wrapSample = end > at && end < blockSample + blockLength ? end : -1;
}

void StepScheduler::remember (int track, std::int64_t step, int wrapped, int hit) noexcept
{
    auto& a = ahead[(size_t) track];
    int slot = -1;
    for (int i = 0; i < Ahead::slots && slot < 0; ++i)
        if (a.step[(size_t) i] == step)
            slot = i;

    if (slot < 0)
    {
        // The slot of the earliest step (or a free one): by now the run has passed that step.
        slot = 0;
        for (int i = 0; i < Ahead::slots; ++i)
            if (a.step[(size_t) i] < a.step[(size_t) slot])
                slot = i;
        a.step[(size_t) slot] = step;
        a.wrapped[(size_t) slot] = wrapped;
        a.hits[(size_t) slot] = 0;
    }

    a.hits[(size_t) slot] |= 1u << hit;
    aheadUsed = true;
}

bool StepScheduler::playedAhead (int track, int wrapped, int hit) const noexcept
{
    const auto& c = carried[(size_t) track];
    for (int i = 0; i < Ahead::slots; ++i)
        if (c.step[(size_t) i] >= 0 && c.wrapped[(size_t) i] == wrapped && (c.hits[(size_t) i] & (1u << hit)) != 0)
            return true;
    return false;
}

double StepScheduler::latest (double samplesPerStep) const noexcept
{
    // An even step's last ratchet comes at most 1.5 steps after it (full swing); then the shift.
    return 1.5 + 0.045 * sampleRate / samplesPerStep;
}

double StepScheduler::hitTime (const Step& step, std::int64_t k, bool odd, int m, double swing, double stepsPerMs) noexcept
{
    const auto fraction = (double) m / step.repeat;
    const auto time = odd ? (double) k + swing + fraction * (1.0 - swing)
                          : (double) k + fraction * (1.0 + swing);
    return time + step.ms * stepsPerMs;
}

int StepScheduler::collect (const Sequence& live, int loopStart, int loopLength, int start, int length,
                            StepEvent* events, int capacity) noexcept
{
    const auto first = blockSample + start;
    const auto end = first + length;
    int count = 0;
    auto from = first;

    while (wrapSample >= from && wrapSample < end)
    {
        const auto at = wrapSample;
        count = collectRange (live, loopStart, loopLength, first, from, at, events, count, capacity);
        wrapBack (at);
        from = at;
    }
    count = collectRange (live, loopStart, loopLength, first, from, end, events, count, capacity);

    std::sort (events, events + count, [] (const StepEvent& a, const StepEvent& b) { return a.offset < b.offset; });
    return count;
}

/** The window looks half a step plus the largest micro shift beyond both edges of the range,
    so swung, shifted and ratcheted hits are found; each is taken only by the range holding its
    sample on the run's timeline. */
int StepScheduler::collectRange (const Sequence& live, int loopStart, int loopLength, std::int64_t base,
                                 std::int64_t first, std::int64_t end, StepEvent* events, int count, int capacity) noexcept
{
    const auto samplesPerStep = timeline.samplesPerStep;
    const auto blockEnd = blockSample + blockLength;
    const auto swing = juce::jlimit (0, 100, live.swing) / 200.0;
    const auto tracks = juce::jlimit (0, limits::tracks, live.tracks);
    // Calls `hit (track, step, wrapped step, m, time in steps)` for every hit of absolute step k
    // that passes its chance.
    auto forEachHit = [&] (std::int64_t k, double stepsPerMs, auto&& hit)
    {
        const auto w = loopStart + (int) (k % loopLength);
        const bool odd = (w & 1) != 0;

        for (int t = 0; t < tracks; ++t)
        {
            if (live.regions[(size_t) t] != nullptr)
                continue; // audio tracks play their clip, not steps

            const auto cycle = live.cycle[(size_t) t];
            const auto r = juce::jlimit (0, limits::steps - 1, cycle > 0 ? w % cycle : w);
            const auto& step = live.pages.read (r / limits::stepsPerPage)[(size_t) t][(size_t) (r % limits::stepsPerPage)];

            if (! step.on || step.repeat < 1 || chanceRoll (t, k) >= (int) step.chance)
                continue;

            for (int m = 0; m < (int) step.repeat; ++m)
            {
                hit (t, step, w, m, hitTime (step, k, odd, m, swing, stepsPerMs));
            }
        }
    };

    auto add = [&] (std::int64_t at, int t, const Step& step, std::int64_t k)
    {
        if (at < first || at >= end || count >= capacity)
            return false;
        events[count++] = { (int) (at - base), t, (int) step.pitch, (int) step.vel,
                            (unsigned) ((double) step.len * samplesPerStep), k };
        return true;
    };

    // The steps the run left behind at a jump finish on the new run's samples.
    if (owing)
    {
        const auto oldEnd = owed.timeline.stepAt (owed.end);
        const auto from = std::max<std::int64_t> (0, (std::int64_t) std::floor (oldEnd - latest (owed.timeline.samplesPerStep)) - 1);
        const auto to = (std::int64_t) std::ceil (oldEnd);

        const auto moved = (std::int64_t) std::llround (owed.shift); // the step index it takes in the new run

        for (auto k = from; k <= to; ++k)
        {
            if (owed.timeline.sampleOf ((double) k) >= owed.end)
                continue; // not reached: the new run's to play

            forEachHit (k, owed.tempo / 15000.0, [&] (int t, const Step& step, int, int, double time)
            {
                if (k == 0 && time < 0.0)
                    time = 0.0;
                if (owed.timeline.sampleOf (time) >= owed.end) // not yet played
                    add (timeline.sampleOf (time - owed.shift), t, step, k - moved);
            });
        }
    }

    const auto p0 = timeline.stepAt (first);
    const auto p1 = timeline.stepAt (end);
    const auto margin = 0.5 + 0.045 * sampleRate / samplesPerStep;
    const auto runFirstStep = runStart - 0.5 / samplesPerStep; // steps whose grid point the run holds

    const auto f = (std::int64_t) std::floor (p0 - margin);
    auto from = f < 2 ? std::int64_t { 0 } : f - 1;
    if (jumpedIn)
        from = std::max (from, (std::int64_t) std::ceil (runFirstStep)); // earlier steps were the old run's
    const auto to = (std::int64_t) std::ceil (p1 + margin);

    // Steps at or past the end of the host's loop are the next pass's: they sound after the jump.
    const auto cut = cutting ? timeline.sampleOf (loop.end) : std::numeric_limits<std::int64_t>::max();

    for (auto k = from; k <= to; ++k)
    {
        if (timeline.sampleOf ((double) k) >= cut)
            break;

        forEachHit (k, tempo / 15000.0, [&] (int t, const Step& step, int w, int m, double time)
        {
            // A hit of a step the run holds that falls before the run's start plays at the start,
            // unless it already sounded just before the jump into this run.
            if (time < runStart && (double) k >= runFirstStep)
            {
                if (hasCarried && playedAhead (t, w, m))
                    return;
                time = runStart;
            }
            if (k == 0 && time < 0.0)
                time = 0.0;

            auto at = timeline.sampleOf (time);
            if (hasSeam)
            {
                if (previous.sampleOf (time) < seam)
                    return; // placed before the line was redrawn, and played
                at = std::max (at, seam);
            }

            if (add (at, t, step, k) && timeline.sampleOf ((double) k) >= blockEnd)
                remember (t, k, w, m);
        });
    }

    // As in the internal loop, the hits that come early for the loop's first steps sound before
    // the jump back, where they fall ahead of the loop's end; the run after the jump knows them.
    if (cutting && end + (std::int64_t) std::ceil (0.045 * sampleRate) + 1 > cut)
    {
        const auto passSteps = loop.end - loop.start;
        const auto firstNext = std::max<std::int64_t> (0, (std::int64_t) std::ceil (loop.start - 0.5 / samplesPerStep));
        const auto lastNext = (std::int64_t) std::ceil (loop.start + 0.045 * sampleRate / samplesPerStep);
        const auto afterEnd = (std::int64_t) std::ceil (loop.end); // stands for the step in this run

        for (auto k = firstNext; k <= lastNext; ++k)
        {
            forEachHit (k, tempo / 15000.0, [&] (int t, const Step& step, int w, int m, double time)
            {
                if (time >= loop.start)
                    return; // on or after the loop's start: played after the jump
                const auto at = timeline.sampleOf (time + passSteps);
                if (at < cut && add (at, t, step, k))
                    remember (t, afterEnd + (k - firstNext), w, m);
            });
        }
    }

    return count;
}

} // namespace kelvo
