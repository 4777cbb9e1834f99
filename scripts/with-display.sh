#!/usr/bin/env bash
# Runs a command with one Xvfb display and one persistent wineserver for all the
# Wine processes it starts; both are stopped afterwards.
# Usage: with-display.sh ARCH command...   (ARCH: i686 or x86_64)
# TW_SCREEN_DEPTH sets the screen's depth in bits (24 when unset).
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/wine-env.sh"
arch=$1; shift
tw_wine_select "$arch"

# One run per Wine prefix at a time: runs sharing a prefix share its wineserver,
# so a second run's windows would meet the first run's display, and the first
# run's "wineserver -k" would end the second run's processes. Only this shell
# holds the lock (fd 8 is closed for everything it starts), so a killed run
# never leaves it taken.
mkdir -p "$CACHE"
exec 8>"$CACHE/$(basename "$WINEPREFIX").run.lock"
flock 8

xvfb_pids=()
# Starts an Xvfb display; its number goes to $display.
start_xvfb() {
  local fifo
  fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x${TW_SCREEN_DEPTH:-24} -nolisten tcp -noreset 3>"$fifo" 8>&- >/dev/null 2>&1 &
  xvfb_pids+=($!)
  if ! read -r -t 20 display <"$fifo"; then
    echo "with-display: Xvfb did not start" >&2; rm -f "$fifo"; return 1
  fi
  rm -f "$fifo"
}
stop_all() {
  for prefix in "${prefixes[@]}"; do
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
    WINEPREFIX=$prefix wineserver -w >/dev/null 2>&1
  done
  kill "${xvfb_pids[@]}" 2>/dev/null; wait "${xvfb_pids[@]}" 2>/dev/null
}

prefixes=("$WINEPREFIX")
start_xvfb || { stop_all; exit 1; }
export DISPLAY=:$display
tw_wine_prefix

# TW_SECOND_SCREEN=1: a second display and prefix for the tests that ask for
# a screen of their own (see tw_wine_select). The prefix is a copy of the
# first, made while no wineserver writes to it: seconds where wineboot takes
# a minute.
if [ "${TW_SECOND_SCREEN:-}" = 1 ]; then
  start_xvfb || { stop_all; exit 1; }
  second=$display
  screen_prefix=$WINEPREFIX-screen
  if [ ! -f "$screen_prefix/.tw-ready" ]; then
    rm -rf "$screen_prefix" "$screen_prefix.part"
    cp -a "$WINEPREFIX" "$screen_prefix.part" && mv "$screen_prefix.part" "$screen_prefix" || { stop_all; exit 1; }
  fi
  prefixes+=("$screen_prefix")
  (export DISPLAY=:$second WINEPREFIX=$screen_prefix; wineserver -p >/dev/null 2>&1 8>&-)
  export TW_SCREEN2_DISPLAY=:$second
fi
wineserver -p >/dev/null 2>&1 8>&-

"$@" 8>&-
rc=$?

stop_all
exit $rc
