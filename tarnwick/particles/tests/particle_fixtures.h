// Small helpers shared by the particle tests: records, bit comparisons.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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

// Distance in units in the last place between two finite doubles.
inline int64_t ulps(double a, double b)
{
    auto key = [](double v) {
        const int64_t i = std::bit_cast<int64_t>(v);
        return i < 0 ? std::numeric_limits<int64_t>::min() - i : i;
    };
    const int64_t d = key(a) - key(b);
    return d < 0 ? -d : d;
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

// A float whose bits an operation may pass on unchanged, from the random
// bits r: an infinity of either sign, or a NaN of either sign, quiet or
// signalling, with a payload. A path that stores such a NaN as it comes
// instead of as the one quiet NaN of the step shows up only with these;
// quiet_NaN() alone is already that NaN.
inline float special_float(uint32_t r)
{
    static const uint32_t patterns[] = {
        0x7F800000u, 0xFF800000u, // infinities
        0x7FC00000u, 0xFFC00000u, // the default NaNs (x86 makes the negative one)
        0x7FC00123u, 0xFFFFFFFFu, // quiet, with payloads
        0x7F800001u, 0xFFBFFFFFu, // signalling, smallest and largest payloads
    };
    if (r % 3 != 0)
        return std::bit_cast<float>(patterns[(r >> 2) % 8]);
    // Any sign, quiet bit and payload (not zero when signalling).
    uint32_t bits = 0x7F800000u | (r & 0x80000000u) | ((r >> 5) & 0x007FFFFFu);
    if ((bits & 0x007FFFFFu) == 0)
        bits |= 1;
    return std::bit_cast<float>(bits);
}

// The twelve fields of a record as floats (alive as its bit pattern).
inline void fields(const Particle &p, float out[12])
{
    std::memcpy(out, &p, sizeof(Particle));
}

} // namespace tw_test
