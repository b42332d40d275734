// VBPSysSpawn: starts the free records of a pool with start values scattered
// one-sidedly around the host's base values, ten random draws per particle.
#include <bit>

#include "frame/random_source.h"
#include "particles/particle_system.h"

namespace tw {
namespace {

// The float nearest 1/32767: a draw times it lies in [0, 1).
constexpr double kDrawScale = std::bit_cast<float>(0x38000100u);

// base + r * spread * s, rounded once to float.
inline float scatter(float base, float spread, int32_t draw) noexcept
{
    const double r = draw;
    return static_cast<float>(base + r * spread * kDrawScale);
}

} // namespace

int32_t spawn_particles(Particle *pool, int32_t count, int32_t max_new,
                        float life_base, float life_spread,
                        const Vec3 *base_position, const Vec3 *base_velocity,
                        const Vec3 *base_angular_velocity,
                        const Vec3 *position_spread, const Vec3 *velocity_spread,
                        const Vec3 *angular_spread) noexcept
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
        const double r0 = r[0];
        p.position = *base_position;
        p.velocity = *base_velocity;
        p.angularVelocity = *base_angular_velocity;
        p.lifeSpan = static_cast<float>(life_base + life_spread * (r0 * kDrawScale));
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
