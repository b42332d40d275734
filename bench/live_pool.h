// The pool the particle benchmarks and timing programs run on: a live pool as
// a host has it mid-game, the same for every run (fixed seed): scattered
// positions, spins of up to `spin` rad/s on each axis, ages in
// [0.5 - age_spread, 0.5 + age_spread) (a spread above 0.5 puts a few ages
// outside the colour ramp, as between VBPSysCalc and VBPSysRem).
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "tarnwick.h"

inline std::vector<Particle> live_pool(int64_t n, float spin = 3.0f, float age_spread = 0.5f)
{
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Particle> pool(static_cast<size_t>(n));
    for (Particle &p : pool)
        p = Particle{{10 * u(gen), 10 * u(gen), 10 * u(gen)},
                     {u(gen), 5 + u(gen), u(gen)},
                     {spin * u(gen), spin * u(gen), spin * u(gen)},
                     0.5f + age_spread * u(gen),
                     1.0f + u(gen) * 0.5f,
                     1};
    return pool;
}
