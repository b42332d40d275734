// VBPSysColor on AVX2 lanes: four records at a time. The segment search and
// the fraction f run across the four ages (4 x double); each record's colour
// is then one 4 x double interpolation of its two keys. Ramps of up to
// kTableSegments segments use a table of each segment's differences, formed
// once per call. The operations and their order are those of
// color_ramp_steps.h, so the bits are the scalar path's. Built with -mavx2;
// only called when the CPU has AVX2.
#include <immintrin.h>

#include <cstddef>

#include "particles/color_ramp_steps.h"
#include "particles/lanes_avx2.h"
#include "particles/particle_system.h"

namespace tw {
namespace {

inline __m256d ages(const Particle *p) noexcept
{
    return _mm256_cvtps_pd(_mm_setr_ps(p[0].age, p[1].age, p[2].age, p[3].age));
}

// Lane `lane` of f into c0 + f * dc, stored as four floats; returns them.
template <int lane>
inline __m128 store_color(__m256d f, __m256d c0, __m256d dc, float *out) noexcept
{
    const __m256d fl = _mm256_permute4x64_pd(f, lane * 0x55);
    const __m128 c = _mm256_cvtpd_ps(_mm256_add_pd(c0, _mm256_mul_pd(fl, dc)));
    _mm_storeu_ps(out, c);
    return c;
}

// The NaNs of four records' colours c0 to c3, stored at out, as kStoredNaN.
// (The conversions give quiet NaNs only, which the tests pass without
// raising the invalid-operation flag.)
inline void store_nans_of_four(__m128 c0, __m128 c1, __m128 c2, __m128 c3, float *out) noexcept
{
    const __m256 lo = _mm256_set_m128(c1, c0), hi = _mm256_set_m128(c3, c2);
    if (_mm256_movemask_ps(_mm256_or_ps(_mm256_cmp_ps(lo, lo, _CMP_UNORD_Q), _mm256_cmp_ps(hi, hi, _CMP_UNORD_Q))) != 0)
        store_nans(out, 16);
}

// The lanes of the widened ages t whose exponent is all ones (NaN or
// infinite), all bits set: an integer test, which leaves the comparison
// units to the segment search and raises no flag.
inline __m256i not_finite(__m256d t) noexcept
{
    const __m256i exponent = _mm256_set1_epi64x(0x7FF0000000000000);
    return _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_castpd_si256(t), exponent), exponent);
}

// From the keys themselves: c0 and c1 - c0 formed per record.
template <int lane>
inline __m128 color_from_keys(const ColorKey *k, __m256d f, float *out) noexcept
{
    const __m256d c0 = _mm256_cvtps_pd(_mm_loadu_ps(k[0].color));
    const __m256d c1 = _mm256_cvtps_pd(_mm_loadu_ps(k[1].color));
    return store_color<lane>(f, c0, _mm256_sub_pd(c1, c0), out);
}

template <int lane>
inline __m128 color_from_table(const RampSegment &r, __m256d f, float *out) noexcept
{
    return store_color<lane>(f, _mm256_load_pd(r.c0), _mm256_load_pd(r.dc), out);
}

} // namespace

int32_t color_particles_avx2(const ColorKey *keys, int32_t key_count, float *colors,
                             int32_t count, const Particle *pool) noexcept
{
    const int32_t last = ramp_last_segment(key_count);
    int32_t i = 0;
    int32_t s[4];
    if (last < kTableSegments && count >= 4) {
        RampSegment table[kTableSegments];
        ramp_table(keys, last, table);
        // On a finite ramp only the ages are tested (see finite_ramp), and
        // the call's colours rewritten once at its end if one was not
        // finite; else the colours of each batch.
        const bool finite = finite_ramp(table, last);
        __m256i odd_ages = _mm256_setzero_si256();
        // Segment j ends where segment j + 1 starts; the search never asks
        // for the end of the last one.
        auto time = [&table](int32_t j) { return table[j].t0; };
        for (; count - i >= 4; i += 4) {
            const __m256d t = ages(pool + i);
            ramp_find_segments(lanes::D4(t), last, time, s);
            const RampSegment &r0 = table[s[0]], &r1 = table[s[1]], &r2 = table[s[2]], &r3 = table[s[3]];
            const __m256d t0 = _mm256_setr_pd(r0.t0, r1.t0, r2.t0, r3.t0);
            const __m256d dt = _mm256_setr_pd(r0.dt, r1.dt, r2.dt, r3.dt);
            const __m256d f = _mm256_div_pd(_mm256_sub_pd(t, t0), dt);
            float *out = colors + 4 * static_cast<ptrdiff_t>(i);
            const __m128 c0 = color_from_table<0>(r0, f, out), c1 = color_from_table<1>(r1, f, out + 4);
            const __m128 c2 = color_from_table<2>(r2, f, out + 8), c3 = color_from_table<3>(r3, f, out + 12);
            if (finite)
                odd_ages = _mm256_or_si256(odd_ages, not_finite(t));
            else
                store_nans_of_four(c0, c1, c2, c3, out);
        }
        if (!_mm256_testz_si256(odd_ages, odd_ages))
            store_nans(colors, 4 * static_cast<ptrdiff_t>(i));
    } else {
        auto time = [keys](int32_t j) { return static_cast<double>(keys[j].time); };
        for (; count - i >= 4; i += 4) {
            const __m256d t = ages(pool + i);
            ramp_find_segments(lanes::D4(t), last, time, s);
            const ColorKey *k0 = keys + s[0], *k1 = keys + s[1], *k2 = keys + s[2], *k3 = keys + s[3];
            const __m256d t0 = _mm256_setr_pd(k0[0].time, k1[0].time, k2[0].time, k3[0].time);
            const __m256d t1 = _mm256_setr_pd(k0[1].time, k1[1].time, k2[1].time, k3[1].time);
            const __m256d f = _mm256_div_pd(_mm256_sub_pd(t, t0), _mm256_sub_pd(t1, t0));
            float *out = colors + 4 * static_cast<ptrdiff_t>(i);
            store_nans_of_four(color_from_keys<0>(k0, f, out), color_from_keys<1>(k1, f, out + 4),
                               color_from_keys<2>(k2, f, out + 8), color_from_keys<3>(k3, f, out + 12), out);
        }
    }
    // The last one to three records (or a count of 0 or less) on the scalar path.
    return color_particles(keys, key_count, colors + 4 * static_cast<ptrdiff_t>(i), count - i, pool + i);
}

} // namespace tw
