/* Straightforward scalar C versions of three exports, the yardstick of the
   kernel benchmarks: the same rules as the library (same roundings, so the
   colour and blend results are bit-identical), written as a host's
   programmer would write them, with the C runtime's rand() (or an inline
   linear congruential generator) as the random source. Built with -O2. */
#ifndef TW_NAIVE_KERNELS_H
#define TW_NAIVE_KERNELS_H

#include "tarnwick.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Draws from rand() (on 0) or from an inline linear congruential generator
   seeded with seed (on 1). */
void naive_use_lcg(int on, unsigned seed);

int naive_spawn(Particle *pool, int count, int max_new, float life_base, float life_spread,
                const Vec3 *base_position, const Vec3 *base_velocity, const Vec3 *base_angular,
                const Vec3 *position_spread, const Vec3 *velocity_spread, const Vec3 *angular_spread);

int naive_color(const ColorKey *keys, int key_count, float *colors, int count, const Particle *pool);

int naive_vertmix_array(const BlendVertex *a, double wa, const BlendVertex *b, double wb,
                        BlendVertex *out, int count);

#ifdef __cplusplus
}
#endif

#endif
