// VBPSysCalc over a lane type: one lane per record, with the operations and
// float roundings of the scalar step (motion.cpp) in the same order, so every
// width writes the same bits. Records that do not fill a batch go through the
// scalar step. Each width's unit supplies load_records and store_records for
// its lane type (the ten floats from position to age, as doubles) and then
// instantiates advance_lanes.
#pragma once

#include <cstdint>

#include "particles/particle_system.h"
#include "particles/trig_lanes.h"

namespace tw {

template <class L>
struct RecordLanes {
    L px, py, pz, vx, vy, vz, wx, wy, wz, age, life;
};

template <class L>
struct TurnLanes {
    L sa, ca, sb, cb, sg, cg;
};

template <class L>
inline void turn_angles(const RecordLanes<L> &r, L t, TurnLanes<L> &a) noexcept
{
    sin_cos_lanes(t * r.wx, a.sa, a.ca);
    sin_cos_lanes(t * r.wy, a.sb, a.cb);
    sin_cos_lanes(t * r.wz, a.sg, a.cg);
}

template <class L>
inline void step_lanes(RecordLanes<L> &r, const TurnLanes<L> &a, L t, const L dv[3], const L dw[3]) noexcept
{
    using lanes::round_float;

    // Move with the velocity of the start of the step.
    const L x = round_float(r.px + t * r.vx);
    const L y = round_float(r.py + t * r.vy);
    const L z = round_float(r.pz + t * r.vz);

    // Turn: the row vector (x, y, z) times Rz(g) Ry(b) Rx(a).
    const L sa = a.sa, ca = a.ca, sb = a.sb;
    const L cb = round_float(a.cb);
    const L sg = round_float(a.sg);
    const L cg = round_float(a.cg);
    const L sbca = round_float(sb * ca);

    const L xx = round_float(cb * cg);
    const L yx = round_float(cb * sg);
    const L zx = round_float(sb);
    const L xy = round_float(sa * sb * cg - ca * sg);
    const L yy = round_float(sa * sb * sg + ca * cg);
    const L zy = round_float(sa * cb);
    const L xz = round_float(sbca * cg + sa * sg);
    const L yz = round_float(sbca * sg - sa * cg);
    const L zz = ca * cb;

    // Stored values are rounded by store_records. A NaN is stored as the
    // quiet NaN of particle_system.h: which NaN an operation passes on when
    // it meets two depends on the order of its operands, which compilers
    // choose differently for each width.
    r.px = x * xx + y * yx - z * zx;
    r.py = x * xy + y * yy + z * zy;
    r.pz = x * xz + y * yz + z * zz;

    // Accelerate, then age.
    r.vx = r.vx + dv[0];
    r.vy = r.vy + dv[1];
    r.vz = r.vz + dv[2];
    r.wx = r.wx + dw[0];
    r.wy = r.wy + dw[1];
    r.wz = r.wz + dw[2];
    r.age = r.age + t / r.life;

    const auto nan = either_nan(r.px, r.py) | either_nan(r.pz, r.vx) | either_nan(r.vy, r.vz) |
                     either_nan(r.wx, r.wy) | either_nan(r.wz, r.age);
    if (any(nan)) {
        L *fields[] = {&r.px, &r.py, &r.pz, &r.vx, &r.vy, &r.vz, &r.wx, &r.wy, &r.wz, &r.age};
        for (L *f : fields)
            *f = select(is_nan(*f), L(static_cast<double>(kStoredNaN)), *f);
    }
}

template <class L>
int32_t advance_lanes(Particle *pool, int32_t count, const Vec3 *acceleration,
                      const Vec3 *angular_acceleration, float dt) noexcept
{
    if (count <= 0)
        return 0;
    const double t = dt;
    // The increments of the scalar step, rounded to float once per call.
    const L dv[3] = {L(static_cast<float>(t * acceleration->x)), L(static_cast<float>(t * acceleration->y)),
                     L(static_cast<float>(t * acceleration->z))};
    const L dw[3] = {L(static_cast<float>(t * angular_acceleration->x)),
                     L(static_cast<float>(t * angular_acceleration->y)),
                     L(static_cast<float>(t * angular_acceleration->z))};
    const L tl(t);

    // Two passes over chunks of batches: the angles' sines and cosines, then
    // the rest. Shorter loop bodies let the processor overlap more batches.
    constexpr int32_t kChunk = 8;
    RecordLanes<L> records[kChunk];
    TurnLanes<L> turns[kChunk];
    int32_t i = 0;
    while (count - i >= L::width) {
        int32_t n = 0;
        for (; n < kChunk && count - i - n * L::width >= L::width; ++n) {
            load_records(pool + i + n * L::width, records[n]);
            turn_angles(records[n], tl, turns[n]);
        }
        for (int32_t j = 0; j < n; ++j) {
            step_lanes(records[j], turns[j], tl, dv, dw);
            store_records(pool + i + j * L::width, records[j]);
        }
        i += n * L::width;
    }
    if (i < count)
        advance_particles(pool + i, count - i, acceleration, angular_acceleration, dt);
    return 0;
}

} // namespace tw
