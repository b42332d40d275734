#!/bin/sh
# Runs every test suite: native (with the glimvane GUI tests on Qt's
# offscreen platform), asan (AddressSanitizer, UBSan, LeakSanitizer) and
# win32 (the Windows DLL and its tests under Wine), win64 (the 64-bit Windows
# DLL and its tests under Wine's 64-bit loader); then tsan (the stateless
# exports from 16 threads under ThreadSanitizer), fuzz (every fuzz target
# for 30 seconds, all of a preset at once, the x86-64 ones and then the
# 32-bit ones: scripts/run-fuzzers.sh) and reproducible (two
# builds of dist/ from copies at other paths and clock times, compared byte
# for byte: scripts/check-reproducible.sh).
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
  # A booted Wine prefix takes over a gigabyte, and the win32 suite has two.
  # On CI, where no one runs a suite again by hand, they go once their suite
  # has finished (its last test has stopped their servers), so that no more
  # than one suite's prefixes are on the disk at a time.
  if [ "${CI:-}" = true ]; then
    rm -rf "build/$preset/wineprefix" "build/$preset/wineprefix-display"
  fi
done

echo "=== tsan ==="
if cmake --preset tsan && cmake --build --preset tsan && ctest --preset tsan; then
  :
else
  failed="$failed tsan"
fi

echo "=== fuzz ==="
if sh scripts/run-fuzzers.sh; then
  :
else
  failed="$failed fuzz"
fi

echo "=== reproducible ==="
if sh scripts/check-reproducible.sh; then
  :
else
  failed="$failed reproducible"
fi

if [ -n "$failed" ]; then
  echo "FAILED suites:$failed" >&2
  exit 1
fi
echo "All suites passed: native, asan, win32, win64, tsan, fuzz, reproducible."
