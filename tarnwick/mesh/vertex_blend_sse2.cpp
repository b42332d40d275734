// VBvertmixA on SSE2: one 32-byte record per step as three 2 x double pairs
// of fields, the same products and sum as the scalar path (vertex_blend.cpp),
// rounded to float once; the carried words are moved as raw bits. And the
// two ways of writing VBVertexBlendA's pattern that only x86 has: copies by
// rep movsb and streaming stores. SSE2 is the baseline of both x86 builds.
#include <emmintrin.h>

#include <cstring>

#include "mesh/vertex_blend.h"

namespace tw {
namespace {

// kFillBlockBytes of VBVertexBlendA's pattern (1.0f .. 8.0f, record after
// record), built by the compiler: read-only data of the library. The copies
// repeat it whole; the streaming stores take up to 95 bytes of it from any
// phase 0..31 on.
struct FillBlock {
    alignas(64) float words[kFillBlockBytes / sizeof(float)];
};

constexpr FillBlock make_fill_block()
{
    FillBlock block{};
    for (size_t i = 0; i < kFillBlockBytes / sizeof(float); ++i)
        block.words[i] = static_cast<float>(i % 8 + 1);
    return block;
}

constexpr FillBlock fill_block = make_fill_block();
static_assert(sizeof fill_block >= 31 + 64);

// rep movsb: n bytes from `from` to `to`, in increasing order. The direction
// flag is clear at every call, as both ABIs require.
void copy_bytes(unsigned char *to, const unsigned char *from, size_t n) noexcept
{
    __asm__ volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(n) : : "memory");
}

} // namespace

// The array block by block from fill_block: a block is a whole number of
// records, so every copy lands at the phase of its own offset from the start
// of the array, at any alignment.
void fill_blend_pattern_copies(BlendVertex *records, int32_t count) noexcept
{
    if (count <= 0)
        return;
    auto *p = reinterpret_cast<unsigned char *>(records);
    const auto *block = reinterpret_cast<const unsigned char *>(fill_block.words);
    // In 64 bits: on i686 count * 32 does not fit a size_t.
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(BlendVertex);
    for (uint64_t at = 0; at < bytes; at += kFillBlockBytes) {
        const uint64_t n = bytes - at < kFillBlockBytes ? bytes - at : kFillBlockBytes;
        copy_bytes(p + at, block, static_cast<size_t>(n));
    }
}

// Plain stores up to the first 64-byte boundary, then whole cache lines with
// streaming stores, which write the line without reading it first, then
// plain stores for the last part line. A host's array may be only 4-byte
// aligned (or not at all), so each part takes the pattern at the phase of
// its own offset from the start of the array. The fence orders the streaming
// stores before any store that follows the call.
void fill_blend_pattern_stream(BlendVertex *records, int32_t count) noexcept
{
    if (count <= 0)
        return;
    auto *p = reinterpret_cast<unsigned char *>(records);
    const auto *pattern = reinterpret_cast<const unsigned char *>(fill_block.words);
    // In 64 bits: on i686 count * 32 does not fit a size_t.
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(BlendVertex);
    uint64_t head = (64 - (reinterpret_cast<uintptr_t>(p) & 63)) & 63;
    if (head > bytes)
        head = bytes;
    std::memcpy(p, pattern, static_cast<size_t>(head));
    const size_t phase = static_cast<size_t>(head % sizeof(BlendVertex));
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pattern + phase));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pattern + phase + 16));
    auto *line = reinterpret_cast<__m128i *>(p + head);
    // At most 2^30 lines: count * 32 / 64.
    for (size_t n = static_cast<size_t>((bytes - head) / 64); n > 0; --n, line += 4) {
        _mm_stream_si128(line, lo);
        _mm_stream_si128(line + 1, hi);
        _mm_stream_si128(line + 2, lo);
        _mm_stream_si128(line + 3, hi);
    }
    // Whole lines are 64 bytes, two records: the phase is the head's.
    std::memcpy(line, pattern + phase, static_cast<size_t>((bytes - head) % 64));
    _mm_sfence();
}

int32_t blend_vertex_arrays_sse2(const BlendVertex *a, double wa, const BlendVertex *b,
                                 double wb, BlendVertex *out, int32_t count) noexcept
{
    if (count <= 0)
        return 0;
    const __m128d wa2 = _mm_set1_pd(wa), wb2 = _mm_set1_pd(wb);
    for (int32_t i = 0; i < count; ++i) {
        // Both records are read whole before out is written: out may be a or b.
        const __m128 a0 = _mm_loadu_ps(a[i].field), a1 = _mm_loadu_ps(a[i].field + 4);
        const __m128 b0 = _mm_loadu_ps(b[i].field), b1 = _mm_loadu_ps(b[i].field + 4);
        const __m128d r01 = _mm_add_pd(_mm_mul_pd(wa2, _mm_cvtps_pd(a0)), _mm_mul_pd(wb2, _mm_cvtps_pd(b0)));
        const __m128d r23 = _mm_add_pd(_mm_mul_pd(wa2, _mm_cvtps_pd(_mm_movehl_ps(a0, a0))),
                                       _mm_mul_pd(wb2, _mm_cvtps_pd(_mm_movehl_ps(b0, b0))));
        // Fields 4 and 5 only: the carried words are never treated as numbers.
        const __m128d r45 = _mm_add_pd(_mm_mul_pd(wa2, _mm_cvtps_pd(a1)), _mm_mul_pd(wb2, _mm_cvtps_pd(b1)));
        const __m128 lo = _mm_movelh_ps(_mm_cvtpd_ps(r01), _mm_cvtpd_ps(r23));
        const __m128 hi = _mm_cvtpd_ps(r45); // fields 4 and 5, then zeros
        _mm_storeu_ps(out[i].field, lo);
        _mm_storeu_ps(out[i].field + 4, _mm_shuffle_ps(hi, a1, _MM_SHUFFLE(3, 2, 1, 0)));
        // (The conversions give quiet NaNs only, which the tests pass
        // without raising the invalid-operation flag.)
        if (_mm_movemask_ps(_mm_or_ps(_mm_cmpunord_ps(lo, lo), _mm_cmpunord_ps(hi, hi))) != 0)
            store_nans(out[i].field, 6);
    }
    return count;
}

} // namespace tw
