#!/usr/bin/env python3
"""Instruction counts of the interpreter on script programs (callgrind), with
and without the no-operation instructions it ran.

    bench/interp/counts.py --binary BUILD/tools/run/twrun [--jobs N]
                           [--env NAME=VALUE]... [--out FILE] [--base FILE]
                           PROGRAM.src...

The bench preset places jumps within 32-byte boundaries: the assembler pads
with no-operation instructions wherever an instruction cannot take the
padding as prefixes, and those padding instructions run on hot paths. Where
they fall moves with any change of the code before them, by up to about 1%
of a program's count, so a change whose counts move by that much may have
moved nothing but padding. The "work" column leaves out every instruction
of the binary that does nothing (nop, nopw, nopl, xchg %ax,%ax), which
callgrind counts one by one with --dump-instr=yes.

Each line of the output (and of --out) is: program, all instructions, work.
With --base (an earlier --out), each column's change per program and the
geometric means follow.
"""
import argparse
import math
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

NOP = re.compile(r"^\s*([0-9a-f]+):\s+(?:\S+\s+)*?(nop[wlq]?\b|xchg\s+%ax,%ax\s*$)")


def nop_addresses(binary):
    out = subprocess.run(["objdump", "-d", "--no-show-raw-insn", binary], capture_output=True, text=True,
                         check=True).stdout
    return {int(m.group(1), 16) for m in map(NOP.match, out.splitlines()) if m}


def counted(path, binary, nops):
    """All instructions of a callgrind file of instruction positions, and those
    at nops of the binary (positions are offsets within each object)."""
    total = padding = 0
    address = 0
    objects = {}
    in_binary = False
    call_cost = False  # the line behind calls= is the callee's inclusive cost
    with open(path) as lines:
        for line in lines:
            head = line[:1]
            if line.startswith(("ob=", "cob=")):
                # (An object is named once, where it first comes, which may
                # be as a callee's.)
                key, _, name = line.split("=", 1)[1].strip().partition(" ")
                if name:
                    objects[key] = os.path.realpath(name) == binary
                if line[0] == "o":
                    in_binary = objects.get(key, False)
                continue
            if head.isdigit() or head in "+-*":
                fields = line.split()
                position = fields[0]
                if position[0] == "+":
                    address += int(position[1:])
                elif position[0] == "-":
                    address -= int(position[1:])
                elif position != "*":
                    address = int(position, 16)
                if call_cost:
                    call_cost = False
                elif len(fields) >= 3:
                    cost = int(fields[2])
                    total += cost
                    if in_binary and address in nops:
                        padding += cost
            elif line.startswith("calls="):
                call_cost = True
    return total, total - padding


def run(binary, program, env, nops):
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--dump-instr=yes", "--callgrind-out-file=" + out,
                        binary, os.path.abspath(program)], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, cwd=os.path.dirname(os.path.abspath(program)))
        return counted(out, binary, nops)


def load(path):
    table = {}
    with open(path) as lines:
        for line in lines:
            fields = line.split()
            if len(fields) == 3 and fields[1].isdigit() and fields[2].isdigit():
                table[fields[0]] = (int(fields[1]), int(fields[2]))
    return table


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE")
    parser.add_argument("--out")
    parser.add_argument("--base")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    env = dict(os.environ)
    env.update(item.split("=", 1) for item in args.env)
    binary = os.path.realpath(args.binary)
    nops = nop_addresses(binary)
    with ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda p: run(binary, p, env, nops), args.programs))
    rows = {os.path.basename(p): r for p, r in zip(args.programs, results)}
    text = "".join(f"{name} {total} {work}\n" for name, (total, work) in sorted(rows.items()))
    if args.out:
        with open(args.out, "w") as out:
            out.write(text)
    if not args.base:
        sys.stdout.write(text)
        return
    base = load(args.base)
    logs = ([], [])
    print(f"{'program':20s} {'all before':>11s} {'after':>11s} {'change':>8s} {'work before':>12s} "
          f"{'after':>11s} {'change':>8s}")
    for name, now in sorted(rows.items()):
        if name not in base:
            continue
        line = f"{name:20s}"
        for k in range(2):
            ratio = now[k] / base[name][k]
            logs[k].append(math.log(ratio))
            line += f" {base[name][k] / 1e6:10.2f}M {now[k] / 1e6:10.2f}M {100 * (ratio - 1):+7.2f}%"
        print(line)
    means = [100 * (math.exp(sum(each) / len(each)) - 1) if each else 0.0 for each in logs]
    print(f"{'geometric mean':20s} {'':23s} {means[0]:+7.2f}% {'':24s} {means[1]:+7.2f}%")


if __name__ == "__main__":
    main()
