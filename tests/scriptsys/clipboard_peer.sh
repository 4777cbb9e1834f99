#!/usr/bin/env bash
# Clipboard text between xclip and the Clipboard class under Wine, on one X
# display: xclip puts a text that the test reads; the test puts "x", which
# xclip must read back while the test still runs.
# Usage: clipboard_peer.sh TEST_EXE
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
. "$ROOT/scripts/wine-env.sh"
if [ -z "${DISPLAY:-}" ]; then
  exec "$ROOT/scripts/with-display.sh" "$(tw_pe_arch "$1")" "$0" "$@"
fi
command -v xclip >/dev/null || { echo "clipboard_peer: xclip is missing"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'put by xclip' | xclip -selection clipboard -loops 1 &
export TW_CLIPBOARD_PEER="Z:$(echo "$work" | tr / '\\')"
"$ROOT/scripts/wine-test.sh" "$1" --gtest_filter='ClipboardWinTest.PeerTextBothWays' >"$work/log" 2>&1 &
test_pid=$!
got=
for _ in $(seq 200); do
  if [ -f "$work/put" ]; then
    got=$(timeout 10 xclip -selection clipboard -o 2>/dev/null)
    break
  fi
  sleep 0.1
done
echo done >"$work/done"
wait $test_pid
rc=$?
cat "$work/log"
if [ "$got" != "x" ]; then
  echo "clipboard_peer: xclip read '$got', not 'x'"; rc=1
fi
exit $rc
