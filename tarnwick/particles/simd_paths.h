// The wide paths of the particle step and of sin_cos, one set per width
// (motion_sse2.cpp, motion_avx2.cpp, motion_avx512.cpp). Each gives the same
// bits as the scalar functions (advance_particles, sin_cos); the dispatcher
// (exports/kernel_table.cpp) picks one, tests call each on a CPU that has it.
#pragma once

#include <cstdint>

#include "tarnwick.h"

namespace tw {

using AdvanceFn = int32_t (*)(Particle *pool, int32_t count, const Vec3 *acceleration,
                              const Vec3 *angular_acceleration, float dt) noexcept;
using SinCosArrayFn = void (*)(const double *x, double *sin_out, double *cos_out, int32_t n) noexcept;

int32_t advance_particles_sse2(Particle *pool, int32_t count, const Vec3 *acceleration,
                               const Vec3 *angular_acceleration, float dt) noexcept;
int32_t advance_particles_avx2(Particle *pool, int32_t count, const Vec3 *acceleration,
                               const Vec3 *angular_acceleration, float dt) noexcept;
int32_t advance_particles_avx512(Particle *pool, int32_t count, const Vec3 *acceleration,
                                 const Vec3 *angular_acceleration, float dt) noexcept;

// The loads and stores of advance_particles_avx512 alone, for the benchmarks
// of the step's parts (motion_lanes.h, load_store_lanes): the records stay
// as they are.
void load_store_avx512(Particle *pool, int32_t count) noexcept;

// sin_cos of x[0..n) into sin_out and cos_out; a tail shorter than the width
// is padded with zeros in a batch of its own.
void sin_cos_array_scalar(const double *x, double *sin_out, double *cos_out, int32_t n) noexcept;
void sin_cos_array_sse2(const double *x, double *sin_out, double *cos_out, int32_t n) noexcept;
void sin_cos_array_avx2(const double *x, double *sin_out, double *cos_out, int32_t n) noexcept;
void sin_cos_array_avx512(const double *x, double *sin_out, double *cos_out, int32_t n) noexcept;

} // namespace tw
