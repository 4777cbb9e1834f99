#!/usr/bin/env python3
"""Checks the launcher's reports of the member-call batches (member-calls.sh).

Usage: check-member-calls.py ERROR_TABLE WORK_DIR BATCHES PROGRAMS

Each batch must end by itself with exit code 0 (the end of its script, the end
of the run when its last window closed, or an error box): no time-out, no crash
(another exit code, or Wine's report of an unhandled exception). A box whose
caption is the script's name is the runtime's error box: its text must read
"Error #N at line L." with N an error of the table (not 0 or 1, which end or
restart the run and are never shown) and L a line of the script, and it must
be the batch's last box, since an error ends the run. Other boxes are the
programs' own boxes and dialogs, answered by the launcher; they are counted.
"""
import os
import re
import sys

SCRIPT = "generated.src"


def error_codes(table_path):
    codes = set()
    with open(table_path, encoding="utf-8") as table:
        for match in re.finditer(r"X\(kError\w+,\s*(\d+),", table.read()):
            codes.add(int(match.group(1)))
    return codes


def check_batch(lines, codes, script_lines):
    """Problems of one batch's report, the error code it showed (or None)
    and its count of other boxes."""
    problems, shown, others = [], None, 0
    boxes = [line for line in lines if line.startswith("box: ")]
    for at, line in enumerate(boxes):
        caption, _, rest = line[len("box: "):].partition("|")
        text = rest.rsplit("|", 1)[0]
        if caption != SCRIPT:
            others += 1
            continue
        match = re.fullmatch(r"Error #(-?\d+) at line (\d+)\.", text)
        if not match:
            problems.append("an error box not of the runtime's form: " + line)
            continue
        code, row = int(match.group(1)), int(match.group(2))
        if code not in codes or code in (0, 1):
            problems.append("an error box with a code the table does not list: " + line)
        if not 1 <= row <= script_lines:
            problems.append("an error box at a line outside the script: " + line)
        if at != len(boxes) - 1:
            problems.append("a box after the error box that ended the run: " + boxes[at + 1])
        shown = code
    if any("Unhandled" in line for line in lines):
        problems.append("Wine reported an unhandled exception")
    if "timeout" in lines:
        problems.append("the batch did not end within its time-out")
    elif not lines or lines[-1] != "exit: 0":
        problems.append("the batch ended with " + (lines[-1] if lines else "no report"))
    return problems, shown, others


def main():
    table, work, batches, programs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    codes = error_codes(table)
    if len(codes) < 50:
        print("check-member-calls: the error table reads %d codes" % len(codes))
        return 1
    failed = False
    ended = errors = others = 0
    shown_codes = {}
    for b in range(batches):
        with open(os.path.join(work, "run%d.txt" % b), encoding="utf-8", errors="replace") as report:
            lines = [line for line in report.read().splitlines() if line]
        with open(os.path.join(work, "apps", "b%d" % b, SCRIPT), encoding="utf-8", errors="replace") as script:
            script_lines = len(script.read().splitlines())
        problems, shown, boxes = check_batch(lines, codes, script_lines)
        # The programs before the last leave a mark when they reach their end.
        marks = sum(os.path.exists(os.path.join(work, "run%d" % b, "ran-%d.txt" % k)) for k in range(programs - 1))
        ended += marks
        others += boxes
        if shown is not None:
            errors += 1
            shown_codes[shown] = shown_codes.get(shown, 0) + 1
        if problems:
            failed = True
            print("check-member-calls: batch %d (seeds from its script's first line):" % b)
            for problem in problems:
                print("  " + problem)
            print("  the launcher reported:\n    " + "\n    ".join(lines[-20:]))
    print("check-member-calls: %d batches of %d programs; %d programs before the last of their batch reached "
          "their end (of %d); %d error boxes %s; %d boxes and dialogs of the programs answered"
          % (batches, programs, ended, batches * (programs - 1), errors,
             sorted(shown_codes.items()), others))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
