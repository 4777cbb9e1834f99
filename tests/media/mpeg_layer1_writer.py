#!/usr/bin/python3
"""A small Layer I writer for the decoder tests (Debian has no Layer I encoder).

It does not analyse sound: each frame carries allocations, scale factors and
sample codes chosen by the caller (or at random), which exercises every
quantiser and the joint-stereo bound; the reference decode comes from mpg123.
"""
import random

RATES = {44100: 0, 48000: 1, 32000: 2}
BITRATES = [0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448]
MODES = {"stereo": 0, "joint": 1, "dual": 2, "mono": 3}


class Bits:
    def __init__(self):
        self.bits = []

    def put(self, value, n):
        for i in range(n - 1, -1, -1):
            self.bits.append((value >> i) & 1)

    def data(self, size):
        out = bytearray(size)
        for i, b in enumerate(self.bits[:size * 8]):
            out[i >> 3] |= b << (7 - (i & 7))
        return bytes(out)


def frame_size(rate, kbps, padding):
    return (12 * kbps * 1000 // rate + padding) * 4


def frame(rate, kbps, mode, alloc, scf, samples, bound_ext=3, padding=0):
    """alloc[ch][sb] (0..14), scf[ch][sb] (0..62), samples[s][ch][sb] codes."""
    channels = 1 if mode == "mono" else 2
    bound = (bound_ext + 1) * 4 if mode == "joint" else 32
    b = Bits()
    b.put(0xFFF, 12); b.put(1, 1); b.put(3, 2); b.put(1, 1)
    b.put(BITRATES.index(kbps), 4); b.put(RATES[rate], 2); b.put(padding, 1); b.put(0, 1)
    b.put(MODES[mode], 2); b.put(bound_ext if mode == "joint" else 0, 2); b.put(0, 4)
    for sb in range(32):
        for ch in range(channels if sb < bound else 1):
            b.put(alloc[ch][sb], 4)
    for sb in range(32):
        for ch in range(channels):
            if alloc[ch if sb < bound else 0][sb]:
                b.put(scf[ch][sb], 6)
    for s in range(12):
        for sb in range(32):
            for ch in range(channels if sb < bound else 1):
                a = alloc[ch][sb]
                if a:
                    b.put(samples[s][ch][sb], a + 1)
    size = frame_size(rate, kbps, padding)
    assert len(b.bits) <= size * 8, "frame overfull"
    return b.data(size)


def random_frame(rng, rate, kbps, mode, bound_ext=3):
    """A frame whose allocations fill at most the frame, with random codes."""
    channels = 1 if mode == "mono" else 2
    bound = (bound_ext + 1) * 4 if mode == "joint" else 32
    budget = frame_size(rate, kbps, 0) * 8 - 32
    alloc = [[0] * 32 for _ in range(2)]
    used = sum(4 * (channels if sb < bound else 1) for sb in range(32))
    order = [(sb, ch) for sb in range(32) for ch in range(channels if sb < bound else 1)]
    rng.shuffle(order)
    for sb, ch in order:
        a = rng.randint(1, 14)
        cost = 12 * (a + 1) + 6 * (channels if sb >= bound else 1)
        if sb < 24 and used + cost <= budget:
            alloc[ch][sb] = a
            used += cost
    if mode == "joint":
        for sb in range(bound, 32):
            alloc[1][sb] = alloc[0][sb]
    scf = [[rng.randint(8, 40) for _ in range(32)] for _ in range(2)]
    samples = [[[rng.randint(0, (1 << (alloc[ch][sb] + 1)) - 2) if alloc[ch][sb] else 0
                 for sb in range(32)] for ch in range(2)] for _ in range(12)]
    return frame(rate, kbps, mode, alloc, scf, samples, bound_ext)


def random_file(seed, rate, kbps, mode, frames):
    rng = random.Random(seed)
    return b"".join(random_frame(rng, rate, kbps, mode) for _ in range(frames))
