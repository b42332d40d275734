// VBPSysSpawn: starts the free records of a pool with start values scattered
// one-sidedly around the host's base values, ten random draws per particle.
// When none of the six Vec3 arguments lies in the pool they are read once and
// each record is written whole, two components at a time; otherwise every
// field is written in the order of the rules, reading the Vec3s anew.
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "frame/random_mix.h"
#include "frame/random_source.h"
#include "kernel_table.h"
#include "particles/particle_system.h"

namespace tw {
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
bool apart(const void *p, size_t n, const Particle *pool, int32_t count) noexcept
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

// Draws are generated ahead in blocks of up to this many particles' worth;
// only those taken are counted as drawn.
constexpr int32_t kBatch = 32;

// When none of the six Vec3 arguments lies in the pool, nothing that spawning
// writes can change them: they are read once and the records are written
// whole, with the draws generated ahead.
int32_t spawn_apart(Particle *pool, int32_t count, int32_t max_new, float life_base,
                    float life_spread, const Vec3 *const vec[6]) noexcept
{
    Scatter sc;
    for (int v = 0; v < 3; ++v) {
        const float *base = &vec[v]->x, *spread = &vec[v + 3]->x;
        for (int c = 0; c < 3; ++c) {
            sc.base[3 * v + c] = base[c];
            sc.spread[3 * v + c] = spread[c];
        }
    }
    const uint64_t first = random_position();
    uint64_t taken = 0;
#if defined(__SSE2__)
    // Without AVX2 the draws are made where they are used, two at a time:
    // their work overlaps the record's instead of running ahead of it.
    if (kernels.level < CpuLevel::avx2) {
        for (int32_t i = 0; i < count; ++i) {
            Particle &p = pool[i];
            if (p.alive != 0)
                continue;
            const uint64_t n = first + taken;
            if (static_cast<uint32_t>(n) <= UINT32_MAX - 9) {
                start_record_at(p, sc, life_base, life_spread, random_walk(n));
            } else { // the ten draws straddle the end of a block
                int32_t r[10];
                random_draws_at(n, r, 10);
                start_record(p, sc, life_base, life_spread, r);
            }
            taken += 10;
            if (max_new > 0 && --max_new == 0)
                break;
        }
        random_skip_to(first + taken);
        return 0;
    }
#endif
    int32_t r[10 * kBatch];
    int32_t ready = 0, used = 0; // particles' worth of draws in r, and taken from r
    for (int32_t i = 0; i < count; ++i) {
        Particle &p = pool[i];
        if (p.alive != 0)
            continue;
        if (used == ready) {
            // No more than the records left, or the particles still allowed,
            // could take: small calls generate only what they can use.
            ready = count - i < kBatch ? count - i : kBatch;
            if (max_new > 0 && max_new < ready)
                ready = max_new;
            random_draws_at(first + taken, r, 10 * ready, kernels.random_draws_in_block);
            used = 0;
        }
        start_record(p, sc, life_base, life_spread, r + 10 * used);
        ++used;
        taken += 10;
        if (max_new > 0 && --max_new == 0)
            break;
    }
    random_skip_to(first + taken);
    return 0;
}

} // namespace

int32_t spawn_particles(Particle *pool, int32_t count, int32_t max_new,
                        float life_base, float life_spread,
                        const Vec3 *base_position, const Vec3 *base_velocity,
                        const Vec3 *base_angular_velocity,
                        const Vec3 *position_spread, const Vec3 *velocity_spread,
                        const Vec3 *angular_spread) noexcept
{
    const Vec3 *const vec[6] = {base_position, base_velocity, base_angular_velocity,
                                position_spread, velocity_spread, angular_spread};
    bool all_apart = count > 0;
    for (const Vec3 *v : vec)
        all_apart = all_apart && apart(v, sizeof(Vec3), pool, count);
    if (all_apart)
        return spawn_apart(pool, count, max_new, life_base, life_spread, vec);

    // Some Vec3 lies in the pool: follow the written order field by field.
    for (int32_t i = 0; i < count; ++i) {
        Particle &p = pool[i];
        if (p.alive != 0)
            continue;
        p.alive = 1;
        p.age = 0.0f;
        // The ten draws of this particle in one batch: lifeSpan, then the
        // position, velocity and angular velocity components.
        int32_t r[10];
        random_draws(r, 10);
        p.position = *base_position;
        p.velocity = *base_velocity;
        p.angularVelocity = *base_angular_velocity;
        p.lifeSpan = life_span(life_base, life_spread, r[0]);
        // The Vec3 arguments are read again for every particle: the host may
        // point them into the pool itself.
        p.position.x = scatter(base_position->x, position_spread->x, r[1]);
        p.position.y = scatter(base_position->y, position_spread->y, r[2]);
        p.position.z = scatter(base_position->z, position_spread->z, r[3]);
        p.velocity.x = scatter(base_velocity->x, velocity_spread->x, r[4]);
        p.velocity.y = scatter(base_velocity->y, velocity_spread->y, r[5]);
        p.velocity.z = scatter(base_velocity->z, velocity_spread->z, r[6]);
        p.angularVelocity.x = scatter(base_angular_velocity->x, angular_spread->x, r[7]);
        p.angularVelocity.y = scatter(base_angular_velocity->y, angular_spread->y, r[8]);
        p.angularVelocity.z = scatter(base_angular_velocity->z, angular_spread->z, r[9]);
        // A limit of 0 or less never counts down to 0: no limit. Testing it
        // first also keeps the count from wrapping below INT32_MIN.
        if (max_new > 0 && --max_new == 0)
            break;
    }
    return 0;
}

} // namespace tw
