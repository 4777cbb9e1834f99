#!/usr/bin/env python3
"""Checks the scene case's frame without the runtime.

usage: check-frame.py WRITTEN_DIR

The camera at the origin looks along +z with a 30 degree focus onto a
160 x 120 surface, so a point (x, y, z) lands at column 80 + F x / z and
row 60 - F y / z. What the frame must show:
- the blob (24 x 24 at -25, -25, 300) unlit: only the picture's two colours,
  the mortar about a third of it;
- the pane (40 x 40 at 30, 20, 300), glass 0x4080FF at half translucency:
  over the black background exactly half the glass colour, and somewhere
  the brick seen through it;
- the brick lit by a red light on its left and a green one on its right:
  its pixels lean red left of the middle and green right of it.
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from capture_bmp import read_bmp  # noqa: E402

F = 80 / math.tan(math.radians(15))
BRICK, MORTAR = (0xC0, 0x80, 0x40), (0x60, 0x30, 0x10)
HALF_GLASS = tuple((c * 127) >> 8 for c in (0x40, 0x80, 0xFF))


def box(x, y, z, half):
    """The pixel box of a square facing the camera, one pixel inside its edges."""
    left, right = 80 + F * (x - half) / z, 80 + F * (x + half) / z
    top, bottom = 60 - F * (y + half) / z, 60 - F * (y - half) / z
    return slice(math.ceil(top) + 1, math.floor(bottom) - 1), slice(math.ceil(left) + 1, math.floor(right) - 1)


def equal(pixels, colour):
    return np.all(pixels == np.array(colour, np.uint8), axis=2)


def main():
    frame = read_bmp(sys.argv[1] + "/frame.bmp").astype(int)
    faults = []

    blob = frame[box(-25, -25, 300, 12)]
    mortar = equal(blob, MORTAR)
    if not np.all(equal(blob, BRICK) | mortar):
        faults.append("the blob shows other colours than its picture's")
    elif not 0.25 < mortar.mean() < 0.45:
        faults.append("the blob's mortar covers %.2f of it" % mortar.mean())

    pane = frame[box(30, 20, 300, 20)]
    over_black = equal(pane, HALF_GLASS)
    if not over_black.any() or over_black.all():
        faults.append("the pane is not half glass over the background and the brick")
    if np.any(pane[:, :, 2] < HALF_GLASS[2]):
        faults.append("the pane lost its blue somewhere")

    covered = np.zeros(frame.shape[:2], bool)
    covered[box(-25, -25, 300, 13)] = True
    covered[box(30, 20, 300, 21)] = True
    lit = np.any(frame != 0, axis=2) & ~covered
    columns = np.arange(frame.shape[1])[None, :]
    for side, name, lean in ((columns < 75, "left", 1), (columns > 85, "right", -1)):
        pixels = frame[lit & side]
        if len(pixels) < 100:
            faults.append("too little of the brick on the %s" % name)
            continue
        red, green = pixels[:, 0].mean(), pixels[:, 1].mean()
        if (red - green) * lean <= 0:
            faults.append("the brick's %s side is red %.0f, green %.0f" % (name, red, green))

    for fault in faults:
        print("check-frame:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
