/* A straightforward scalar C build of the particle step's rules, for the
   benchmarks to compare against: the C library's sin and cos, a plain loop,
   the same roundings to float as the library (bench/naive_calc.c). */
#ifndef NAIVE_CALC_H
#define NAIVE_CALC_H

#include "tarnwick.h"

#ifdef __cplusplus
extern "C" {
#endif

int naive_calc(Particle *pool, int count, const Vec3 *acceleration,
               const Vec3 *angular_acceleration, float dt);

#ifdef __cplusplus
}
#endif

#endif
