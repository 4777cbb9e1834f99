#!/usr/bin/env python3
"""Checks that the rooms of runtime/interp/ include one another one way, and
prints which room's files include which room's headers.

    scripts/interp-rooms.py [--root DIR]

The rooms, bottom to top, are ORDER below; "interp" is runtime/interp/
itself, which holds interpretor.h: the interpreter's state and its API.
A file includes headers of its own room and of the rooms below it. A source
file (.cpp) may also include the headers of runtime/interp/ itself, from
any room: values, objects and events belong to an interpreter, and their
code works on its state (an object's last reference let go, an error
raised), while no header below it ever sees that state.

Exits 1 when an include goes up the order or a folder under
runtime/interp/ is not one of the rooms; the graph is printed either way.
"""
import argparse
import os
import re
import sys

ORDER = ["values", "objects", "events", "interp", "translation", "eval", "run"]
STATE = "interp"
INTERP = os.path.join("runtime", "interp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"runtime/interp/([^"]+)"', re.M)
CODE = re.compile(r"\.(h|hpp|inc|cpp|c)$")


def room_of(path):
    """The room of a path relative to runtime/interp/."""
    parts = path.split("/")
    return STATE if len(parts) == 1 else parts[0]


def scan(root):
    """[(file, header)] for every include of runtime/interp/ by a file in it (paths relative to it);
    None, with the reason printed, when a folder under it is not a room."""
    top = os.path.join(root, INTERP)
    if not os.path.isdir(top):
        sys.exit(f"interp-rooms: no {top}")
    includes = []
    for dirpath, dirnames, filenames in os.walk(top):
        rel_dir = os.path.relpath(dirpath, top).replace(os.sep, "/")
        if rel_dir != "." and ("/" in rel_dir or rel_dir not in ORDER or rel_dir == STATE):
            print(f"interp-rooms: runtime/interp/{rel_dir} is not a room (rooms: {', '.join(ORDER)})")
            return None
        for name in sorted(filenames):
            if not CODE.search(name):
                continue
            rel = name if rel_dir == "." else f"{rel_dir}/{name}"
            with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            includes.extend((rel, header) for header in INCLUDE.findall(text))
    return includes


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the repository (default: this script's)")
    args = parser.parse_args()
    includes = scan(args.root)
    if includes is None:
        return 1
    rank = {room: i for i, room in enumerate(ORDER)}
    edges = {}  # room -> {included room: set of including files}
    wrong = []
    for rel, header in includes:
        src, dst = room_of(rel), room_of(header)
        if dst not in rank:
            wrong.append(f"{INTERP}/{rel} includes runtime/interp/{header}, in no room")
            continue
        if src != dst:
            edges.setdefault(src, {}).setdefault(dst, set()).add(rel)
        state_from_source = dst == STATE and rel.endswith((".cpp", ".c"))
        if rank[dst] > rank[src] and not state_from_source:
            wrong.append(f"{INTERP}/{rel} ({src}) includes runtime/interp/{header} ({dst}), a room above it")

    print("room         includes headers of (files including them)")
    for room in ORDER:
        to = edges.get(room, {})
        listed = ", ".join(f"{r} ({len(to[r])})" for r in sorted(to, key=rank.get)) or "-"
        print(f"{room:12} {listed}")
    print(f"order, bottom to top: {' < '.join(ORDER)}; sources of any room may include {STATE}'s headers")
    for line in wrong:
        print("UP: " + line)
    print(f"interp-rooms: {len(wrong)} includes go up the order" if wrong else "interp-rooms: every include goes one way")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
