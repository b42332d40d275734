// Vertex blending: each of the six float fields becomes wA * A + wB * B
// (products and sum in double, one rounding to float when stored); the two
// carried words are copied bit for bit from A. Every NaN field is stored as
// kStoredNaN (frame/stored_nan.h).
#include "mesh/vertex_blend.h"

#include <cstring>

namespace tw {
namespace {

// Bit patterns that VBVertexBlendA writes: the floats 1.0 to 8.0.
constexpr float fill_pattern[8] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};
static_assert(sizeof fill_pattern == sizeof(BlendVertex));

// Reads every input word of the record before it writes any, so out may be
// a or b. The result stays in registers: a record built on the stack and
// then copied out costs a store-forwarding stall per record.
inline void blend_into(BlendVertex *out, const BlendVertex *a, double wa, const BlendVertex *b,
                       double wb) noexcept
{
    float r[6];
    for (int k = 0; k < 6; ++k) {
        const double pa = wa * static_cast<double>(a->field[k]);
        const double pb = wb * static_cast<double>(b->field[k]);
        r[k] = stored_float(static_cast<float>(pa + pb));
    }
    uint32_t carried[2];
    std::memcpy(carried, a->carried, sizeof carried);
    for (int k = 0; k < 6; ++k)
        out->field[k] = r[k];
    std::memcpy(out->carried, carried, sizeof carried);
}

} // namespace

BlendVertex *blend_vertex(BlendVertex *out, const BlendVertex *a, double wa,
                          const BlendVertex *b, double wb) noexcept
{
    blend_into(out, a, wa, b, wb);
    return out;
}

// Record by record in increasing order, each read whole before its output is
// written: out may be the same array as a or b.
int32_t blend_vertex_arrays(const BlendVertex *a, double wa, const BlendVertex *b, double wb,
                            BlendVertex *out, int32_t count) noexcept
{
    if (count <= 0)
        return 0;
    for (int32_t i = 0; i < count; ++i)
        blend_into(out + i, a + i, wa, b + i, wb);
    return count;
}

FillMethod fill_method(uint64_t bytes, const CpuCaches &caches) noexcept
{
#if defined(__i386__) || defined(__x86_64__)
    const uint64_t largest = caches.largest_bytes;
    const uint64_t stream_above = largest != 0 ? largest - largest / 4 : kFillStreamDefault;
    if (bytes > stream_above)
        return FillMethod::streaming;
    if (caches.fast_string_copy && bytes > kFillStoresMost)
        return FillMethod::copies;
#else
    (void)bytes;
    (void)caches;
#endif
    return FillMethod::stores;
}

void fill_blend_pattern_stores(BlendVertex *records, int32_t count) noexcept
{
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(records + i, fill_pattern, sizeof fill_pattern);
}

int32_t fill_blend_pattern(BlendVertex *records, int32_t count, const CpuCaches &caches) noexcept
{
    if (count <= 0)
        return 0;
    switch (fill_method(static_cast<uint64_t>(count) * sizeof(BlendVertex), caches)) {
#if defined(__i386__) || defined(__x86_64__)
    case FillMethod::streaming:
        fill_blend_pattern_stream(records, count);
        break;
    case FillMethod::copies:
        fill_blend_pattern_copies(records, count);
        break;
#endif
    default:
        fill_blend_pattern_stores(records, count);
        break;
    }
    return 0;
}

} // namespace tw
