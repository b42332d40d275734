// The steps of VBPSysSpawn shared by its paths (spawn.cpp, spawn_avx512.cpp):
// whether the Vec3 arguments lie apart from the pool, and starting one
// record; and the paths that start the records when they do. Each rounding
// point is here once: a component is base + r * spread * s and lifeSpan is
// base + spread * (r * s), each in double from the float arguments and the
// draw r, rounded once to float (s is the float nearest 1/32767);
// spawn_avx512.cpp forms the same on wider lanes.
// Internal linkage: each path's translation unit gets its own copy.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "frame/random_mix.h"
#include "tarnwick.h"

namespace tw {

// A level's path for Vec3 arguments that lie apart from the pool (vec: the
// bases, then the spreads; all_apart holds), which spawn.cpp's entries call.
using SpawnApartFn = int32_t (*)(Particle *pool, int32_t count, int32_t max_new, float life_base,
                                 float life_spread, const Vec3 *const vec[6]) noexcept;

// AVX-512's (spawn_avx512.cpp); only called when the CPU has it.
int32_t spawn_apart_avx512(Particle *pool, int32_t count, int32_t max_new, float life_base,
                           float life_spread, const Vec3 *const vec[6]) noexcept;

namespace {

// The float nearest 1/32767: a draw times it lies in [0, 1).
constexpr double kDrawScale = std::bit_cast<float>(0x38000100u);

// base + r * spread * s, rounded once to float (base and spread are floats,
// r a draw; all three widened to double).
inline float scatter(double base, double spread, double r) noexcept
{
    return static_cast<float>(base + r * spread * kDrawScale);
}

// base + spread * (r * s), rounded once to float.
inline float life_span(double life_base, double life_spread, double r) noexcept
{
    return static_cast<float>(life_base + life_spread * (r * kDrawScale));
}

// True when the n bytes at p lie apart from the count (> 0) records of the
// pool. A pool whose end would not be addressable counts as overlapping.
inline bool apart(const void *p, size_t n, const Particle *pool, int32_t count) noexcept
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    const uintptr_t lo = reinterpret_cast<uintptr_t>(pool);
    const uintptr_t records = static_cast<uintptr_t>(count);
    if (records > (UINTPTR_MAX - lo) / sizeof(Particle) || a > UINTPTR_MAX - n)
        return false;
    const uintptr_t hi = lo + records * sizeof(Particle);
    return a + n <= lo || a >= hi;
}

// Base and spread values of the nine scattered components, in record order
// (position, velocity, angular velocity; x, y, z), widened to double.
struct Scatter {
    double base[9], spread[9];
};

// True when count > 0 and none of the six Vec3s (bases, then spreads) lies
// in the pool: then nothing spawning writes can change them.
inline bool all_apart(const Particle *pool, int32_t count, const Vec3 *const vec[6]) noexcept
{
    bool all = count > 0;
    for (int v = 0; v < 6; ++v)
        all = all && apart(vec[v], sizeof(Vec3), pool, count);
    return all;
}

inline Scatter scatter_of(const Vec3 *const vec[6]) noexcept
{
    Scatter sc;
    for (int v = 0; v < 3; ++v) {
        const float *base = &vec[v]->x, *spread = &vec[v + 3]->x;
        for (int c = 0; c < 3; ++c) {
            sc.base[3 * v + c] = base[c];
            sc.spread[3 * v + c] = spread[c];
        }
    }
    return sc;
}

#if defined(__SSE2__)
// The started record, written whole in three 16-byte stores: the nine
// components two at a time in double (base + r * spread * s, as scatter
// forms it), age 0, lifeSpan, alive 1. d holds the particle's draws as
// doubles: (r1, r2), (r3, r4), (r5, r6), (r7, r8), then (r0, r9).
inline void write_record(Particle &p, const Scatter &sc, double life_base, double life_spread,
                         const __m128d d[5]) noexcept
{
    const __m128d s = _mm_set1_pd(kDrawScale);
    __m128 pair[4];
    for (int k = 0; k < 4; ++k) {
        const __m128d v = _mm_add_pd(_mm_loadu_pd(sc.base + 2 * k),
                                     _mm_mul_pd(_mm_mul_pd(d[k], _mm_loadu_pd(sc.spread + 2 * k)), s));
        pair[k] = _mm_cvtpd_ps(v);
    }
    const double r0 = _mm_cvtsd_f64(d[4]), r9 = _mm_cvtsd_f64(_mm_unpackhi_pd(d[4], d[4]));
    const float last = scatter(sc.base[8], sc.spread[8], r9);
    const float life = life_span(life_base, life_spread, r0);
    float *out = reinterpret_cast<float *>(&p); // the twelve 32-bit fields
    _mm_storeu_ps(out, _mm_movelh_ps(pair[0], pair[1]));
    _mm_storeu_ps(out + 4, _mm_movelh_ps(pair[2], pair[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8),
                     _mm_setr_epi32(std::bit_cast<int32_t>(last), 0, std::bit_cast<int32_t>(life), 1));
}

// From ten draws r[0..9] generated ahead.
inline void start_record(Particle &p, const Scatter &sc, double life_base, double life_spread,
                         const int32_t *r) noexcept
{
    __m128d d[5];
    for (int k = 0; k < 4; ++k)
        d[k] = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(r + 1 + 2 * k)));
    d[4] = _mm_setr_pd(r[0], r[9]);
    write_record(p, sc, life_base, life_spread, d);
}

// From the walk value w of the particle's first draw, its ten draws made in
// pairs on the spot (all ten in w's block of 2^32 draws).
inline void start_record_at(Particle &p, const Scatter &sc, double life_base, double life_spread,
                            uint32_t w) noexcept
{
    __m128i v = _mm_setr_epi32(static_cast<int32_t>(w + kStep), 0, static_cast<int32_t>(w + 2 * kStep), 0);
    const __m128i step = _mm_set1_epi32(static_cast<int32_t>(2 * kStep));
    __m128d d[5];
    for (int k = 0; k < 4; ++k) {
        d[k] = _mm_cvtepi32_pd(_mm_shuffle_epi32(draw_pair(v), _MM_SHUFFLE(3, 1, 2, 0)));
        v = _mm_add_epi32(v, step);
    }
    const __m128i ends = _mm_setr_epi32(static_cast<int32_t>(w), 0, static_cast<int32_t>(w + 9 * kStep), 0);
    d[4] = _mm_cvtepi32_pd(_mm_shuffle_epi32(draw_pair(ends), _MM_SHUFFLE(3, 1, 2, 0)));
    write_record(p, sc, life_base, life_spread, d);
}
#else
inline void start_record(Particle &p, const Scatter &sc, double life_base, double life_spread,
                         const int32_t *r) noexcept
{
    float v[9];
    for (int k = 0; k < 9; ++k)
        v[k] = scatter(sc.base[k], sc.spread[k], r[k + 1]);
    p.position = {v[0], v[1], v[2]};
    p.velocity = {v[3], v[4], v[5]};
    p.angularVelocity = {v[6], v[7], v[8]};
    p.age = 0.0f;
    p.lifeSpan = life_span(life_base, life_spread, r[0]);
    p.alive = 1;
}
#endif

} // namespace
} // namespace tw
