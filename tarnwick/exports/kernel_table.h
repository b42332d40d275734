// The table of the kernels with more than one CPU path, in the ABI layer
// above the families that define them: frame/ detects the CPU and reads
// TARNWICK_CPU (frame/cpu_dispatch.h), and the table is filled here for that
// level once, at load, before any export can run. The export shims beside it
// call through it; every path gives the same bits, the table only decides
// how fast they come. Declared with the public records' types only, so that
// a family's shims see no other family through it.
#pragma once

#include <cstdint>

#include "frame/cpu_dispatch.h"
#include "tarnwick.h"

namespace tw {

// Each entry has the signature of the internal function of the same role
// (particles/particle_system.h, mesh/vertex_blend.h).
struct KernelTable {
    int32_t (*spawn_particles)(Particle *pool, int32_t count, int32_t max_new, float life_base,
                               float life_spread, const Vec3 *base_position, const Vec3 *base_velocity,
                               const Vec3 *base_angular_velocity, const Vec3 *position_spread,
                               const Vec3 *velocity_spread, const Vec3 *angular_spread) noexcept;
    int32_t (*advance_particles)(Particle *pool, int32_t count, const Vec3 *acceleration,
                                 const Vec3 *angular_acceleration, float dt) noexcept;
    int32_t (*color_particles)(const ColorKey *keys, int32_t key_count, float *colors,
                               int32_t count, const Particle *pool) noexcept;
    int32_t (*blend_vertex_arrays)(const BlendVertex *a, double wa, const BlendVertex *b,
                                   double wb, BlendVertex *out, int32_t count) noexcept;
    CpuLevel level;
    // Not a path: the caches, which decide how VBVertexBlendA writes large
    // arrays. Read at load with the level.
    CpuCaches caches;
};

// The table the exports call through. Filled for cpu_load_level() before any
// export can run; tests call select_kernels to force each level in turn.
extern KernelTable kernels;

// Fills the table for level, capped to `supported` (and to the levels this
// build has paths for: x86 has all four, other machines only scalar);
// returns the level actually set.
CpuLevel select_kernels(CpuLevel level, CpuLevel supported) noexcept;

// The same, capped to what this CPU supports.
CpuLevel select_kernels(CpuLevel level) noexcept;

} // namespace tw
