// The integer hash and counter walk behind the random source, shared by its
// scalar and AVX2 translation units and by spawning, which makes a particle's
// draws where it uses them (internal linkage: one copy in each).
#pragma once

#include <cstdint>

#if defined(__AVX512F__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Two draws at once: walk values in dwords 0 and 2 of w (dwords 1 and 3 are
// ignored), the draws returned in dwords 0 and 2. The 32 x 32-bit multiply
// of SSE2 works on exactly those dwords, and its high halves only reach
// dwords 1 and 3, which nothing reads.
inline __m128i draw_pair(__m128i w) noexcept
{
    __m128i x = _mm_xor_si128(w, _mm_srli_epi32(w, 16));
    x = _mm_mul_epu32(x, _mm_set1_epi32(0x7FEB352D));
    x = _mm_xor_si128(x, _mm_srli_epi32(x, 15));
    x = _mm_mul_epu32(x, _mm_set1_epi32(static_cast<int32_t>(0x846CA68Bu)));
    return _mm_srli_epi32(x, 17); // mix's last xor-shift only changes the 16 bits this drops
}
#endif

#if defined(__AVX512F__)
// Sixteen draws at once from sixteen walk values (spawning on AVX-512): mix,
// and the shift of 17, on 32-bit lanes (mix's last xor-shift is left out: it
// only changes the low 16 bits, which the shift drops).
inline __m512i draw16(__m512i w) noexcept
{
    __m512i x = _mm512_xor_si512(w, _mm512_srli_epi32(w, 16));
    x = _mm512_mullo_epi32(x, _mm512_set1_epi32(0x7FEB352D));
    x = _mm512_xor_si512(x, _mm512_srli_epi32(x, 15));
    x = _mm512_mullo_epi32(x, _mm512_set1_epi32(static_cast<int32_t>(0x846CA68Bu)));
    return _mm512_srli_epi32(x, 17);
}
#endif

} // namespace
} // namespace tw
