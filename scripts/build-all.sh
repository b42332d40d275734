#!/bin/sh
# Builds everything and runs the main job: the Linux and Windows libraries
# and the glimvane demo, collected in dist/, then starts glimvane.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh

for preset in native win32 win64; do
  cmake --preset "$preset" -DTW_BUILD_TESTS=OFF
  cmake --build --preset "$preset"
done

rm -rf dist
mkdir -p dist/include dist/linux dist/windows dist/windows64
cp tarnwick/include/tarnwick.h tarnwick/include/tarnwick.bas dist/include/
cp -P build/native/bin/libtarnwick.so build/native/bin/libtarnwick.so.1* dist/linux/ # the links too
cp build/native/bin/glimvane dist/linux/
cp build/win32/bin/tarnwick.dll build/win32/bin/libtarnwick.dll.a build/win32/bin/glimvane.exe dist/windows/
cp build/win64/bin/tarnwick.dll build/win64/bin/libtarnwick.dll.a dist/windows64/
# The Windows kit for VB and C users.
sh scripts/make-windows-zip.sh dist/tarnwick-1.0.0-windows.zip
unzip -l dist/tarnwick-1.0.0-windows.zip
echo
echo "Distributable files:"
find dist \( -type f -o -type l \) | sort | sed 's/^/  /'
echo

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting glimvane (close its window to end it)."
  echo "The Windows build starts with:  wine dist/windows/glimvane.exe"
  exec dist/linux/glimvane
fi
echo "No display here: glimvane starts under Xvfb for a 5-second check."
echo "On a desktop, run it with:  dist/linux/glimvane"
status=0
timeout 5 xvfb-run -a dist/linux/glimvane || status=$?
if [ "$status" -eq 124 ]; then
  echo "glimvane ran under Xvfb until stopped."
else
  echo "glimvane ended early with status $status" >&2
  exit 1
fi

echo "glimvane.exe starts under Wine on Xvfb for a 5-second check."
echo "On a desktop, run it with:  wine dist/windows/glimvane.exe"
TW_WINE_BUILD_DIR=build/win32 TW_RUN_SECONDS=5 sh cmake/run-under-wine-on-xvfb.sh dist/windows/glimvane.exe
