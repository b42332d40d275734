// Four doubles in an AVX register, with AVX2 integer operations; the same
// members and functions as the scalar lane type (lanes_scalar.h). Only for
// translation units built for AVX2.
#pragma once

#include <cstdint>
#include <immintrin.h>

namespace tw::lanes {

// Gives the lane templates four doubles per operation. Values enter through load or a broadcast,
// pass through arithmetic, bit and compare functions, and leave through store or
// truncate_to_int32. Comparisons yield masks of all-ones or all-zero lanes, which select and the
// any/all tests consume. Converting to F4 gives the same four lanes in single precision, in the
// same order, for sums and products that round to float.
struct D4 {
    static constexpr int width = 4;
    using Floats = struct F4;

    struct Mask {
        __m256d m;
    };

    __m256d v;

    D4() noexcept = default;
    explicit D4(__m256d x) noexcept : v(x) {}
    explicit D4(double x) noexcept : v(_mm256_set1_pd(x)) {}
    // The pattern is reinterpreted, not converted: bits(1) gives the smallest subnormal in each
    // lane, not 1.0.
    static D4 bits(uint64_t b) noexcept
    {
        return D4(_mm256_castsi256_pd(_mm256_set1_epi64x(static_cast<long long>(b))));
    }
    static D4 load(const double *p) noexcept { return D4(_mm256_loadu_pd(p)); }
    void store(double *p) const noexcept { _mm256_storeu_pd(p, v); }
};

inline D4 operator+(D4 a, D4 b) noexcept { return D4(_mm256_add_pd(a.v, b.v)); }
inline D4 operator-(D4 a, D4 b) noexcept { return D4(_mm256_sub_pd(a.v, b.v)); }
inline D4 operator*(D4 a, D4 b) noexcept { return D4(_mm256_mul_pd(a.v, b.v)); }
inline D4 operator/(D4 a, D4 b) noexcept { return D4(_mm256_div_pd(a.v, b.v)); }

inline D4 bit_and(D4 a, D4 b) noexcept { return D4(_mm256_and_pd(a.v, b.v)); }
inline D4 bit_xor(D4 a, D4 b) noexcept { return D4(_mm256_xor_pd(a.v, b.v)); }
// Carries stay inside each 64-bit lane and a sum wraps modulo 2^64, as uint64_t does in the scalar
// type.
inline D4 int_add(D4 a, D4 b) noexcept
{
    return D4(_mm256_castsi256_pd(_mm256_add_epi64(_mm256_castpd_si256(a.v), _mm256_castpd_si256(b.v))));
}
inline D4 int_shl(D4 a, int n) noexcept
{
    // The count travels in an SSE register, so n need not be a compile-time constant.
    return D4(_mm256_castsi256_pd(_mm256_sll_epi64(_mm256_castpd_si256(a.v), _mm_cvtsi32_si128(n))));
}
inline D4::Mask low_bit(D4 a) noexcept
{
    const __m256i one = _mm256_set1_epi64x(1);
    // The compare widens one bit to a full lane: pattern 5 leaves 1, equal to one, so all ones;
    // pattern 4 leaves 0, so all zeros.
    return {_mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_and_si256(_mm256_castpd_si256(a.v), one), one))};
}

// Ordered compare: a lane with a NaN on either side comes out clear, as with the scalar <.
inline D4::Mask less(D4 a, D4 b) noexcept { return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)}; }
inline D4::Mask less_equal(D4 a, D4 b) noexcept { return {_mm256_cmp_pd(a.v, b.v, _CMP_LE_OQ)}; }
inline D4::Mask is_nan(D4 a) noexcept { return {_mm256_cmp_pd(a.v, a.v, _CMP_UNORD_Q)}; }
inline D4::Mask either_nan(D4 a, D4 b) noexcept { return {_mm256_cmp_pd(a.v, b.v, _CMP_UNORD_Q)}; }
inline D4::Mask operator|(D4::Mask a, D4::Mask b) noexcept { return {_mm256_or_pd(a.m, b.m)}; }
inline D4::Mask operator&(D4::Mask a, D4::Mask b) noexcept { return {_mm256_and_pd(a.m, b.m)}; }
// The intrinsic complements its first operand, so b goes first.
inline D4::Mask and_not(D4::Mask a, D4::Mask b) noexcept { return {_mm256_andnot_pd(b.m, a.m)}; }
inline D4::Mask all_set(D4) noexcept { return {_mm256_castsi256_pd(_mm256_set1_epi64x(-1))}; }
inline bool any(D4::Mask m) noexcept { return _mm256_movemask_pd(m.m) != 0; }
inline bool all(D4::Mask m) noexcept { return _mm256_movemask_pd(m.m) == 15; }
// The blend takes its second source where the mask's sign bit is set, hence b before a.
inline D4 select(D4::Mask m, D4 a, D4 b) noexcept { return D4(_mm256_blendv_pd(b.v, a.v, m.m)); }
inline void truncate_to_int32(D4 a, int32_t *out) noexcept
{
    // Writes 16 bytes, so out needs room for four values; it need not be aligned.
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm256_cvttpd_epi32(a.v));
}

// Four floats in an SSE register (see F1 in lanes_scalar.h).
struct F4 {
    __m128 v;
    struct Mask {
        __m128 m;
    };
};
inline F4 operator+(F4 a, F4 b) noexcept { return {_mm_add_ps(a.v, b.v)}; }
inline F4 operator*(F4 a, F4 b) noexcept { return {_mm_mul_ps(a.v, b.v)}; }
inline F4::Mask is_nan(F4 a) noexcept { return {_mm_cmp_ps(a.v, a.v, _CMP_UNORD_Q)}; }
inline F4::Mask either_nan(F4 a, F4 b) noexcept { return {_mm_cmp_ps(a.v, b.v, _CMP_UNORD_Q)}; }
inline F4::Mask operator|(F4::Mask a, F4::Mask b) noexcept { return {_mm_or_ps(a.m, b.m)}; }
inline bool any(F4::Mask m) noexcept { return _mm_movemask_ps(m.m) != 0; }
inline F4 select(F4::Mask m, F4 a, F4 b) noexcept { return {_mm_blendv_ps(b.v, a.v, m.m)}; }
inline F4 to_float(D4 a) noexcept { return {_mm256_cvtpd_ps(a.v)}; }
inline D4 to_double(F4 a) noexcept { return D4(_mm256_cvtps_pd(a.v)); }
inline F4 float_lanes(D4, float f) noexcept { return {_mm_set1_ps(f)}; }

// The narrowing drops bits that widening cannot restore: 0.1 comes back as about 0.10000000149.
inline D4 round_float(D4 a) noexcept { return D4(_mm256_cvtps_pd(_mm256_cvtpd_ps(a.v))); }

} // namespace tw::lanes
