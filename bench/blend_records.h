// The vertex records the VBvertmixA benchmark and timing program blend:
// fields that differ from record to record, the carried words marked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tarnwick.h"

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
