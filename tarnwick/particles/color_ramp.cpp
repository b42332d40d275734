// VBPSysColor: four floats of colour per record from its age, on a ramp of
// colour keys that is linear between neighbouring keys and not clamped.
// This is the scalar path; color_ramp_sse2.cpp and color_ramp_avx2.cpp run the
// same steps across records and give the same bits.
#include <cstddef>

#include "particles/color_ramp_steps.h"
#include "particles/particle_system.h"

namespace tw {

int32_t color_particles(const ColorKey *keys, int32_t key_count, float *colors,
                        int32_t count, const Particle *pool) noexcept
{
    const int32_t last = ramp_last_segment(key_count);
    for (int32_t i = 0; i < count; ++i) {
        const double t = pool[i].age;
        const ColorKey *k = keys + ramp_find_segment(keys, last, t);
        ramp_color(k, ramp_fraction(k, t), colors + 4 * static_cast<ptrdiff_t>(i));
    }
    return 0;
}

} // namespace tw
