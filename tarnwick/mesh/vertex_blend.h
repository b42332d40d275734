// Blending of BlendVertex records: six float fields weighted and summed,
// two carried words copied from the first input.
#pragma once

#include <cstdint>

#include "frame/cpu_dispatch.h"
#include "frame/stored_nan.h"
#include "tarnwick.h"

namespace tw {

BlendVertex *blend_vertex(BlendVertex *out, const BlendVertex *a, double wa,
                          const BlendVertex *b, double wb) noexcept;
int32_t blend_vertex_arrays(const BlendVertex *a, double wa, const BlendVertex *b, double wb,
                            BlendVertex *out, int32_t count) noexcept;
// The same blend on wider CPU paths (vertex_blend_sse2.cpp,
// vertex_blend_avx2.cpp, vertex_blend_avx512.cpp), chosen in
// exports/kernel_table.cpp; same bits.
int32_t blend_vertex_arrays_sse2(const BlendVertex *a, double wa, const BlendVertex *b, double wb,
                                 BlendVertex *out, int32_t count) noexcept;
int32_t blend_vertex_arrays_avx2(const BlendVertex *a, double wa, const BlendVertex *b, double wb,
                                 BlendVertex *out, int32_t count) noexcept;
int32_t blend_vertex_arrays_avx512(const BlendVertex *a, double wa, const BlendVertex *b, double wb,
                                   BlendVertex *out, int32_t count) noexcept;

// VBVertexBlendA: every record becomes the floats 1.0 to 8.0. How the bytes
// are written depends on their number and on the caches (fill_method).
int32_t fill_blend_pattern(BlendVertex *records, int32_t count, const CpuCaches &caches) noexcept;

// The ways of writing that pattern; the same bytes.
enum class FillMethod : int32_t {
    // Plain stores.
    stores,
    // Copies by rep movsb of a 64 KiB block of the pattern that the library
    // holds, block by block. Where rep movsb is fast it writes lines that
    // the cache holds at about memset's pace, and leaves them there (from
    // 2 KiB to 3 MB, 1.0 to 1.1 times memset's time against 1.4 to 1.7 for
    // plain stores). The host's records are only written: a host
    // may hand over memory that is slow to read, such as a locked vertex
    // buffer.
    copies,
    // Streaming stores: no read of each line either, but nothing left in
    // the caches, for this call or for the host that reads the records next.
    // For arrays of more than three quarters of the largest cache, which
    // the host's other data leave no room for, so that plain stores and the
    // copies would read each line back from memory before writing it.
    // docs/speed-notes.md has the times, on a 32 MiB L3, with a memset of
    // another array of the same size between the calls, as the benchmark
    // has: the copies ahead up to 19 MB, level at 25.6 MB, behind at 32 MB
    // and beyond.
    streaming,
};

// The method for `bytes` bytes: streaming beyond three quarters of the
// largest cache (beyond kFillStreamDefault bytes where its size is unknown),
// else copies where rep movsb is fast and there are more than
// kFillStoresMost bytes, else stores.
// Stores only where the build is not for x86.
FillMethod fill_method(uint64_t bytes, const CpuCaches &caches) noexcept;

// Each method on its own, for any count (none written for count <= 0).
void fill_blend_pattern_stores(BlendVertex *records, int32_t count) noexcept;
// x86 only (vertex_blend_sse2.cpp).
void fill_blend_pattern_copies(BlendVertex *records, int32_t count) noexcept;
void fill_blend_pattern_stream(BlendVertex *records, int32_t count) noexcept;

// The block that the copies repeat: a whole number of records, small enough
// to stay in the L1 and L2 caches (blocks of 16 and 32 KiB took as long or
// up to twice as long: each rep movsb has a cost to start).
inline constexpr uint64_t kFillBlockBytes = 64 * 1024;
static_assert(kFillBlockBytes % sizeof(BlendVertex) == 0);
// Up to 32 records plain stores are as fast as a rep movsb (64 records took
// 1.1 ns a record with stores, 0.8 with a copy).
inline constexpr uint64_t kFillStoresMost = 1024;
// Where cpuid does not give the caches: measured on a 32 MiB L3 (an EPYC,
// one core, other jobs running), up to about 20 MiB plain stores filled in
// 1.3 to 2.2 times memset's time and streaming ones in 2.0 to 3.0; from
// 24 MiB on the streaming ones won (1.3 to 1.9 against 1.8 to 2.3).
inline constexpr uint64_t kFillStreamDefault = 20 * 1024 * 1024;

} // namespace tw
