#!/usr/bin/env bash
# Surface video benchmark, run by hand: a 320 × 240 cinepak AVI made by ffmpeg
# (testsrc, 2 s at 30 fps) decoded frame by frame into 32- and 16-bit
# surfaces under Wine, beside ffmpeg's own single-threaded decode of the same
# file (20 times over) in the same run. Prints both per frame and their ratio.
# Each side keeps its best round: 5 runs of ffmpeg over 1200 frames, 40
# rounds of the 60 frames here, short enough that a busy machine spoils some.
# Usage: bench/video-under-wine.sh   (after a Windows build)
set -euo pipefail
cd "$(dirname "$0")/.."
HERE=$PWD/scripts
. "$HERE/wine-env.sh"
build=${TW_BENCH_WINDOWS_BUILD:-build/$(tw_windows_preset)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=30:duration=2 -c:v cinepak -g 12 \
  "$work/movie.avi"
# The movie 20 times over, so that ffmpeg's start-up is a small part of its time.
frames=1200
best=""
for _ in 1 2 3 4 5; do
  t=$(ffmpeg -hide_banner -threads 1 -benchmark -stream_loop 19 -i "$work/movie.avi" -f null - 2>&1 |
      sed -n 's/.*rtime=\([0-9.]*\)s.*/\1/p')
  best=$(python3 -c "print(min(x for x in [$t, ${best:-1e9}]))")
done
ffmpeg_ms=$(python3 -c "print(f'{$best * 1000 / $frames:.3f}')")
echo "ffmpeg (1 thread, to nothing): $ffmpeg_ms ms per frame"
out=$("$HERE/with-display.sh" "$(tw_wine_arch)" "$HERE/wine-test.sh" "$build/bench/wine/video_decode_bench.exe" \
        "Z:$work/movie.avi" 40 | tr -d '\r')
echo "$out"
echo "$out" | sed -n 's/^\([0-9]*\)-bit surface: \([0-9.]*\) ms.*/\1 \2/p' | while read -r depth ms; do
  python3 -c "print(f'{$depth}-bit: {$ms / $ffmpeg_ms:.2f}x ffmpeg')"
done
