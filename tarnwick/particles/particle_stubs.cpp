/*
 * Bodies that ignore their arguments, write nothing to the pool or the output arrays and return 0.
 * Linking them together with spawn.cpp or retire.cpp would define the same functions twice.
 */
#include "particles/particle_system.h"
namespace tw {
int32_t spawn_particles(Particle *, int32_t, int32_t, float, float, const Vec3 *, const Vec3 *,
                        const Vec3 *, const Vec3 *, const Vec3 *, const Vec3 *) noexcept { return 0; }
int32_t advance_particles(Particle *, int32_t, const Vec3 *, const Vec3 *, float) noexcept { return 0; }
int32_t retire_particles(Particle *, int32_t) noexcept { return 0; }
int32_t color_particles(const ColorKey *, int32_t, float *, int32_t, const Particle *) noexcept { return 0; }
int32_t build_billboards(const Particle *, int32_t, const uint32_t *, const float *, float,
                         BillboardVertex *) noexcept { return 0; }
}
