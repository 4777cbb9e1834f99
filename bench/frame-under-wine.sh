#!/usr/bin/env bash
# Frame benchmark, run by hand: a packed script renders a brick and a sphere
# through a Camera into its window ("SW32", 32 bits, chosen by the script:
# the default under Wine is Direct3D) N times at 320 x 240 and at 640 x 480
# and writes its time; beside it, in the same Wine session, the
# in-process frame rates of the same scene and of the raster benchmark's
# fixture scene (bench/wine/frame_bench.cpp). The ratio packed / in-process
# on the same scene is the cost of script, refresh and presentation.
# Then the textured scene (a plane textured from a PNG file, a flat brick
# and sphere) drawn by the packed runtime through each display interface in
# turn ("SW32", "DX30", "DX3D", "GL11") at 320 x 240, each as a ratio to
# "SW32" in the same run.
# Usage: bench/frame-under-wine.sh [FRAMES]   (after a Windows build: the
# win64 preset where 32-bit Wine cannot run, else win32; and a native build
# for the packer)
set -euo pipefail
cd "$(dirname "$0")/.."
HERE=$PWD/scripts
root=$PWD
. "$HERE/wine-env.sh"
frames=${1:-300}
build=${TW_BENCH_WINDOWS_BUILD:-build/$(tw_windows_preset)}
packer=${TW_BENCH_PACKER:-build/native/tools/twpack}
work=$PWD/build/bench-frame
rm -rf "$work"; mkdir -p "$work/app"
# The timed frames of both packed scripts: `start` is when they began.
timed="    Var start = System.GetElapsedTime();
    Var i = 0;
    While (i < $frames) {
        cam.Render();
        i = i + 1;
    }"

printf 'title = Frames\n[sources Main]\nmain.src\n' >"$work/app/manifest.txt"
cat >"$work/app/main.src" <<EOF
Var out = New File("frames.txt");
Display.SetDisplayInterface(Display.SOFTWARE);
Function Frames(width, height) {
    Var w = New Window(width, height, "frames");
    Var scene = New World(w);
    Var brick = scene.CreateBrick(80, 60, 40);
    Var ball = scene.CreateSphere(40, 40, 40, 16, 12);
    brick.SetPosition(-70, -10, 400);
    ball.SetPosition(80, 30, 500);
    Var cam = New Camera(scene, w);
    cam.Render();
$timed
    out.WriteLn("packed ", width, " ", height, " ", $frames, " ", System.GetElapsedTime() - start, " ",
                Display.GetDisplayInterface() == Display.SOFTWARE);
}
Frames(320, 240);
Frames(640, 480);
out.Close();
EOF
"$packer" "$build/app/win32/shipped/tarnwheel.exe" "$work/app" "$work/frames.exe" >/dev/null

mkdir -p "$work/interfaces"
(cd "$work/interfaces" && bash "$root/tests/e2e/cases/opengl-frame/make" "$work" >/dev/null)
printf 'title = Interfaces\n[sources Main]\nmain.src\n[pictures Pictures]\ntiles = tiles.png\n' \
  >"$work/interfaces/manifest.txt"
cat >"$work/interfaces/main.src" <<EOF
Var out = New File("interfaces.txt");
Function Frames(kind, name) {
    Display.SetDisplayInterface(kind);
    Var w = New Window(320, 240, name);
    Var scene = New World(w);
    Var tiles = New Texture(scene, "tiles.png");
    Var skin = New Material(scene, "Skin", 0xFFFFFF);
    skin.SetTexture(tiles);
    skin.SetMapped(1);
    Var paint = New Material(scene, "Paint", 0xC08040);
    paint.SetFlat(1);
    Var plane = scene.CreatePlane(120, 120);
    plane.SetPosition(0, 0, 450);
    plane.SetAngle(0, 3.14159, 0);
    plane.ReplaceMaterial(skin);
    Var brick = scene.CreateBrick(80, 60, 40);
    brick.SetPosition(-70, -10, 400);
    brick.SetAngle(0.4, 0.7, 0);
    brick.ReplaceMaterial(paint);
    Var ball = scene.CreateSphere(40, 40, 40, 16, 12);
    ball.SetPosition(80, 30, 500);
    ball.ReplaceMaterial(paint);
    Var cam = New Camera(scene, w);
    cam.Render();
$timed
    out.WriteLn("interface ", name, " ", Display.GetDisplayInterface() == kind, " ", $frames, " ",
                System.GetElapsedTime() - start);
}
// Each scene's camera goes with the function's end, collected by Flush:
// the interface may then change.
Frames(Display.SOFTWARE, "SW32");
Program.Flush();
Frames(Display.SOFTWARE_DIRECTDRAW, "DX30");
Program.Flush();
Frames(Display.DIRECT3D, "DX3D");
Program.Flush();
Frames(Display.OPENGL, "GL11");
out.Close();
EOF
"$packer" "$build/app/win32/shipped/tarnwheel.exe" "$work/interfaces" "$work/interfaces.exe" >/dev/null

# One display and wineserver for both programs.
"$HERE/with-display.sh" "$(tw_wine_arch)" bash -c \
  "cd '$work' && '$HERE/wine-test.sh' frames.exe >/dev/null && '$HERE/wine-test.sh' interfaces.exe >/dev/null &&
   '$HERE/wine-test.sh' '$PWD/$build/bench/wine/frame_bench.exe'" |
  tr -d '\r' >"$work/inprocess.txt"

python3 - "$work/frames.txt" "$work/inprocess.txt" <<'PY'
import sys
packed = {}
for line in open(sys.argv[1]):
    _, w, h, n, ms, software = line.split()
    if software != "1":
        sys.exit("the packed script did not draw through SW32")
    packed[(int(w), int(h))] = int(n) * 1000.0 / max(int(ms), 1)
print("%-10s %12s %14s %12s %16s" % ("size", "packed fps", "in-process fps", "ratio", "fixture fps"))
for line in open(sys.argv[2]):
    words = line.split()
    if not words or words[0] != "inprocess":
        continue
    w, h, same, fixture = int(words[1]), int(words[2]), float(words[3]), float(words[4])
    fps = packed.get((w, h), 0.0)
    print("%-10s %12.1f %14.1f %12.2f %16.1f" % ("%dx%d" % (w, h), fps, same, fps / same, fixture))
PY

# A line per interface: "interface NAME SELECTED FRAMES MS" (SELECTED 0: the
# interface was not available and another drew).
python3 - "$work/interfaces.txt" <<'PY'
import sys
rows = [line.split() for line in open(sys.argv[1]) if line.startswith("interface ")]
fps = {r[1]: int(r[3]) * 1000.0 / max(int(r[4]), 1) for r in rows}
reference = fps.get("SW32", 0.0)
print()
print("textured scene, packed, 320x240")
print("%-10s %10s %12s %10s" % ("interface", "selected", "frames/s", "ratio"))
for r in rows:
    print("%-10s %10s %12.1f %10.2f" % (r[1], r[2], fps[r[1]], fps[r[1]] / reference if reference else 0.0))
PY
