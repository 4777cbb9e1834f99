#!/usr/bin/env python3
"""Checks the mesh case's window captures without the runtime.

usage: check-captures.py WRITTEN_DIR

Each capture shows one mesh frame, drawn as an outline in the world's default
material over black: frame0.bmp the triangle (0,0) (0,10) (10,0) turned by
0.5 radians about the vertical axis, frame1.bmp the 20-unit square turned by
1.0 (the turns add up). The mesh stands at (0, -10, 120) before a camera at
the origin with a focus of 30 degrees. The drawn pixels' bounds must be the
bounds of the projected corners, to a pixel.
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from capture_bmp import read_bmp  # noqa: E402

FOCUS_DEGREES = 30.0
PLACE = (0.0, -10.0, 120.0)
FRAMES = (("frame0.bmp", ((0, 0), (0, 10), (10, 0)), 0.5),
          ("frame1.bmp", ((0, 0), (0, 20), (20, 20), (20, 0)), 1.0))


def projected_bounds(width, height, corners, turn):
    """Left, top, right, bottom of the corners (x, y in the mesh's plane)."""
    f = (width / 2.0) / math.tan(math.radians(FOCUS_DEGREES / 2.0))
    xs, ys = [], []
    for x, y in corners:
        wx, wy, wz = PLACE[0] + x * math.cos(turn), PLACE[1] + y, PLACE[2] + x * math.sin(turn)
        xs.append(width / 2.0 + f * wx / wz)
        ys.append(height / 2.0 - f * wy / wz)
    return min(xs), min(ys), max(xs), max(ys)


def main():
    written = sys.argv[1]
    ok = True
    for name, corners, turn in FRAMES:
        pixels = read_bmp(written + "/" + name)
        height, width, _ = pixels.shape
        drawn = np.any(pixels != 0, axis=2)
        if not drawn.any():
            print("%s: nothing drawn" % name)
            ok = False
            continue
        ys, xs = np.nonzero(drawn)
        got = (xs.min(), ys.min(), xs.max(), ys.max())
        want = projected_bounds(width, height, corners, turn)
        if any(abs(g - w) > 1.0 for g, w in zip(got, want)):
            print("%s: drawn within %s, the projected corners within (%.1f, %.1f, %.1f, %.1f)" % ((name, got) + want))
            ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
