// VBvertmixA on AVX-512: two 32-byte records per step in one 64-byte load of
// each input and one store. Each record's six fields are widened to 8 x
// double under a mask that leaves out the carried words, so that they are
// never treated as numbers; the same products and sum as the scalar path
// (vertex_blend.cpp), rounded to float once, under the same mask; the
// carried words are then moved from a as raw bits. An odd last record runs on
// the AVX2 path. Built with AVX-512 F, DQ and VL and no FMA; only called when
// the CPU has them.
#include <immintrin.h>

#include "mesh/vertex_blend.h"

namespace tw {
namespace {

constexpr __mmask8 kFields = 0x3F; // the six float fields of a record

// wa * a + wb * b for the six fields of a record, rounded to float; the two
// lanes of the carried words are 0.
inline __m256 blend_fields(__m256 a, __m512d wa, __m256 b, __m512d wb) noexcept
{
    const __m512d pa = _mm512_maskz_mul_pd(kFields, wa, _mm512_maskz_cvtps_pd(kFields, a));
    const __m512d pb = _mm512_maskz_mul_pd(kFields, wb, _mm512_maskz_cvtps_pd(kFields, b));
    return _mm512_maskz_cvtpd_ps(kFields, _mm512_maskz_add_pd(kFields, pa, pb));
}

} // namespace

int32_t blend_vertex_arrays_avx512(const BlendVertex *a, double wa, const BlendVertex *b,
                                   double wb, BlendVertex *out, int32_t count) noexcept
{
    if (count <= 0)
        return 0;
    const __m512d wa8 = _mm512_set1_pd(wa), wb8 = _mm512_set1_pd(wb);
    int32_t i = 0;
    for (; count - i >= 2; i += 2) {
        // Both pairs of records are read whole before out is written: out
        // may be a or b.
        const __m512 va = _mm512_loadu_ps(a[i].field);
        const __m512 vb = _mm512_loadu_ps(b[i].field);
        const __m256 r0 = blend_fields(_mm512_castps512_ps256(va), wa8, _mm512_castps512_ps256(vb), wb8);
        const __m256 r1 = blend_fields(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(va), 1)), wa8,
                                       _mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(vb), 1)), wb8);
        __m512 r = _mm512_insertf32x8(_mm512_castps256_ps512(r0), r1, 1);
        r = _mm512_mask_mov_ps(r, _mm512_cmp_ps_mask(r, r, _CMP_UNORD_Q), _mm512_set1_ps(kStoredNaN));
        _mm512_storeu_ps(out[i].field, _mm512_mask_blend_ps(0xC0C0, r, va)); // carried words from a
    }
    if (i < count)
        blend_vertex_arrays_avx2(a + i, wa, b + i, wb, out + i, 1);
    return count;
}

} // namespace tw
