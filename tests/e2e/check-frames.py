#!/usr/bin/env python3
"""Compares frames a hardware driver drew with the software driver's.

usage: check-frames.py WORK_DIR [PAIR ...]

Each PAIR is SOFT:HARD:TOLERANCE[:INTERIOR_SHARE:EDGE_SHARE] or
SOFT:HARD:TOLERANCE:rREACH[w], naming two window captures of one scene in
WORK_DIR (without .bmp). A pixel is interior when its eight neighbours in the
software frame lie within the tolerance of it (no polygon edge passes there);
elsewhere the back ends place boundary pixels differently. The rule: every
interior pixel within the tolerance in each channel, and pixels off the
interior beyond it on under 1.1 % of the frame.

A pair with shares given is held to them instead: the share of interior pixels
beyond the tolerance and of frame pixels off the interior beyond it.

A pair with a reach is held to the rule for a texture filter that blends
neighbouring texels where the software renderer reads the nearest one: a pixel
counts as beyond only when it lies beyond the tolerance of every value between
the darkest and brightest software pixels within REACH pixels of it, channel by
channel. A texel read more than REACH pixels away, a wrong colour in a plain
region or a missing polygon still shows; a texel offset within the reach does
not, so the strict figures are printed beside it. A reach written rREACHw is
for a frame that a wrapped texture spans exactly once (a background): the
filter blends texels wrapped from the far edge into the first ones, so the
software pixels within the reach are also taken across the opposite border.

A pair SOFT:HARD:TOLERANCE:wREACH:SHARE compares wire frames, whose lines
each back end draws by its own line rule (the software renderer outlines each
polygon, so an edge two polygons share may come out two pixels wide, where a
device draws it one wide): line pixels are those beyond the tolerance of the
frame's background (its most common colour, the same in both). Each line
pixel of either frame must have a line pixel of its colour (within the
tolerance) in the other within REACH pixels; under SHARE of either frame's
line pixels may lack one. A missing or misplaced line, or one of a wrong
colour, still shows.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from capture_bmp import read_bmp  # noqa: E402

EDGE_SHARE = 0.011


def interior_of(soft, tolerance):
    """Pixels whose eight neighbours in the software frame lie within the tolerance."""
    height, width, _ = soft.shape
    interior = np.zeros((height, width), bool)
    inner = np.ones((height - 2, width - 2), bool)
    centre = soft[1:-1, 1:-1]
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            near = soft[1 + dy:height - 1 + dy, 1 + dx:width - 1 + dx]
            inner &= np.abs(centre - near).max(axis=2) <= tolerance
    interior[1:-1, 1:-1] = inner
    return interior


def reach_distance(soft, hard, reach, wrap=False):
    """How far each hard pixel lies outside the range of the soft pixels within reach
    (with wrap, also those across the opposite border)."""
    height, width, _ = soft.shape
    padded = np.pad(soft, ((reach, reach), (reach, reach), (0, 0)), mode="wrap" if wrap else "edge")
    low = soft.copy()
    high = soft.copy()
    for dy in range(-reach, reach + 1):
        for dx in range(-reach, reach + 1):
            near = padded[reach + dy:reach + dy + height, reach + dx:reach + dx + width]
            low = np.minimum(low, near)
            high = np.maximum(high, near)
    return np.maximum(np.maximum(low - hard, hard - high), 0).max(axis=2)


def compare(soft, hard, tolerance, reach=0, wrap=False):
    """(worst interior difference, interior pixels, interior beyond, edge share)."""
    soft = soft.astype(np.int32)
    hard = hard.astype(np.int32)
    height, width, _ = soft.shape
    if reach:
        distance = reach_distance(soft, hard, reach, wrap)
    else:
        distance = np.abs(soft - hard).max(axis=2)
    interior = interior_of(soft, tolerance)
    beyond = distance > tolerance
    worst = int(distance[interior].max()) if interior.any() else 0
    edge_share = float((beyond & ~interior).sum()) / float(width * height)
    return worst, int(interior.sum()), int((beyond & interior).sum()), edge_share


def background_of(frame):
    colours, counts = np.unique(frame.reshape(-1, 3), axis=0, return_counts=True)
    return colours[counts.argmax()]


def unmatched_lines(frame, other, tolerance, reach):
    """(line pixels of frame, those with no line pixel of their colour in other within reach)."""
    frame = frame.astype(np.int32)
    other = other.astype(np.int32)
    height, width, _ = frame.shape
    lines = np.abs(frame - background_of(frame)).max(axis=2) > tolerance
    other_lines = np.abs(other - background_of(other)).max(axis=2) > tolerance
    padded = np.pad(other, ((reach, reach), (reach, reach), (0, 0)), mode="edge")
    padded_lines = np.pad(other_lines, reach, mode="constant")
    matched = np.zeros((height, width), bool)
    for dy in range(-reach, reach + 1):
        for dx in range(-reach, reach + 1):
            near = padded[reach + dy:reach + dy + height, reach + dx:reach + dx + width]
            near_lines = padded_lines[reach + dy:reach + dy + height, reach + dx:reach + dx + width]
            matched |= near_lines & (np.abs(frame - near).max(axis=2) <= tolerance)
    return int(lines.sum()), int((lines & ~matched).sum())


def check_wire_frames(soft_name, soft, hard_name, hard, tolerance, reach, share):
    if np.abs(background_of(soft).astype(np.int32) - background_of(hard)).max() > tolerance:
        print("%s: the background differs from %s's" % (hard_name, soft_name))
        return False
    ok = True
    for name, frame, other in ((soft_name, soft, hard), (hard_name, hard, soft)):
        lines, unmatched = unmatched_lines(frame, other, tolerance, reach)
        print("%s: %d line pixels, %d (%.3f%%) without a line of their colour within %d pixels in the other"
              % (name, lines, unmatched, 100.0 * unmatched / float(max(lines, 1)), reach))
        if lines == 0 or unmatched >= share * lines:
            print("%s: its lines are not the other frame's" % name)
            ok = False
    return ok


def report(name, figures, tolerance, label=""):
    worst, interior, interior_beyond, edge_share = figures
    print("%s%s: worst interior difference %d over %d pixels (%.3f%% beyond %d), edge pixels beyond %.3f%%"
          % (name, label, worst, interior, 100.0 * interior_beyond / float(max(interior, 1)), tolerance,
             100.0 * edge_share))


def check(work, pair):
    parts = pair.split(":")
    soft_name, hard_name, tolerance = parts[0], parts[1], int(parts[2])
    for name in (soft_name, hard_name):
        if not os.path.isfile(os.path.join(work, name + ".bmp")):
            print("%s: no such capture" % name)
            return False
    soft = read_bmp(os.path.join(work, soft_name + ".bmp"))
    hard = read_bmp(os.path.join(work, hard_name + ".bmp"))
    if soft.shape != hard.shape:
        print("%s and %s differ in size: %s, %s" % (soft_name, hard_name, soft.shape, hard.shape))
        return False
    height, width, _ = soft.shape
    if len(parts) == 5 and parts[3].startswith("w"):
        return check_wire_frames(soft_name, soft, hard_name, hard, int(parts[2]), int(parts[3][1:]), float(parts[4]))
    reach, wrap = 0, False
    if len(parts) == 4 and parts[3].startswith("r"):
        wrap = parts[3].endswith("w")
        reach = int(parts[3][1:len(parts[3]) - int(wrap)])
    strict = compare(soft, hard, tolerance)
    report(hard_name, strict, tolerance)
    figures = strict
    if reach:
        figures = compare(soft, hard, tolerance, reach, wrap)
        report(hard_name, figures, tolerance,
               " within a reach of %d%s" % (reach, ", wrapped at the borders" if wrap else ""))
    worst, interior, interior_beyond, edge_share = figures
    interior_share = interior_beyond / float(max(interior, 1))
    ok = True
    # A frame that drew nothing would compare well against an empty one:
    # the software frame must show the scene, and mostly as interior.
    if interior < width * height // 2 or np.all(soft == soft[0, 0]):
        print("%s: the software frame shows no scene" % soft_name)
        ok = False
    if len(parts) > 4:
        if interior_share >= float(parts[3]) or edge_share >= float(parts[4]):
            print("%s: beyond the shares %s of interior and %s of edges" % (hard_name, parts[3], parts[4]))
            ok = False
    elif worst > tolerance or edge_share >= EDGE_SHARE:
        print("%s: outside the tolerance" % hard_name)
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
