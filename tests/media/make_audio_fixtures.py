#!/usr/bin/python3
"""Sound files made by sox and ffmpeg for the audio reader tests.

Writes into OUTDIR the files below and, for each, NAME.pcm: sox's own decode
of the file as little-endian PCM (16-bit for ADPCM; for AIFF the bytes of the
WAVE file sox makes from it). OUTDIR/manifest.txt lists one file a line:
  NAME open CHANNELS RATE BITS     the reader must deliver NAME.pcm in that format
  NAME refuse                      the factory must not recognise the file
The ADPCM files with 300-byte blocks are written here (sox and ffmpeg only make
power-of-two blocks): their blocks do not divide a 16 KB read, and the last one
is cut short.

Usage: make_audio_fixtures.py SOX FFMPEG OUTDIR
"""
import os
import random
import struct
import subprocess
import sys

sox, ffmpeg, out = sys.argv[1], sys.argv[2], sys.argv[3]
os.makedirs(out, exist_ok=True)
manifest = []


def path(name):
    return os.path.join(out, name)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)


def wave_chunks(data):
    pos = 12
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        yield cid, data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)


def reference(name, *encoding):
    """sox's decode of NAME to a WAVE file; NAME.pcm gets its data, the manifest its format."""
    ref = path(name + ".ref.wav")
    run(sox, path(name), *encoding, "-t", "wav", ref)
    with open(ref, "rb") as f:
        chunks = dict(wave_chunks(f.read()))
    os.remove(ref)
    channels, rate = struct.unpack_from("<HI", chunks[b"fmt "], 2)
    bits = struct.unpack_from("<H", chunks[b"fmt "], 14)[0]
    with open(path(name + ".pcm"), "wb") as f:
        f.write(chunks[b"data"])
    manifest.append("%s open %d %d %d" % (name, channels, rate, bits))


def synth(name, rate, channels, seconds, *encoding):
    run(sox, "-R", "-n", "-r", str(rate), "-c", str(channels), *encoding, path(name),
        "synth", str(seconds), "sine", "440", "pinknoise", "vol", "0.8")


def header_of(name, offset, fmt):
    with open(path(name), "rb") as f:
        return struct.unpack_from(fmt, f.read(), offset)


# PCM WAVE: 8 and 16 bits, mono and stereo, three rates.
for bits in (8, 16):
    for channels in (1, 2):
        for rate in (8000, 22050, 44100):
            name = "pcm%d_%dch_%d.wav" % (bits, channels, rate)
            synth(name, rate, channels, 0.2, "-b", str(bits))
            reference(name)

# MS-ADPCM from sox and from ffmpeg (several block sizes), long enough for
# several 16 KB decoding rounds.
source = {1: "src_mono.wav", 2: "src_stereo.wav"}
for channels, name in source.items():
    synth(name, 44100, channels, 1.5, "-b", "16")
for channels in (1, 2):
    name = "sox_adpcm_%dch.wav" % channels
    run(sox, path(source[channels]), "-e", "ms-adpcm", path(name))
    reference(name, "-e", "signed-integer", "-b", "16")
    for block in (256, 1024, 2048):
        name = "ffmpeg_adpcm_%dch_%d.wav" % (channels, block)
        run(ffmpeg, "-v", "error", "-y", "-i", path(source[channels]), "-c:a", "adpcm_ms",
            "-block_size", str(block), path(name))
        if header_of(name, 20, "<HH") != (2, channels):
            sys.exit("%s: not MS-ADPCM with %d channels" % (name, channels))
        reference(name, "-e", "signed-integer", "-b", "16")

# MS-ADPCM with 300-byte blocks and a cut last block, written here. The codes
# lean to the small ones so that the step size stays in range, as an encoder's do.
COEFFICIENTS = [(256, 0), (512, -256), (0, 0), (192, 64), (240, 0), (460, -208), (392, -232)]
rng = random.Random(75)
for channels in (1, 2):
    block_align = 300
    per_block = 2 + (block_align - 7 * channels) * 2 // channels
    blocks = bytearray()
    for _ in range(70):
        head = [rng.randrange(7) for _ in range(channels)]
        head_bytes = bytes(head) + struct.pack("<%dh" % channels, *[rng.randrange(16, 600) for _ in range(channels)])
        head_bytes += struct.pack("<%dh" % (2 * channels), *[rng.randrange(-3000, 3000) for _ in range(2 * channels)])
        small = (0, 1, 2, 3, 13, 14, 15)
        codes = [rng.choice(small) if rng.random() < 0.9 else rng.randrange(16)
                 for _ in range(2 * (block_align - 7 * channels))]
        blocks += head_bytes + bytes((codes[i] << 4) | codes[i + 1] for i in range(0, len(codes), 2))
    blocks = blocks[:len(blocks) - 123]
    extra = struct.pack("<HH", per_block, len(COEFFICIENTS)) + b"".join(struct.pack("<hh", *c) for c in COEFFICIENTS)
    fmt = struct.pack("<HHIIHHH", 2, channels, 22050, 22050 * block_align // per_block, block_align, 4, len(extra)) + extra
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(blocks)) + blocks
    if len(blocks) & 1:
        body += b"\0"
    name = "odd_blocks_%dch.wav" % channels
    with open(path(name), "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)
    reference(name, "-e", "signed-integer", "-b", "16")

# AIFF at 8, 16 and 24 bits; AIFC without compression; AIFC 'sowt' (refused).
for bits in (8, 16, 24):
    name = "aiff%d.aiff" % bits
    run(sox, path(source[2]), "-b", str(bits), path(name))
    reference(name)
run(sox, path(source[1]), "-t", "aifc", path("none.aifc"))
if b"NONE" not in open(path("none.aifc"), "rb").read(64):
    sys.exit("none.aifc: sox did not write compression NONE")
reference("none.aifc")
run(ffmpeg, "-v", "error", "-y", "-i", path(source[2]), "-c:a", "pcm_s16le", "-f", "aiff", path("sowt.aiff"))
if b"sowt" not in open(path("sowt.aiff"), "rb").read(64):
    sys.exit("sowt.aiff: ffmpeg did not write compression sowt")
manifest.append("sowt.aiff refuse")

with open(path("manifest.txt"), "w") as f:
    f.write("\n".join(manifest) + "\n")
