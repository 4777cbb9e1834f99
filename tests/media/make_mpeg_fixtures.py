#!/usr/bin/python3
"""MPEG audio files for the decoder tests, with mpg123's decodes as references.

Sources are sox's sines, chirps and noise (and noise bursts, whose attacks
ask for short blocks); lame writes Layer III (with -t: no Xing/LAME frame),
twolame and ffmpeg write Layer II, tests/media/mpeg_layer1_writer.py writes
Layer I. Every NAME gets NAME.pcm:
`mpg123 --no-gapless -s` of the file (16-bit, the file's own channels), and
some also NAME.ffmpeg.pcm (ffmpeg's decode, a second reference) or the
references of output options: NAME.2to1.pcm and NAME.4to1.pcm (mpg123's
--2to1 and --4to1), NAME.mono.pcm ((L + R) / 2 of mpg123's decode).
OUTDIR/manifest.txt lists one file a line:
  NAME CHANNELS RATE LAYER EXTRA...     EXTRA: ffmpeg 2to1 4to1 mono
Usage: make_mpeg_fixtures.py SOX FFMPEG TWOLAME MPG123 OUTDIR LAME
"""
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mpeg_layer1_writer  # noqa: E402

sox, ffmpeg, twolame, mpg123, out, lame = sys.argv[1:7]
os.makedirs(out, exist_ok=True)
manifest = []


def path(name):
    return os.path.join(out, name)


def run(*args, **kw):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, **kw).stdout


def source(name, rate, channels, kind):
    wav = path(name + ".src.wav")
    if kind == "bursts":
        # Noise switched on and off 7 times a second: sharp attacks.
        run(sox, "-R", "-n", "-r", str(rate), "-c", str(channels), "-b", "16", wav, "synth", "2.5", "whitenoise",
            "synth", "2.5", "square", "amod", "7", "vol", "0.6")
        return wav
    effects = {
        "sine": ["sine", "440", "sine", "1234"],
        "chirp": ["sine", "100-%d" % (rate // 2 - 500)],
        "noise": ["pinknoise", "sine", "3000"],
    }[kind]
    run(sox, "-R", "-n", "-r", str(rate), "-c", str(channels), "-b", "16", wav, "synth", "2.5", *effects, "vol", "0.7")
    return wav


def clamp16(x):
    return max(-32768, min(32767, int(round(x))))


def references(name, layer, extras):
    f = path(name)
    with open(path(name + ".pcm"), "wb") as o:
        o.write(run(mpg123, "-q", "--no-gapless", "-s", f))
    for extra in extras:
        if extra == "ffmpeg":
            pcm = run(ffmpeg, "-v", "quiet", "-i", f, "-f", "s16le", "-")
        elif extra == "mono":
            # mpg123 -m keeps the left channel of Layers I and II: the mix is
            # made here from its float decode.
            floats = run(mpg123, "-q", "--no-gapless", "-e", "f32", "-s", f)
            v = struct.unpack("<%df" % (len(floats) // 4), floats)
            pcm = struct.pack("<%dh" % (len(v) // 2), *(clamp16((v[i] + v[i + 1]) * 16384) for i in range(0, len(v), 2)))
        else:
            option = {"2to1": "--2to1", "4to1": "--4to1"}[extra]
            pcm = run(mpg123, "-q", "--no-gapless", option, "-s", f)
        with open(path("%s.%s.pcm" % (name, extra)), "wb") as o:
            o.write(pcm)
    channels = run(sox, "--i", "-c", path(name + ".src.wav")).decode().strip()
    info = run(sox, "--i", "-r", path(name + ".src.wav")).decode().strip()
    manifest.append(" ".join([name, channels, info, str(layer)] + list(extras)))


def twolame_file(name, rate, mode, kbps, kind, *extras):
    channels = 1 if mode == "m" else 2
    wav = source(name, rate, channels, kind)
    run(twolame, "--quiet", "-m", mode, "-b", str(kbps), wav, path(name))
    references(name, 2, extras)


def ffmpeg_file(name, rate, channels, kbps, kind, *extras):
    wav = source(name, rate, channels, kind)
    run(ffmpeg, "-v", "quiet", "-y", "-i", wav, "-c:a", "mp2", "-b:a", "%dk" % kbps, "-f", "mp2", path(name))
    references(name, 2, extras)


def lame_file(name, rate, mode, rate_options, kind, *extras, lame_options=()):
    channels = 1 if mode == "m" else 2
    wav = source(name, rate, channels, kind)
    run(lame, "--quiet", "-t", "-m", mode, "--resample", "%g" % (rate / 1000.0), *rate_options, *lame_options, wav,
        path(name))
    references(name, 3, extras)


def layer1_file(name, rate, kbps, mode, seed, *extras):
    channels = 1 if mode == "mono" else 2
    source(name, rate, channels, "sine")  # for the manifest's rate and channels
    with open(path(name), "wb") as o:
        o.write(mpeg_layer1_writer.random_file(seed, rate, kbps, mode, 42))
    references(name, 1, extras)


# Layer II, MPEG-1 at every rate and mode, the four allocation tables.
twolame_file("l2_44k_stereo.mp2", 44100, "s", 192, "noise", "ffmpeg", "2to1", "4to1", "mono")
twolame_file("l2_48k_joint.mp2", 48000, "j", 128, "chirp", "ffmpeg")
twolame_file("l2_32k_mono.mp2", 32000, "m", 64, "sine", "ffmpeg")
twolame_file("l2_44k_mono_low.mp2", 44100, "m", 32, "noise")
twolame_file("l2_32k_stereo_low.mp2", 32000, "s", 96, "chirp")
twolame_file("l2_48k_dual.mp2", 48000, "d", 384, "noise")
# The low sampling frequencies.
twolame_file("l2_24k_stereo.mp2", 24000, "s", 96, "noise", "ffmpeg")
twolame_file("l2_22k_joint.mp2", 22050, "j", 64, "chirp", "mono")
twolame_file("l2_16k_mono.mp2", 16000, "m", 32, "sine")
ffmpeg_file("l2_ff_44k.mp2", 44100, 2, 160, "chirp")
ffmpeg_file("l2_ff_22k.mp2", 22050, 1, 48, "noise")
# Layer III: MPEG-1, MPEG-2 and MPEG 2.5 at every rate; CBR and VBR; mono,
# stereo, joint (mid/side) and forced mid/side; short blocks.
lame_file("l3_44k_joint.mp3", 44100, "j", ["-b", "128"], "chirp", "ffmpeg", "mono")
# Down-sampled Layer III is held against mpg123's on content below the new
# half rate (a 4 kHz low-pass): above it, mpg123 lets some of it alias into
# the output, where this decoder leaves the sub-bands above it out.
lame_file("l3_44k_sine.mp3", 44100, "j", ["-b", "128"], "sine", "2to1", "4to1", lame_options=["--lowpass", "4"])
lame_file("l3_48k_stereo_vbr.mp3", 48000, "s", ["-V", "2"], "noise")
lame_file("l3_32k_mono.mp3", 32000, "m", ["-b", "64"], "sine")
lame_file("l3_44k_ms_320.mp3", 44100, "f", ["-b", "320"], "noise")
lame_file("l3_44k_short.mp3", 44100, "j", ["-b", "160"], "bursts", lame_options=["--allshort"])
lame_file("l3_44k_bursts_vbr.mp3", 44100, "j", ["-V", "4"], "bursts")
lame_file("l3_22k_joint.mp3", 22050, "j", ["-b", "64"], "chirp", "ffmpeg")
lame_file("l3_24k_stereo_vbr.mp3", 24000, "s", ["-V", "3"], "bursts")
lame_file("l3_16k_mono.mp3", 16000, "m", ["-b", "32"], "noise")
lame_file("l3_11k_mono.mp3", 11025, "m", ["-b", "24"], "chirp")
lame_file("l3_12k_joint_vbr.mp3", 12000, "j", ["-V", "5"], "noise")
lame_file("l3_8k_mono.mp3", 8000, "m", ["-b", "16"], "bursts")
# Layer I from the test writer.
layer1_file("l1_48k_stereo.mp1", 48000, 384, "stereo", 1, "ffmpeg")
layer1_file("l1_44k_joint.mp1", 44100, 256, "joint", 2)
layer1_file("l1_32k_mono.mp1", 32000, 192, "mono", 3, "2to1")

for name in os.listdir(out):
    if name.endswith(".src.wav"):
        os.remove(path(name))
with open(path("manifest.txt"), "w") as f:
    f.write("\n".join(manifest) + "\n")
