// VBvertmixA on SSE2: one 32-byte record per step as three 2 x double pairs
// of fields, the same products and sum as the scalar path (vertex_blend.cpp),
// rounded to float once; the carried words are moved as raw bits. SSE2 is
// the baseline of both x86 builds.
#include <emmintrin.h>

#include "mesh/vertex_blend.h"

namespace tw {

int32_t blend_vertex_arrays_sse2(const BlendVertex *a, double wa, const BlendVertex *b,
                                 double wb, BlendVertex *out, int32_t count) noexcept
{
    if (count <= 0)
        return 0;
    const __m128d wa2 = _mm_set1_pd(wa), wb2 = _mm_set1_pd(wb);
    for (int32_t i = 0; i < count; ++i) {
        // Both records are read whole before out is written: out may be a or b.
        const __m128 a0 = _mm_loadu_ps(a[i].field), a1 = _mm_loadu_ps(a[i].field + 4);
        const __m128 b0 = _mm_loadu_ps(b[i].field), b1 = _mm_loadu_ps(b[i].field + 4);
        const __m128d r01 = _mm_add_pd(_mm_mul_pd(wa2, _mm_cvtps_pd(a0)), _mm_mul_pd(wb2, _mm_cvtps_pd(b0)));
        const __m128d r23 = _mm_add_pd(_mm_mul_pd(wa2, _mm_cvtps_pd(_mm_movehl_ps(a0, a0))),
                                       _mm_mul_pd(wb2, _mm_cvtps_pd(_mm_movehl_ps(b0, b0))));
        // Fields 4 and 5 only: the carried words are never treated as numbers.
        const __m128d r45 = _mm_add_pd(_mm_mul_pd(wa2, _mm_cvtps_pd(a1)), _mm_mul_pd(wb2, _mm_cvtps_pd(b1)));
        _mm_storeu_ps(out[i].field, _mm_movelh_ps(_mm_cvtpd_ps(r01), _mm_cvtpd_ps(r23)));
        _mm_storeu_ps(out[i].field + 4, _mm_shuffle_ps(_mm_cvtpd_ps(r45), a1, _MM_SHUFFLE(3, 2, 1, 0)));
    }
    return count;
}

} // namespace tw
