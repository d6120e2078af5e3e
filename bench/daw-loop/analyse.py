#!/usr/bin/env python3
"""Compares every pass of a looped recording with a render of the same program on the internal
clock: for each step of the pass where the render has a hit, the peak of the 28 ms around it
(3 ms before to 25 ms after) and the sample where it first crosses a threshold. A pass whose hits
come out more than 1.5 dB louder or softer than the render's, or more than 2 ms off, is a bad
wrap (a doubled or a dropped step). The recording's levels are taken relative to its first pass,
which starts from a stop.
  usage: analyse.py RECORDING.wav INTERNAL.wav START END [--label TEXT] [--bpm 120]"""
import argparse
import math
import struct


def read_wav(path):
    """(rate, list of per-frame peaks over the channels)"""
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit(f"{path} is not a WAV file")
    pos, fmt, raw = 12, None, b""
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            tag, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            if tag == 0xFFFE:
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif chunk == b"data":
            raw = body
        pos += 8 + size + (size & 1)
    tag, channels, rate, bits = fmt
    width = bits // 8
    count = len(raw) // width
    if tag == 3 and bits == 32:
        values = struct.unpack(f"<{count}f", raw[:count * 4])
    elif tag == 1 and bits == 16:
        values = [v / 32768.0 for v in struct.unpack(f"<{count}h", raw[:count * 2])]
    elif tag == 1 and bits == 32:
        values = [v / 2147483648.0 for v in struct.unpack(f"<{count}i", raw[:count * 4])]
    elif tag == 1 and bits == 24:
        values = [int.from_bytes(raw[i:i + 3], "little", signed=True) / 8388608.0 for i in range(0, count * 3, 3)]
    else:
        raise SystemExit(f"{path}: unsupported sample format {tag}/{bits}")
    frames = len(values) // channels
    return rate, [max(abs(values[f * channels + c]) for c in range(channels)) for f in range(frames)]


def first_above(env, start, end, level):
    for i in range(max(0, start), min(end, len(env))):
        if env[i] > level:
            return i
    return None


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

    level = 0.02
    start, end = round(args.start * rate), round(args.end * rate)
    length = end - start
    step = rate * 15.0 / args.bpm
    before, after = round(0.003 * rate), round(0.025 * rate)

    # The recording's first pass starts where its first hit lies as far before as the render's
    # first hit after the loop start.
    ref_first = first_above(ref, start, end, level)
    rec_first = first_above(rec, 0, len(rec), level)
    if ref_first is None or rec_first is None:
        raise SystemExit("no hit found")
    origin = rec_first - (ref_first - start)
    passes = (len(rec) - origin) // length

    # The steps of the loop where the render has a hit of its own.
    hits = []
    for k in range(math.ceil(start / step), math.ceil(end / step)):
        t = math.floor(k * step + 0.5)
        if t < end and max(ref[max(0, t - before):t + after]) > 4 * max(ref[max(0, t - 2 * before):max(0, t - before)] or [0.0]):
            hits.append(t)

    def measure(p, t):
        at = origin + p * length + (t - start)
        peak = max(rec[max(0, at - before):at + after])
        onset = first_above(rec, at - before, at + after, level)
        ref_onset = first_above(ref, t - before, t + after, level)
        db = 20 * math.log10(max(peak, 1e-9) / max(max(ref[max(0, t - before):t + after]), 1e-9))
        shift = (onset - at) - (ref_onset - t) if onset is not None and ref_onset is not None else None
        return db, shift

    first = sorted(measure(0, t)[0] for t in hits)
    offset = first[len(first) // 2] if first else 0.0

    bad, worst_db, worst_shift = 0, 0.0, 0
    for p in range(1, passes):
        pass_db, pass_shift, missing = 0.0, 0, False
        for t in hits:
            db, shift = measure(p, t)
            db -= offset
            pass_db = max(pass_db, db, key=abs)
            if shift is None:
                missing = True
            else:
                pass_shift = max(pass_shift, shift, key=abs)
        if missing or abs(pass_db) > 1.5 or abs(pass_shift) > 0.002 * rate:
            bad += 1
        worst_db = max(worst_db, pass_db, key=abs)
        worst_shift = max(worst_shift, pass_shift, key=abs)

    print(f"{args.label}: {bad} of {passes - 1} wraps bad; worst hit {worst_db:+.1f} dB, "
          f"worst onset {worst_shift:+d} samples; {len(hits)} hits a pass, first pass {offset:+.1f} dB against the render")


if __name__ == "__main__":
    main()
