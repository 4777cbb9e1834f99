#!/usr/bin/env python3
"""Finds the sounds a program played in what Wine's ALSA output captured.

usage: check-capture.py MARKER WORK_DIR APP_DIR

The capture (WORK_DIR/capture.raw) is float32 stereo at 48 kHz; a 16-bit
sample v arrives as v / 32768. Each line of the marker names a sound file of
the working or application folder, optionally followed by how many times it
plays back to back ("loop.wav 2"); "#" starts a comment. Each sound is decoded
by sox to 16-bit mono 48 kHz and must appear in the capture whole and sample
for sample, after the one before it. Sounds for this check are 48 kHz mono
16-bit files, so no resampling stands between the two. An MP3 file is decoded
by mpg123 instead and must appear within a few LSB (at least 80 dB SNR).
"""
import math
import array
import os
import subprocess
import sys


def decode(path):
    raw = subprocess.run(["sox", "-V1", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-r", "48000", "-"],
                         check=True, capture_output=True).stdout
    return raw


def decode_mp3(path):
    raw = subprocess.run(["mpg123", "-q", "--no-gapless", "-s", path], check=True, capture_output=True).stdout
    return array.array("h", raw)


def find_close(left, wanted, start):
    """The first sample index >= start where wanted lies in left within 3 LSB
    and at 80 dB SNR or better, with that SNR; (-1, 0) when there is none."""
    k = max(range(len(wanted) - 16), key=lambda i: abs(wanted[i]))
    pattern = wanted[k:k + 16]
    signal = sum(v * v for v in wanted)
    for p in range(start + k, len(left) - (len(wanted) - k) + 1):
        if abs(left[p] - pattern[0]) > 3 or any(abs(left[p + i] - pattern[i]) > 3 for i in range(1, 16)):
            continue
        at = p - k
        diffs = [a - b for a, b in zip(left[at:at + len(wanted)], wanted)]
        noise = sum(d * d for d in diffs)
        snr = 10 * math.log10(signal / noise) if noise else 999.0
        if max(abs(d) for d in diffs) <= 3 and snr >= 80:
            return at, snr
    return -1, 0


def captured(path):
    data = array.array("f")
    with open(path, "rb") as f:
        data.frombytes(f.read())
    left = array.array("h", (max(-32768, min(32767, round(v * 32768))) for v in data[0::2]))
    right = array.array("h", (max(-32768, min(32767, round(v * 32768))) for v in data[1::2]))
    return left, right


def find(haystack, needle, start):
    """The first even byte offset >= start where needle lies in haystack, or -1."""
    at = haystack.find(needle, start)
    while at >= 0 and at % 2:
        at = haystack.find(needle, at + 1)
    return at


def main():
    marker, work, app = sys.argv[1:4]
    capture = os.path.join(work, "capture.raw")
    if not os.path.exists(capture):
        print("check-capture: nothing was captured (no sound device under Wine?)")
        return 1
    left, right = captured(capture)
    ok = True
    if left != right[:len(left)]:
        print("check-capture: left and right differ")
        ok = False
    heard = left.tobytes()
    at = 0
    for line in open(marker):
        words = line.split("#")[0].split()
        if not words:
            continue
        name, times = words[0], int(words[1]) if len(words) > 1 else 1
        path = next((p for p in (os.path.join(work, name), os.path.join(app, name)) if os.path.exists(p)), None)
        if path is None:
            print(f"check-capture: {name} is in neither folder")
            return 1
        if name.endswith(".mp3"):
            wanted = decode_mp3(path) * times
            found, snr = find_close(left, wanted, at // 2)
            if found < 0:
                print(f"check-capture: {name} x{times} ({len(wanted)} samples) not found within 3 LSB after "
                      f"sample {at // 2} of {len(left)}")
                ok = False
                continue
            print(f"check-capture: {name} x{times} found at sample {found}, {len(wanted)} samples within 3 LSB "
                  f"of mpg123's, SNR {snr:.1f} dB")
            at = 2 * (found + len(wanted))
            continue
        wanted = decode(path) * times
        found = find(heard, wanted, at)
        samples = len(wanted) // 2
        if found < 0:
            print(f"check-capture: {name} x{times} ({samples} samples) not found after sample {at // 2} "
                  f"of {len(left)}")
            ok = False
            continue
        print(f"check-capture: {name} x{times} found at sample {found // 2}, {samples} samples equal")
        at = found + len(wanted)
    return 0 if ok else 1


sys.exit(main())
