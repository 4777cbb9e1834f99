#!/usr/bin/env python3
"""Checks the texture case's window captures without the runtime.

usage: check-captures.py WRITTEN_DIR

The background surface is red on its left half and blue on its right; with
the camera looking straight ahead, the texture's width spans the window once:
- background.bmp: red on the left half of the window, blue on the right;
- drawn.bmp (the left half drawn green, the surface not yet refreshed): the
  same pixels as background.bmp;
- refreshed.bmp: green on the left half, blue on the right.
The few columns where the halves meet may take either colour.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from capture_bmp import read_bmp  # noqa: E402

RED, GREEN, BLUE = (255, 0, 0), (0, 255, 0), (0, 0, 255)
SEAM = 4  # columns each side of the middle left unchecked


def halves_wrong(pixels, left, right):
    """How many pixels break the two-halves picture."""
    height, width, _ = pixels.shape
    is_left = np.all(pixels == np.array(left, np.uint8), axis=2)
    is_right = np.all(pixels == np.array(right, np.uint8), axis=2)
    middle = width // 2
    wrong = ~(is_left | is_right)
    wrong[:, :middle - SEAM] |= ~is_left[:, :middle - SEAM]
    wrong[:, middle + SEAM:] |= ~is_right[:, middle + SEAM:]
    return int(np.count_nonzero(wrong))


def main():
    written = sys.argv[1]
    background = read_bmp(written + "/background.bmp")
    drawn = read_bmp(written + "/drawn.bmp")
    refreshed = read_bmp(written + "/refreshed.bmp")
    ok = True
    if background.shape != (150, 200, 3):
        print("background.bmp is %s, not 200 x 150" % (background.shape,))
        ok = False
    for name, pixels, left, right in (("background.bmp", background, RED, BLUE),
                                      ("refreshed.bmp", refreshed, GREEN, BLUE)):
        wrong = halves_wrong(pixels, left, right)
        if wrong:
            print("%s: %d pixels off the two halves %s | %s" % (name, wrong, left, right))
            ok = False
    if not np.array_equal(background, drawn):
        print("drawn.bmp differs from background.bmp: the drawing showed before the refresh")
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
