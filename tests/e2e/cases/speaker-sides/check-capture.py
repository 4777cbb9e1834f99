#!/usr/bin/env python3
"""Finds on which side each burst of sound in the capture was heard.

usage: check-capture.py MARKER WORK_DIR APP_DIR

The capture (WORK_DIR/capture.raw) is float32 stereo at 48 kHz. Bursts are
runs of sound parted by at least 20 ms of silence; each burst's side is the
channel whose RMS is at least 1.5 times the other's (L or R), else C. The
marker's words (after "#" comments) are the sides wanted, in order. The
balance of each burst is printed, so that a run shows what the device did.
"""
import array
import math
import os
import sys

RATE = 48000
QUIET = 0.003     # below this a frame counts as silence
GAP = RATE // 50  # 20 ms of silence ends a burst
MIN_BURST = RATE // 50


def bursts(left, right):
    found, start, quiet = [], None, 0
    for i in range(len(left)):
        loud = abs(left[i]) > QUIET or abs(right[i]) > QUIET
        if loud:
            if start is None:
                start = i
            quiet = 0
        elif start is not None:
            quiet += 1
            if quiet >= GAP:
                if i - quiet - start >= MIN_BURST:
                    found.append((start, i - quiet))
                start, quiet = None, 0
    if start is not None and len(left) - quiet - start >= MIN_BURST:
        found.append((start, len(left) - quiet))
    return found


def rms(samples):
    return math.sqrt(sum(v * v for v in samples) / max(1, len(samples)))


def side(l, r):
    if l >= 1.5 * r:
        return "L"
    if r >= 1.5 * l:
        return "R"
    return "C"


def main():
    marker, work = sys.argv[1], sys.argv[2]
    capture = os.path.join(work, "capture.raw")
    if not os.path.exists(capture):
        print("check-capture: nothing was captured (no sound device under Wine?)")
        return 1
    wanted = []
    with open(marker) as f:
        for line in f:
            wanted += line.split("#")[0].split()
    data = array.array("f")
    with open(capture, "rb") as f:
        data.frombytes(f.read())
    left, right = data[0::2], data[1::2]
    heard = []
    for start, end in bursts(left, right):
        l, r = rms(left[start:end]), rms(right[start:end])
        heard.append(side(l, r))
        print("check-capture: burst at %.3f s, %.3f s long: left %.4f right %.4f (%s)"
              % (start / RATE, (end - start) / RATE, l, r, heard[-1]))
    if heard != wanted:
        print("check-capture: heard %s, wanted %s" % (" ".join(heard), " ".join(wanted)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
