#!/usr/bin/env python3
"""scripts/interp-rooms.py on small trees: includes down the order and a
source's include of the interpreter's header pass; a header that includes
it, an include of a room above and a folder that is no room fail, named."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "interp-rooms.py")

# Every tree has these; each case adds files. (path, included headers)
BASE = [
    ("interpretor.h", ["values/script_value.h", "events/event_queue.h"]),
    ("values/script_value.h", []),
    ("events/event_queue.h", ["values/script_value.h"]),
    ("translation/translated_ops.h", ["interpretor.h"]),
    ("eval/interp_eval.cpp", ["interpretor.h", "translation/translated_ops.h", "values/script_value.h"]),
    ("values/script_value.cpp", ["values/script_value.h", "interpretor.h"]),
]

CASES = [
    # (name, added files, expected exit, text the output must hold)
    ("down the order", [], 0, "every include goes one way"),
    ("a header below the state includes it", [("values/script_array.h", ["interpretor.h"])], 1,
     "runtime/interp/values/script_array.h (values) includes runtime/interp/interpretor.h (interp)"),
    ("the translation includes the evaluator", [("eval/interp_call_frame.h", []),
                                                 ("translation/loop_calls.h", ["eval/interp_call_frame.h"])], 1,
     "runtime/interp/translation/loop_calls.h (translation) includes runtime/interp/eval/interp_call_frame.h"),
    ("a source includes a room above", [("objects/variable_table.cpp", ["translation/translated_ops.h"])], 1,
     "runtime/interp/objects/variable_table.cpp (objects) includes"),
    ("a folder that is no room", [("misc/helper.h", [])], 1, "runtime/interp/misc is not a room"),
    ("an include of a folder that is no room", [("values/x.cpp", ["misc/helper.h"])], 1, "in no room"),
]


def make_tree(root, files):
    for path, headers in files:
        full = os.path.join(root, "runtime", "interp", path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write("#pragma once\n" + "".join(f'#include "runtime/interp/{h}"\n' for h in headers))


def main():
    failures = 0
    for name, added, want_rc, want_text in CASES:
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, BASE + added)
            run = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
        out = run.stdout + run.stderr
        if run.returncode != want_rc or want_text not in out:
            failures += 1
            print(f"FAIL {name}: exit {run.returncode} (want {want_rc}), output lacks {want_text!r}:\n{out}")
        else:
            print(f"ok   {name}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
