#!/usr/bin/env python3
"""Memory of the interpreter beside Lua 5.4 and Python 3: bytes per object of
2, 8 and 32 members, and the time to drop and collect linked lists.

    bench/interp/memory.py [--native-build DIR] [--objects N] [--lists N]

Bytes per object: each language builds N objects of the given members
(default 100,000) held in an array, and the same program with no objects;
the difference of the two processes' peak resident sizes, divided by N, is
what one object costs with its array cell, the allocator's overhead
included, measured the same way for all three. Lua's own count
(collectgarbage "count") and Python's (tracemalloc) are given beside it.

Dropping: each language builds lists of 1,000 linked nodes (default 1,000
lists), drops each list as soon as it is built and lets its collector free
it; the time is the whole process, and the same with a tenth of the lists
shows whether the work grows with the nodes (x10) or faster.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LUA = os.environ.get("LUA", "lua5.4")
PYTHON = os.environ.get("PYTHON", "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else "python3")
TIMEOUT = 300


def objects_programs(members, count):
    names = [f"m{i}" for i in range(members)]
    script = ("Function Item(k) {\n" + "".join(f"    This.{n} = k;\n" for n in names) + "}\n"
              f"items[0] = 0;\nFor (k = 0; k < {count}; k++) items[k] = New Item(k);\n")
    lua = ("collectgarbage(); local before = collectgarbage('count')\n"
           "local items = {}\n"
           f"for k = 0, {count - 1} do items[k] = {{" + ", ".join(f"{n} = k" for n in names) + "} end\n"
           "collectgarbage(); io.stderr:write(string.format('own %.1f\\n', "
           f"(collectgarbage('count') - before) * 1024 / math.max({count}, 1)))\n")
    python = ("import os, sys\nown = os.environ.get('OWN_COUNT')\n"
              "if own:\n    import tracemalloc\n    tracemalloc.start()\n"
              "class Item:\n    def __init__(self, k):\n" + "".join(f"        self.{n} = k\n" for n in names) +
              f"before = tracemalloc.get_traced_memory()[0] if own else 0\nitems = [Item(k) for k in range({count})]\n"
              "if own:\n    sys.stderr.write('own %.1f\\n' % ((tracemalloc.get_traced_memory()[0] - before) / "
              f"max({count}, 1)))\n")
    return script, lua, python


def lists_programs(lists, nodes=1000):
    script = ("Function Link(v) {\n    This.value = v;\n    This.next = 0;\n}\n"
              f"For (l = 0; l < {lists}; l++) {{\n    head = 0;\n"
              f"    For (k = 0; k < {nodes}; k++) {{\n        node = New Link(k);\n        node.next = head;\n"
              "        head = node;\n    }\n    node = 0;\n    head = 0;\n}\n")
    lua = (f"for l = 1, {lists} do\n    local head = false\n"
           f"    for k = 0, {nodes - 1} do head = {{value = k, next = head}} end\n    head = nil\nend\n")
    python = ("class Node:\n    def __init__(self, v, nxt):\n        self.value = v\n        self.next = nxt\n"
              f"def main():\n    for l in range({lists}):\n        head = None\n"
              f"        for k in range({nodes}):\n            head = Node(k, head)\n        head = None\nmain()\n")
    return script, lua, python




def measured(command):
    """Seconds, peak resident kilobytes and the program's stderr (None, None, '' past the timeout).
    The peak is taken by /usr/bin/time: a child forked from this Python
    process would start with its size as the peak."""
    start = time.perf_counter()
    try:
        done = subprocess.run(["/usr/bin/time", "-f", "peak %M"] + command, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return None, None, ""
    seconds = time.perf_counter() - start
    err = done.stderr.decode(errors="replace").strip().split("\n")
    if done.returncode != 0 or done.stdout.strip() or not err[-1].startswith("peak "):
        sys.exit(f"memory: {' '.join(command)} failed:\n{done.stdout.decode(errors='replace')}{chr(10).join(err)}")
    return seconds, int(err[-1][5:]), "\n".join(err[:-1])


def write(work, name, text):
    path = os.path.join(work, name)
    with open(path, "w") as f:
        f.write(text)
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--native-build", default=os.path.join(ROOT, "build", "bench"))
    parser.add_argument("--objects", type=int, default=100000)
    parser.add_argument("--lists", type=int, default=1000)
    args = parser.parse_args()
    twrun = os.path.join(os.path.abspath(args.native_build), "tools", "twrun")
    if not os.path.exists(twrun):
        sys.exit(f"memory: {twrun} is missing (cmake --build --preset bench --target twrun)")
    work = tempfile.mkdtemp(prefix="interp-memory-")
    commands = {"script": lambda p: [twrun, p], "lua": lambda p: [LUA, p], "python": lambda p: [PYTHON, p]}
    suffix = {"script": ".src", "lua": ".lua", "python": ".py"}

    print(f"bytes per object ({args.objects:,} objects in an array; peak resident size, own count in brackets)")
    print(f"{'members':<8} {'script':>9} {'lua':>16} {'python':>16}")
    for members in (2, 8, 32):
        cells = []
        for kind, (full, empty) in zip(commands, zip(objects_programs(members, args.objects),
                                                     objects_programs(members, 0))):
            path = write(work, f"o{members}{suffix[kind]}", full)
            _, peak_full, own = measured(commands[kind](path))
            if kind == "python":  # tracemalloc's own bookkeeping would swell the resident size
                os.environ["OWN_COUNT"] = "1"
                own = measured(commands[kind](path))[2]
                del os.environ["OWN_COUNT"]
            _, peak_empty, _ = measured(commands[kind](write(work, f"e{members}{suffix[kind]}", empty)))
            per = (peak_full - peak_empty) * 1024 / args.objects
            own = own.strip().removeprefix("own ")
            cells.append(f"{per:.0f}" + (f" ({float(own):.0f})" if own else ""))
        print(f"{members:<8} {cells[0]:>9} {cells[1]:>16} {cells[2]:>16}", flush=True)

    print(f"\ndropping lists of 1,000 nodes, each dropped once built (seconds; timeout {TIMEOUT} s)")
    print(f"{'lists':<8} {'script':>9} {'lua':>9} {'python':>9}")
    for lists in (args.lists // 10, args.lists):
        cells = []
        for kind, text in zip(commands, lists_programs(lists)):
            seconds, _, _ = measured(commands[kind](write(work, f"l{lists}{suffix[kind]}", text)))
            cells.append("timeout" if seconds is None else f"{seconds:.3f}")
        print(f"{lists:<8} {cells[0]:>9} {cells[1]:>9} {cells[2]:>9}", flush=True)


if __name__ == "__main__":
    main()
