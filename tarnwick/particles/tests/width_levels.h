// The CPU paths as test parameters: each width's functions, and whether this
// machine can run them.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "frame/cpu_dispatch.h"
#include "particles/simd_paths.h"

namespace tw_test {

struct Width {
    const char *name;
    tw::CpuLevel level;
    tw::SinCosArrayFn sin_cos_array;
    tw::AdvanceFn advance;
};

inline const Width kWideWidths[] = {
    {"sse2", tw::CpuLevel::sse2, tw::sin_cos_array_sse2, tw::advance_particles_sse2},
    {"avx2", tw::CpuLevel::avx2, tw::sin_cos_array_avx2, tw::advance_particles_avx2},
    {"avx512", tw::CpuLevel::avx512, tw::sin_cos_array_avx512, tw::advance_particles_avx512},
};

// The fixture of the tests that take a width: skipped on a CPU without it.
class WidthTest : public ::testing::TestWithParam<Width> {
protected:
    void SetUp() override
    {
        if (tw::cpu_supported_level() < GetParam().level)
            GTEST_SKIP() << GetParam().name << " is not supported by this CPU";
    }
};

// Names each instance of such a test after its width (.../sse2).
inline std::string width_name(const ::testing::TestParamInfo<Width> &info)
{
    return info.param.name;
}

// How GoogleTest prints a parameter.
inline void PrintTo(const Width &w, std::ostream *os)
{
    *os << w.name;
}

} // namespace tw_test
