// CPU detection, for the CPU paths chosen at run time in one place.
//
// The CPU's features are read from cpuid, and xgetbv for the registers the
// operating system saves, and capped by the environment variable TARNWICK_CPU
// (scalar, sse2, avx2, avx512; unknown values are ignored). The table of the
// kernels above the families (kernel_table.h) is filled for that level once,
// at load. Every path gives the same bits; the level only decides how fast
// they come.
#pragma once

#include <cstdint>

namespace tw {

enum class CpuLevel : int32_t { scalar = 0, sse2 = 1, avx2 = 2, avx512 = 3 };

// The highest level this CPU and operating system support.
CpuLevel cpu_supported_level() noexcept;

// The level named by a TARNWICK_CPU value, or -1 for null or unknown text.
int32_t cpu_level_from_name(const char *name) noexcept;

// The level in force: the supported level capped by TARNWICK_CPU. Both read
// the CPU (and this the environment) at each call and keep nothing, so they
// give the same answer however early in the load they are called.
CpuLevel cpu_load_level() noexcept;

} // namespace tw
