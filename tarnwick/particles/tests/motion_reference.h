// A second, plain implementation of VBPSysCalc for the tests, compiled at -O0
// in its own file so that no optimisation of the library's build can reach it.
#pragma once

#include "tarnwick.h"

namespace tw_test {

// The sine and cosine the reference turns with.
struct Trig {
    double (*sin)(double);
    double (*cos)(double);
};

// The library's own trigonometry (particles/trig.h), and an independent
// maths library: glibc natively, msvcrt.dll's functions on Windows.
Trig library_trig();
Trig system_trig();

void reference_advance(Particle *pool, int count, const Vec3 &acceleration,
                       const Vec3 &angular_acceleration, float dt, Trig trig);

} // namespace tw_test
