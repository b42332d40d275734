#!/bin/sh
# Measures the kernels and redraws docs/speed.png: builds the native preset,
# runs the four kernel benchmarks pinned to one core with JSON output (the
# median of several repetitions, interleaved at random so that a spell of
# load on a shared machine does not sink one row), then draws the picture
# and prints the table rows of docs/speed.md with bench/plot_speed.py, and last
# the rates of bench/issue_rate.cpp on the same core. Run from the
# repository's top directory:
#   bench/run_speed.sh [core] [repetitions]
# The core defaults to the idlest one over a second (never cpu0), the
# repetitions to 5. The JSON files stay in build/native/speed/.
set -eu
repetitions=${2:-5}
jobs=${JOBS:-6}

cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs" --target calc_bench kernels_bench particles_bench mesh_bench issue_rate

if [ $# -ge 1 ]; then
    core=$1
else
    before=$(grep '^cpu[0-9]' /proc/stat)
    sleep 1
    core=$(printf '%s\n%s\n' "$before" "$(grep '^cpu[0-9]' /proc/stat)" | awk '
        { n = substr($1, 4); idle = $5 + $6; total = 0; for (i = 2; i <= NF; i++) total += $i }
        n in t0 { share = (idle - i0[n]) / (total - t0[n] + 1); if (n != 0 && share > best) { best = share; pick = n } }
        !(n in t0) { t0[n] = total; i0[n] = idle }
        END { print pick + 0 }')
fi

out=build/native/speed
mkdir -p "$out"
for bench in calc_bench kernels_bench particles_bench mesh_bench; do
    echo "running $bench on core $core" >&2
    taskset -c "$core" "build/native/bin/$bench" --benchmark_repetitions="$repetitions" \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
        --benchmark_min_time=0.1 --benchmark_out="$out/$bench.json" --benchmark_out_format=json >"$out/$bench.txt"
done
grep -m1 'model name' /proc/cpuinfo || true
bench/plot_speed.py -o docs/speed.png --table "$out"/calc_bench.json "$out"/kernels_bench.json \
    "$out"/particles_bench.json "$out"/mesh_bench.json
echo "wrote docs/speed.png" >&2
# The rates of the step's kinds of instruction (docs/speed.md, below the table), on
# the same core.
taskset -c "$core" build/native/bin/issue_rate --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_min_time=0.1 2>/dev/null | grep median
