// VBPSysSpawn: starts the free records of a pool with start values scattered
// one-sidedly around the host's base values, ten random draws per particle.
// When none of the six Vec3 arguments lies in the pool they are read once and
// each record is written whole, two components at a time; otherwise every
// field is written in the order of the rules, reading the Vec3s anew.
// The entry of every level decides which in one place (spawn_with); the
// field order is the same on all of them, and apart from the pool the scalar
// and SSE2 levels start the records in spawn_apart, AVX2 the same with the
// draws made ahead on AVX2 lanes, AVX-512 in spawn_avx512.cpp.
#include <cstddef>
#include <cstdint>

#include "frame/random_source.h"
#include "particles/particle_system.h"
#include "particles/spawn_steps.h"

namespace tw {
namespace {

// Draws are generated ahead in blocks of up to this many particles' worth;
// only those taken are counted as drawn.
constexpr int32_t kBatch = 32;

// When none of the six Vec3 arguments lies in the pool, nothing that spawning
// writes can change them: they are read once and the records are written
// whole. With a batch loop the draws are generated ahead by it; without one
// they are made where they are used, two at a time (SSE2), so that their
// work overlaps the record's instead of running ahead of it.
int32_t spawn_apart(Particle *pool, int32_t count, int32_t max_new, float life_base,
                    float life_spread, const Vec3 *const vec[6], DrawsInBlockFn ahead) noexcept
{
    const Scatter sc = scatter_of(vec);
    const uint64_t first = random_position();
    uint64_t taken = 0;
#if defined(__SSE2__)
    if (ahead == nullptr) {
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
            random_draws_at(first + taken, r, 10 * ready, ahead != nullptr ? ahead : random_draws_in_block);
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

// Some Vec3 lies in the pool: follow the written order field by field.
int32_t spawn_in_pool(Particle *pool, int32_t count, int32_t max_new, float life_base,
                      float life_spread, const Vec3 *base_position, const Vec3 *base_velocity,
                      const Vec3 *base_angular_velocity, const Vec3 *position_spread,
                      const Vec3 *velocity_spread, const Vec3 *angular_spread) noexcept
{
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

// The scalar and SSE2 levels apart from the pool: the draws made where they
// are used.
int32_t spawn_apart_baseline(Particle *pool, int32_t count, int32_t max_new, float life_base,
                             float life_spread, const Vec3 *const vec[6]) noexcept
{
    return spawn_apart(pool, count, max_new, life_base, life_spread, vec, nullptr);
}

#if defined(__i386__) || defined(__x86_64__)
// AVX2 apart from the pool: the draws made ahead by the AVX2 batch loop.
int32_t spawn_apart_avx2(Particle *pool, int32_t count, int32_t max_new, float life_base,
                         float life_spread, const Vec3 *const vec[6]) noexcept
{
    return spawn_apart(pool, count, max_new, life_base, life_spread, vec, random_draws_in_block_avx2);
}
#endif

// Every level's entry: records written whole by the level's own path when no
// Vec3 argument lies inside the pool; the field order otherwise.
int32_t spawn_with(SpawnApartFn apart_path, Particle *pool, int32_t count, int32_t max_new,
                   float life_base, float life_spread,
                   const Vec3 *base_position, const Vec3 *base_velocity,
                   const Vec3 *base_angular_velocity,
                   const Vec3 *position_spread, const Vec3 *velocity_spread,
                   const Vec3 *angular_spread) noexcept
{
    const Vec3 *const vec[6] = {base_position, base_velocity, base_angular_velocity,
                                position_spread, velocity_spread, angular_spread};
    if (all_apart(pool, count, vec))
        return apart_path(pool, count, max_new, life_base, life_spread, vec);
    return spawn_in_pool(pool, count, max_new, life_base, life_spread, base_position, base_velocity,
                         base_angular_velocity, position_spread, velocity_spread, angular_spread);
}

} // namespace

int32_t spawn_particles(Particle *pool, int32_t count, int32_t max_new,
                        float life_base, float life_spread,
                        const Vec3 *base_position, const Vec3 *base_velocity,
                        const Vec3 *base_angular_velocity,
                        const Vec3 *position_spread, const Vec3 *velocity_spread,
                        const Vec3 *angular_spread) noexcept
{
    return spawn_with(spawn_apart_baseline, pool, count, max_new, life_base, life_spread,
                      base_position, base_velocity, base_angular_velocity, position_spread,
                      velocity_spread, angular_spread);
}

#if defined(__i386__) || defined(__x86_64__)
int32_t spawn_particles_avx2(Particle *pool, int32_t count, int32_t max_new,
                             float life_base, float life_spread,
                             const Vec3 *base_position, const Vec3 *base_velocity,
                             const Vec3 *base_angular_velocity,
                             const Vec3 *position_spread, const Vec3 *velocity_spread,
                             const Vec3 *angular_spread) noexcept
{
    return spawn_with(spawn_apart_avx2, pool, count, max_new, life_base, life_spread,
                      base_position, base_velocity, base_angular_velocity, position_spread,
                      velocity_spread, angular_spread);
}

int32_t spawn_particles_avx512(Particle *pool, int32_t count, int32_t max_new,
                               float life_base, float life_spread,
                               const Vec3 *base_position, const Vec3 *base_velocity,
                               const Vec3 *base_angular_velocity,
                               const Vec3 *position_spread, const Vec3 *velocity_spread,
                               const Vec3 *angular_spread) noexcept
{
    return spawn_with(spawn_apart_avx512, pool, count, max_new, life_base, life_spread,
                      base_position, base_velocity, base_angular_velocity, position_spread,
                      velocity_spread, angular_spread);
}
#endif

} // namespace tw
