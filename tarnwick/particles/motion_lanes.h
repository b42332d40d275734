// VBPSysCalc over a lane type: one lane per record, with the operations and
// float roundings of the scalar step (motion.cpp) in the same order, so every
// width writes the same bits. Records that do not fill a batch go through the
// scalar step. Each width's unit supplies load_records and store_records for
// its lane type (the floats from position to lifeSpan as doubles, velocity and
// angular velocity also as floats; stored are the ten from position to age)
// and then instantiates advance_lanes.
#pragma once

#include <cstdint>

#include "particles/particle_system.h"
#include "particles/trig_lanes.h"

namespace tw {

// A batch of records: the fields as doubles, and velocity and angular
// velocity also as the floats they are stored as (the step's sums of floats
// are done in single precision, see F1 in lanes_scalar.h).
template <class L>
struct RecordLanes {
    using F = typename L::Floats;
    L px, py, pz, vx, vy, vz, wx, wy, wz, age, life;
    F fv[3], fw[3];
};

template <class L>
struct TurnLanes {
    L sa, ca, sb, cb, sg, cg;
};

// The sines and cosines of the angles of M batches, t * w per axis, through
// one sin_cos_batches: two batches' six angles at once took 9% less time at
// angles up to 100 rad than one batch's three (10% in the 32-bit DLL); three
// batches at once took longer than two, their values no longer fitting in
// the registers.
// Inlined into the loop of advance_lanes: out of line (gcc's choice for this
// long body) each batch paid for a call with a realigned stack frame and its
// sines and cosines went through a copy on that frame.
template <int M, class L>
[[gnu::always_inline]] inline void turn_angles(const RecordLanes<L> *r, L t, TurnLanes<L> *a) noexcept
{
    L x[3 * M], s[3 * M], c[3 * M];
    for (int m = 0; m < M; ++m) {
        x[3 * m] = t * r[m].wx;
        x[3 * m + 1] = t * r[m].wy;
        x[3 * m + 2] = t * r[m].wz;
    }
    sin_cos_batches(x, s, c);
    for (int m = 0; m < M; ++m)
        a[m] = {s[3 * m], c[3 * m], s[3 * m + 1], c[3 * m + 1], s[3 * m + 2], c[3 * m + 2]};
}

template <class L>
inline void step_lanes(RecordLanes<L> &r, const TurnLanes<L> &a, L t, const typename L::Floats dv[3],
                       const typename L::Floats dw[3]) noexcept
{
    using lanes::round_float;

    // Move with the velocity of the start of the step.
    const L x = round_float(r.px + t * r.vx);
    const L y = round_float(r.py + t * r.vy);
    const L z = round_float(r.pz + t * r.vz);

    // Turn: the row vector (x, y, z) times Rz(g) Ry(b) Rx(a).
    const L sa = a.sa, ca = a.ca, sb = a.sb;
    // A product of two floats is exact in double, so rounding it to float is
    // the single-precision product.
    const auto cbf = to_float(a.cb), sgf = to_float(a.sg), cgf = to_float(a.cg);
    const L cb = to_double(cbf);
    const L sg = to_double(sgf);
    const L cg = to_double(cgf);
    const L sbca = round_float(sb * ca);

    const L xx = to_double(cbf * cgf);
    const L yx = to_double(cbf * sgf);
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
    for (int k = 0; k < 3; ++k) {
        r.fv[k] = r.fv[k] + dv[k];
        r.fw[k] = r.fw[k] + dw[k];
    }
    r.age = r.age + t / r.life;

    const auto nan = either_nan(r.px, r.py) | either_nan(r.pz, r.age);
    if (any(nan)) {
        L *fields[] = {&r.px, &r.py, &r.pz, &r.age};
        for (L *f : fields)
            *f = select(is_nan(*f), L(static_cast<double>(kStoredNaN)), *f);
    }
    const auto fnan = either_nan(r.fv[0], r.fv[1]) | either_nan(r.fv[2], r.fw[0]) | either_nan(r.fw[1], r.fw[2]);
    if (any(fnan)) {
        const auto stored_nan = float_lanes(L(0.0), kStoredNaN);
        for (int k = 0; k < 3; ++k) {
            r.fv[k] = select(is_nan(r.fv[k]), stored_nan, r.fv[k]);
            r.fw[k] = select(is_nan(r.fw[k]), stored_nan, r.fw[k]);
        }
    }
}

// Asks for the cache lines of `n` records 4 KiB ahead of `p`, to be written.
// The processor's own prefetchers alone leave a pool larger than the caches
// waiting on memory; a prefetch never faults, so running past the end of the
// pool is harmless. Always inline: gcc counts a function of prefetches alone
// as one without effects and drops its calls (the kernel_prefetches test
// checks that the step's code still holds them).
[[gnu::always_inline]] inline void prefetch_ahead(const Particle *p, int n) noexcept
{
    constexpr int kAhead = 4096;
    // (As an integer: a pointer beyond the pool would not be a valid one.)
    const uintptr_t ahead = reinterpret_cast<uintptr_t>(p) + kAhead;
    for (int b = 0; b < n * static_cast<int>(sizeof(Particle)); b += 64)
        __builtin_prefetch(reinterpret_cast<const void *>(ahead + static_cast<uintptr_t>(b)), 1);
}

// The step of two batches of records at p, from load to store, with their
// records kept in registers; their six angles go through one
// sin_cos_batches. Written out batch by batch: as loops over the two, the
// compiler kept the records on the stack, and the step lost most of its
// gain over the four passes (see advance_lanes).
template <class L>
[[gnu::always_inline]] inline void advance_pair(Particle *p, L t, const typename L::Floats dv[3],
                                                const typename L::Floats dw[3]) noexcept
{
    RecordLanes<L> records[2];
    TurnLanes<L> turns[2];
    prefetch_ahead(p, 2 * L::width);
    load_records(p, records[0]);
    load_records(p + L::width, records[1]);
    turn_angles<2>(records, t, turns);
    step_lanes(records[0], turns[0], t, dv, dw);
    step_lanes(records[1], turns[1], t, dv, dw);
    store_records(p, records[0]);
    store_records(p + L::width, records[1]);
}

// A last odd batch. Out of line: inlined beside the loop over pairs, its
// code made the compiler keep more of the pairs' values on the stack, and
// the loop lost its gain.
template <class L>
[[gnu::noinline]] void advance_one_batch(Particle *p, L t, const typename L::Floats dv[3],
                                         const typename L::Floats dw[3]) noexcept
{
    RecordLanes<L> records[1];
    TurnLanes<L> turns[1];
    prefetch_ahead(p, L::width);
    load_records(p, records[0]);
    turn_angles<1>(records, t, turns);
    step_lanes(records[0], turns[0], t, dv, dw);
    store_records(p, records[0]);
}

// Hands the pool's whole batches to `pair` two at a time (a pointer to the
// first of them) and a last odd one to `one`; returns the records handed
// over. The step and its loads and stores alone (load_store_lanes) walk the
// pool alike through it.
template <class L, class Pair, class One>
[[gnu::always_inline]] inline int32_t over_batches(Particle *pool, int32_t count, Pair pair, One one) noexcept
{
    int32_t i = 0;
    for (; count - i >= 2 * L::width; i += 2 * L::width)
        pair(pool + i);
    if (count - i >= L::width) {
        one(pool + i);
        i += L::width;
    }
    return i;
}

template <class L>
int32_t advance_lanes(Particle *pool, int32_t count, const Vec3 *acceleration,
                      const Vec3 *angular_acceleration, float dt) noexcept
{
    if (count <= 0)
        return 0;
    const double t = dt;
    // Copies, in case the host's vectors lie inside the pool: the tail must
    // see the values of the start of the call, as the scalar step does.
    const Vec3 a = *acceleration, aa = *angular_acceleration;
    acceleration = &a;
    angular_acceleration = &aa;
    // The increments of the scalar step, rounded to float once per call.
    const L zero(0.0);
    using F = typename L::Floats;
    const F dv[3] = {float_lanes(zero, static_cast<float>(t * acceleration->x)),
                     float_lanes(zero, static_cast<float>(t * acceleration->y)),
                     float_lanes(zero, static_cast<float>(t * acceleration->z))};
    const F dw[3] = {float_lanes(zero, static_cast<float>(t * angular_acceleration->x)),
                     float_lanes(zero, static_cast<float>(t * angular_acceleration->y)),
                     float_lanes(zero, static_cast<float>(t * angular_acceleration->z))};
    const L tl(t);

    // Two batches at a time. (Four passes over chunks of eight batches, load,
    // sines and cosines, the rest of the step and store, with the records
    // waiting on the stack between them, took 3 to 11% longer on AVX-512 and
    // 7% on SSE2, and the same on AVX2.)
    const int32_t i = over_batches<L>(
        pool, count, [&](Particle *p) __attribute__((always_inline)) { advance_pair(p, tl, dv, dw); },
        [&](Particle *p) __attribute__((always_inline)) { advance_one_batch(p, tl, dv, dw); });
    if (i < count)
        advance_particles(pool + i, count - i, acceleration, angular_acceleration, dt);
    return 0;
}

// Keeps the compiler from leaving out any of the conversions and moves that
// give these lane values: it must take them to be used and changed.
template <class Lanes>
[[gnu::always_inline]] inline void opaque(Lanes &x) noexcept
{
    __asm__ volatile("" : "+v"(x.v));
}
template <class... Lanes>
[[gnu::always_inline]] inline void opaque(Lanes &...x) noexcept
{
    (opaque(x), ...);
}

// The loads and stores of a batch as the step makes them, and none of the
// arithmetic.
template <class L>
[[gnu::always_inline]] inline void load_store_batch(Particle *p) noexcept
{
    RecordLanes<L> r;
    load_records(p, r);
    opaque(r.px, r.py, r.pz, r.vx, r.vy, r.vz, r.wx, r.wy, r.wz, r.age, r.life, r.fv[0], r.fv[1], r.fv[2], r.fw[0],
           r.fw[1], r.fw[2]);
    store_records(p, r);
}

// The loads and stores of advance_lanes alone, over the same batches with
// the same prefetches: every record is stored back as it was loaded. The
// benchmarks time the step's parts apart with it.
template <class L>
void load_store_lanes(Particle *pool, int32_t count) noexcept
{
    over_batches<L>(
        pool, count,
        [](Particle *p) __attribute__((always_inline)) {
            prefetch_ahead(p, 2 * L::width);
            load_store_batch<L>(p);
            load_store_batch<L>(p + L::width);
        },
        [](Particle *p) __attribute__((always_inline)) {
            prefetch_ahead(p, L::width);
            load_store_batch<L>(p);
        });
}

} // namespace tw
