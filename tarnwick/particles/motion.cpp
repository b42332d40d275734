// VBPSysCalc: one time step for every record of a pool: move along the
// velocity, turn about the origin, accelerate, age.
//
// The roundings to float below are part of the results' contract: the moved
// position is stored before the turn; cos b, sin g and cos g are rounded as
// soon as they are taken, sin b * cos a before it enters z', and every turn
// coefficient but cos a * cos b before it multiplies a coordinate. The build
// keeps gcc's SLP vectoriser off because it drops such roundings.
//
// Every NaN result is stored as kStoredNaN (frame/stored_nan.h; the vector
// paths in motion_lanes.h).
#include "particles/particle_system.h"
#include "particles/trig.h"

namespace tw {
namespace {

float stored(double v) noexcept
{
    return stored_float(static_cast<float>(v));
}

} // namespace

int32_t advance_particles(Particle *pool, int32_t count, const Vec3 *acceleration,
                          const Vec3 *angular_acceleration, float dt) noexcept
{
    if (count <= 0)
        return 0;
    const double t = dt;
    const double dvx = static_cast<float>(t * acceleration->x);
    const double dvy = static_cast<float>(t * acceleration->y);
    const double dvz = static_cast<float>(t * acceleration->z);
    const double dwx = static_cast<float>(t * angular_acceleration->x);
    const double dwy = static_cast<float>(t * angular_acceleration->y);
    const double dwz = static_cast<float>(t * angular_acceleration->z);

    for (int32_t i = 0; i < count; ++i) {
        Particle &p = pool[i];
        const double vx = p.velocity.x, vy = p.velocity.y, vz = p.velocity.z;
        const double wx = p.angularVelocity.x, wy = p.angularVelocity.y, wz = p.angularVelocity.z;

        // Move with the velocity of the start of the step.
        const double x = static_cast<float>(p.position.x + t * vx);
        const double y = static_cast<float>(p.position.y + t * vy);
        const double z = static_cast<float>(p.position.z + t * vz);

        // Turn: the row vector (x, y, z) times Rz(g) Ry(b) Rx(a).
        const SinCos a = sin_cos(t * wx);
        const SinCos b = sin_cos(t * wy);
        const SinCos g = sin_cos(t * wz);
        const double sa = a.sin, ca = a.cos, sb = b.sin;
        const double cb = static_cast<float>(b.cos);
        const double sg = static_cast<float>(g.sin);
        const double cg = static_cast<float>(g.cos);
        const double sbca = static_cast<float>(sb * ca);

        const double xx = static_cast<float>(cb * cg);
        const double yx = static_cast<float>(cb * sg);
        const double zx = static_cast<float>(sb);
        const double xy = static_cast<float>(sa * sb * cg - ca * sg);
        const double yy = static_cast<float>(sa * sb * sg + ca * cg);
        const double zy = static_cast<float>(sa * cb);
        const double xz = static_cast<float>(sbca * cg + sa * sg);
        const double yz = static_cast<float>(sbca * sg - sa * cg);
        const double zz = ca * cb;

        p.position.x = stored(x * xx + y * yx - z * zx);
        p.position.y = stored(x * xy + y * yy + z * zy);
        p.position.z = stored(x * xz + y * yz + z * zz);

        // Accelerate, then age.
        p.velocity.x = stored(vx + dvx);
        p.velocity.y = stored(vy + dvy);
        p.velocity.z = stored(vz + dvz);
        p.angularVelocity.x = stored(wx + dwx);
        p.angularVelocity.y = stored(wy + dwy);
        p.angularVelocity.z = stored(wz + dwz);
        p.age = stored(p.age + t / p.lifeSpan);
    }
    return 0;
}

} // namespace tw
