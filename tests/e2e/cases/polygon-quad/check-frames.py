#!/usr/bin/env python3
"""Checks the quad case's frames without the runtime.

usage: check-frames.py WRITTEN_DIR

The camera at the origin looks along +z with a 30 degree focus onto a
160 x 120 surface, so a point (x, y, z) lands at column 80 + F x / z and
row 60 - F y / z. The 80 x 60 quad at z = 200 carries the texture
coordinates (0, 0) at its top left corner and (1, 1) at its bottom right;
v = 0 is a picture's bottom row, so the texture's 16 x 16 quarters (red,
green along its top rows; blue, yellow below) show upside down:
- flat.bmp: blue top left, yellow top right, red bottom left, green bottom
  right, each filling its quarter of the quad, black around it;
- turned.bmp: the same four colours, each about a quarter of the quad,
  nothing else but black.
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from capture_bmp import read_bmp  # noqa: E402

F = 80 / math.tan(math.radians(15))
RED, GREEN, BLUE, YELLOW = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)
MARGIN = 2  # pixels left unchecked along every edge and seam


def span(low, high, centre, sign, z=200):
    a, b = sorted((centre + sign * F * low / z, centre + sign * F * high / z))
    return slice(math.ceil(a) + MARGIN, math.floor(b) - MARGIN)


def equal(pixels, colour):
    return np.all(pixels == np.array(colour, np.uint8), axis=2)


def main():
    written = sys.argv[1]
    faults = []
    flat = read_bmp(written + "/flat.bmp")
    quarters = (((0, 30), (-40, 0), BLUE, "top left"), ((0, 30), (0, 40), YELLOW, "top right"),
                ((-30, 0), (-40, 0), RED, "bottom left"), ((-30, 0), (0, 40), GREEN, "bottom right"))
    for (y0, y1), (x0, x1), colour, name in quarters:
        if not np.all(equal(flat[span(y0, y1, 60, -1), span(x0, x1, 80, 1)], colour)):
            faults.append("flat.bmp: the %s quarter is not %s" % (name, colour))
    outside = np.ones(flat.shape[:2], bool)
    outside[span(-30 - 2 * MARGIN, 30 + 2 * MARGIN, 60, -1), span(-40 - 2 * MARGIN, 40 + 2 * MARGIN, 80, 1)] = False
    if np.any(flat[outside]):
        faults.append("flat.bmp: something is drawn beside the quad")

    turned = read_bmp(written + "/turned.bmp")
    shares = [equal(turned, c) for c in (RED, GREEN, BLUE, YELLOW)]
    drawn = np.any(turned != 0, axis=2)
    if np.any(drawn & ~np.logical_or.reduce(shares)):
        faults.append("turned.bmp: colours other than the texture's")
    for mask, colour in zip(shares, (RED, GREEN, BLUE, YELLOW)):
        share = mask.sum() / max(drawn.sum(), 1)
        if not 0.15 < share < 0.35:
            faults.append("turned.bmp: %s covers %.2f of the quad" % (colour, share))
    if np.array_equal(flat, turned):
        faults.append("turned.bmp: the quad did not turn")

    for fault in faults:
        print("check-frames:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
