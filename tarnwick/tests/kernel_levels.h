// For tests that run a kernel at every CPU path this machine has.
#pragma once

#include <ostream>
#include <vector>

#include "exports/kernel_table.h"

namespace tw_test {

// scalar, sse2, ... up to the level this CPU supports.
inline std::vector<tw::CpuLevel> supported_levels()
{
    std::vector<tw::CpuLevel> levels;
    for (int32_t level = 0; level <= static_cast<int32_t>(tw::cpu_supported_level()); ++level)
        levels.push_back(static_cast<tw::CpuLevel>(level));
    return levels;
}

// Selects the load level's kernels again when it goes out of scope, also
// when an ASSERT leaves the test early, so that later tests run on the
// kernels the exports start with.
class RestoreLoadLevel {
public:
    RestoreLoadLevel() = default;
    RestoreLoadLevel(const RestoreLoadLevel &) = delete;
    RestoreLoadLevel &operator=(const RestoreLoadLevel &) = delete;
    ~RestoreLoadLevel() { tw::select_kernels(tw::cpu_load_level()); }
};

} // namespace tw_test

namespace tw {

// How test messages and GoogleTest print a level: its number.
inline std::ostream &operator<<(std::ostream &os, CpuLevel level)
{
    return os << static_cast<int32_t>(level);
}

} // namespace tw
