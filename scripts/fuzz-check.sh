#!/usr/bin/env bash
# Builds the fuzz targets and runs each once over its seed corpus, or for a few
# hundred generated inputs where it has none: a target that no longer compiles,
# or a seed that now crashes, fails the test command.
#   fuzz-check.sh          the libFuzzer targets of the clang preset "fuzz"
#   fuzz-check.sh native   the same targets with the seed-replaying entry, over
#                          the native sanitized build (what the test command runs)
set -uo pipefail
cd "$(dirname "$0")/.."
preset=${1:-fuzz}
cmake --preset "$preset" >/dev/null || exit 1
cmake --build --preset "$preset" --target fuzz_targets || exit 1
failed=0
for target in build/$preset/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=fuzz/corpus/${name#fuzz_}
  log=build/$preset/$name.log
  if [ -d "$corpus" ]; then
    "$target" -runs=0 "$corpus" >"$log" 2>&1
  else
    "$target" -runs=300 -seed=1 >"$log" 2>&1
  fi
  if [ $? -ne 0 ]; then
    echo "fuzz-check: $name failed (see $log)"; tail -20 "$log"; failed=$((failed + 1))
  fi
done
echo "fuzz-check: $failed target(s) failed"
[ $failed -eq 0 ]
