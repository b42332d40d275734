// The particle step and sin_cos on AVX2: four records per batch. Built with
// -mavx2 (no FMA); everything here but the two entry points is internal.
#include "particles/lanes_avx2.h"
#include "particles/motion_lanes.h"
#include "particles/record_columns.h"
#include "particles/simd_paths.h"

namespace tw {

// Runs the shared step four records at a time: fields are gathered into columns, widened to
// double, stepped by advance_lanes and narrowed again on the way back. The templates find this
// load and store pair through their argument types, so both must be declared before the
// instantiations below.
[[gnu::always_inline]] static inline void load_records(const Particle *p, RecordLanes<lanes::D4> &r) noexcept
{
    Columns4 c;
    load_columns4(p, c);
    auto wide = [](__m128 f) { return lanes::D4(_mm256_cvtps_pd(f)); };
    // Velocities go in twice: as doubles for the move and the angles, as floats for the
    // single-precision sums.
    r = {wide(c.px), wide(c.py), wide(c.pz), wide(c.vx), wide(c.vy), wide(c.vz),
         wide(c.wx), wide(c.wy), wide(c.wz), wide(c.age), wide(c.life),
         {{c.vx}, {c.vy}, {c.vz}}, {{c.wx}, {c.wy}, {c.wz}}};
}

[[gnu::always_inline]] static inline void store_records(Particle *p, const RecordLanes<lanes::D4> &r) noexcept
{
    auto narrow = [](lanes::D4 d) { return _mm256_cvtpd_ps(d.v); };
    // Velocities come from fv and fw, which hold the new values; the step leaves vx to wz
    // unchanged.
    const Columns4 c = {narrow(r.px), narrow(r.py), narrow(r.pz), r.fv[0].v,
                        r.fv[1].v, r.fv[2].v, r.fw[0].v, r.fw[1].v,
                        r.fw[2].v, narrow(r.age), _mm_setzero_ps()};
    store_columns4(p, c);
}

int32_t advance_particles_avx2(Particle *pool, int32_t count, const Vec3 *acceleration,
                               const Vec3 *angular_acceleration, float dt) noexcept
{
    // With count 14, eight records go as a pair of batches, four as a single batch and two through
    // the scalar step.
    return advance_lanes<lanes::D4>(pool, count, acceleration, angular_acceleration, dt);
}

void sin_cos_array_avx2(const double *x, double *sin_out, double *cos_out, int32_t n) noexcept
{
    sin_cos_array_lanes<lanes::D4>(x, sin_out, cos_out, n);
}

} // namespace tw
