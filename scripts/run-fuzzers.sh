#!/bin/sh
# Builds the fuzz preset and runs every fuzz target at the same time for N
# seconds (default 30; first argument or FUZZ_SECONDS), each on a copy of its
# seed corpus in a temporary directory, so the repository is never written.
# Fails when any target reports a finding (a broken promise, a sanitizer
# report, a crash, a leak or a timeout); the input that caused it is kept in
# build/fuzz/findings/. FUZZ_KEEP=DIR keeps the grown corpora in DIR instead
# of throwing them away (see the README for long runs).
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-${FUZZ_SECONDS:-30}}"

python3 tarnwick/tests/fuzz/make_seeds.py --check # the seeds are what the script writes
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
findings="$PWD/build/fuzz/findings"
corpora="$PWD/tarnwick/tests/fuzz/corpus"

targets=""
for seeds in "$corpora"/*/; do
  name=$(basename "$seeds")
  binary="$PWD/build/fuzz/bin/$name"
  [ -x "$binary" ] || { echo "missing fuzz target $name" >&2; exit 1; }
  targets="$targets $name"
  mkdir -p "$work/$name/corpus"
  cp "$seeds"* "$work/$name/corpus/"
  if [ -n "${FUZZ_KEEP:-}" ] && [ -d "$FUZZ_KEEP/$name" ]; then
    cp "$FUZZ_KEEP/$name/"* "$work/$name/corpus/" 2>/dev/null || true
  fi
  (
    cd "$work/$name"
    rc=0
    "$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
      -print_final_stats=1 -artifact_prefix="$work/$name/" corpus >log 2>&1 </dev/null || rc=$?
    echo "$rc" >rc
  ) &
done
wait

passed=0
failed=0
for name in $targets; do
  rc=$(cat "$work/$name/rc")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name/log")
  if [ "$rc" -eq 0 ]; then
    echo "$name: ${runs:-?} inputs in ${seconds}s, no finding"
    passed=$((passed + 1))
  else
    echo "$name: FINDING (exit $rc)"
    grep -E 'broken promise|ERROR:|runtime error|SUMMARY|Test unit written|Base64' "$work/$name/log" | head -12 | sed 's/^/  /'
    mkdir -p "$findings"
    for f in "$work/$name"/crash-* "$work/$name"/leak-* "$work/$name"/timeout-* "$work/$name"/oom-*; do
      [ -e "$f" ] && cp "$f" "$findings/$name-$(basename "$f")" && echo "  kept: build/fuzz/findings/$name-$(basename "$f")"
    done
    failed=$((failed + 1))
  fi
  if [ -n "${FUZZ_KEEP:-}" ]; then
    mkdir -p "$FUZZ_KEEP/$name"
    cp "$work/$name/corpus/"* "$FUZZ_KEEP/$name/" 2>/dev/null || true
  fi
done

echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
