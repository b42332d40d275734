// Blending of BlendVertex records: six float fields weighted and summed,
// two carried words copied from the first input.
#pragma once

#include <cstdint>

#include "tarnwick.h"

namespace tw {

BlendVertex *blend_vertex(BlendVertex *out, const BlendVertex *a, double wa,
                          const BlendVertex *b, double wb) noexcept;
int32_t blend_vertex_arrays(const BlendVertex *a, double wa, const BlendVertex *b, double wb,
                            BlendVertex *out, int32_t count) noexcept;
// The same blend on wider CPU paths (vertex_blend_sse2.cpp,
// vertex_blend_avx2.cpp, vertex_blend_avx512.cpp), chosen in kernel_table.cpp;
// same bits.
int32_t blend_vertex_arrays_sse2(const BlendVertex *a, double wa, const BlendVertex *b, double wb,
                                 BlendVertex *out, int32_t count) noexcept;
int32_t blend_vertex_arrays_avx2(const BlendVertex *a, double wa, const BlendVertex *b, double wb,
                                 BlendVertex *out, int32_t count) noexcept;
int32_t blend_vertex_arrays_avx512(const BlendVertex *a, double wa, const BlendVertex *b, double wb,
                                   BlendVertex *out, int32_t count) noexcept;
int32_t fill_blend_pattern(BlendVertex *records, int32_t count) noexcept;

} // namespace tw
