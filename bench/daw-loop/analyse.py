#!/usr/bin/env python3
"""Compares every pass of a looped recording with a render of the same program on the internal
clock: for each step of the pass where the render has a hit, the peak of the 28 ms around it
(3 ms before to 25 ms after) and its onset (where it first reaches half that peak). A pass after a
jump back with a hit more than 1.5 dB louder or softer than the render's (against the pass's
median) is a bad wrap: a doubled or a dropped step. Onsets are reported against the render's; a
pass where two or more hits move by more than 32 samples lost samples in the recording (the
dummy JACK server's xruns on a loaded machine) and is left out.
  usage: analyse.py RECORDING.wav INTERNAL.wav START END [--label TEXT] [--bpm 120]"""
import argparse
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "python"))
import wavfile  # noqa: E402


def read_wav(path):
    """(rate, list of per-frame peaks over the channels)"""
    rate, channels = wavfile.read_wav(path)
    return rate, [max(abs(v) for v in frame) for frame in zip(*channels)]


def first_above(env, start, end, level):
    for i in range(max(0, start), min(end, len(env))):
        if env[i] > level:
            return i
    return None


def median(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 2]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("recording")
    parser.add_argument("internal")
    parser.add_argument("start", type=float)
    parser.add_argument("end", type=float)
    parser.add_argument("--label", default="")
    parser.add_argument("--bpm", type=float, default=120.0)
    args = parser.parse_args()

    rate, rec = read_wav(args.recording)
    ref_rate, ref = read_wav(args.internal)
    if rate != ref_rate:
        raise SystemExit("the recording and the render differ in rate")

    start, end = round(args.start * rate), round(args.end * rate)
    length = end - start
    step = rate * 15.0 / args.bpm
    before, after = round(0.003 * rate), round(0.025 * rate)
    lost = 32 # onsets further off than a host's rounding can move them: the recording lost samples

    # The steps of the loop where the render has a hit of its own.
    hits = []
    for k in range(math.ceil(start / step), math.ceil(end / step)):
        t = math.floor(k * step + 0.5)
        if t < end and max(ref[max(0, t - before):t + after]) > 4 * max(ref[max(0, t - 2 * before):max(0, t - before)] or [0.0]):
            hits.append(t)
    if not hits:
        raise SystemExit("the render has no hit in the loop")

    def rise(env, s, e):
        """The first sample of [s, e) above half the window's peak: a hit's onset over a tail."""
        window = env[max(0, s):e]
        peak = max(window)
        return max(0, s) + next(i for i, x in enumerate(window) if x >= 0.5 * peak), peak

    def measure(origin, p, t):
        """(dB against the render, onset against the render's) of the hit at t in pass p."""
        at = origin + p * length + (t - start)
        onset, peak = rise(rec, at - before, at + after)
        ref_onset, ref_peak = rise(ref, t - before, t + after)
        return 20 * math.log10(max(peak, 1e-9) / max(ref_peak, 1e-9)), (onset - at) - (ref_onset - t)

    # Envelopes in 1 ms bins, to find where each pass lies.
    bin_size = rate // 1000
    def bins(env):
        return [max(env[i:i + bin_size]) for i in range(0, len(env) - bin_size + 1, bin_size)]
    rec_bins, ref_bins = bins(rec), bins(ref)
    ref_pass = ref_bins[start // bin_size:end // bin_size]

    def locate(guess):
        """The sample where the pass expected near `guess` starts (within 60 ms), or None."""
        best, where = -1.0, None
        first = guess // bin_size
        for b in range(first - 60, first + 61):
            if b < 0 or b + len(ref_pass) > len(rec_bins):
                continue
            score = sum(x * y for x, y in zip(rec_bins[b:b + len(ref_pass)], ref_pass))
            if score > best:
                best, where = score, b
        if where is None:
            return None
        # To the sample: the hits' onsets against the render's.
        at = where * bin_size
        shifts = []
        for t in hits:
            onset, _ = rise(rec, at + (t - start) - 2 * bin_size - before, at + (t - start) + 2 * bin_size + after)
            ref_onset, _ = rise(ref, t - before, t + after)
            shifts.append(onset - (at + (t - start)) - (ref_onset - t))
        return at + median(shifts)

    # The transport starts at the loop's start or at 0 (and then plays into the loop): the passes
    # after the first jump back follow its first hit, for one of the two.
    level = 0.02
    rec_first = first_above(rec, 0, len(rec), level)
    candidates = [rec_first - (first_above(ref, start, end, level) - start) + length,
                  rec_first - first_above(ref, 0, end, level) + end]

    def fit(at):
        return sum(abs(m[0]) for m in (measure(at - length, 1, t) for t in hits))
    located = [locate(c) for c in candidates]
    at = min((a for a in located if a is not None), key=fit)

    # Every pass after a jump back, each found on its own (a cycle the recording lost moves what
    # follows), at its own level (the median of its hits).
    bad, glitched, worst_db, worst_shift, wraps = 0, 0, 0.0, 0, 0
    while at is not None and at + length + after < len(rec):
        measured = [measure(at, 0, t) for t in hits]
        offset = median([m[0] for m in measured])
        moved = [m[1] for m in measured if abs(m[1]) > lost]
        if len(moved) >= 2:
            glitched += 1 # the recording lost samples inside this pass: hits before or after moved
        else:
            wraps += 1
            pass_db = max((m[0] - offset for m in measured), key=abs)
            pass_shift = max((m[1] for m in measured if abs(m[1]) <= lost), key=abs, default=0)
            if abs(pass_db) > 1.5:
                bad += 1
            worst_db = max(worst_db, pass_db, key=abs)
            worst_shift = max(worst_shift, pass_shift, key=abs)
        at = locate(at + length)

    note = f"; {glitched} passes left out (the recording lost samples)" if glitched else ""
    print(f"{args.label}: {bad} of {wraps} wraps bad; worst hit {worst_db:+.1f} dB, "
          f"worst onset {worst_shift:+d} samples; {len(hits)} hits a pass{note}")


if __name__ == "__main__":
    main()
