// Blending of BlendVertex records: six float fields weighted and summed,
// two carried words copied from the first input.
#pragma once

#include <cstdint>

#include "frame/stored_nan.h"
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
// The same bytes with streaming stores (vertex_blend_sse2.cpp, x86 only),
// which fill_blend_pattern uses for more than kFillStreamRecords records.
void fill_blend_pattern_stream(BlendVertex *records, int32_t count) noexcept;
// 20 MiB. Streaming stores skip the read of each line that a plain store
// makes, but they leave nothing in the caches, for this call or for the
// host that reads the records next. Measured on a 32 MiB L3 (an EPYC, one
// core, other jobs running): up to about 20 MiB the plain stores fill in
// 1.3 to 2.2 times memset's time and the streaming ones in 2.0 to 3.0;
// from 24 MiB on the streaming ones win (1.3 to 1.9 against 1.8 to 2.3).
inline constexpr int32_t kFillStreamRecords = 20 * 1024 * 1024 / sizeof(BlendVertex);

} // namespace tw
