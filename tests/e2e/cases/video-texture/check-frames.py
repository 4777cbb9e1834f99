#!/usr/bin/env python3
"""Compares what the video case showed with ffmpeg's decode of the movie.

usage: check-frames.py WORK_DIR [all]

WORK_DIR holds ffmpeg-NN.bmp (ffmpeg's frame NN, 128 x 128) and the
program's pictures:
- child.bmp, top.bmp: window captures with the movie stopped on frame 12
  (a child Video at 20, 30 of its window) and frame 24 (a top-level Video,
  the movie at the top left of its client area, its play bar below). Both
  are key frames: Wine's MCI video device, seeking to a frame that builds on
  others, draws that frame's changes alone, on black. Wine also puts a
  "Menu" button over the bottom of a child's movie, so a capture is held to
  the share of its pixels that match, not to the mean;
- texture20.bmp, texture-played.bmp: the texture read back on frame 20 and
  on the frame playing reached (played.txt);
- quad20.bmp, quad-reference.bmp: the camera's view of the quad with the
  movie's texture and with ffmpeg's frame 20 as its texture.
Each movie picture must be nearer to its own ffmpeg frame than to any other
frame and within MEAN of it (mean absolute difference per channel), a
capture only with CAPTURE_SHARE of its pixels within CAPTURE_CLOSE in every
channel; captures are searched a few pixels around where the movie should
be.
"""
import glob
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from capture_bmp import read_bmp  # noqa: E402

MEAN = 6.0  # a texture may hold 16-bit colour: steps of 8 in a channel
SEARCH = 6
CAPTURE_SHARE = 0.9
CAPTURE_CLOSE = 16


def mean_difference(a, b):
    return float(np.abs(a.astype(np.int32) - b.astype(np.int32)).mean())


def best_region(picture, frame, x, y):
    """The part of picture at (x, y) +- SEARCH that looks most like frame."""
    height, width, _ = frame.shape
    best = None
    for dy in range(-SEARCH, SEARCH + 1):
        for dx in range(-SEARCH, SEARCH + 1):
            top, left = y + dy, x + dx
            if top < 0 or left < 0 or top + height > picture.shape[0] or left + width > picture.shape[1]:
                continue
            region = picture[top:top + height, left:left + width]
            error = mean_difference(region, frame)
            if best is None or error < best[0]:
                best = (error, region)
    return best[1] if best else None


def check_frame(name, picture, frames, wanted, capture=False):
    if picture is None or picture.shape != frames[wanted].shape:
        print("%s: no %s picture to compare" % (name, frames[wanted].shape))
        return False
    errors = {n: mean_difference(picture, f) for n, f in frames.items()}
    nearest = min(errors, key=errors.get)
    close = np.abs(picture.astype(np.int32) - frames[wanted].astype(np.int32)).max(axis=2) <= CAPTURE_CLOSE
    share = float(close.mean())
    print("%s: frame %d off by %.2f, %.1f%% of the pixels close (nearest frame %d)"
          % (name, wanted, errors[wanted], 100 * share, nearest))
    return nearest == wanted and (share >= CAPTURE_SHARE if capture else errors[wanted] < MEAN)


def main():
    work = sys.argv[1]
    frames = {}
    for path in glob.glob(os.path.join(work, "ffmpeg-*.bmp")):
        frames[int(os.path.basename(path)[7:-4])] = read_bmp(path)
    if len(frames) != 50:
        print("ffmpeg gave %d frames, not 50" % len(frames))
        return 1
    read = lambda name: read_bmp(os.path.join(work, name))  # noqa: E731
    played = int(open(os.path.join(work, "played.txt")).read().strip())
    ok = check_frame("child.bmp", best_region(read("child.bmp"), frames[12], 20, 30), frames, 12, True)
    ok &= check_frame("top.bmp", best_region(read("top.bmp"), frames[24], 0, 0), frames, 24, True)
    ok &= check_frame("texture20.bmp", read("texture20.bmp"), frames, 20)
    ok &= 20 < played < 50 and check_frame("texture-played.bmp", read("texture-played.bmp"), frames, played)
    quad, reference = read("quad20.bmp"), read("quad-reference.bmp")
    # The quad must show: most of the reference differs from its corner.
    shown = float(np.any(reference != reference[0, 0], axis=2).mean())
    error = mean_difference(quad, reference)
    print("quad20.bmp: off the reference by %.2f, the quad covers %.0f%%" % (error, 100 * shown))
    ok &= shown > 0.2 and error < MEAN
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
