// The rows of the kernel table written out again, apart from the table
// itself, for the tests that check which row is in force.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "exports/kernel_table.h"
#include "mesh/vertex_blend.h"
#include "particles/particle_system.h"
#include "particles/simd_paths.h"

namespace tw_test {

struct KernelRow {
    const char *name;
    tw::KernelTable kernels; // caches left empty
};

// In CpuLevel order; x86 builds have all four levels, others scalar only.
inline const KernelRow kKernelRows[] = {
    {"scalar",
     {tw::spawn_particles, tw::advance_particles, tw::color_particles, tw::blend_vertex_arrays,
      tw::CpuLevel::scalar, {}}},
#if defined(__i386__) || defined(__x86_64__)
    {"sse2",
     {tw::spawn_particles, tw::advance_particles_sse2, tw::color_particles_sse2, tw::blend_vertex_arrays_sse2,
      tw::CpuLevel::sse2, {}}},
    {"avx2",
     {tw::spawn_particles_avx2, tw::advance_particles_avx2, tw::color_particles_avx2,
      tw::blend_vertex_arrays_avx2, tw::CpuLevel::avx2, {}}},
    {"avx512",
     {tw::spawn_particles_avx512, tw::advance_particles_avx512, tw::color_particles_avx512,
      tw::blend_vertex_arrays_avx512, tw::CpuLevel::avx512, {}}},
#endif
};

// The highest level this build has paths for.
inline tw::CpuLevel top_level()
{
    return static_cast<tw::CpuLevel>(sizeof kKernelRows / sizeof kKernelRows[0] - 1);
}

// That the table holds the kernels and the level of the row of `level`.
inline void expect_row(const tw::KernelTable &got, tw::CpuLevel level, const std::string &context)
{
    const KernelRow &want = kKernelRows[static_cast<int>(level)];
    EXPECT_EQ(static_cast<int>(got.level), static_cast<int>(level)) << context;
    EXPECT_EQ(got.spawn_particles, want.kernels.spawn_particles) << want.name << ", " << context;
    EXPECT_EQ(got.advance_particles, want.kernels.advance_particles) << want.name << ", " << context;
    EXPECT_EQ(got.color_particles, want.kernels.color_particles) << want.name << ", " << context;
    EXPECT_EQ(got.blend_vertex_arrays, want.kernels.blend_vertex_arrays) << want.name << ", " << context;
}

} // namespace tw_test
