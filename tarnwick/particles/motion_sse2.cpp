// The particle step and sin_cos on SSE2: two records per batch. SSE2 is the
// baseline of x86-64 and of the i686 build, so this unit needs no flags.
#include "particles/lanes_sse2.h"
#include "particles/motion_lanes.h"
#include "particles/record_columns.h"
#include "particles/simd_paths.h"

namespace tw {

// Two records as rows (px py pz vx), (vy vz wx wy), (wz age life alive);
// unpacking pairs of rows gives two fields at a time.
[[gnu::always_inline]] static inline void load_records(const Particle *p, RecordLanes<lanes::D2> &r) noexcept
{
    const float *f0 = floats(p), *f1 = floats(p + 1);
    __m128 lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        const __m128 r0 = _mm_loadu_ps(f0 + 4 * k), r1 = _mm_loadu_ps(f1 + 4 * k);
        lo[k] = _mm_unpacklo_ps(r0, r1); // field 0 of both, field 1 of both
        hi[k] = _mm_unpackhi_ps(r0, r1); // fields 2 and 3
    }
    auto first = [](__m128 v) { return lanes::D2(_mm_cvtps_pd(v)); };
    auto second = [](__m128 v) { return lanes::D2(_mm_cvtps_pd(_mm_movehl_ps(v, v))); };
    auto second_f = [](__m128 v) { return lanes::F2{_mm_movehl_ps(v, v)}; };
    r = {first(lo[0]), second(lo[0]), first(hi[0]), second(hi[0]),
         first(lo[1]), second(lo[1]), first(hi[1]), second(hi[1]),
         first(lo[2]), second(lo[2]), first(hi[2]),
         {second_f(hi[0]), {lo[1]}, second_f(lo[1])}, {{hi[1]}, second_f(hi[1]), {lo[2]}}};
}

[[gnu::always_inline]] static inline void store_records(Particle *p, const RecordLanes<lanes::D2> &r) noexcept
{
    auto f = [](lanes::D2 a) { return _mm_cvtpd_ps(a.v); };
    float *f0 = floats(p), *f1 = floats(p + 1);
    const __m128 x[2][2] = {{_mm_movelh_ps(f(r.px), f(r.py)), _mm_movelh_ps(f(r.pz), r.fv[0].v)},
                            {_mm_movelh_ps(r.fv[1].v, r.fv[2].v), _mm_movelh_ps(r.fw[0].v, r.fw[1].v)}};
    for (int k = 0; k < 2; ++k) {
        // x[k][0] = (f0 of both, f1 of both), x[k][1] = (f2 of both, f3 of both).
        _mm_storeu_ps(f0 + 4 * k, _mm_shuffle_ps(x[k][0], x[k][1], _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(f1 + 4 * k, _mm_shuffle_ps(x[k][0], x[k][1], _MM_SHUFFLE(3, 1, 3, 1)));
    }
    const __m128 tail = _mm_unpacklo_ps(r.fw[2].v, f(r.age)); // wz0 age0 wz1 age1
    _mm_storel_pi(reinterpret_cast<__m64 *>(f0 + 8), tail);
    _mm_storeh_pi(reinterpret_cast<__m64 *>(f1 + 8), tail);
}

int32_t advance_particles_sse2(Particle *pool, int32_t count, const Vec3 *acceleration,
                               const Vec3 *angular_acceleration, float dt) noexcept
{
    return advance_lanes<lanes::D2>(pool, count, acceleration, angular_acceleration, dt);
}

void sin_cos_array_sse2(const double *x, double *sin_out, double *cos_out, int32_t n) noexcept
{
    sin_cos_array_lanes<lanes::D2>(x, sin_out, cos_out, n);
}

} // namespace tw
