#!/bin/sh
# Builds the fuzz presets, fuzz (x86-64) and fuzz32 (32-bit x86: the i686
# libdeflate copy and the library's SSE2 paths as the 32-bit DLL runs them),
# and runs every fuzz target of one preset at the same time for N seconds
# (default 30; first argument or FUZZ_SECONDS), then those of the other, each
# on a copy of its seed corpus in a temporary directory, so the repository is
# never written. FUZZ_PRESETS picks the presets (default "fuzz fuzz32").
# Fails when any target reports a finding (a broken promise, a sanitizer
# report, a crash, a leak or a timeout); the input that caused it is kept in
# build/<preset>/findings/. FUZZ_KEEP=DIR keeps the grown corpora in
# DIR/<preset>/ instead of throwing them away (see docs/testing.md for long
# runs).
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-${FUZZ_SECONDS:-30}}"
presets="${FUZZ_PRESETS:-fuzz fuzz32}"

python3 tarnwick/tests/fuzz/make_seeds.py --check # the seeds are what the script writes
for preset in $presets; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j 4
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
corpora="$PWD/tarnwick/tests/fuzz/corpus"
passed=0
failed=0

for preset in $presets; do
  findings="$PWD/build/$preset/findings"
  keep="${FUZZ_KEEP:+$FUZZ_KEEP/$preset}"
  targets=""
  for seeds in "$corpora"/*/; do
    name=$(basename "$seeds")
    binary="$PWD/build/$preset/bin/$name"
    [ -x "$binary" ] || { echo "missing fuzz target $name" >&2; exit 1; }
    targets="$targets $name"
    dir="$work/$preset/$name"
    mkdir -p "$dir/corpus"
    cp "$seeds"* "$dir/corpus/"
    if [ -n "$keep" ] && [ -d "$keep/$name" ]; then
      cp "$keep/$name/"* "$dir/corpus/" 2>/dev/null || true
    fi
    (
      cd "$dir"
      rc=0
      "$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$dir/" corpus >log 2>&1 </dev/null || rc=$?
      echo "$rc" >rc
    ) &
  done
  wait

  for name in $targets; do
    dir="$work/$preset/$name"
    rc=$(cat "$dir/rc")
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log")
    if [ "$rc" -eq 0 ]; then
      echo "$preset/$name: ${runs:-?} inputs in ${seconds}s, no finding"
      passed=$((passed + 1))
    else
      echo "$preset/$name: FINDING (exit $rc)"
      grep -E 'broken promise|ERROR:|runtime error|SUMMARY|Test unit written|Base64' "$dir/log" | head -12 | sed 's/^/  /'
      mkdir -p "$findings"
      for f in "$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* "$dir"/oom-*; do
        [ -e "$f" ] && cp "$f" "$findings/$name-$(basename "$f")" && echo "  kept: build/$preset/findings/$name-$(basename "$f")"
      done
      failed=$((failed + 1))
    fi
    if [ -n "$keep" ]; then
      mkdir -p "$keep/$name"
      cp "$dir/corpus/"* "$keep/$name/" 2>/dev/null || true
    fi
  done
done

echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
