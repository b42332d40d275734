// The one NaN that the kernels store for every NaN result (bits 0x7FC00000).
// Where an operation meets two NaNs, which one it passes on depends on the
// order of its operands, and that order is the compiler's choice, different
// in each CPU path; storing this one NaN keeps every path's bits the same.
#pragma once

#include <cstddef>

namespace tw {

inline constexpr float kStoredNaN = __builtin_nanf("");

// Internal linkage: the units of each CPU path include this, each built with
// its own instruction set, and must not share one copy of these functions.
namespace {

// f, or kStoredNaN where f is a NaN.
inline float stored_float(float f) noexcept
{
    return f != f ? kStoredNaN : f;
}

// Rewrites each NaN among the n floats at p as kStoredNaN: the vector paths
// test a batch's results at once and call this for the rare batch that
// holds one.
inline void store_nans(float *p, ptrdiff_t n) noexcept
{
    for (ptrdiff_t i = 0; i < n; ++i)
        p[i] = stored_float(p[i]);
}

} // namespace
} // namespace tw
