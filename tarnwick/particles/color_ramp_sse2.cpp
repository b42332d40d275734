// VBPSysColor on SSE2 lanes: two records at a time. The segment search and
// the fraction f run across the two ages (2 x double); each record's colour
// is then two 2 x double interpolations. Ramps of up to kTableSegments
// segments use a table of each segment's differences, formed once per call.
// The operations and their order are those of color_ramp_steps.h, so the bits
// are the scalar path's. SSE2 is the baseline of both x86 builds.
#include <emmintrin.h>

#include <cstddef>

#include "particles/color_ramp_steps.h"
#include "particles/lanes_sse2.h"
#include "particles/particle_system.h"

namespace tw {
namespace {

// c0 + f * dc for components 0-1 and 2-3, stored as four floats; returns them.
inline __m128 store_color(__m128d f, __m128d c0lo, __m128d c0hi, __m128d dclo, __m128d dchi,
                          float *out) noexcept
{
    const __m128d rlo = _mm_add_pd(c0lo, _mm_mul_pd(f, dclo));
    const __m128d rhi = _mm_add_pd(c0hi, _mm_mul_pd(f, dchi));
    const __m128 c = _mm_movelh_ps(_mm_cvtpd_ps(rlo), _mm_cvtpd_ps(rhi));
    _mm_storeu_ps(out, c);
    return c;
}

// The NaNs of two records' colours c0 and c1, stored at out, as kStoredNaN.
// (The conversions give quiet NaNs only, which the tests pass without
// raising the invalid-operation flag.)
inline void store_nans_of_two(__m128 c0, __m128 c1, float *out) noexcept
{
    if (_mm_movemask_ps(_mm_or_ps(_mm_cmpunord_ps(c0, c0), _mm_cmpunord_ps(c1, c1))) != 0)
        store_nans(out, 8);
}

// From the keys themselves: c0 and c1 - c0 formed per record.
inline __m128 color_from_keys(const ColorKey *k, __m128d f, float *out) noexcept
{
    const __m128 c0 = _mm_loadu_ps(k[0].color);
    const __m128 c1 = _mm_loadu_ps(k[1].color);
    const __m128d c0lo = _mm_cvtps_pd(c0), c0hi = _mm_cvtps_pd(_mm_movehl_ps(c0, c0));
    const __m128d c1lo = _mm_cvtps_pd(c1), c1hi = _mm_cvtps_pd(_mm_movehl_ps(c1, c1));
    return store_color(f, c0lo, c0hi, _mm_sub_pd(c1lo, c0lo), _mm_sub_pd(c1hi, c0hi), out);
}

inline __m128 color_from_table(const RampSegment &r, __m128d f, float *out) noexcept
{
    return store_color(f, _mm_load_pd(r.c0), _mm_load_pd(r.c0 + 2), _mm_load_pd(r.dc), _mm_load_pd(r.dc + 2), out);
}

} // namespace

int32_t color_particles_sse2(const ColorKey *keys, int32_t key_count, float *colors,
                             int32_t count, const Particle *pool) noexcept
{
    const int32_t last = ramp_last_segment(key_count);
    int32_t i = 0;
    int32_t s[2];
    if (last < kTableSegments && count >= 2) {
        RampSegment table[kTableSegments];
        ramp_table(keys, last, table);
        // Segment j ends where segment j + 1 starts; the search never asks
        // for the end of the last one.
        auto time = [&table](int32_t j) { return table[j].t0; };
        for (; count - i >= 2; i += 2) {
            const __m128d t = _mm_setr_pd(pool[i].age, pool[i + 1].age);
            ramp_find_segments(lanes::D2(t), last, time, s);
            const RampSegment &r0 = table[s[0]], &r1 = table[s[1]];
            const __m128d f = _mm_div_pd(_mm_sub_pd(t, _mm_setr_pd(r0.t0, r1.t0)), _mm_setr_pd(r0.dt, r1.dt));
            float *out = colors + 4 * static_cast<ptrdiff_t>(i);
            store_nans_of_two(color_from_table(r0, _mm_unpacklo_pd(f, f), out),
                              color_from_table(r1, _mm_unpackhi_pd(f, f), out + 4), out);
        }
    } else {
        auto time = [keys](int32_t j) { return static_cast<double>(keys[j].time); };
        for (; count - i >= 2; i += 2) {
            const __m128d t = _mm_setr_pd(pool[i].age, pool[i + 1].age);
            ramp_find_segments(lanes::D2(t), last, time, s);
            const ColorKey *k0 = keys + s[0], *k1 = keys + s[1];
            const __m128d t0 = _mm_setr_pd(k0[0].time, k1[0].time);
            const __m128d t1 = _mm_setr_pd(k0[1].time, k1[1].time);
            const __m128d f = _mm_div_pd(_mm_sub_pd(t, t0), _mm_sub_pd(t1, t0));
            float *out = colors + 4 * static_cast<ptrdiff_t>(i);
            store_nans_of_two(color_from_keys(k0, _mm_unpacklo_pd(f, f), out),
                              color_from_keys(k1, _mm_unpackhi_pd(f, f), out + 4), out);
        }
    }
    // The last record (or a count of 0 or less) on the scalar path.
    return color_particles(keys, key_count, colors + 4 * static_cast<ptrdiff_t>(i), count - i, pool + i);
}

} // namespace tw
