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
cp build/native/bin/libtarnwick.so dist/linux/
cp build/native/bin/glimvane dist/linux/
cp build/win32/bin/tarnwick.dll build/win32/bin/libtarnwick.dll.a dist/windows/
cp build/win64/bin/tarnwick.dll build/win64/bin/libtarnwick.dll.a dist/windows64/
echo
echo "Distributable files:"
find dist -type f | sort | sed 's/^/  /'
echo

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting glimvane (close its window to end it)."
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
