#!/usr/bin/env python3
"""Checks what Ardour recorded in routed-kick.sh, for each format: the track recording the
plug-in's Out 2 ("Kick <format>") and the one recording its Main ("Main <format>"). Both must
sound (peak above -30 dBFS), and they must hold different sounds: the normalised correlation of
the two recordings stays below 0.2, where the kick also on Main (or the rest also on Out 2) makes
it large, the kick being the loudest part of the pattern.
  usage: routed_kick.py AUDIO_FOLDER"""
import glob
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "python"))
import wavfile  # noqa: E402


def recording(folder, name):
    """Both channels of the take of track `name` (Ardour writes one file per channel)."""
    channels = []
    for side in "LR":
        found = sorted(glob.glob(os.path.join(folder, f"*{name}-*%{side}.wav")))
        if not found:
            raise SystemExit(f"FAIL: Ardour recorded nothing on the track \"{name}\"")
        channels.append(wavfile.read_wav(found[-1])[1][0])
    return channels


def decibels(value):
    return 20 * math.log10(max(value, 1e-9))


def main():
    folder = sys.argv[1]
    failures = 0
    for name in ("VST3", "LV2"):
        kick, main = recording(folder, "Kick " + name), recording(folder, "Main " + name)
        kick_peak = max(abs(v) for c in kick for v in c)
        main_peak = max(abs(v) for c in main for v in c)
        dot = sum(a * b for k, m in zip(kick, main) for a, b in zip(k, m))
        energy = math.sqrt(sum(a * a for c in kick for a in c) * sum(b * b for c in main for b in c))
        shared = abs(dot) / energy if energy > 0 else 0.0
        # The gain of the copy of the Kick recording that best fits into Main: the kick left there.
        kick_energy = sum(a * a for c in kick for a in c)
        left = abs(dot) / kick_energy if kick_energy > 0 else 0.0
        line = (f"{name}: Kick track peak {decibels(kick_peak):.1f} dBFS, Main track peak {decibels(main_peak):.1f} dBFS, "
                f"correlation {shared:.3f} (kick left on Main {decibels(left):.1f} dB)")
        if decibels(kick_peak) > -30 and decibels(main_peak) > -30 and shared < 0.2:
            print("ok: " + line)
        else:
            print("FAIL: " + line)
            failures += 1
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
