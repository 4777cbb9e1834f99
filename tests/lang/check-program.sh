#!/usr/bin/env bash
# Runs one language-test program with twrun and checks what it printed.
#   check-program.sh TWRUN PROGRAM.src [TWRUN OPTION...]
# A program whose first line is "// Expect: <error text>" must stop with that
# error ("<file>: <error text>"); any other program must run to its end and
# print nothing. A Windows twrun (*.exe) runs under Wine and is given the
# program as a Windows path.
set -u
runner=$1 program=$2
shift 2
options=("$@")
HERE=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$program")
expected=$(head -n 1 "$program" | tr -d '\r' | sed -n 's|^// Expect: ||p')

run_once() {
  case "$runner" in
    *.exe) output=$("$HERE/../../scripts/wine-test.sh" "$runner" "${options[@]}" "Z:$(echo "$program" | tr / '\\')" 2>&1) ;;
    *) output=$("$runner" "${options[@]}" "$program" 2>&1) ;;
  esac
  status=$?
}
run_once
# Under a loaded Wine a process has, rarely, ended at once without printing
# anything, not even Wine's own report. Such a run says nothing about the
# program: run it once more, and say so. A program that prints nothing twice
# still fails below.
if [[ "$runner" == *.exe && -z "$output" && -n "$expected" ]]; then
  echo "check-program: the first run printed nothing (exit status $status); running again" >&2
  run_once
fi
# Without a sound device ALSA reports, on stderr, each device it did not find.
output=$(printf '%s' "$output" | tr -d '\r' | grep -v '^ALSA lib ')

if [ -n "$expected" ]; then
  # twrun names the module by the path it was given: compare the line's end.
  want="$name: $expected"
  found=0
  while IFS= read -r line; do
    [[ "$line" == *"$want" && ( "$line" == "$want" || "$line" == *[/\\]"$want" ) ]] && found=1
  done <<<"$output"
  if [ $found -eq 0 ]; then
    printf 'expected: %s\nprinted (exit status %s):\n%s\n' "$want" "$status" "$output" >&2
    exit 1
  fi
elif [ -n "$output" ]; then
  printf 'expected the program to run to its end; printed (exit status %s):\n%s\n' "$status" "$output" >&2
  exit 1
fi
exit 0
