// VBPSysRem: frees the records whose age has passed 1.0.
#include "particles/particle_system.h"

namespace tw {

int32_t retire_particles(Particle *pool, int32_t count) noexcept
{
    for (int32_t i = 0; i < count; ++i) {
        Particle &p = pool[i];
        if (p.age > 1.0f) { // strict, and false for a NaN age
            p.age = 0.0f;
            p.alive = 0;
        }
    }
    return 0;
}

} // namespace tw
