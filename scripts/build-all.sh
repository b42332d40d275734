#!/bin/sh
# Builds everything and runs the main job: the Linux and Windows libraries
# and the glimvane demo, collected in dist/ with dist/SHA256SUMS over every
# file (check with: cd dist && sha256sum -c SHA256SUMS), then starts
# glimvane. With --dist-only it stops once dist/ is complete
# (scripts/check-reproducible.sh builds that way).
set -eu
cd "$(dirname "$0")/.."
dist_only=false
[ "${1:-}" != --dist-only ] || dist_only=true
sh scripts/install-deps.sh

for preset in native win32 win64; do
  cmake --preset "$preset" -DTW_BUILD_TESTS=OFF
  cmake --build --preset "$preset"
done

rm -rf dist
mkdir -p dist/include dist/linux dist/windows dist/windows64
cp tarnwick/include/tarnwick.h tarnwick/include/tarnwick.bas tarnwick/include/tarnwick_arrays.bas dist/include/
cp tarnwick/resources/third-party-notices.txt dist/NOTICES.txt
cp -P build/native/bin/libtarnwick.so build/native/bin/libtarnwick.so.1* dist/linux/ # the links too
cp build/native/bin/glimvane dist/linux/
cp build/win32/bin/tarnwick.dll build/win32/bin/libtarnwick.dll.a build/win32/bin/tarnwick.lib build/win32/bin/glimvane.exe dist/windows/
cp build/win64/bin/tarnwick.dll build/win64/bin/libtarnwick.dll.a build/win64/bin/tarnwick.lib dist/windows64/
# The type libraries that VB6 and VBA reference in place of the Declares.
cp build/win32/bin/tarnwick.tlb dist/windows/
cp build/win64/bin/tarnwick64.tlb dist/windows64/
# The Windows kit for VB and C users.
sh scripts/make-windows-zip.sh dist/tarnwick-1.0.0-windows.zip
# Checksums of every file (the links name files listed here).
(cd dist && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)
unzip -l dist/tarnwick-1.0.0-windows.zip
echo
echo "Distributable files:"
find dist \( -type f -o -type l \) | LC_ALL=C sort | sed 's/^/  /'
echo
if $dist_only; then exit 0; fi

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
