#!/usr/bin/env bash
# The test command: sets up what is missing, builds every preset, runs the native
# tests under AddressSanitizer and UBSan and the Windows tests under Wine on Xvfb,
# and ends with one summary line.
set -uo pipefail
cd "$(dirname "$0")/.."
HERE=$PWD/scripts
. "$HERE/wine-env.sh"

# Each step's wall time, printed as it ends and once more as a table at the end.
steps=() step_name="" step_start=0
step_end() {
  [ -n "$step_name" ] || return 0
  local took=$((SECONDS - step_start))
  steps+=("$(printf '%4d:%02d  %s' $((took / 60)) $((took % 60)) "$step_name")")
  echo "== $step_name: $((took / 60)) min $((took % 60)) s"
}
step() { step_end; step_name=$*; step_start=$SECONDS; echo "== $*"; }
fail=0
# Independent test executables run side by side, as many as there are cores;
# tests that share the screen or inject input hold a resource lock instead.
jobs=$(nproc)

# On a cache miss the compiler cache takes the headers from the compiler's own
# dependency output instead of running the preprocessor a second time.
export CCACHE_DEPEND=${CCACHE_DEPEND:-true}
# Objects built with debug information carry their build folder, which the
# cache otherwise hashes: a second checkout of the same sources (a fresh clone
# for CI) would miss on every such object. Their debug paths then name the
# checkout that first built them.
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
# The cache keys on the include paths, which are absolute: with the checkout as
# base folder they are hashed relative to it, so another clone or worktree of the
# same sources finds the objects the first one built.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}

step "set-up"
bash "$HERE/setup.sh" || exit 1

step "source checks"
# The rooms of runtime/interp/ include one another one way.
checks_failed=0
python3 "$HERE/interp-rooms.py" || { fail=1; checks_failed=1; }

# What the step times depend on: the cores and how warm the compiler cache is.
cache_counts() {
  ccache --print-stats 2>/dev/null | awk '$1 ~ /_cache_hit$/ { h += $2 } $1 == "cache_miss" { m += $2 } END { print h + 0, m + 0 }'
}
read -r hits_before misses_before < <(cache_counts)
echo "== machine: $jobs cores"

arch=$(tw_wine_arch)
wpreset=$(tw_windows_preset)

for preset in native win32 $([ "$wpreset" = win64 ] && echo win64); do
  # The 32-bit build is the product. Where only 64-bit Wine runs, its tests
  # cannot run here: the product is built (every library and the shipped
  # executable) and the tests are built and run in the win64 preset.
  targets=()
  if [ "$preset" = win32 ] && [ "$wpreset" != win32 ]; then
    targets=(--target tarnwheel_shipped)
    step "build $preset (the product; its tests run in $wpreset)"
  else
    step "build $preset"
  fi
  cmake --preset "$preset" >/dev/null || exit 1
  cmake --build --preset "$preset" "${targets[@]}" || exit 1
done

# The benchmarks are built, not run: only the executables, optimised.
step "build bench (benchmarks only)"
cmake --preset bench >/dev/null || exit 1
cmake --build --preset bench --target benchmarks || exit 1

results=$PWD/build/test-results
rm -rf "$results" build/*/Testing/Temporary/LastTestsFailed.log
mkdir -p "$results/native" "$results/wine" "$results/wine16"

step "native tests (sanitizers)"
GTEST_OUTPUT="xml:$results/native/" ctest --preset native -j "$jobs" || fail=1

step "Windows tests under Wine ($arch)"
# Wine sees the Linux root as drive Z:, and GoogleTest needs a Windows path.
# Tests that press keys or capture windows get a second screen of their own.
GTEST_OUTPUT="xml:Z:$(echo "$results/wine/" | tr / '\\')" TW_SECOND_SCREEN=1 "$HERE/with-display.sh" "$arch" ctest --preset "$wpreset" -j "$jobs" || fail=1

step "DirectDraw surfaces and render drivers on a 16-bit screen ($arch)"
# The DirectDraw cases, the drivers' catalogues and the depth probe once more
# with the X screen at 16 bits (5-6-5; the run above has it at 24). OpenGL's
# frames (untextured and textured) are compared with the software frame at 24
# bits only: in a 5-6-5 visual its rasteriser rounds to other values than the
# software renderer does.
wine16="Z:$(echo "$results/wine16/" | tr / '\\')"
TW_SCREEN_DEPTH=16 "$HERE/with-display.sh" "$arch" bash -c '
  "$1/wine-test.sh" "build/$2/tests/graphics2d_platform_tests.exe" --gtest_filter="DDSurface*" "--gtest_output=xml:$3dd_surface.xml" || exit 1
  "$1/wine-test.sh" "build/$2/tests/render_platform_tests.exe" --gtest_filter=-OpenGLWindow.UntexturedScenesMatchTheSoftwareFrame:OpenGLWindow.TexturedScenesMatchTheSoftwareFrame "--gtest_output=xml:$3render.xml"' _ "$HERE" "$wpreset" "$wine16" || fail=1

step "fuzzing targets: seeds replayed in the native build"
fuzz_failed=0
"$HERE/fuzz-check.sh" native || { fail=1; fuzz_failed=1; }

step "summary"
read -r hits_after misses_after < <(cache_counts)
# A test executable that crashed or timed out leaves no report of its own: count
# each failed ctest entry too, and a failed seed replay or source check.
failed_runs=$((fuzz_failed + checks_failed))
for f in build/native/Testing/Temporary/LastTestsFailed.log build/$wpreset/Testing/Temporary/LastTestsFailed.log; do
  [ -f "$f" ] && failed_runs=$((failed_runs + $(grep -c . "$f")))
done
python3 "$HERE/summarize-tests.py" "$results" "$failed_runs"
step_end
echo "== time of each step (min:s)"
printf '%s\n' "${steps[@]}"
echo "on $jobs cores; compiler cache this run: $((hits_after - hits_before)) hits, $((misses_after - misses_before)) misses"
exit $fail
