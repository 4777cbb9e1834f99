#!/usr/bin/env bash
# Damaged copies of a packed example (made by damage-package.py) never pass
# for a clean run: each shows the one box of a damaged package, naming its
# file, and exits with code 3; none crashes.
# Usage: damaged-packages.sh PACKER RUNTIME LAUNCHER EXAMPLE_DIR WORK_DIR
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
SCRIPTS=$(cd "$HERE/../../scripts" && pwd)
packer=$1 runtime=$2 launcher=$3 example=$4 work=$5
rm -rf "$work"; mkdir -p "$work"
if ! "$SCRIPTS/wine-test.sh" "$packer" "$runtime" "$example" "$work/clean.exe"; then
  echo "damaged-packages: packing $example failed"; exit 1
fi
python3 "$HERE/damage-package.py" "$work/clean.exe" "$work/damaged" >/dev/null || exit 1
winwork="Z:$(echo "$work/damaged" | tr / '\\')"
fail=0 count=0
for app in "$work"/damaged/*.exe; do
  name=$(basename "$app")
  out=$(cd "$work" && "$SCRIPTS/wine-test.sh" "$launcher" "${TW_E2E_TIMEOUT_MS:-30000}" "$app" 2>&1 | tr -d '\r')
  # On a heavily loaded display the box has once failed to appear at all (the
  # run ended with code 3 and no box); such a run is repeated once, and the
  # copy must then show its box like every other.
  # Wine has also once refused to create the process at all on a loaded
  # machine (CreateProcess failing before the copy ran): repeated once too.
  if [ "$out" = "exit: 3" ] || [ "${out#error: cannot start }" != "$out" ]; then
    echo "damaged-packages: $name ended without a box or did not start; running it again"
    out=$(cd "$work" && "$SCRIPTS/wine-test.sh" "$launcher" "${TW_E2E_TIMEOUT_MS:-30000}" "$app" 2>&1 | tr -d '\r')
  fi
  out=${out//"$winwork"/WORK}
  box="box: Damaged application package|The application package in WORK\\$name is damaged or incomplete: "
  count=$((count + 1))
  if [ "$(echo "$out" | wc -l)" != 2 ] || [ "${out#"$box"}" = "$out" ] || [ "$(echo "$out" | tail -1)" != "exit: 3" ]; then
    echo "damaged-packages: $name reported:"; echo "$out"; fail=1
  fi
done
[ $fail -eq 0 ] && echo "damaged-packages: $count damaged copies, each refused with its box and exit code 3"
exit $fail
