// The particle system over a host-owned pool of Particle records.
// Each function is the body of the export of the same role (see tarnwick.h);
// a count of 0 or less touches nothing and returns 0. Nothing allocates.
#pragma once

#include <cstdint>

#include "frame/stored_nan.h"
#include "tarnwick.h"

namespace tw {

int32_t spawn_particles(Particle *pool, int32_t count, int32_t max_new,
                        float life_base, float life_spread,
                        const Vec3 *base_position, const Vec3 *base_velocity,
                        const Vec3 *base_angular_velocity,
                        const Vec3 *position_spread, const Vec3 *velocity_spread,
                        const Vec3 *angular_spread) noexcept;

// Spawning on wider CPU paths, chosen in exports/kernel_table.cpp; same bits
// and the same draws. AVX2 makes the draws ahead in batches (spawn.cpp),
// AVX-512 each particle's ten at once (spawn_avx512.cpp); spawn_particles
// itself makes them two at a time on SSE2. All three entries are in
// spawn.cpp, which alone decides whether the Vec3 arguments lie in the pool.
int32_t spawn_particles_avx2(Particle *pool, int32_t count, int32_t max_new,
                             float life_base, float life_spread,
                             const Vec3 *base_position, const Vec3 *base_velocity,
                             const Vec3 *base_angular_velocity,
                             const Vec3 *position_spread, const Vec3 *velocity_spread,
                             const Vec3 *angular_spread) noexcept;
int32_t spawn_particles_avx512(Particle *pool, int32_t count, int32_t max_new,
                               float life_base, float life_spread,
                               const Vec3 *base_position, const Vec3 *base_velocity,
                               const Vec3 *base_angular_velocity,
                               const Vec3 *position_spread, const Vec3 *velocity_spread,
                               const Vec3 *angular_spread) noexcept;

int32_t advance_particles(Particle *pool, int32_t count, const Vec3 *acceleration,
                          const Vec3 *angular_acceleration, float dt) noexcept;

int32_t retire_particles(Particle *pool, int32_t count) noexcept;

int32_t color_particles(const ColorKey *keys, int32_t key_count, float *colors,
                        int32_t count, const Particle *pool) noexcept;

// The colour ramp on wider CPU paths (color_ramp_sse2.cpp, color_ramp_avx2.cpp,
// color_ramp_avx512.cpp), chosen in exports/kernel_table.cpp; same bits.
int32_t color_particles_sse2(const ColorKey *keys, int32_t key_count, float *colors,
                             int32_t count, const Particle *pool) noexcept;
int32_t color_particles_avx2(const ColorKey *keys, int32_t key_count, float *colors,
                             int32_t count, const Particle *pool) noexcept;
int32_t color_particles_avx512(const ColorKey *keys, int32_t key_count, float *colors,
                               int32_t count, const Particle *pool) noexcept;

int32_t build_billboards(const Particle *pool, int32_t count, const uint32_t *packed_colors,
                         const float *view, float size, BillboardVertex *quad_vertices) noexcept;

} // namespace tw
