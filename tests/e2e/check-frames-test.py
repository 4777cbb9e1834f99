#!/usr/bin/env python3
"""The frame comparison (check-frames.py) on frames made up here: a square of
2.5-pixel texels in blocks of 8 by 8 drawn with the nearest texel and with a
linear blend. The blend misses the strict rule and meets it within the
filter's reach; texels one place off (2.5 pixels, past the reach), a tinted
patch and a missing square miss it. A frame that such a texture spans once,
read wrapped at its edges by the blend, meets it within the reach only when
the reach is taken across the frame's borders, and a texel one place off
still misses it there. And wire frames: a grid of lines drawn
once one pixel wide and once with each line doubled or moved by a pixel or
two meet the line rule within a reach of 3; a line moved by 5 pixels, a
missing line, a line of another colour and an empty frame miss it."""
import importlib.util
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("check", os.path.join(HERE, "check-frames.py"))
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

TEXELS = np.array([[(200, 40, 30), (30, 160, 60)], [(255, 255, 255), (30, 60, 200)]], float)


def frame(sample):
    """A 120 x 160 frame, black round a 100-pixel square of 40 x 40 texels read by `sample`."""
    picture = np.zeros((120, 160, 3), float)
    for y in range(100):
        for x in range(100):
            picture[10 + y, 30 + x] = sample((x + 0.5) / 2.5, (y + 0.5) / 2.5)
    return picture.round().astype(np.int32)


def texel(u, v):
    i, j = min(max(int(u), 0), 39), min(max(int(v), 0), 39)
    return TEXELS[(j // 8) % 2, (i // 8) % 2]


def nearest(u, v):
    return texel(u, v)


def linear(u, v):
    u, v = u - 0.5, v - 0.5
    i, j = np.floor(u), np.floor(v)
    fu, fv = u - i, v - j
    return ((1 - fu) * (1 - fv) * texel(i, j) + fu * (1 - fv) * texel(i + 1, j)
            + (1 - fu) * fv * texel(i, j + 1) + fu * fv * texel(i + 1, j + 1))


def whole_frame(sample):
    """A 100 x 100 frame that 40 x 40 texels (blocks of 10 by 10) read by `sample` span once."""
    picture = np.zeros((100, 100, 3), float)
    for y in range(100):
        for x in range(100):
            picture[y, x] = sample((x + 0.5) / 2.5, (y + 0.5) / 2.5)
    return picture.round().astype(np.int32)


def wrapped(u, v):
    return TEXELS[(int(np.floor(v)) % 40 // 10) % 2, (int(np.floor(u)) % 40 // 10) % 2]


def linear_wrapped(u, v):
    u, v = u - 0.5, v - 0.5
    i, j = np.floor(u), np.floor(v)
    fu, fv = u - i, v - j
    return ((1 - fu) * (1 - fv) * wrapped(i, j) + fu * (1 - fv) * wrapped(i + 1, j)
            + (1 - fu) * fv * wrapped(i, j + 1) + fu * fv * wrapped(i + 1, j + 1))


def passes(soft, hard, reach, wrap=False):
    worst, interior, beyond, edges = check.compare(soft, hard, 1, reach, wrap)
    return worst <= 1 and edges < check.EDGE_SHARE


def wrapped_main():
    soft = whole_frame(wrapped)
    blended = whole_frame(linear_wrapped)
    shifted = whole_frame(lambda u, v: linear_wrapped(u + 1, v))
    cases = [
        ("a wrapped blend within 2 pixels", blended, False, False),
        ("a wrapped blend within 2 pixels across the borders", blended, True, True),
        ("texels one place off within 2 pixels across the borders", shifted, True, False),
    ]
    failed = 0
    for name, hard, wrap, expected in cases:
        if passes(soft, hard, 2, wrap) != expected:
            print("%s: expected %s" % (name, "a pass" if expected else "a miss"))
            failed += 1
    return len(cases), failed


def wire_frame(lines, colour=(0, 0, 255), width=1):
    """A 120 x 160 black frame with horizontal lines at the rows given and vertical ones at 100 + row."""
    picture = np.zeros((120, 160, 3), np.int32)
    for row in lines:
        picture[row:row + width, 10:150] = colour
        picture[10:110, 30 + row:30 + row + width] = colour
    return picture


def wire_passes(soft, hard):
    return check.check_wire_frames("soft", soft, "hard", hard, 1, 3, 0.002)


def wire_main():
    soft = wire_frame([20, 40, 60, 80], width=2)
    other_colour = wire_frame([20, 40, 60], width=2)
    other_colour[80, 10:150] = (0, 255, 0)
    other_colour[10:110, 110] = (0, 255, 0)
    cases = [
        ("the same lines one pixel wide", wire_frame([20, 40, 60, 80]), True),
        ("lines moved by up to two pixels", wire_frame([22, 41, 59, 82]), True),
        ("a line moved by five pixels", wire_frame([20, 40, 60, 85]), False),
        ("a missing line", wire_frame([20, 40, 60]), False),
        ("a line of another colour", other_colour, False),
        ("no lines", wire_frame([]), False),
    ]
    failed = 0
    for name, hard, expected in cases:
        if wire_passes(soft, hard) != expected:
            print("wire frames, %s: expected %s" % (name, "a pass" if expected else "a miss"))
            failed += 1
    return len(cases), failed


def main():
    soft = frame(nearest)
    blended = frame(linear)
    shifted = frame(lambda u, v: nearest(u + 1, v))
    tinted = blended.copy()
    tinted[14:26, 34:46] += np.array([0, 0, 12])
    empty = np.zeros_like(soft)
    cases = [
        ("the same frame", soft, 0, True),
        ("a linear blend, strictly", blended, 0, False),
        ("a linear blend within 2 pixels", blended, 2, True),
        ("texels one place off within 2 pixels", shifted, 2, False),
        ("a tinted patch within 2 pixels", tinted, 2, False),
        ("no square within 2 pixels", empty, 2, False),
    ]
    failed = 0
    for name, hard, reach, expected in cases:
        if passes(soft, hard, reach) != expected:
            print("%s: expected %s" % (name, "a pass" if expected else "a miss"))
            failed += 1
    wire_cases, wire_failed = wire_main()
    wrapped_cases, wrapped_failed = wrapped_main()
    failed += wire_failed + wrapped_failed
    print("%d passed, %d failed" % (len(cases) + wire_cases + wrapped_cases - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
