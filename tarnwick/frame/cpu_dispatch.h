// CPU paths, chosen at run time in one place.
//
// The CPU's features are read once, at load (cpuid, and xgetbv for the
// registers the operating system saves), and capped by the environment
// variable TARNWICK_CPU (scalar, sse2, avx2, avx512; unknown values are
// ignored). select_kernels then sets the kernel table once. Every path gives
// the same bits; the table only decides how fast they come.
#pragma once

#include <cstdint>

#include "tarnwick.h"

namespace tw {

enum class CpuLevel : int32_t { scalar = 0, sse2 = 1, avx2 = 2, avx512 = 3 };

// The highest level this CPU and operating system support.
CpuLevel cpu_supported_level() noexcept;

// The level named by a TARNWICK_CPU value, or -1 for null or unknown text.
int32_t cpu_level_from_name(const char *name) noexcept;

// The level in force: the supported level capped by TARNWICK_CPU.
CpuLevel cpu_load_level() noexcept;

// Kernels with more than one path. Each entry has the signature of the
// internal function of the same role (particle_system.h, vertex_blend.h,
// random_source.h).
struct KernelTable {
    int32_t (*advance_particles)(Particle *pool, int32_t count, const Vec3 *acceleration,
                                 const Vec3 *angular_acceleration, float dt) noexcept;
    int32_t (*color_particles)(const ColorKey *keys, int32_t key_count, float *colors,
                               int32_t count, const Particle *pool) noexcept;
    int32_t (*blend_vertex_arrays)(const BlendVertex *a, double wa, const BlendVertex *b,
                                   double wb, BlendVertex *out, int32_t count) noexcept;
    void (*random_draws_in_block)(uint32_t w, int32_t *out, uint32_t count) noexcept;
    CpuLevel level;
};

// The table the exports call through. Filled for cpu_load_level() before any
// export can run; tests call select_kernels to force each level in turn.
extern KernelTable kernels;

// Fills the table for level, capped to what the CPU supports; returns the
// level actually set.
CpuLevel select_kernels(CpuLevel level) noexcept;

} // namespace tw
