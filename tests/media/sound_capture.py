#!/usr/bin/env python3
"""Plays the capture sounds under Wine with ALSA's default output routed to a
file, then finds each sound in the capture sample for sample.

usage: sound_capture.py WINE_TEST_SH MEDIA_PLATFORM_TESTS_EXE
The capture is float32 stereo at 48 kHz: a 16-bit sample v arrives as
v / 32768 on both channels."""
import array, math, os, subprocess, sys, tempfile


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


def capture_env(home, extra_env=None):
    """The environment of one captured run: ALSA's configuration under
    `home`, and a test report of the run's own, since media_platform_tests
    runs as another ctest entry at the same time and two runs of one
    executable would race for the same report name."""
    env = dict(os.environ, HOME=home, TW_SOUND_DEVICE="1", **(extra_env or {}))
    out = env.get("GTEST_OUTPUT", "")
    if out.startswith("xml:") and out[-1:] in ("/", "\\"):
        capture_env.runs += 1
        env["GTEST_OUTPUT"] = "%ssound_capture_%d_%d.xml" % (out, os.getpid(), capture_env.runs)
    return env


capture_env.runs = 0


def run_captured(wine_test, exe, home, test_filter, extra_env=None):
    """Runs the tests under a HOME whose ALSA output is a file: the capture's
    left and right channels as 16-bit values, or None when the run failed."""
    capture = os.path.join(home, "capture.raw")
    with open(os.path.join(home, ".asoundrc"), "w") as f:
        f.write('pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\n' % capture)
    env = capture_env(home, extra_env)
    if subprocess.run([wine_test, exe, "--gtest_filter=" + test_filter], env=env).returncode != 0:
        return None
    data = array.array("f")
    with open(capture, "rb") as f:
        data.frombytes(f.read())
    return [round(v * 32768) for v in data[0::2]], [round(v * 32768) for v in data[1::2]]


def write_wave(path, rate, samples):
    import wave
    with wave.open(path, "wb") as w:
        w.setnchannels(1), w.setsampwidth(2), w.setframerate(rate)
        w.writeframes(array.array("h", samples).tobytes())


def read_raw16(path):
    data = array.array("h")
    with open(path, "rb") as f:
        data.frombytes(f.read())
    return list(data)


def segments(left, right, gap=64):
    """The runs of sound between stretches of at least gap silent frames."""
    runs, start, quiet = [], None, 0
    for i, (l, r) in enumerate(zip(left, right)):
        if l or r:
            if start is None:
                start = i
            quiet = 0
        elif start is not None:
            quiet += 1
            if quiet >= gap:
                runs.append((start, i - quiet + 1))
                start, quiet = None, 0
    if start is not None:
        runs.append((start, len(left) - quiet))
    return runs


def gain(captured, source):
    """The least-squares gain of captured over source, and the SNR in dB of
    what is left."""
    n = min(len(captured), len(source))
    c, s = captured[:n], source[:n]
    ss = sum(x * x for x in s)
    g = sum(x * y for x, y in zip(c, s)) / ss if ss else 0.0
    err = sum((x - g * y) ** 2 for x, y in zip(c, s))
    return g, (10 * math.log10(g * g * ss / err) if err and g else float("inf"))


def crossings(samples, band=2000):
    """Swings from below -band to above band and back: half periods, without
    the jitter of small values around zero."""
    count, side = 0, 0
    for v in samples:
        now = 1 if v > band else -1 if v < -band else side
        count += side != 0 and now != side
        side = now
    return count


def best_snr(captured, reference, search=200):
    """The SNR of captured against reference at the lag that suits best."""
    best = (-1e9, 0, 0.0)
    for lag in range(-search, search + 1):
        c = captured[max(0, lag):]
        r = reference[max(0, -lag):]
        n = min(len(c), len(r), 20000)
        if n < 1000:
            continue
        g, snr = gain(c[:n], r[:n])
        if snr > best[0]:
            best = (snr, lag, g)
    return best


def measure_levels(wine_test, exe):
    """Volume, pan, pitch, pause, position and resampled rates, measured in
    the capture. Prints each figure; answers whether each met its bound."""
    with tempfile.TemporaryDirectory() as folder:
        level = sound(12000, 37, 20000)
        write_wave(os.path.join(folder, "level.wav"), 48000, level)
        pitch = [round(12000 * math.sin(2 * math.pi * 480 * i / 48000)) for i in range(24000)]
        write_wave(os.path.join(folder, "pitch.wav"), 48000, pitch)
        longer = sound(144000, 53, 30000)
        write_wave(os.path.join(folder, "long.wav"), 48000, longer)
        references = {}
        for name, rate in (("r22", 22050), ("r44", 44100)):
            path = os.path.join(folder, name + ".wav")
            subprocess.run(["sox", "-V1", "-n", "-r", str(rate), "-b", "16", "-c", "1", path,
                            "synth", "1", "sine", "300-3000", "vol", "0.5"], check=True)
            raw = os.path.join(folder, name + ".raw")
            subprocess.run(["sox", "-V1", path, "-t", "raw", "-e", "signed", "-b", "16", raw, "rate", "-v", "48k"],
                           check=True)
            references[name] = (rate, read_raw16(raw))
        win = "Z:" + folder.replace("/", "\\")
        captured = run_captured(wine_test, exe, folder, "SoundCapture.LevelsPitchPauseAndPositions",
                                {"TW_SOUND_CAPTURE_DIR": win})
        if captured is None:
            return False
        left, right = captured
        runs = segments(left, right)
        print("segments:", [(a, b - a) for a, b in runs])
        if len(runs) != 9:
            print(f"expected 9 sounds (the paused one in two), found {len(runs)}")
            return False
        ok = True

        def report(what, value, low, high):
            nonlocal ok
            met = low <= value <= high
            ok &= met
            print(f"{what}: {value:.4f} (bound {low}..{high}) {'met' if met else 'MISSED'}")

        (a, b) = runs[0]
        want = 10 ** (-1003 / 2000)
        report("volume 500, left gain", gain(left[a:b], level)[0], want * 0.98, want * 1.02)
        report("volume 500, right gain", gain(right[a:b], level)[0], want * 0.98, want * 1.02)
        (a, b) = runs[1]
        want = 10 ** (-3333 / 2000)
        report("pan -10, left gain", gain(left[a:b], level)[0], 0.98, 1.02)
        report("pan -10, right gain", gain(right[a:b], level)[0], want * 0.9, want * 1.1)
        (a, b) = runs[2]
        report("rate 96000 of a 48 kHz sound, length ratio", (b - a) / len(pitch), 0.49, 0.51)
        report("rate 96000, pitch ratio", crossings(left[a:b]) / (b - a) / (crossings(pitch) / len(pitch)), 1.98, 2.02)
        # The pause: the two parts, put together, are the sound.
        (a1, b1), (a2, b2) = runs[3], runs[4]
        first, second = left[a1:b1], left[a2:b2]
        seamless = first + second == longer
        print(f"pause: {len(first)} samples, paused for {a2 - b1} samples, then {len(second)}: together "
              f"{'equal' if seamless else 'NOT equal'} to the {len(longer)}-sample sound")
        ok &= seamless
        # The position: the sound's tail from 1 s on closes the run.
        (a, b) = runs[5]
        tail = longer[48000:]
        ends = left[b - len(tail):b] == tail
        print(f"position 1000 ms: the last {len(tail)} samples {'equal' if ends else 'do NOT equal'} the sound "
              f"from 1 s; {b - a - len(tail)} samples played before the move")
        ok &= ends
        (a, b) = runs[6]
        twice = left[a:b] == longer + longer
        print(f"loop of 2 on a streamed sound: {b - a} samples, {'equal' if twice else 'NOT equal'} to the sound twice")
        ok &= twice
        for run, name in zip(runs[7:], ("r22", "r44")):
            rate, reference = references[name]
            (a, b) = run
            report(f"{rate} Hz, captured length against sox's 48 kHz length", (b - a) / len(reference), 0.99, 1.01)
            snr, lag, g = best_snr(left[a:b], reference)
            # Reported; the floor only catches a wrong rate or garbage.
            report(f"{rate} Hz, SNR in dB against sox rate -v 48k (lag {lag}, gain {g:.4f})", snr, 20, 1e9)
        return ok


def main():
    wine_test, exe = sys.argv[1], sys.argv[2]
    # A busy machine can make Wine's ALSA output drop a few samples of one
    # sound; a figure missed twice in a row is a fault.
    if not measure_levels(wine_test, exe):
        print("a figure was missed: measuring once more")
        if not measure_levels(wine_test, exe):
            return 1
    with tempfile.TemporaryDirectory() as home:
        capture = os.path.join(home, "capture.raw")
        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write('pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\n' % capture)
        env = capture_env(home)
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
