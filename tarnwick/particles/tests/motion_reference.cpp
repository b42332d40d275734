// Reference motion step, written out term by term with every rounding to
// float that the step's contract names (built at -O0, see CMakeLists.txt).
#include "motion_reference.h"

#include <cmath>

#include "particles/trig.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tw_test {

namespace {

// Advances an array of particles by one time step in plain scalar arithmetic, giving values to
// compare another implementation against. The caller picks a sine and cosine pair and passes it in
// with the pool; the step works in double and narrows to float at fixed points. No state is kept
// between calls.
double own_sin(double x) { return tw::sin_cos(x).sin; }
double own_cos(double x) { return tw::sin_cos(x).cos; }
double libm_sin(double x) { return std::sin(x); }
double libm_cos(double x) { return std::cos(x); }

float round_f(double v) { return static_cast<float>(v); }

} // namespace

Trig library_trig()
{
    return {own_sin, own_cos};
}

Trig system_trig()
{
#if defined(_WIN32)
    // mingw's own sin and cos are inaccurate x87 code; take the C runtime's.
    HMODULE crt = GetModuleHandleA("msvcrt.dll");
    if (crt != nullptr) {
        auto s = reinterpret_cast<double (*)(double)>(reinterpret_cast<void *>(GetProcAddress(crt, "sin")));
        auto c = reinterpret_cast<double (*)(double)>(reinterpret_cast<void *>(GetProcAddress(crt, "cos")));
        // Both lookups must succeed, so sine and cosine come from the same library.
        if (s != nullptr && c != nullptr)
            return {s, c};
    }
#endif
    return {libm_sin, libm_cos};
}

void reference_advance(Particle *pool, int count, const Vec3 &acceleration,
                       const Vec3 &angular_acceleration, float dt, Trig trig)
{
    const double t = dt;
    // Both vectors are read before any record is written, so they may lie inside the pool.
    const float inc_vx = round_f(t * acceleration.x);
    const float inc_vy = round_f(t * acceleration.y);
    const float inc_vz = round_f(t * acceleration.z);
    const float inc_wx = round_f(t * angular_acceleration.x);
    const float inc_wy = round_f(t * angular_acceleration.y);
    const float inc_wz = round_f(t * angular_acceleration.z);

    for (int i = 0; i < count; ++i) {
        Particle &p = pool[i];
        const Vec3 v = p.velocity;
        const Vec3 w = p.angularVelocity;

        p.position.x = round_f(p.position.x + t * v.x);
        p.position.y = round_f(p.position.y + t * v.y);
        p.position.z = round_f(p.position.z + t * v.z);
        // The turn starts from the position already rounded to float, and needs copies because the
        // sums below overwrite p.position one component at a time.
        const double x = p.position.x;
        const double y = p.position.y;
        const double z = p.position.z;

        const double alpha = t * w.x;
        const double beta = t * w.y;
        const double gamma = t * w.z;
        const double sin_a = trig.sin(alpha);
        const double cos_a = trig.cos(alpha);
        const double sin_b = trig.sin(beta);
        // cos_b, sin_g and cos_g are narrowed while sin_a, cos_a and sin_b stay double; changing
        // either group can change result bits.
        const float cos_b = round_f(trig.cos(beta));
        const float sin_g = round_f(trig.sin(gamma));
        const float cos_g = round_f(trig.cos(gamma));
        const float sin_b_cos_a = round_f(sin_b * cos_a);

        // Coefficient of x, y and z in x', y' and z'.
        const float cx_x = round_f(cos_b * static_cast<double>(cos_g));
        const float cy_x = round_f(cos_b * static_cast<double>(sin_g));
        const float cz_x = round_f(-sin_b);
        const float cx_y = round_f(sin_a * sin_b * cos_g - cos_a * sin_g);
        const float cy_y = round_f(sin_a * sin_b * sin_g + cos_a * cos_g);
        const float cz_y = round_f(sin_a * cos_b);
        const float cx_z = round_f(static_cast<double>(sin_b_cos_a) * cos_g + sin_a * sin_g);
        const float cy_z = round_f(static_cast<double>(sin_b_cos_a) * sin_g - sin_a * cos_g);
        const double cz_z = cos_a * cos_b; // the one coefficient kept in double

        // Turns about the origin, by -gamma about z, then -beta about y, then -alpha about x. With
        // alpha pi/2 and the others 0, (0, 1, 0) goes to about (0, 0, -1).
        p.position.x = round_f(x * cx_x + y * cy_x + z * cz_x);
        p.position.y = round_f(x * cx_y + y * cy_y + z * cz_y);
        p.position.z = round_f(x * cx_z + y * cy_z + z * cz_z);

        // Velocities change last, so the move used the old ones: without spin, y 2, velocity 4,
        // acceleration -10 and dt 0.5 give y 4, velocity -1.
        p.velocity.x = round_f(static_cast<double>(v.x) + inc_vx);
        p.velocity.y = round_f(static_cast<double>(v.y) + inc_vy);
        p.velocity.z = round_f(static_cast<double>(v.z) + inc_vz);
        p.angularVelocity.x = round_f(static_cast<double>(w.x) + inc_wx);
        p.angularVelocity.y = round_f(static_cast<double>(w.y) + inc_wy);
        p.angularVelocity.z = round_f(static_cast<double>(w.z) + inc_wz);
        // A zero lifeSpan gives infinity for a positive dt and NaN for dt 0. However large age
        // gets, alive stays unchanged.
        p.age = round_f(p.age + t / p.lifeSpan);
    }
}

} // namespace tw_test
