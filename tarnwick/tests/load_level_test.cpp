// TARNWICK_CPU as a host meets it: set before the program starts (by CTest,
// tests/CMakeLists.txt), it decides the level of the kernel table filled at
// load and so the path every export with CPU paths runs. TW_EXPECTED_LEVEL
// names the level asked for there, or "cpu" for the CPU's own level (for a
// value the library does not know); a level the CPU lacks is capped to its
// own. Every path gives the same bits, so a host sees the level only in the
// time a call takes; the table is read here directly instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "exports/kernel_table.h"
#include "mesh/vertex_blend.h"
#include "particles/particle_system.h"
#include "particles/simd_paths.h"

namespace {

struct Expected {
    const char *name;
    tw::CpuLevel level;
    tw::KernelTable kernels; // the level's entries, written out again here
};

const Expected kLevels[] = {
    {"scalar", tw::CpuLevel::scalar,
     {tw::spawn_particles, tw::advance_particles, tw::color_particles, tw::blend_vertex_arrays,
      tw::CpuLevel::scalar, {}}},
#if defined(__i386__) || defined(__x86_64__)
    {"sse2", tw::CpuLevel::sse2,
     {tw::spawn_particles, tw::advance_particles_sse2, tw::color_particles_sse2, tw::blend_vertex_arrays_sse2,
      tw::CpuLevel::sse2, {}}},
    {"avx2", tw::CpuLevel::avx2,
     {tw::spawn_particles_avx2, tw::advance_particles_avx2, tw::color_particles_avx2,
      tw::blend_vertex_arrays_avx2, tw::CpuLevel::avx2, {}}},
    {"avx512", tw::CpuLevel::avx512,
     {tw::spawn_particles_avx512, tw::advance_particles_avx512, tw::color_particles_avx512,
      tw::blend_vertex_arrays_avx512, tw::CpuLevel::avx512, {}}},
#endif
};

TEST(LoadLevel, TableFilledForTheLevelOfTheEnvironment)
{
    // Nothing in this program selects kernels, so the table is still the one
    // of the load.
    const tw::KernelTable loaded = tw::kernels;

    const char *env = std::getenv("TARNWICK_CPU");
    const char *asked = std::getenv("TW_EXPECTED_LEVEL");
    ASSERT_NE(env, nullptr) << "TARNWICK_CPU did not reach the program";
    ASSERT_NE(asked, nullptr) << "TW_EXPECTED_LEVEL did not reach the program";
    const tw::CpuLevel cpu = tw::cpu_supported_level();
    tw::CpuLevel want = cpu;
    if (std::strcmp(asked, "cpu") != 0) {
        bool known = false;
        for (const Expected &e : kLevels)
            if (std::strcmp(asked, e.name) == 0) {
                want = e.level < cpu ? e.level : cpu;
                known = true;
            }
        ASSERT_TRUE(known) << "TW_EXPECTED_LEVEL=" << asked;
    }

    EXPECT_EQ(static_cast<int>(loaded.level), static_cast<int>(want)) << "TARNWICK_CPU=" << env;
    EXPECT_EQ(static_cast<int>(tw::cpu_load_level()), static_cast<int>(want)) << "TARNWICK_CPU=" << env;
    const Expected &e = kLevels[static_cast<int>(want)];
    EXPECT_EQ(loaded.spawn_particles, e.kernels.spawn_particles) << e.name;
    EXPECT_EQ(loaded.advance_particles, e.kernels.advance_particles) << e.name;
    EXPECT_EQ(loaded.color_particles, e.kernels.color_particles) << e.name;
    EXPECT_EQ(loaded.blend_vertex_arrays, e.kernels.blend_vertex_arrays) << e.name;
    // The caches are read at load whatever the level.
    const tw::CpuCaches caches = tw::cpu_caches();
    EXPECT_EQ(loaded.caches.largest_bytes, caches.largest_bytes) << e.name;
    EXPECT_EQ(loaded.caches.fast_string_copy, caches.fast_string_copy) << e.name;
}

} // namespace
