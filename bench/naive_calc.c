/* The particle step as a plain C loop with the C library's sin and cos
   (built at -O2): the baseline of the speed comparison. */
#include "naive_calc.h"

#include <math.h>

/* Advances the pool in place by one step of dt, reading nothing of whether a record is alive. Each
   position moves by its old velocity and is then turned about the origin by the angles
   angularVelocity times dt. Velocity and spin take their increments only afterwards, so a new
   acceleration first moves a particle in the next step. */
int naive_calc(Particle *pool, int count, const Vec3 *acceleration,
               const Vec3 *angular_acceleration, float dt)
{
    const double t = dt;
    const float dvx = (float)(t * acceleration->x), dvy = (float)(t * acceleration->y);
    const float dvz = (float)(t * acceleration->z);
    const float dwx = (float)(t * angular_acceleration->x), dwy = (float)(t * angular_acceleration->y);
    const float dwz = (float)(t * angular_acceleration->z);
    for (int i = 0; i < count; ++i) {
        Particle *p = &pool[i];
        /* The products are formed in double and rounded to float at chosen places; dropping or
           adding a cast changes the low bits of the result. */
        const double x = (float)(p->position.x + t * p->velocity.x);
        const double y = (float)(p->position.y + t * p->velocity.y);
        const double z = (float)(p->position.z + t * p->velocity.z);
        const double a = t * p->angularVelocity.x, b = t * p->angularVelocity.y;
        const double g = t * p->angularVelocity.z;
        const double sa = sin(a), ca = cos(a), sb = sin(b);
        const double cb = (float)cos(b), sg = (float)sin(g), cg = (float)cos(g);
        const double sbca = (float)(sb * ca);
        const double xx = (float)(cb * cg), yx = (float)(cb * sg), zx = (float)sb;
        const double xy = (float)(sa * sb * cg - ca * sg), yy = (float)(sa * sb * sg + ca * cg);
        const double zy = (float)(sa * cb);
        const double xz = (float)(sbca * cg + sa * sg), yz = (float)(sbca * sg - sa * cg);
        const double zz = ca * cb;
        /* x, y and z are copies, so overwriting position.x leaves the next two sums unaffected. */
        p->position.x = (float)(x * xx + y * yx - z * zx);
        p->position.y = (float)(x * xy + y * yy + z * zy);
        p->position.z = (float)(x * xz + y * yz + z * zz);
        p->velocity.x += dvx;
        p->velocity.y += dvy;
        p->velocity.z += dvz;
        p->angularVelocity.x += dwx;
        p->angularVelocity.y += dwy;
        p->angularVelocity.z += dwz;
        /* Age counts in lifetimes: dt 0.5 with lifeSpan 2 adds 0.25. */
        p->age = (float)(p->age + t / p->lifeSpan);
    }
    return 0;
}
