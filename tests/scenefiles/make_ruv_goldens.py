#!/usr/bin/env python3
"""Writes the binary scene goldens of the scene-file tests from the layout
tables of the format, with struct: run it from this folder to remake
tests/scenefiles/ruv/*.ruv and chunks.bin (the files are committed)."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ruv")

V33, V34, V35, V36 = 0x3FB33333, 0x3FB33334, 0x3FB33335, 0x3FB33336


def u8(*v): return struct.pack("<%dB" % len(v), *v)
def u16(*v): return struct.pack("<%dH" % len(v), *v)
def u32(*v): return struct.pack("<%dI" % len(v), *v)
def f32(*v): return struct.pack("<%df" % len(v), *v)
def s(text): return u16(len(text)) + text.encode("latin-1")
def chunk(tag, *parts):
    payload = b"".join(parts)
    return tag.encode() + u32(len(payload)) + payload
def oloc(px=0.0, py=0.0, pz=0.0, ax=0.0, ay=0.0, az=0.0):
    return chunk("OLOC", f32(px, py, pz, ax, ay, az, 0.0, 0.0, 0.0))
def ruv(version, *chunks):
    body = u32(version) + b"".join(chunks)
    return b"HRUV" + u32(len(body)) + body


def point(x, y, z, u=0.0, v=0.0):
    return f32(x, y, z, u, v, 0.0, 1.0, 0.0)


def shadow(version):
    if version > V33:
        head = u32(2) + u16(24, 12) + s("Shade")
    else:
        head = u16(24, 12) + s("Shade")
    return chunk("OSHA", head, s("no-such-shadow.png"), u8(1), chunk("TSHA", u32(0x010203), u16(1), u8(90)))


def scene(version, materials=None, sounds=None):
    world = chunk("WORL", u16(1, 1, 0), u32(0), u16(1), chunk("BKGD"), chunk("OUSE", u32(77)))
    camera = chunk("CAME", u8(1), u16(0), f32(45.0), u16(2), u32(0x1E140A), f32(0.25, 0.75, 0.5),
                   s("Eye") if version >= V34 else b"", oloc(0.0, 10.0, -100.0))
    if sounds is None:
        sounds = chunk("BSOU", u16(1), s("beep.wav"), u16(3, 4), s("Beeper"), oloc(5.0, 6.0, 7.0))
    zones = chunk("BZON", u16(1), u16(10, 20, 30), s("Gate"), oloc(1.0, 1.0, 1.0))
    ambient = chunk("AMLI", u16(10, 100), f32(0.0, 0.0, 1.0), u32(0x808080))
    lights = chunk("BLIG", u16(1, 1),
                   u16(50, 200), f32(1.0, 2.0, 3.0), u32(0x0000FF), s("Lamp"), oloc(1.0, 2.0, 3.0),
                   u16(70, 120), f32(4.0, 5.0, 6.0), u32(0x00FF00), s("Sun"), oloc(4.0, 5.0, 6.0))
    if materials is None:
        colour = u32(0) if version >= V35 else b""
        red = (s("Red") + u16(1) + u32(0x4) + u16(0) + u32(0x0000FF) + u8(0, 1) +
               s("Nothing") + s("Nothing") + u8(0, 0, 0) + colour + u8(0, 0) + f32(0.0, 0.0, 1.0, 1.0) + u8(255))
        materials = chunk("BMAT", u16(2), red)
    textures = chunk("TEXT", u32(0))
    blobs = chunk("BBLO", u16(1), u16(8, 4), u8(255), s("Puff"), u16(1), oloc(0.0, 3.0, 0.0), chunk("BLOB", u8(2)))
    floor = chunk("OB3D", u32(10, 0x1000 | 0x2000000), s("Floor"), s("3DWORLD"), u16(0), f32(1.0, 1.0, 1.0),
                  u16(1), u16(4), point(-5, 0, -5), point(5, 0, -5), point(5, 0, 5), point(-5, 0, 5),
                  u16(1), u8(4), u16(0, 1, 2, 3), u16(1), oloc())
    arm = chunk("OB3D", u32(10, 0x2000 | 0x2000000), s("Arm"), s("Robot"), u16(0), f32(1.0, 1.0, 1.0),
                u16(1), u16(3), point(0, 0, 0), point(1, 0, 0), point(0, 1, 0),
                u16(1), u8(3), u16(0, 1, 2), u16(0), oloc(0.0, 1.0, 0.0))
    keys = chunk("OKEY", chunk("KTRA", u32(0), u16(1), f32(5.0, 0, 0, 0, 0, 0), f32(7.0, 8.0, 9.0)),
                 chunk("KMOR", u32(0), u16(0)))
    robot = chunk("OB3D", u32(10, 0x2000 | 0x2000000), s("Robot"), s("3DWORLD"), u16(1), f32(2.0, 2.0, 2.0),
                  u16(1), u16(3), point(0, 0, 0), point(10, 0, 0), point(0, 10, 0),
                  u16(2), u8(3), u16(0, 1, 2), u16(1), u8(3), u16(0, 1, 99), u16(0),
                  oloc(1.0, 2.0, 3.0), shadow(version), keys, chunk("OUSE", u32(5)), arm)
    clusters = chunk("BCLU", u16(1, 1), u32(0), floor, robot)
    sprites = chunk("BSPR")
    return ruv(version, world, camera, sounds, zones, ambient, lights, materials, textures, blobs, clusters, sprites)


def main():
    os.makedirs(HERE, exist_ok=True)
    files = {
        "v33.ruv": scene(V33),
        "v34.ruv": scene(V34),
        "v35.ruv": scene(V35),
        "v36.ruv": scene(V36),
        # No material records: every polygon index means the default material.
        "bmat_count1.ruv": scene(V35, materials=chunk("BMAT", u16(1))),
        # The second sound is not followed by its location: the list ends
        # there, and the zones after it still load.
        "bsou_no_oloc.ruv": scene(V35, sounds=chunk("BSOU", u16(2), s("a.wav"), u16(0, 0), s("One"), oloc(),
                                                    s("b.wav"), u16(0, 0), s("Two"))),
        # What the chunk writer must produce: an outer chunk holding a u32, an
        # empty chunk, the empty string, "abc" and a chunk of one u32.
        "chunks.bin": chunk("OUTR", u32(7), chunk("NONE"), s(""), s("abc"), chunk("ONE4", u32(1))),
    }
    for name, data in files.items():
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
