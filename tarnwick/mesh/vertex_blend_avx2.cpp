// VBvertmixA on AVX2: one 32-byte record per step, fields 0-3 as 4 x double
// and fields 4-5 as 2 x double, the same products and sum as the scalar path
// (vertex_blend.cpp), rounded to float once; the carried words are moved as
// raw bits and the record is stored whole. Built with -mavx2; only called
// when the CPU has AVX2.
#include <immintrin.h>

#include "mesh/vertex_blend.h"

namespace tw {

int32_t blend_vertex_arrays_avx2(const BlendVertex *a, double wa, const BlendVertex *b,
                                 double wb, BlendVertex *out, int32_t count) noexcept
{
    if (count <= 0)
        return 0;
    const __m256d wa4 = _mm256_set1_pd(wa), wb4 = _mm256_set1_pd(wb);
    const __m128d wa2 = _mm_set1_pd(wa), wb2 = _mm_set1_pd(wb);
    for (int32_t i = 0; i < count; ++i) {
        // Both records are read whole before out is written: out may be a or b.
        const __m256 va = _mm256_loadu_ps(a[i].field);
        const __m256 vb = _mm256_loadu_ps(b[i].field);
        const __m128 alo = _mm256_castps256_ps128(va), ahi = _mm256_extractf128_ps(va, 1);
        const __m128 blo = _mm256_castps256_ps128(vb), bhi = _mm256_extractf128_ps(vb, 1);
        const __m256d r03 = _mm256_add_pd(_mm256_mul_pd(wa4, _mm256_cvtps_pd(alo)),
                                          _mm256_mul_pd(wb4, _mm256_cvtps_pd(blo)));
        // Only the low two floats of each upper half (fields 4 and 5) are
        // widened; the carried words are never treated as numbers.
        const __m128d r45 = _mm_add_pd(_mm_mul_pd(wa2, _mm_cvtps_pd(ahi)),
                                       _mm_mul_pd(wb2, _mm_cvtps_pd(bhi)));
        const __m128 lo = _mm256_cvtpd_ps(r03);
        const __m128 f45 = _mm_cvtpd_ps(r45); // fields 4 and 5, then zeros
        const __m128 hi = _mm_shuffle_ps(f45, ahi, _MM_SHUFFLE(3, 2, 1, 0));
        _mm256_storeu_ps(out[i].field, _mm256_set_m128(hi, lo));
        // One test for the six. (The conversions give quiet NaNs only, which
        // it passes without raising the invalid-operation flag.)
        const __m256 r = _mm256_set_m128(f45, lo);
        if (_mm256_movemask_ps(_mm256_cmp_ps(r, r, _CMP_UNORD_Q)) != 0)
            store_nans(out[i].field, 6);
    }
    return count;
}

} // namespace tw
