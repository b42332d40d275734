#!/bin/sh
# Measures the kernels and redraws docs/speed.png: builds the native preset,
# runs the four kernel benchmarks pinned to one core with JSON output (the
# median of several repetitions), then draws the picture and prints the
# README's table rows with bench/plot_speed.py. Run from the repository's top
# directory:
#   bench/run_speed.sh [core] [repetitions]      (defaults: core 2, 5)
# The JSON files stay in build/native/speed/ for another look.
set -eu
core=${1:-2}
repetitions=${2:-5}
jobs=${JOBS:-6}

cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs" --target calc_bench kernels_bench particles_bench mesh_bench
out=build/native/speed
mkdir -p "$out"
for bench in calc_bench kernels_bench particles_bench mesh_bench; do
    echo "running $bench on core $core" >&2
    taskset -c "$core" "build/native/bin/$bench" --benchmark_repetitions="$repetitions" \
        --benchmark_report_aggregates_only=true --benchmark_min_time=0.1 \
        --benchmark_out="$out/$bench.json" --benchmark_out_format=json >"$out/$bench.txt"
done
grep -m1 'model name' /proc/cpuinfo || true
bench/plot_speed.py -o docs/speed.png --table "$out"/calc_bench.json "$out"/kernels_bench.json \
    "$out"/particles_bench.json "$out"/mesh_bench.json
echo "wrote docs/speed.png" >&2
