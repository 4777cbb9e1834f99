#!/usr/bin/env bash
# Clipboard benchmark, run by hand: PutData and GetImage of a 1024 x 768
# Surface beside a plain GDI copy of the same size, under Wine.
# Usage: bench/clipboard-under-wine.sh   (after a Windows build)
exec "$(dirname "$0")/run-wine-bench.sh" clipboard_bench
