#!/usr/bin/env python3
"""Checks the world-save case's files without the runtime.

usage: check-frames.py WORK SCENE ["TEXTURE FORMAT R G B"]...

SCENE must be a binary scene: the header chunk "HRUV" whose length is the
file's size less 8, the version 0x3FB33335, then chunks that fill the file
exactly. Each TEXTURE must be an image of that FORMAT (ImageMagick's
identify) whose pixels are all near (R, G, B) (PIL; JPEG within 8).
"""
import struct
import subprocess
import sys

from PIL import Image


def check_scene(path):
    data = open(path, "rb").read()
    tag, length, version = struct.unpack_from("<4sII", data, 0)
    problems = []
    if tag != b"HRUV" or length != len(data) - 8 or version != 0x3FB33335:
        problems.append("%s: header %r %d %x (size %d)" % (path, tag, length, version, len(data)))
    at, tags = 12, []
    while at + 8 <= len(data):
        chunk, size = struct.unpack_from("<4sI", data, at)
        tags.append(chunk.decode("latin-1"))
        at += 8 + size
    if at != len(data) or "BCLU" not in tags or "BMAT" not in tags:
        problems.append("%s: chunks %s end at %d of %d" % (path, tags, at, len(data)))
    return problems


def check_texture(path, kind, rgb):
    found = subprocess.run(["identify", "-format", "%m", path], capture_output=True, text=True)
    if found.returncode != 0 or not found.stdout.strip().startswith(kind):
        return ["%s: identify says %r %s" % (path, found.stdout, found.stderr.strip())]
    image = Image.open(path).convert("RGB")
    worst = max(max(abs(a - b) for a, b in zip(pixel, rgb)) for pixel in image.getdata())
    return [] if worst <= 8 else ["%s: a pixel is %d away from %s" % (path, worst, rgb)]


def main():
    work, scene, rest = sys.argv[1], sys.argv[2], sys.argv[3:]
    problems = check_scene("%s/%s" % (work, scene))
    for line in rest:
        name, kind, r, g, b = line.split()
        problems += check_texture("%s/%s" % (work, name), kind, (int(r), int(g), int(b)))
    for p in problems:
        print("check-frames:", p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
