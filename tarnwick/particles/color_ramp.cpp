// VBPSysColor: four floats of colour per record from its age, on a ramp of
// colour keys that is linear between neighbouring keys and not clamped.
#include <cstddef>

#include "particles/particle_system.h"

namespace tw {
namespace {

// The lowest segment j <= segments - 2 with time[j] <= t < time[j + 1]; else
// the last segment, which is never tested (ages outside the keys, gaps
// between unordered times and NaN all land there).
int32_t find_segment(const ColorKey *keys, int32_t segments, double t) noexcept
{
    for (int32_t j = 0; j < segments - 1; ++j)
        if (keys[j].time <= t && t < keys[j + 1].time)
            return j;
    return segments > 1 ? segments - 1 : 0;
}

} // namespace

int32_t color_particles(const ColorKey *keys, int32_t key_count, float *colors,
                        int32_t count, const Particle *pool) noexcept
{
    for (int32_t i = 0; i < count; ++i) {
        const double t = pool[i].age;
        const int32_t j = find_segment(keys, key_count, t);
        const ColorKey &k0 = keys[j];
        const ColorKey &k1 = keys[j + 1];
        const double f = (t - k0.time) / (static_cast<double>(k1.time) - k0.time);
        float *out = colors + 4 * static_cast<ptrdiff_t>(i);
        for (int c = 0; c < 4; ++c)
            out[c] = static_cast<float>(k0.color[c] + f * (static_cast<double>(k1.color[c]) - k0.color[c]));
    }
    return 0;
}

} // namespace tw
