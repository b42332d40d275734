// The inputs of the kernel benchmarks, shared by kernels_bench and the DLL
// timing program (win32/dll_kernels_timing) so that their figures compare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "live_pool.h"
#include "tarnwick.h"

// VBPSysSpawn's bases and spreads.
inline const Vec3 kBasePos{0, 0, 0}, kBaseVel{0, 5, 0}, kBaseAng{0, 0, 0};
inline const Vec3 kPosSpread{1, 1, 1}, kVelSpread{2, 2, 2}, kAngSpread{1, 1, 1};

// A colour ramp of two segments.
inline const ColorKey kTwoSegmentRamp[3] = {
    {{1, 1, 0, 1}, 0}, {{1, 0, 0, 0.8f}, 0.6f}, {{0.2f, 0.2f, 0.2f, 0}, 1}};

// The pool VBPSysColor reads: ages in [-0.05, 1.05), so a few lie outside
// the ramp, as between VBPSysCalc and VBPSysRem.
inline std::vector<Particle> ramp_pool(int64_t n)
{
    return live_pool(n, 1.0f, 0.55f);
}

// The records VBvertmixA blends: fields that differ from record to record,
// the carried words marked.
inline std::vector<BlendVertex> blend_records(std::size_t n, float base)
{
    std::vector<BlendVertex> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 6; ++k)
            v[i].field[k] = base + static_cast<float>(i % 97) * 0.1f + static_cast<float>(k);
        v[i].carried[0] = static_cast<uint32_t>(i);
        v[i].carried[1] = 0xFFFFFFFFu;
    }
    return v;
}
