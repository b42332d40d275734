// Eight doubles in an AVX-512 register (F, DQ and VL), with opmask registers as
// masks; the same members and functions as the scalar lane type
// (lanes_scalar.h). Only for translation units built for AVX-512.
#pragma once

#include <cstdint>
#include <immintrin.h>

namespace tw::lanes {

// Gives the lane templates eight doubles per operation, with comparison results held in opmask
// registers instead of vector lanes. Values go from load through arithmetic and comparisons to
// store, and the masks decide per lane what select returns. Combining masks is therefore plain
// integer arithmetic on eight bits. F8 carries the same eight lanes as floats, and its masks have
// the same form.
struct D8 {
    static constexpr int width = 8;
    using Floats = struct F8;

    struct Mask {
        // Bit i belongs to lane i, and lane 0 is the element at the lowest address of a load.
        __mmask8 m;
    };

    __m512d v;

    D8() noexcept = default;
    explicit D8(__m512d x) noexcept : v(x) {}
    explicit D8(double x) noexcept : v(_mm512_set1_pd(x)) {}
    static D8 bits(uint64_t b) noexcept
    {
        return D8(_mm512_castsi512_pd(_mm512_set1_epi64(static_cast<long long>(b))));
    }
    static D8 load(const double *p) noexcept { return D8(_mm512_loadu_pd(p)); }
    void store(double *p) const noexcept { _mm512_storeu_pd(p, v); }
};

inline D8 operator+(D8 a, D8 b) noexcept { return D8(_mm512_add_pd(a.v, b.v)); }
inline D8 operator-(D8 a, D8 b) noexcept { return D8(_mm512_sub_pd(a.v, b.v)); }
inline D8 operator*(D8 a, D8 b) noexcept { return D8(_mm512_mul_pd(a.v, b.v)); }
inline D8 operator/(D8 a, D8 b) noexcept { return D8(_mm512_div_pd(a.v, b.v)); }

inline D8 bit_and(D8 a, D8 b) noexcept { return D8(_mm512_and_pd(a.v, b.v)); }
inline D8 bit_xor(D8 a, D8 b) noexcept { return D8(_mm512_xor_pd(a.v, b.v)); }
inline D8 int_add(D8 a, D8 b) noexcept
{
    return D8(_mm512_castsi512_pd(_mm512_add_epi64(_mm512_castpd_si512(a.v), _mm512_castpd_si512(b.v))));
}
// One count applies to all eight lanes; bits shifted past bit 63 are lost and do not reach the
// next lane.
inline D8 int_shl(D8 a, int n) noexcept
{
    return D8(_mm512_castsi512_pd(_mm512_sll_epi64(_mm512_castpd_si512(a.v), _mm_cvtsi32_si128(n))));
}
inline D8::Mask low_bit(D8 a) noexcept
{
    // The test sets a mask bit where the AND is nonzero, so no separate compare is needed: pattern
    // 5 sets its bit, pattern 4 does not.
    return {_mm512_test_epi64_mask(_mm512_castpd_si512(a.v), _mm512_set1_epi64(1))};
}

inline D8::Mask less(D8 a, D8 b) noexcept { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_LT_OQ)}; }
inline D8::Mask less_equal(D8 a, D8 b) noexcept { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_LE_OQ)}; }
// A value is unordered with itself only when it is NaN, so one compare of a with a finds the NaN
// lanes.
inline D8::Mask is_nan(D8 a) noexcept { return {_mm512_cmp_pd_mask(a.v, a.v, _CMP_UNORD_Q)}; }
inline D8::Mask either_nan(D8 a, D8 b) noexcept { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_UNORD_Q)}; }
inline D8::Mask operator|(D8::Mask a, D8::Mask b) noexcept { return {static_cast<__mmask8>(a.m | b.m)}; }
inline D8::Mask operator&(D8::Mask a, D8::Mask b) noexcept { return {static_cast<__mmask8>(a.m & b.m)}; }
// The operands are promoted to int, so ~b.m has high bits set; the AND with a.m clears them again.
// With a = 0x0F and b = 0x05 the result is 0x0A.
inline D8::Mask and_not(D8::Mask a, D8::Mask b) noexcept { return {static_cast<__mmask8>(a.m & ~b.m)}; }
inline D8::Mask all_set(D8) noexcept { return {0xFF}; }
inline bool any(D8::Mask m) noexcept { return m.m != 0; }
// Relies on the mask having exactly eight bits, one per lane; all_set yields the same 0xFF.
inline bool all(D8::Mask m) noexcept { return m.m == 0xFF; }
// A set bit picks the second source, so b is passed first and a second.
inline D8 select(D8::Mask m, D8 a, D8 b) noexcept { return D8(_mm512_mask_blend_pd(m.m, b.v, a.v)); }
inline void truncate_to_int32(D8 a, int32_t *out) noexcept
{
    // Writes 32 bytes: out must have room for eight values, with no alignment needed.
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), _mm512_cvttpd_epi32(a.v));
}

// Eight floats in an AVX register (see F1 in lanes_scalar.h).
struct F8 {
    __m256 v;
    struct Mask {
        __mmask8 m;
    };
};
inline F8 operator+(F8 a, F8 b) noexcept { return {_mm256_add_ps(a.v, b.v)}; }
inline F8 operator*(F8 a, F8 b) noexcept { return {_mm256_mul_ps(a.v, b.v)}; }
inline F8::Mask is_nan(F8 a) noexcept { return {_mm256_cmp_ps_mask(a.v, a.v, _CMP_UNORD_Q)}; }
// One unordered compare covers both inputs, since a NaN on either side sets the lane's bit.
inline F8::Mask either_nan(F8 a, F8 b) noexcept { return {_mm256_cmp_ps_mask(a.v, b.v, _CMP_UNORD_Q)}; }
inline F8::Mask operator|(F8::Mask a, F8::Mask b) noexcept { return {static_cast<__mmask8>(a.m | b.m)}; }
inline bool any(F8::Mask m) noexcept { return m.m != 0; }
inline F8 select(F8::Mask m, F8 a, F8 b) noexcept { return {_mm256_mask_blend_ps(m.m, b.v, a.v)}; }
inline F8 to_float(D8 a) noexcept { return {_mm512_cvtpd_ps(a.v)}; }
inline D8 to_double(F8 a) noexcept { return D8(_mm512_cvtps_pd(a.v)); }
// The unnamed D8 only chooses the overload, because a float alone does not tell which width is
// wanted.
inline F8 float_lanes(D8, float f) noexcept { return {_mm256_set1_ps(f)}; }

inline D8 round_float(D8 a) noexcept { return D8(_mm512_cvtps_pd(_mm512_cvtpd_ps(a.v))); }

} // namespace tw::lanes
