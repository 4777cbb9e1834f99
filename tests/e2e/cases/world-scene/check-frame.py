#!/usr/bin/env python3
"""Checks the scene case's frame without the runtime.

usage: check-frame.py WRITTEN_DIR

The packed scene's camera stands at (0, 0, -400) looking along +z with the
scene's default 60 degree focus onto a 160 x 120 surface, so a point
(x, y, z) lands at column 80 + F x / (z + 400) and row 60 - F y / (z + 400).
The panel, 100 x 100 at z = 0 in the flat material "Red", must fill its
projected square in pure red, and everything one pixel clear of the square
must be the black background.
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from capture_bmp import read_bmp  # noqa: E402

F = 80 / math.tan(math.radians(30))
DISTANCE = 400.0
HALF = 50.0
RED, BLACK = (255, 0, 0), (0, 0, 0)


def main():
    pixels = read_bmp(os.path.join(sys.argv[1], "scene.bmp"))
    if pixels.shape != (120, 160, 3):
        print("scene.bmp: %s, not 160 x 120" % (pixels.shape,))
        return 1
    left, right = 80 - F * HALF / DISTANCE, 80 + F * HALF / DISTANCE
    top, bottom = 60 - F * HALF / DISTANCE, 60 + F * HALF / DISTANCE
    inner = np.zeros(pixels.shape[:2], bool)
    inner[math.ceil(top) + 1:math.floor(bottom) - 1, math.ceil(left) + 1:math.floor(right) - 1] = True
    outer = np.ones(pixels.shape[:2], bool)
    outer[math.floor(top) - 1:math.ceil(bottom) + 1, math.floor(left) - 1:math.ceil(right) + 1] = False
    ok = True
    red = np.all(pixels == np.array(RED, np.uint8), axis=2)
    black = np.all(pixels == np.array(BLACK, np.uint8), axis=2)
    if not np.all(red[inner]):
        print("scene.bmp: %d pixels of the panel's square are not red" % np.count_nonzero(~red & inner))
        ok = False
    if not np.all(black[outer]):
        print("scene.bmp: %d pixels clear of the panel are not background" % np.count_nonzero(~black & outer))
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
