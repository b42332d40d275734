// Two doubles in an SSE2 register; the same members and functions as the
// scalar lane type (lanes_scalar.h). Masks are all-ones lanes.
#pragma once

#include <cstdint>
#include <emmintrin.h>

namespace tw::lanes {

// Gives the lane templates two doubles per operation using SSE2 alone. Where that set has no
// single instruction for a step, as in low_bit and select, the result is built from shifts,
// shuffles and bitwise operations. Masks must be all ones or all zeros across a lane, since select
// uses them bit by bit. F2 holds the two lanes as floats in the low half of a four-float register,
// so its upper half carries no records.
struct D2 {
    static constexpr int width = 2;
    using Floats = struct F2;

    struct Mask {
        __m128d m;
    };

    __m128d v;

    D2() noexcept = default;
    explicit D2(__m128d x) noexcept : v(x) {}
    explicit D2(double x) noexcept : v(_mm_set1_pd(x)) {}
    static D2 bits(uint64_t b) noexcept
    {
        return D2(_mm_castsi128_pd(_mm_set1_epi64x(static_cast<long long>(b))));
    }
    static D2 load(const double *p) noexcept { return D2(_mm_loadu_pd(p)); }
    void store(double *p) const noexcept { _mm_storeu_pd(p, v); }
};

inline D2 operator+(D2 a, D2 b) noexcept { return D2(_mm_add_pd(a.v, b.v)); }
inline D2 operator-(D2 a, D2 b) noexcept { return D2(_mm_sub_pd(a.v, b.v)); }
inline D2 operator*(D2 a, D2 b) noexcept { return D2(_mm_mul_pd(a.v, b.v)); }
inline D2 operator/(D2 a, D2 b) noexcept { return D2(_mm_div_pd(a.v, b.v)); }

inline D2 bit_and(D2 a, D2 b) noexcept { return D2(_mm_and_pd(a.v, b.v)); }
inline D2 bit_xor(D2 a, D2 b) noexcept { return D2(_mm_xor_pd(a.v, b.v)); }
inline D2 int_add(D2 a, D2 b) noexcept
{
    // Integer addition on the raw patterns: no carry passes from the low lane to the high one.
    return D2(_mm_castsi128_pd(_mm_add_epi64(_mm_castpd_si128(a.v), _mm_castpd_si128(b.v))));
}
inline D2 int_shl(D2 a, int n) noexcept
{
    return D2(_mm_castsi128_pd(_mm_sll_epi64(_mm_castpd_si128(a.v), _mm_cvtsi32_si128(n))));
}
inline D2::Mask low_bit(D2 a) noexcept
{
    // Bit 0 to the sign of the high half, then spread over the lane.
    const __m128i top = _mm_slli_epi64(_mm_castpd_si128(a.v), 63);
    // SSE2 has no 64-bit arithmetic right shift, so each 32-bit half is shifted alone. For pattern
    // 5 the halves of top are 0x80000000 and 0, which become 0xFFFFFFFF and 0.
    const __m128i spread = _mm_srai_epi32(top, 31);
    // Copies each lane's high half over its low half, which is still zero here, so the mask covers
    // all 64 bits.
    return {_mm_castsi128_pd(_mm_shuffle_epi32(spread, _MM_SHUFFLE(3, 3, 1, 1)))};
}

inline D2::Mask less(D2 a, D2 b) noexcept { return {_mm_cmplt_pd(a.v, b.v)}; }
inline D2::Mask less_equal(D2 a, D2 b) noexcept { return {_mm_cmple_pd(a.v, b.v)}; }
inline D2::Mask is_nan(D2 a) noexcept { return {_mm_cmpunord_pd(a.v, a.v)}; }
// True where at least one side is NaN, so two values cost one compare.
inline D2::Mask either_nan(D2 a, D2 b) noexcept { return {_mm_cmpunord_pd(a.v, b.v)}; }
inline D2::Mask operator|(D2::Mask a, D2::Mask b) noexcept { return {_mm_or_pd(a.m, b.m)}; }
inline D2::Mask operator&(D2::Mask a, D2::Mask b) noexcept { return {_mm_and_pd(a.m, b.m)}; }
inline D2::Mask and_not(D2::Mask a, D2::Mask b) noexcept { return {_mm_andnot_pd(b.m, a.m)}; }
inline D2::Mask all_set(D2) noexcept { return {_mm_castsi128_pd(_mm_set1_epi32(-1))}; }
inline bool any(D2::Mask m) noexcept { return _mm_movemask_pd(m.m) != 0; }
// Two lanes give two sign bits, so 3 means both are set.
inline bool all(D2::Mask m) noexcept { return _mm_movemask_pd(m.m) == 3; }
inline D2 select(D2::Mask m, D2 a, D2 b) noexcept
{
    // SSE2 has no blend instruction: the mask keeps a's bits, its complement keeps b's, and the OR
    // joins them. A partly set lane would mix the two values.
    return D2(_mm_or_pd(_mm_and_pd(m.m, a.v), _mm_andnot_pd(m.m, b.v)));
}
inline void truncate_to_int32(D2 a, int32_t *out) noexcept
{
    // Both integers land in the low 8 bytes. They are written one at a time because a full 16-byte
    // store would run past out[1].
    const __m128i s = _mm_cvttpd_epi32(a.v);
    out[0] = _mm_cvtsi128_si32(s);
    out[1] = _mm_cvtsi128_si32(_mm_srli_si128(s, 4));
}

// Two floats in the low half of an SSE register (see F1 in lanes_scalar.h).
struct F2 {
    __m128 v;
    struct Mask {
        __m128 m;
    };
};
inline F2 operator+(F2 a, F2 b) noexcept { return {_mm_add_ps(a.v, b.v)}; }
inline F2 operator*(F2 a, F2 b) noexcept { return {_mm_mul_ps(a.v, b.v)}; }
inline F2::Mask is_nan(F2 a) noexcept { return {_mm_cmpunord_ps(a.v, a.v)}; }
inline F2::Mask either_nan(F2 a, F2 b) noexcept { return {_mm_cmpunord_ps(a.v, b.v)}; }
inline F2::Mask operator|(F2::Mask a, F2::Mask b) noexcept { return {_mm_or_ps(a.m, b.m)}; }
// Only the low two sign bits count. float_lanes fills all four floats, so a NaN there can also
// show in the upper half; a movemask of 12 must still give false.
inline bool any(F2::Mask m) noexcept { return (_mm_movemask_ps(m.m) & 3) != 0; }
inline F2 select(F2::Mask m, F2 a, F2 b) noexcept
{
    return {_mm_or_ps(_mm_and_ps(m.m, a.v), _mm_andnot_ps(m.m, b.v))};
}
inline F2 to_float(D2 a) noexcept { return {_mm_cvtpd_ps(a.v)}; }
// Reads the low two floats and ignores the upper two.
inline D2 to_double(F2 a) noexcept { return D2(_mm_cvtps_pd(a.v)); }
inline F2 float_lanes(D2, float f) noexcept { return {_mm_set1_ps(f)}; }

inline D2 round_float(D2 a) noexcept { return D2(_mm_cvtps_pd(_mm_cvtpd_ps(a.v))); }

} // namespace tw::lanes
