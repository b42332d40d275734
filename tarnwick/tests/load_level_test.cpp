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
#include "exports/tests/kernel_rows.h"

namespace {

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
        for (const tw_test::KernelRow &row : tw_test::kKernelRows)
            if (std::strcmp(asked, row.name) == 0) {
                want = row.kernels.level < cpu ? row.kernels.level : cpu;
                known = true;
            }
        ASSERT_TRUE(known) << "TW_EXPECTED_LEVEL=" << asked;
    }

    EXPECT_EQ(static_cast<int>(tw::cpu_load_level()), static_cast<int>(want)) << "TARNWICK_CPU=" << env;
    tw_test::expect_row(loaded, want, std::string("TARNWICK_CPU=") + env);
    // The caches are read at load whatever the level.
    const tw::CpuCaches caches = tw::cpu_caches();
    EXPECT_EQ(loaded.caches.largest_bytes, caches.largest_bytes) << env;
    EXPECT_EQ(loaded.caches.fast_string_copy, caches.fast_string_copy) << env;
}

} // namespace
