// Exports of the particle system (ordinals 20 to 24).
#include "exports/export.h"
#include "exports/kernel_table.h"
#include "particles/particle_system.h"

// Forwards the steps of a particle's life, from spawning to billboards, over a pool that the host
// passes in at each call. Spawning, advancing and colouring go through the kernel table and so
// follow its CPU level; retiring and billboard building have one path for all levels.
TW_EXPORT int32_t TW_CALL VBPSysSpawn(Particle *pool, int32_t count, int32_t maxNew,
                                      float lifeBase, float lifeSpread,
                                      const Vec3 *basePosition, const Vec3 *baseVelocity,
                                      const Vec3 *baseAngularVelocity,
                                      const Vec3 *positionSpread, const Vec3 *velocitySpread,
                                      const Vec3 *angularSpread) noexcept
{
    // Draws from the one random sequence of the process, which is not synchronised, so hosts must
    // keep spawning on one thread. The SSE2 row of the table holds the scalar kernel here.
    return tw::kernels.spawn_particles(pool, count, maxNew, lifeBase, lifeSpread, basePosition,
                                       baseVelocity, baseAngularVelocity, positionSpread,
                                       velocitySpread, angularSpread);
}

TW_EXPORT int32_t TW_CALL VBPSysCalc(Particle *pool, int32_t count, const Vec3 *acceleration,
                                     const Vec3 *angularAcceleration, float dt) noexcept
{
    return tw::kernels.advance_particles(pool, count, acceleration, angularAcceleration, dt);
}

TW_EXPORT int32_t TW_CALL VBPSysRem(Particle *pool, int32_t count) noexcept
{
    return tw::retire_particles(pool, count);
}

TW_EXPORT int32_t TW_CALL VBPSysColor(const ColorKey *keys, int32_t keyCount, float *colors,
                                      int32_t count, const Particle *pool) noexcept
{
    return tw::kernels.color_particles(keys, keyCount, colors, count, pool);
}

TW_EXPORT int32_t TW_CALL VBPSysCreateBB(const Particle *pool, int32_t count,
                                         const uint32_t *packedColors, const float *view,
                                         float size, BillboardVertex *quadVertices) noexcept
{
    // Takes colours packed in 32 bits, not the floats VBPSysColor writes, so a conversion lies
    // between the two calls.
    return tw::build_billboards(pool, count, packedColors, view, size, quadVertices);
}
