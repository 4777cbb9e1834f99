#!/usr/bin/env python3
"""Makes the AVI files of the video tests with ffmpeg, and ffmpeg's own
decodes of them (raw bottom-up-free BGR24 frames, top row first).

usage: make_video_fixtures.py FFMPEG OUTDIR

Beside the movies it writes copies with patched stream headers (rate 0, a
rate below the scale, 2000 frames per second, no frames) and one cut short,
and a text file that is no AVI. manifest.txt lists what was made."""
import os
import struct
import subprocess
import sys

ffmpeg, out = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)

MOVIES = [
    # name, codec, size, rate, seconds
    ("video1-10fps", "msvideo1", "160x120", "10", 2),
    ("cinepak-25fps", "cinepak", "160x120", "25", 2),
    ("cinepak-ntsc", "cinepak", "160x120", "30000/1001", 2),
    ("cinepak-320", "cinepak", "320x240", "30", 2),
]


def run(*args):
    subprocess.run([ffmpeg, "-hide_banner", "-loglevel", "error", "-y", *args], check=True)


def strh_offset(data):
    """Offset of the data of the first video stream header."""
    at = data.find(b"strh")
    while at >= 0:
        if data[at + 8:at + 12] == b"vids":
            return at + 8
        at = data.find(b"strh", at + 4)
    raise SystemExit("no video stream header")


def patched(src, dst, **fields):
    data = bytearray(open(src, "rb").read())
    base = strh_offset(data)
    offsets = {"scale": 20, "rate": 24, "length": 32}
    for name, value in fields.items():
        struct.pack_into("<I", data, base + offsets[name], value)
    open(dst, "wb").write(data)


for name, codec, size, rate, seconds in MOVIES:
    avi = os.path.join(out, name + ".avi")
    run("-f", "lavfi", "-i", f"testsrc=size={size}:rate={rate}:duration={seconds}",
        "-c:v", codec, "-g", "12", avi)
    run("-i", avi, "-f", "rawvideo", "-pix_fmt", "bgr24", os.path.join(out, name + ".bgr"))

# Plain 8-bit rows with their palette: the one 8-bit AVI ffmpeg writes.
avi = os.path.join(out, "palette-10fps.avi")
run("-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=1",
    "-vf", "split[a][b];[a]palettegen=max_colors=256[p];[b][p]paletteuse",
    "-c:v", "rawvideo", "-pix_fmt", "pal8", avi)
run("-i", avi, "-f", "rawvideo", "-pix_fmt", "bgr24", os.path.join(out, "palette-10fps.bgr"))

base = os.path.join(out, "video1-10fps.avi")
patched(base, os.path.join(out, "rate0.avi"), rate=0)
patched(base, os.path.join(out, "slow.avi"), rate=1, scale=3)
patched(base, os.path.join(out, "fast.avi"), rate=2000, scale=1)
patched(base, os.path.join(out, "noframes.avi"), length=0)
data = open(base, "rb").read()
open(os.path.join(out, "truncated.avi"), "wb").write(data[:len(data) * 6 // 10])
open(os.path.join(out, "notes.avi"), "w").write("this is no movie\n")
open(os.path.join(out, "manifest.txt"), "w").write("\n".join(n for n, *_ in MOVIES) + "\n")
