// The integer hash and counter walk behind the random source, shared by its
// scalar and AVX2 translation units (internal linkage: one copy in each).
#pragma once

#include <cstdint>

namespace tw {
namespace {

constexpr uint32_t kStep = 0x9E3779B9u;  // odd: the counter's walk through 2^32
constexpr uint32_t kBlock = 0x85EBCA6Bu; // odd: separates the keys of blocks
constexpr uint32_t kSeedOffset = 0x6A09E667u; // keeps seed 0 off mix's fixed point 0

// A 32-bit finaliser with full avalanche: two multiplies, three xor-shifts.
inline uint32_t mix(uint32_t x) noexcept
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// count draws of one block, from the walk's value w = lo * kStep + key of the
// first: the lanes are independent, so the loop runs on vector lanes.
inline void draws_in_block(uint32_t w, int32_t *out, uint32_t count) noexcept
{
    for (uint32_t i = 0; i < count; ++i)
        out[i] = static_cast<int32_t>(mix(w + i * kStep) >> 17);
}

} // namespace
} // namespace tw
