// The kernel table filled for a level: capped to the level the CPU supports,
// so that TARNWICK_CPU=avx512 on an AVX2 machine runs AVX2 and not an
// illegal instruction, and to the levels the build has paths for. The CPU is
// a stand-in here (the kernels are compared, never called), so every row
// runs on any machine.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "exports/kernel_table.h"
#include "exports/tests/kernel_rows.h"
#include "tests/kernel_levels.h"

namespace {

using tw::CpuLevel;

CpuLevel lower(CpuLevel a, CpuLevel b)
{
    return a < b ? a : b;
}

TEST(KernelTable, LevelCappedToTheSupportedOne)
{
    struct Case {
        CpuLevel supported, asked, want;
    };
    const CpuLevel above = static_cast<CpuLevel>(INT32_MAX), below = static_cast<CpuLevel>(INT32_MIN);
    const Case cases[] = {
        {CpuLevel::avx2, CpuLevel::avx512, CpuLevel::avx2},
        {CpuLevel::avx2, CpuLevel::avx2, CpuLevel::avx2},
        {CpuLevel::avx2, CpuLevel::sse2, CpuLevel::sse2},
        {CpuLevel::avx2, CpuLevel::scalar, CpuLevel::scalar},
        {CpuLevel::avx512, CpuLevel::avx512, CpuLevel::avx512},
        {CpuLevel::avx512, CpuLevel::avx2, CpuLevel::avx2},
        {CpuLevel::sse2, CpuLevel::avx512, CpuLevel::sse2},
        {CpuLevel::sse2, CpuLevel::avx2, CpuLevel::sse2},
        {CpuLevel::scalar, CpuLevel::avx512, CpuLevel::scalar},
        {CpuLevel::scalar, CpuLevel::sse2, CpuLevel::scalar},
        // Levels no CPU has: the highest path of the build, the lowest.
        {above, above, CpuLevel::avx512},
        {CpuLevel::avx512, above, CpuLevel::avx512},
        {above, CpuLevel::avx2, CpuLevel::avx2},
        {CpuLevel::avx512, below, CpuLevel::scalar},
        {below, CpuLevel::avx512, CpuLevel::scalar},
    };
    const tw_test::RestoreLoadLevel restore;
    const tw::CpuCaches caches = tw::cpu_caches();
    for (const Case &c : cases) {
        const CpuLevel want = lower(c.want, tw_test::top_level());
        const std::string context = "asked " + std::to_string(static_cast<int32_t>(c.asked)) + " on a CPU of " +
                                    std::to_string(static_cast<int32_t>(c.supported));
        tw::kernels = {}; // nothing of the row before can pass for this one's
        EXPECT_EQ(static_cast<int>(tw::select_kernels(c.asked, c.supported)), static_cast<int>(want)) << context;
        tw_test::expect_row(tw::kernels, want, context);
        EXPECT_EQ(tw::kernels.caches.largest_bytes, caches.largest_bytes) << context;
        EXPECT_EQ(tw::kernels.caches.fast_string_copy, caches.fast_string_copy) << context;
    }
}

// Without a stand-in, the CPU the tests run on is the cap.
TEST(KernelTable, LevelCappedToThisCpu)
{
    const CpuLevel cpu = tw::cpu_supported_level();
    const tw_test::RestoreLoadLevel restore;
    for (const CpuLevel asked : {CpuLevel::scalar, CpuLevel::sse2, CpuLevel::avx2, CpuLevel::avx512}) {
        const CpuLevel want = lower(asked, cpu);
        tw::kernels = {};
        EXPECT_EQ(static_cast<int>(tw::select_kernels(asked)), static_cast<int>(want));
        tw_test::expect_row(tw::kernels, want, "asked " + std::to_string(static_cast<int32_t>(asked)));
    }
}

} // namespace
