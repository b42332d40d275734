// VBPSysColor on SSE2 lanes: two records at a time. The segment search and
// the fraction f run across the two ages (2 x double); each record's colour
// is then two 2 x double interpolations of its two keys. The operations and
// their order are those of color_ramp_steps.h, so the bits are the scalar
// path's. SSE2 is the baseline of both x86 builds.
#include <emmintrin.h>

#include <cstddef>

#include "particles/color_ramp_steps.h"
#include "particles/particle_system.h"

namespace tw {
namespace {

// One record: f (both lanes), keys k[0] and k[1], four floats out.
inline void color_record(const ColorKey *k, __m128d f, float *out) noexcept
{
    const __m128 c0 = _mm_loadu_ps(k[0].color);
    const __m128 c1 = _mm_loadu_ps(k[1].color);
    const __m128d c0lo = _mm_cvtps_pd(c0), c0hi = _mm_cvtps_pd(_mm_movehl_ps(c0, c0));
    const __m128d c1lo = _mm_cvtps_pd(c1), c1hi = _mm_cvtps_pd(_mm_movehl_ps(c1, c1));
    const __m128d rlo = _mm_add_pd(c0lo, _mm_mul_pd(f, _mm_sub_pd(c1lo, c0lo)));
    const __m128d rhi = _mm_add_pd(c0hi, _mm_mul_pd(f, _mm_sub_pd(c1hi, c0hi)));
    _mm_storeu_ps(out, _mm_movelh_ps(_mm_cvtpd_ps(rlo), _mm_cvtpd_ps(rhi)));
}

} // namespace

int32_t color_particles_sse2(const ColorKey *keys, int32_t key_count, float *colors,
                             int32_t count, const Particle *pool) noexcept
{
    const int32_t last = ramp_last_segment(key_count);
    const __m128d last_v = _mm_set1_pd(last);
    int32_t i = 0;
    for (; count - i >= 2; i += 2) {
        const Particle *p = pool + i;
        const __m128d t = _mm_setr_pd(p[0].age, p[1].age);

        // The lowest tested segment that holds each age; lanes still open
        // after the loop keep the fallback.
        __m128d seg = last_v;
        __m128d open = _mm_castsi128_pd(_mm_set1_epi32(-1));
        for (int32_t j = 0; j < last; ++j) {
            const __m128d lo = _mm_set1_pd(keys[j].time);
            const __m128d hi = _mm_set1_pd(keys[j + 1].time);
            const __m128d in = _mm_and_pd(_mm_and_pd(_mm_cmple_pd(lo, t), _mm_cmplt_pd(t, hi)), open);
            seg = _mm_or_pd(_mm_and_pd(in, _mm_set1_pd(j)), _mm_andnot_pd(in, seg));
            open = _mm_andnot_pd(in, open);
            if (_mm_movemask_pd(open) == 0)
                break;
        }
        const __m128i s = _mm_cvttpd_epi32(seg);
        const ColorKey *k0 = keys + _mm_cvtsi128_si32(s);
        const ColorKey *k1 = keys + _mm_cvtsi128_si32(_mm_srli_si128(s, 4));

        const __m128d t0 = _mm_setr_pd(k0[0].time, k1[0].time);
        const __m128d t1 = _mm_setr_pd(k0[1].time, k1[1].time);
        const __m128d f = _mm_div_pd(_mm_sub_pd(t, t0), _mm_sub_pd(t1, t0));

        float *out = colors + 4 * static_cast<ptrdiff_t>(i);
        color_record(k0, _mm_unpacklo_pd(f, f), out);
        color_record(k1, _mm_unpackhi_pd(f, f), out + 4);
    }
    // The last record (or a count of 0 or less) on the scalar path.
    return color_particles(keys, key_count, colors + 4 * static_cast<ptrdiff_t>(i), count - i, pool + i);
}

} // namespace tw
