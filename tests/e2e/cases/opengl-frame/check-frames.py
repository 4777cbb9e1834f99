#!/usr/bin/env python3
"""Compares the frames the OpenGL driver drew with the software driver's.

usage: check-frames.py WORK_DIR [PAIR ...]

Each PAIR is SOFT:GL:TOLERANCE[:INTERIOR_SHARE:EDGE_SHARE] naming two window
captures of one scene in WORK_DIR (without .bmp). A pixel is interior when
its eight neighbours in the software frame lie within the tolerance of it
(no polygon edge passes there); elsewhere the back ends place boundary
pixels differently. The rule: every interior pixel within the tolerance in
each channel, and pixels off the interior beyond it on under 1.1 % of the
frame. A pair with shares given is held to them instead: the share of
interior pixels beyond the tolerance and of frame pixels off the interior
beyond it.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from capture_bmp import read_bmp  # noqa: E402

EDGE_SHARE = 0.011


def compare(soft, gl, tolerance):
    """(worst interior difference, interior pixels, interior beyond, edge share)."""
    soft = soft.astype(np.int32)
    gl = gl.astype(np.int32)
    height, width, _ = soft.shape
    distance = np.abs(soft - gl).max(axis=2)
    interior = np.zeros((height, width), bool)
    inner = np.ones((height - 2, width - 2), bool)
    centre = soft[1:-1, 1:-1]
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            near = soft[1 + dy:height - 1 + dy, 1 + dx:width - 1 + dx]
            inner &= np.abs(centre - near).max(axis=2) <= tolerance
    interior[1:-1, 1:-1] = inner
    beyond = distance > tolerance
    worst = int(distance[interior].max()) if interior.any() else 0
    edge_share = float((beyond & ~interior).sum()) / float(width * height)
    return worst, int(interior.sum()), int((beyond & interior).sum()), edge_share


def check(work, pair):
    parts = pair.split(":")
    soft_name, gl_name, tolerance = parts[0], parts[1], int(parts[2])
    soft = read_bmp(os.path.join(work, soft_name + ".bmp"))
    gl = read_bmp(os.path.join(work, gl_name + ".bmp"))
    if soft.shape != gl.shape:
        print("%s and %s differ in size: %s, %s" % (soft_name, gl_name, soft.shape, gl.shape))
        return False
    height, width, _ = soft.shape
    worst, interior, interior_beyond, edge_share = compare(soft, gl, tolerance)
    interior_share = interior_beyond / float(max(interior, 1))
    print("%s: worst interior difference %d over %d pixels (%.3f%% beyond %d), edge pixels beyond %.3f%%"
          % (gl_name, worst, interior, 100.0 * interior_share, tolerance, 100.0 * edge_share))
    ok = True
    # A frame that drew nothing would compare well against an empty one:
    # the software frame must show the scene, and mostly as interior.
    if interior < width * height // 2 or np.all(soft == soft[0, 0]):
        print("%s: the software frame shows no scene" % soft_name)
        ok = False
    if len(parts) > 3:
        if interior_share >= float(parts[3]) or edge_share >= float(parts[4]):
            print("%s: beyond the shares %s of interior and %s of edges" % (gl_name, parts[3], parts[4]))
            ok = False
    elif worst > tolerance or edge_share >= EDGE_SHARE:
        print("%s: outside the tolerance" % gl_name)
        ok = False
    return ok


def main():
    work = sys.argv[1]
    ok = True
    for pair in sys.argv[2:]:
        ok &= check(work, pair)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
