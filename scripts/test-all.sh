#!/bin/sh
# Runs every test suite: native (with the glimvane GUI tests on Qt's
# offscreen platform), asan (AddressSanitizer, UBSan, LeakSanitizer) and
# win32 (the Windows DLL and its tests under Wine), win64 (the 64-bit Windows
# DLL and its tests under Wine's 64-bit loader).
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh

failed=""
for preset in native asan win32 win64; do
  echo "=== $preset ==="
  if cmake --preset "$preset" -DTW_BUILD_TESTS=ON &&
     cmake --build --preset "$preset" &&
     ctest --preset "$preset"; then
    :
  else
    failed="$failed $preset"
  fi
done

if [ -n "$failed" ]; then
  echo "FAILED suites:$failed" >&2
  exit 1
fi
echo "All suites passed: native, asan, win32, win64."
