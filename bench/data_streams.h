// The streams the decompression timings share (data_bench, and
// bench/win32/dll_data_timing for the DLLs): input packed by compress2 at
// level 6, and a pool of live particles after a few frames, as a host would
// store it: floats of every exponent and sign, poorly compressible (about
// 1.1 : 1 at level 6).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "data/tests/sample_data.h"
#include "tarnwick.h"

inline tw_test::Bytes packed(const tw_test::Bytes &input)
{
    uLongf length = compressBound(static_cast<uLong>(input.size()));
    tw_test::Bytes out(length);
    compress2(out.data(), &length, input.data(), static_cast<uLong>(input.size()), 6);
    out.resize(length);
    return out;
}

// spawn and calc: VBPSysSpawn and VBPSysCalc, linked or loaded.
template <typename Spawn, typename Calc>
tw_test::Bytes particle_records(size_t size, Spawn spawn, Calc calc)
{
    const int32_t count = static_cast<int32_t>(size / sizeof(Particle)) + 1;
    std::vector<Particle> pool(static_cast<size_t>(count));
    const Vec3 origin = {0, 0, 0}, up = {0, 4, 0}, spread = {1, 1, 1}, gravity = {0, -9.8f, 0};
    spawn(pool.data(), count, 0, 2.0f, 1.0f, &origin, &up, &origin, &spread, &spread, &spread);
    for (int frame = 0; frame < 5; ++frame)
        calc(pool.data(), count, &gravity, &origin, 0.016f);
    tw_test::Bytes out(size);
    std::memcpy(out.data(), pool.data(), size);
    return out;
}
