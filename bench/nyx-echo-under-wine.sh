#!/usr/bin/env bash
# Raw socket echo benchmark, run by hand: a packed script echoes 500 lines
# through a NyxSocket with the Python peer under Wine, in mode 0 and in
# mode 1 (whose pace is the operation loop's network pass, once per 51 ms
# pump period), beside the same 500 lines between two Python sockets.
# Usage: bench/nyx-echo-under-wine.sh   (after the Windows build of twpack,
# launcher and the shipped runtime)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build/$(. scripts/wine-env.sh && tw_windows_preset)
work=$build/bench/nyx-echo
TW_E2E_TIMEOUT_MS=180000 tests/e2e/run-case.sh "$build/tools/twpack.exe" "$build/app/win32/shipped/tarnwheel.exe" \
  "$build/tests/e2e/launcher.exe" "$PWD/bench/nyx-echo" "$work" >/dev/null || echo "the packed run failed"
modes=("mode 0" "mode 1")
i=0
while read -r lines seconds; do
  python3 -c "import sys; print('%s: %.0f lines/s' % (sys.argv[1], int(sys.argv[2]) / float(sys.argv[3])))" \
    "${modes[$i]}" "$lines" "$seconds"
  i=$((i + 1))
done <"$work/timings.txt"
python3 tests/net/nyx_echo_peer.py bench 500
echo "the pump's pace: one pass per 51 ms, 19.6 passes/s"
