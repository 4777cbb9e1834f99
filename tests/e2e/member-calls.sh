#!/usr/bin/env bash
# Generated member calls over every registered script class, with windows,
# controls, menus, boxes and dialogs, run packed under Wine through the
# launcher (which answers each box and dialog). member_calls_writer writes the
# batches of programs at test time; check-member-calls.py then requires of each
# batch: no crash and no time-out, and every error box one of the runtime's
# errors (its code in runtime_errors.h), at a line of the script.
#
# Usage: member-calls.sh PACKER RUNTIME LAUNCHER WRITER ERROR_TABLE WORK_DIR
# A program takes about half a second here (its windows, controls, sound and
# video objects, its waits), and packing and starting a batch about four: the
# test command runs 5 batches of 40 programs, about two and a half minutes
# on a quiet machine.
# TW_MEMBER_CALLS_BATCHES, TW_MEMBER_CALLS_PROGRAMS (per batch) and
# TW_MEMBER_CALLS_FIRST_SEED choose other programs (a longer run outside the
# test command); TW_MEMBER_CALLS_TIMEOUT_MS is a batch's time-out (180 s: a
# batch takes about 30 s here, three times that on a loaded machine).
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
SCRIPTS=$(cd "$HERE/../../scripts" && pwd)
packer=$(realpath "$1") runtime=$(realpath "$2") launcher=$(realpath "$3") writer=$(realpath "$4")
errors=$5 work=$(realpath -m "$6")
batches=${TW_MEMBER_CALLS_BATCHES:-5}
programs=${TW_MEMBER_CALLS_PROGRAMS:-40}
first=${TW_MEMBER_CALLS_FIRST_SEED:-1}
rm -rf "$work"; mkdir -p "$work"
if ! "$SCRIPTS/wine-test.sh" "$writer" "$work/apps" "$batches" "$programs" "$first"; then
  echo "member-calls: the writer failed"; exit 1
fi
for ((b = 0; b < batches; b++)); do
  if ! "$SCRIPTS/wine-test.sh" "$packer" "$runtime" "$work/apps/b$b" "$work/b$b.exe" >/dev/null; then
    echo "member-calls: packing batch $b failed"; exit 1
  fi
  # Each batch in a fresh working folder: the programs write files there.
  mkdir -p "$work/run$b/d0"
  (cd "$work/run$b" && "$SCRIPTS/wine-test.sh" "$launcher" "${TW_MEMBER_CALLS_TIMEOUT_MS:-180000}" "$work/b$b.exe" 2>&1 |
    tr -d '\r' | grep -v -e '^ALSA lib ' -e '^wine: Read access denied for device' >"$work/run$b.txt")
done
python3 "$HERE/check-member-calls.py" "$errors" "$work" "$batches" "$programs"
