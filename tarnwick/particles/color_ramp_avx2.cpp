// VBPSysColor on AVX2 lanes: four records at a time. The segment search and
// the fraction f run across the four ages (4 x double); each record's colour
// is then one 4 x double interpolation of its two keys. The operations and
// their order are those of color_ramp_steps.h, so the bits are the scalar
// path's. Built with -mavx2; only called when the CPU has AVX2.
#include <immintrin.h>

#include <cstddef>

#include "particles/color_ramp_steps.h"
#include "particles/particle_system.h"

namespace tw {
namespace {

// Record at lane `lane` of f: its colour from keys k[0] and k[1].
template <int lane>
inline void color_lane(const ColorKey *k, __m256d f, float *out) noexcept
{
    const __m256d fl = _mm256_permute4x64_pd(f, lane * 0x55);
    const __m256d c0 = _mm256_cvtps_pd(_mm_loadu_ps(k[0].color));
    const __m256d c1 = _mm256_cvtps_pd(_mm_loadu_ps(k[1].color));
    const __m256d r = _mm256_add_pd(c0, _mm256_mul_pd(fl, _mm256_sub_pd(c1, c0)));
    _mm_storeu_ps(out, _mm256_cvtpd_ps(r));
}

} // namespace

int32_t color_particles_avx2(const ColorKey *keys, int32_t key_count, float *colors,
                             int32_t count, const Particle *pool) noexcept
{
    const int32_t last = ramp_last_segment(key_count);
    const __m256d last_v = _mm256_set1_pd(last);
    int32_t i = 0;
    for (; count - i >= 4; i += 4) {
        const Particle *p = pool + i;
        const __m256d t = _mm256_cvtps_pd(_mm_setr_ps(p[0].age, p[1].age, p[2].age, p[3].age));

        // The lowest tested segment that holds each age; lanes still open
        // after the loop keep the fallback.
        __m256d seg = last_v;
        __m256d open = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
        for (int32_t j = 0; j < last; ++j) {
            const __m256d lo = _mm256_set1_pd(keys[j].time);
            const __m256d hi = _mm256_set1_pd(keys[j + 1].time);
            const __m256d in = _mm256_and_pd(
                _mm256_and_pd(_mm256_cmp_pd(lo, t, _CMP_LE_OQ), _mm256_cmp_pd(t, hi, _CMP_LT_OQ)), open);
            seg = _mm256_blendv_pd(seg, _mm256_set1_pd(j), in);
            open = _mm256_andnot_pd(in, open);
            if (_mm256_movemask_pd(open) == 0)
                break;
        }
        alignas(16) int32_t s[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(s), _mm256_cvttpd_epi32(seg));
        const ColorKey *k0 = keys + s[0], *k1 = keys + s[1], *k2 = keys + s[2], *k3 = keys + s[3];

        const __m256d t0 = _mm256_setr_pd(k0[0].time, k1[0].time, k2[0].time, k3[0].time);
        const __m256d t1 = _mm256_setr_pd(k0[1].time, k1[1].time, k2[1].time, k3[1].time);
        const __m256d f = _mm256_div_pd(_mm256_sub_pd(t, t0), _mm256_sub_pd(t1, t0));

        float *out = colors + 4 * static_cast<ptrdiff_t>(i);
        color_lane<0>(k0, f, out);
        color_lane<1>(k1, f, out + 4);
        color_lane<2>(k2, f, out + 8);
        color_lane<3>(k3, f, out + 12);
    }
    // The last one to three records (or a count of 0 or less) on the scalar path.
    return color_particles(keys, key_count, colors + 4 * static_cast<ptrdiff_t>(i), count - i, pool + i);
}

} // namespace tw
