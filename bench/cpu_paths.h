// The one place where the benchmarks reach the library's table of CPU paths:
// each per-path row forces its path as TARNWICK_CPU would cap it at load, and
// puts back the path picked at load when it is done.
#pragma once

#include <benchmark/benchmark.h>

#include "exports/kernel_table.h"

inline constexpr const char *kPathNames[] = {"scalar", "sse2", "avx2", "avx512"};
inline constexpr int kPathCount = 4;

// True when this CPU and operating system can run path (an index of kPathNames).
inline bool path_supported(int path)
{
    return static_cast<int>(tw::cpu_supported_level()) >= path;
}

// Forces path for the kernels; false, and the row skipped, if the CPU lacks it.
inline bool force_path(benchmark::State &state, int path)
{
    const auto level = static_cast<tw::CpuLevel>(path);
    if (tw::select_kernels(level) != level) {
        tw::select_kernels(tw::cpu_load_level());
        state.SkipWithError("path not supported by this CPU");
        return false;
    }
    return true;
}

// Back to the path picked at load.
inline void restore_path()
{
    tw::select_kernels(tw::cpu_load_level());
}
