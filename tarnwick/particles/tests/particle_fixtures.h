// Small helpers shared by the particle tests: records, bit comparisons.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "tarnwick.h"

namespace tw_test {

inline Particle make_particle(Vec3 position, Vec3 velocity, Vec3 angular, float age,
                              float life_span, int32_t alive)
{
    return Particle{position, velocity, angular, age, life_span, alive};
}

inline bool same_bytes(const void *a, const void *b, size_t n)
{
    return std::memcmp(a, b, n) == 0;
}

// Distance in float ulps (0 for bit-identical values, including NaNs).
inline int64_t float_ulps(float a, float b)
{
    if (std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b))
        return 0;
    auto key = [](float v) {
        const int32_t i = std::bit_cast<int32_t>(v);
        return i < 0 ? int64_t{INT32_MIN} - i : int64_t{i};
    };
    const int64_t d = key(a) - key(b);
    return d < 0 ? -d : d;
}

// The twelve fields of a record as floats (alive as its bit pattern).
inline void fields(const Particle &p, float out[12])
{
    std::memcpy(out, &p, sizeof(Particle));
}

} // namespace tw_test
