#!/usr/bin/env bash
# Frame benchmark, run by hand: the untextured fixture scene through the
# "SW32", "DX30", "GL11" and "DX3D" (HAL and RGB) back ends in one run under
# Wine, each as a ratio to "SW32". LP_NUM_THREADS is passed on to llvmpipe when set.
# Usage: bench/backends-under-wine.sh   (after a Windows build)
exec "$(dirname "$0")/run-wine-bench.sh" backend_bench
