#!/bin/sh
# Runs the win32 and win64 suites N times each (default 10), every run from a
# deleted Wine prefix and with the parallelism of its test preset, then once
# each with -j 8; prints "<P> passed, <F> failed" and, for each failed run,
# the tests that failed and its log. A check of the Wine fixtures under
# repetition (a race shows in a few runs in a hundred), not part of
# test-all.sh. Logs in build/stress-wine/.
#
#   sh scripts/stress-wine-suites.sh [N]
set -eu
cd "$(dirname "$0")/.."
rounds=${1:-10}
case $rounds in
  '' | *[!0-9]*)
    echo "usage: stress-wine-suites.sh [N]" >&2
    exit 2
    ;;
esac

for preset in win32 win64; do
  cmake --preset "$preset" -DTW_BUILD_TESTS=ON >/dev/null
  cmake --build --preset "$preset"
done

logs=build/stress-wine
rm -rf "$logs"
mkdir -p "$logs"
passed=0
failed=0
failures=""

# run <preset> <label> [ctest options...]
run() {
  preset=$1
  label=$2
  shift 2
  for prefix in "build/$preset/wineprefix" "build/$preset/wineprefix-display"; do
    sh cmake/wine-server.sh stop "$prefix" >/dev/null
    rm -rf "$prefix"
  done
  log="$logs/$preset-$label.log"
  start=$(date +%s)
  if ctest --preset "$preset" "$@" >"$log" 2>&1; then
    passed=$((passed + 1))
    result=passed
  else
    failed=$((failed + 1))
    result=FAILED
    tests=$(sed -n '/^The following tests FAILED:/,$p' "$log" | sed -n 's/^[[:space:]]*[0-9]* - //p' | tr '\n' ' ')
    failures="$failures$preset $label: ${tests:-(no test named, see the log)} $log
"
  fi
  echo "$preset $label: $result in $(($(date +%s) - start)) s"
}

round=1
while [ "$round" -le "$rounds" ]; do
  run win32 "round$round"
  run win64 "round$round"
  round=$((round + 1))
done
run win32 j8 -j 8
run win64 j8 -j 8

echo "$passed passed, $failed failed"
if [ "$failed" -gt 0 ]; then
  printf '%s' "$failures"
  exit 1
fi
