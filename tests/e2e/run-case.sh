#!/usr/bin/env bash
# One end-to-end case: packs the application folder of the case with the
# packer of this build onto the runtime executable of this build, runs it under
# Wine through the launcher, and compares what the launcher reports (message
# boxes and exit code) with the case's expect.txt, and the files the program
# wrote with the case's written/ folder.
#
# Usage: run-case.sh PACKER RUNTIME LAUNCHER CASE_DIR WORK_DIR
# A case folder holds manifest.txt and the files it names (none: the bare
# runtime runs), expect.txt (the work folder's Windows name written as WORK),
# and optionally:
#   written/  files the program must have written into its working folder;
#   cut       a byte count to cut from the end of the packed executable;
#   first     the name of another case folder packed first: this case is then
#             packed onto that packed executable (its package is replaced);
#   damage    present: one bit of the package record's check word is flipped;
#   files/    files copied into the working folder before the run;
#   steps.txt actions the launcher acts out while the program runs (see
#             launcher_main.cpp); captures it saves land in the working folder;
#   app       a path (from the case folder) of an application folder packed
#             in place of the case folder's own files;
#   args      the program's command-line arguments;
#   make      a script run first, in a copy of the application folder that is
#             then packed in its place, with the working folder as argument:
#             it writes the files the case makes at test time (sounds by sox)
#             into either folder;
#   capture   present: the program runs with a HOME whose ALSA output goes to
#             a file, and check-capture.py finds in it, in order, the sounds
#             the marker lists (see there); a case's own check-capture.py,
#             given the same arguments, takes its place;
#   peer      an executable started before the program with the work folder
#             as its argument, to stand on the other end of the program's
#             connections (on 127.0.0.1 only); the program starts once the
#             peer has written WORK/peer.ready (at most 20 s), and the peer
#             is stopped when the program has ended (it lives 10 min at most);
#   dlls      Wine DLL overrides for the program's run (as TW_WINE_DLL_OVERRIDES,
#             e.g. "ddraw=" to take a library away);
#   frames    pictures the program left in the working folder compared with a
#             tolerance, not byte for byte: the case's check-frames.py (else
#             the shared check-frames.py beside this script) is run
#             (by the system Python, which has numpy) with the working folder
#             and this file's lines (but empty ones and comments, "#") as
#             arguments.
set -u
HERE=$(cd "$(dirname "$0")/../../scripts" && pwd)
packer=$1 runtime=$2 launcher=$3 case=$4 work=$5
rm -rf "$work"; mkdir -p "$work"
app=$work/app.exe

pack() {  # pack FOLDER ONTO OUT
  if ! "$HERE/wine-test.sh" "$packer" "$2" "$1" "$3"; then
    echo "run-case: packing $1 failed"; exit 1
  fi
}
source=$case
[ -f "$case/app" ] && source=$(cd "$case" && realpath "$(tr -d '\r\n' <app)")
if [ -f "$case/make" ]; then
  cp -r "$source" "$work/src"; source=$work/src
  if ! (cd "$source" && bash "$case/make" "$work"); then
    echo "run-case: the case's make script failed"; exit 1
  fi
fi
if [ -f "$source/manifest.txt" ]; then
  base=$runtime
  if [ -f "$case/first" ]; then
    pack "$case/../$(cat "$case/first")" "$runtime" "$work/first.exe"
    base=$work/first.exe
  fi
  pack "$source" "$base" "$app"
  if [ -f "$case/first" ]; then
    # Replacing a package gives the same file as packing the bare runtime.
    pack "$case" "$runtime" "$work/direct.exe"
    if ! cmp -s "$app" "$work/direct.exe"; then
      echo "run-case: packing onto a packed executable differs from packing the runtime"
      ls -l "$app" "$work/direct.exe"; exit 1
    fi
  fi
else
  cp "$runtime" "$app"
fi
if [ -f "$case/cut" ]; then
  size=$(stat -c %s "$app")
  truncate -s $((size - $(cat "$case/cut"))) "$app"
fi

if [ -f "$case/damage" ]; then
  python3 - "$app" <<'PY' || { echo "run-case: no package record to damage"; exit 1; }
import sys
data = bytearray(open(sys.argv[1], "rb").read())
at = data.find(b"\x8fTW-PACKAGE-AT\x1a\x00")
if at < 0 or data[at + 16:at + 20] == b"\0\0\0\0":
    sys.exit(1)
data[at + 20] ^= 0x10  # the check word no longer complements the offset
open(sys.argv[1], "wb").write(data)
PY
fi

if [ -d "$case/files" ]; then cp "$case/files"/* "$work/"; fi
if [ -f "$case/steps.txt" ]; then cp "$case/steps.txt" "$work/"; fi
args=()
[ -f "$case/args" ] && read -r -a args <"$case/args"
if [ -f "$case/capture" ]; then
  # Wine's ALSA output lands in capture.raw: float32 stereo frames at 48 kHz.
  mkdir -p "$work/home"
  echo "pcm.!default { type file; slave.pcm \"null\"; file \"$work/capture.raw\"; format \"raw\" }" \
    >"$work/home/.asoundrc"
  export HOME=$work/home
fi
peer=
if [ -x "$case/peer" ]; then
  timeout 600 "$case/peer" "$work" &
  peer=$!
  for _ in $(seq 200); do [ -f "$work/peer.ready" ] && break; sleep 0.1; done
  if [ ! -f "$work/peer.ready" ]; then
    echo "run-case: the peer did not start"; kill "$peer" 2>/dev/null; exit 1
  fi
fi
# Without a sound device ALSA reports, on stderr, each device it did not find;
# Wine's file dialogs report that the Unix drive has no volume label.
dlls=
[ -f "$case/dlls" ] && dlls=$(tr -d '\r\n' <"$case/dlls")
out=$(cd "$work" && TW_WINE_DLL_OVERRIDES=${dlls:-${TW_WINE_DLL_OVERRIDES:-}} "$HERE/wine-test.sh" "$launcher" "${TW_E2E_TIMEOUT_MS:-30000}" "$app" "${args[@]}" | tr -d '\r' |
  grep -v -e '^ALSA lib ' -e '^wine: Read access denied for device')
if [ -n "$peer" ]; then
  kill "$peer" 2>/dev/null
  wait "$peer" 2>/dev/null
fi
# The work folder as the program sees it under Wine reads WORK in expect.txt.
winwork="Z:$(echo "$work" | tr / '\\')"
out=${out//"$winwork"/WORK}
expected=$(tr -d '\r' <"$case/expect.txt")
fail=0
if [ "$out" != "$expected" ]; then
  echo "run-case: the launcher reported:"; echo "$out"
  echo "run-case: expected:"; echo "$expected"
  fail=1
fi
if [ -d "$case/written" ]; then
  for f in "$case/written"/*; do
    name=$(basename "$f")
    if [ ! -f "$work/$name" ]; then
      echo "run-case: $name was not written"; fail=1
    elif ! cmp -s "$f" "$work/$name"; then
      echo "run-case: $name differs:"; diff "$f" "$work/$name" | head -20; fail=1
    fi
  done
fi
checker=$(dirname "$0")/check-capture.py
[ -f "$case/check-capture.py" ] && checker=$case/check-capture.py
if [ -f "$case/capture" ] && ! python3 "$checker" "$case/capture" "$work" "$source"; then
  fail=1
fi
if [ -f "$case/frames" ]; then
  mapfile -t frames < <(tr -d '\r' <"$case/frames" | grep -v -e '^$' -e '^#')
  checker=$(dirname "$0")/check-frames.py
  [ -f "$case/check-frames.py" ] && checker=$case/check-frames.py
  /usr/bin/python3 "$checker" "$work" "${frames[@]}" || fail=1
fi
[ $fail -eq 0 ] && echo "run-case: $(basename "$case") ok"
exit $fail
