#!/usr/bin/env python3
"""Plays the capture sounds under Wine with ALSA's default output routed to a
file, then finds each sound in the capture sample for sample.

usage: sound_capture.py WINE_TEST_SH MEDIA_PLATFORM_TESTS_EXE
The capture is float32 stereo at 48 kHz: a 16-bit sample v arrives as
v / 32768 on both channels."""
import array, os, subprocess, sys, tempfile


def sound(samples, step, span):
    return [((i * step) % span) - span // 2 for i in range(samples)]


def find(left, wanted, name):
    first = wanted[0]
    for start in range(len(left) - len(wanted) + 1):
        if left[start] == first and left[start:start + len(wanted)] == wanted:
            print(f"{name}: found at sample {start}, {len(wanted)} samples equal")
            return True
    print(f"{name}: not found in {len(left)} captured samples")
    return False


def main():
    wine_test, exe = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as home:
        capture = os.path.join(home, "capture.raw")
        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write('pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\n' % capture)
        env = dict(os.environ, HOME=home, TW_SOUND_DEVICE="1")
        run = subprocess.run([wine_test, exe, "--gtest_filter=SoundCapture.*:SoundDevice.*"], env=env)
        if run.returncode != 0:
            return 1
        data = array.array("f")
        with open(capture, "rb") as f:
            data.frombytes(f.read())
        left = [round(v * 32768) for v in data[0::2]]
        right = [round(v * 32768) for v in data[1::2]]
        ok = left == right[:len(left)]
        print("left equals right" if ok else "left and right differ")
        ok &= find(left, sound(24000, 37, 20000), "static 0.5 s")
        ok &= find(left, sound(144000, 53, 30000), "streamed 3 s")
        return 0 if ok else 1


sys.exit(main())
