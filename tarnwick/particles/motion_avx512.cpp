// The particle step and sin_cos on AVX-512 (F, DQ): eight records per batch,
// two groups of four transposed in SSE registers. Built with -mavx512f
// -mavx512dq (no FMA); everything here but the two entry points is internal.
#include "particles/lanes_avx512.h"
#include "particles/motion_lanes.h"
#include "particles/record_columns.h"
#include "particles/simd_paths.h"

namespace tw {

static void load_records(const Particle *p, RecordLanes<lanes::D8> &r) noexcept
{
    Columns4 a, b;
    load_columns4(p, a);
    load_columns4(p + 4, b);
    auto join = [](__m128 lo, __m128 hi) { return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1); };
    auto wide = [join](__m128 lo, __m128 hi) { return lanes::D8(_mm512_cvtps_pd(join(lo, hi))); };
    r = {wide(a.px, b.px), wide(a.py, b.py), wide(a.pz, b.pz), wide(a.vx, b.vx),
         wide(a.vy, b.vy), wide(a.vz, b.vz), wide(a.wx, b.wx), wide(a.wy, b.wy),
         wide(a.wz, b.wz), wide(a.age, b.age), wide(a.life, b.life),
         {{join(a.vx, b.vx)}, {join(a.vy, b.vy)}, {join(a.vz, b.vz)}},
         {{join(a.wx, b.wx)}, {join(a.wy, b.wy)}, {join(a.wz, b.wz)}}};
}

static void store_records(Particle *p, const RecordLanes<lanes::D8> &r) noexcept
{
    const __m256 f[10] = {_mm512_cvtpd_ps(r.px.v), _mm512_cvtpd_ps(r.py.v), _mm512_cvtpd_ps(r.pz.v),
                          r.fv[0].v, r.fv[1].v, r.fv[2].v, r.fw[0].v, r.fw[1].v, r.fw[2].v,
                          _mm512_cvtpd_ps(r.age.v)};
    auto lo = [](__m256 v) { return _mm256_castps256_ps128(v); };
    auto hi = [](__m256 v) { return _mm256_extractf128_ps(v, 1); };
    const __m128 zero = _mm_setzero_ps();
    const Columns4 a = {lo(f[0]), lo(f[1]), lo(f[2]), lo(f[3]), lo(f[4]),
                        lo(f[5]), lo(f[6]), lo(f[7]), lo(f[8]), lo(f[9]), zero};
    const Columns4 b = {hi(f[0]), hi(f[1]), hi(f[2]), hi(f[3]), hi(f[4]),
                        hi(f[5]), hi(f[6]), hi(f[7]), hi(f[8]), hi(f[9]), zero};
    store_columns4(p, a);
    store_columns4(p + 4, b);
}

int32_t advance_particles_avx512(Particle *pool, int32_t count, const Vec3 *acceleration,
                                 const Vec3 *angular_acceleration, float dt) noexcept
{
    return advance_lanes<lanes::D8>(pool, count, acceleration, angular_acceleration, dt);
}

void sin_cos_array_avx512(const double *x, double *sin_out, double *cos_out, int32_t n) noexcept
{
    sin_cos_array_lanes<lanes::D8>(x, sin_out, cos_out, n);
}

} // namespace tw
