// The particle step and sin_cos on AVX-512 (F, DQ): eight records per batch,
// transposed in AVX registers. Built with -mavx512f -mavx512dq (no FMA);
// everything here but the entry points is internal.
#include "particles/lanes_avx512.h"
#include "particles/motion_lanes.h"
#include "particles/record_columns.h"
#include "particles/simd_paths.h"

namespace tw {

// Eight records as two groups of four in the two 128-bit halves of AVX
// registers: row q of record i (q = 0: px py pz vx, 1: vy vz wx wy, 2: wz age
// life alive) beside row q of record i + 4. One in-lane 4 x 4 transpose per
// row then gives each field of all eight records, in record order.
static __m256 row_pair(const Particle *p, int i, int q) noexcept
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(floats(p + i) + 4 * q)),
                                _mm_loadu_ps(floats(p + i + 4) + 4 * q), 1);
}

// The 4 x 4 transpose within each half: a[k] element j becomes out[j] element k.
static void transpose_halves(const __m256 a[4], __m256 out[4]) noexcept
{
    const __m256 t0 = _mm256_unpacklo_ps(a[0], a[1]), t1 = _mm256_unpacklo_ps(a[2], a[3]);
    const __m256 t2 = _mm256_unpackhi_ps(a[0], a[1]), t3 = _mm256_unpackhi_ps(a[2], a[3]);
    out[0] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
    out[1] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
    out[2] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
    out[3] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
}

[[gnu::always_inline]] static inline void load_records(const Particle *p, RecordLanes<lanes::D8> &r) noexcept
{
    __m256 col[12];
    for (int q = 0; q < 3; ++q) {
        const __m256 rows[4] = {row_pair(p, 0, q), row_pair(p, 1, q), row_pair(p, 2, q), row_pair(p, 3, q)};
        transpose_halves(rows, col + 4 * q);
    }
    auto wide = [](__m256 f) { return lanes::D8(_mm512_cvtps_pd(f)); };
    r = {wide(col[0]), wide(col[1]), wide(col[2]), wide(col[3]), wide(col[4]), wide(col[5]),
         wide(col[6]), wide(col[7]), wide(col[8]), wide(col[9]), wide(col[10]),
         {{col[3]}, {col[4]}, {col[5]}}, {{col[6]}, {col[7]}, {col[8]}}};
}

// The ten floats from position to age back into the records; lifeSpan and
// alive stay untouched in memory.
[[gnu::always_inline]] static inline void store_records(Particle *p, const RecordLanes<lanes::D8> &r) noexcept
{
    const __m256 col[8] = {_mm512_cvtpd_ps(r.px.v), _mm512_cvtpd_ps(r.py.v), _mm512_cvtpd_ps(r.pz.v),
                           r.fv[0].v, r.fv[1].v, r.fv[2].v, r.fw[0].v, r.fw[1].v};
    for (int q = 0; q < 2; ++q) {
        __m256 rows[4];
        transpose_halves(col + 4 * q, rows);
        for (int i = 0; i < 4; ++i) {
            _mm_storeu_ps(floats(p + i) + 4 * q, _mm256_castps256_ps128(rows[i]));
            _mm_storeu_ps(floats(p + i + 4) + 4 * q, _mm256_extractf128_ps(rows[i], 1));
        }
    }
    const __m256 age = _mm512_cvtpd_ps(r.age.v);
    const __m256 lo = _mm256_unpacklo_ps(r.fw[2].v, age); // wz0 age0 wz1 age1 | wz4 age4 wz5 age5
    const __m256 hi = _mm256_unpackhi_ps(r.fw[2].v, age); // wz2 age2 wz3 age3 | wz6 age6 wz7 age7
    const __m128 pairs[4] = {_mm256_castps256_ps128(lo), _mm256_castps256_ps128(hi),
                             _mm256_extractf128_ps(lo, 1), _mm256_extractf128_ps(hi, 1)};
    for (int k = 0; k < 4; ++k) {
        _mm_storel_pi(reinterpret_cast<__m64 *>(floats(p + 2 * k) + 8), pairs[k]);
        _mm_storeh_pi(reinterpret_cast<__m64 *>(floats(p + 2 * k + 1) + 8), pairs[k]);
    }
}

int32_t advance_particles_avx512(Particle *pool, int32_t count, const Vec3 *acceleration,
                                 const Vec3 *angular_acceleration, float dt) noexcept
{
    return advance_lanes<lanes::D8>(pool, count, acceleration, angular_acceleration, dt);
}

void load_store_avx512(Particle *pool, int32_t count) noexcept
{
    load_store_lanes<lanes::D8>(pool, count);
}

void sin_cos_array_avx512(const double *x, double *sin_out, double *cos_out, int32_t n) noexcept
{
    sin_cos_array_lanes<lanes::D8>(x, sin_out, cos_out, n);
}

} // namespace tw
