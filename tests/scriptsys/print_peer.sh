#!/usr/bin/env bash
# The Printer class on a PostScript printer of our own under Wine: runs the
# test that prints three pages into a file, then checks the file: the text
# with ps2ascii, the shapes by rendering each page with Ghostscript at the
# printer's 100 dpi (check_print.py).
# Usage: print_peer.sh TEST_EXE
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
for tool in ps2ascii gs; do
  command -v $tool >/dev/null || { echo "print_peer: $tool is missing"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
TW_PRINT_OUT=$work/out.ps "$ROOT/scripts/wine-test.sh" "$1" --gtest_filter='PrinterWinTest.PostScriptPages' || exit 1
[ -s "$work/out.ps" ] || { echo "print_peer: nothing was printed"; exit 1; }
# ps2ascii may break a line where the driver placed the words separately.
text=$(ps2ascii "$work/out.ps" | tr -cs "A-Za-z" " ")
for want in "Hello from Print"; do
  grep -q "$want" <<<"$text" || { echo "print_peer: '$want' is not in the text: $text"; exit 1; }
done
if grep -q "never printed" <<<"$text"; then echo "print_peer: the aborted document was printed"; exit 1; fi
gs -q -dNOPAUSE -dBATCH -sDEVICE=pgmraw -r100 -sOutputFile="$work/page%d.pgm" "$work/out.ps" || exit 1
python3 "$HERE/check_print.py" "$work"
