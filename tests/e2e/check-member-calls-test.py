#!/usr/bin/env python3
"""The member-call batch check (check-member-calls.py) on reports made up here:
it passes the clean ends, and names each fault of a bad one."""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("check", os.path.join(HERE, "check-member-calls.py"))
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

CODES = check.error_codes(os.path.join(HERE, "..", "..", "runtime", "base", "runtime_errors.h"))
BOX = "box: generated.src|Error #%s at line %s.|hand"

CASES = [
    # (report lines, a text the first problem holds; None: no problem)
    (["exit: 0"], None),
    (["box: Save As||none", "box: |65536|hand", BOX % (14, 90), "exit: 0"], None),
    ([BOX % (3, 90), "exit: 0"], "code the table does not list"),
    ([BOX % (0, 90), "exit: 0"], "code the table does not list"),
    ([BOX % (14, 5000), "exit: 0"], "outside the script"),
    (["box: generated.src|Segmentation fault|hand", "exit: 0"], "not of the runtime's form"),
    ([BOX % (14, 90), "box: Print|x|none", "exit: 0"], "a box after the error box"),
    (["box: Font||none", "timeout"], "time-out"),
    (["exit: 3221225477"], "ended with exit: 3221225477"),
    (["wine: Unhandled exception 0xc0000005 in thread 24", "exit: 0"], "unhandled exception"),
    ([], "no report"),
]


def main():
    if 14 not in CODES or 3 in CODES:
        print("the error table did not read as expected: %s" % sorted(CODES))
        return 1
    failed = 0
    for lines, expected in CASES:
        problems, _, _ = check.check_batch(lines, CODES, 1000)
        ok = not problems if expected is None else bool(problems) and expected in problems[0]
        if not ok:
            failed += 1
            print("%s: expected %s, got %s" % (lines, expected or "no problem", problems))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
