#!/usr/bin/env python3
"""Checks the camera case's goldens without the runtime.

usage: check-frames.py WRITTEN_DIR

- frame.bmp (the window captured from the screen, 24 bits) and surface.bmp
  (the same scene saved by the program, 32 bits) hold the same pixels;
- every pixel that is not background lies inside the projected box of the
  brick or of the sphere, computed here from the camera's focus (30 degrees,
  the view's half width over tan 15 degrees as the focal length) and the
  objects' places; both boxes hold drawn pixels;
- second.bmp (160 x 120) shows the same scene over the colour 0x204060;
- the sprites: red under green in their order, then only the upper one, red.
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from capture_bmp import read_bmp  # noqa: E402

FOCUS_DEGREES = 30.0
BRICK = ((-70.0, -10.0, 400.0), (40.0, 30.0, 20.0))   # centre, half sizes
SPHERE = ((80.0, 30.0, 500.0), (40.0, 40.0, 40.0))


def projected_box(width, height, centre, half):
    f = (width / 2.0) / math.tan(math.radians(FOCUS_DEGREES / 2.0))
    xs, ys = [], []
    for sx in (-1, 1):
        for sy in (-1, 1):
            for sz in (-1, 1):
                x, y, z = (centre[i] + s * half[i] for i, s in enumerate((sx, sy, sz)))
                xs.append(width / 2.0 + f * x / z)
                ys.append(height / 2.0 - f * y / z)
    # One pixel of slack for the rasteriser's rounding.
    return math.floor(min(xs)) - 1, math.floor(min(ys)) - 1, math.ceil(max(xs)) + 1, math.ceil(max(ys)) + 1


def check_scene(name, pixels, background):
    height, width, _ = pixels.shape
    drawn = np.any(pixels != np.array(background, np.uint8), axis=2)
    inside = np.zeros_like(drawn)
    ok = True
    for what, (centre, half) in (("brick", BRICK), ("sphere", SPHERE)):
        left, top, right, bottom = projected_box(width, height, centre, half)
        box = np.zeros_like(drawn)
        box[max(top, 0):max(bottom, 0), max(left, 0):max(right, 0)] = True
        if not np.any(drawn & box):
            print("%s: nothing drawn in the %s's box" % (name, what))
            ok = False
        inside |= box
    stray = np.argwhere(drawn & ~inside)
    if len(stray):
        print("%s: %d drawn pixels outside the boxes, first at (x, y) = %s" % (name, len(stray), stray[0][::-1]))
        ok = False
    return ok


def colour_at(pixels, x, y):
    return tuple(int(c) for c in pixels[y, x])


def main():
    written = sys.argv[1]
    frame = read_bmp(written + "/frame.bmp")
    surface = read_bmp(written + "/surface.bmp")
    ok = True
    if frame.shape != (240, 320, 3) or not np.array_equal(frame, surface):
        print("frame.bmp and surface.bmp differ")
        ok = False
    ok &= check_scene("frame.bmp", frame, (0, 0, 0))
    ok &= check_scene("second.bmp", read_bmp(written + "/second.bmp"), (0x20, 0x40, 0x60))

    red, green = (255, 0, 0), (0, 255, 0)
    before = read_bmp(written + "/sprites.bmp")
    after = read_bmp(written + "/sprites-changed.bmp")
    expected = (
        ("sprites.bmp", before, ((62, 52, red), (75, 78, red), (98, 60, red), (82, 67, green), (102, 87, green))),
        ("sprites-changed.bmp", after, ((82, 67, red), (118, 93, red), (62, 52, (0, 0, 0)))),
    )
    for name, pixels, points in expected:
        for x, y, colour in points:
            if colour_at(pixels, x, y) != colour:
                print("%s: (%d, %d) is %s, not %s" % (name, x, y, colour_at(pixels, x, y), colour))
                ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
