#!/usr/bin/python3
"""The world's texture export against ImageMagick and python3-pil.

Runs the export test of the script3d test executable into a scratch folder
(TW_TEXTURE_EXPORT_DIR), then has ImageMagick's identify name each written
file's format and size, and python3-pil read its pixels back: exact for PNG
and BMP, within a JPEG's loss for JPEG.

Usage: texture_export_crosscheck.py SCRIPT3D_TESTS_EXECUTABLE
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

EXPECTED = [(250, 10, 20), (0, 200, 0), (10, 20, 240)]
# Exact everywhere for PNG and BMP; for JPEG at the middle of each band.
FILES = [("wood-out.png", ("PNG",), 0), ("wood-out.bmp", ("BMP", "BMP3"), 0), ("wood-out.jpg", ("JPEG",), 12)]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, TW_TEXTURE_EXPORT_DIR=folder)
        subprocess.run([sys.argv[1], "--gtest_filter=TextureExportTest.APackagedImage*"], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        for name, kind, tolerance in FILES:
            path = os.path.join(folder, name)
            described = subprocess.run(["identify", "-format", "%m %w %h", path], check=True,
                                       capture_output=True, text=True).stdout.split()
            if len(described) != 3 or described[0] not in kind or described[1:] != ["48", "16"]:
                failures.append(f"{name}: identify says {described}")
            image = Image.open(path).convert("RGB")
            points = [(x, y) for x in range(48) for y in range(16)] if tolerance == 0 else \
                [(8, 8), (24, 8), (40, 8)]
            for x, y in points:
                got, want = image.getpixel((x, y)), EXPECTED[x // 16]
                if max(abs(g - w) for g, w in zip(got, want)) > tolerance:
                    failures.append(f"{name}: pixel ({x}, {y}) is {got}, not {want}")
    for f in failures:
        print(f)
    print("texture export: %d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
