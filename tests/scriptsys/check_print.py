#!/usr/bin/env python3
"""Checks the pages print_peer.sh rendered (page1.pgm ...): at 100 dpi the
printable area starts 25 pixels from the left and 50 from the top.
Page 1: the page Surface's black 200 x 100 rectangle at (100, 200).
Page 2: text near the top left. Page 3: a 96 x 48 black Surface printed at the
printer-to-screen ratio (100 / 96 dpi): 100 x 50 at the origin.
Usage: check_print.py FOLDER"""
import os, sys

LEFT, TOP = 25, 50


def read_pgm(path):
    """A binary PGM: "P5", width, height, maximum (comments skipped), pixels."""
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:]


def dark_box(path):
    width, height, pixels = read_pgm(path)
    xs, ys = [], []
    for y in range(height):
        row = pixels[y * width:(y + 1) * width]
        for x, v in enumerate(row):
            if v < 128:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


def near(box, want, slack=2):
    return box is not None and all(abs(a - b) <= slack for a, b in zip(box, want))


folder = sys.argv[1]
pages = sorted(f for f in os.listdir(folder) if f.endswith(".pgm"))
fail = []
if len(pages) != 3:
    fail.append("%d pages, not 3" % len(pages))
else:
    box = dark_box(os.path.join(folder, "page1.pgm"))
    if not near(box, (LEFT + 100, TOP + 200, LEFT + 300, TOP + 300)):
        fail.append("page 1: the rectangle lies at %s" % (box,))
    box = dark_box(os.path.join(folder, "page2.pgm"))
    if box is None or not (LEFT <= box[0] < LEFT + 20 and TOP <= box[1] < TOP + 30):
        fail.append("page 2: the text lies at %s" % (box,))
    box = dark_box(os.path.join(folder, "page3.pgm"))
    if not near(box, (LEFT, TOP, LEFT + 100, TOP + 50)):
        fail.append("page 3: the surface lies at %s" % (box,))
for f in fail:
    print("check_print:", f)
sys.exit(1 if fail else 0)
