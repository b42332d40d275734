// Exports of vertex blending and the skeleton registry (ordinals 3, 5, 8, 13 to 16).
#include "exports/export.h"
#include "exports/kernel_table.h"
#include "mesh/skeleton_registry.h"
#include "mesh/vertex_blend.h"

// Passes each exported call on to the mesh code and returns its result unchanged, with no argument
// checked at this layer. The array blend goes through the kernel table, so its path follows the
// CPU level the table was filled for; the other exports name their function directly.
TW_EXPORT BlendVertex *TW_CALL VBvertmix(BlendVertex *out, const BlendVertex *a, double wA,
                                         const BlendVertex *b, double wB) noexcept
{
    return tw::blend_vertex(out, a, wA, b, wB);
}

// The output comes after both inputs here, but first in VBvertmix.
TW_EXPORT int32_t TW_CALL VBvertmixA(const BlendVertex *a, double wA, const BlendVertex *b,
                                     double wB, BlendVertex *out, int32_t count) noexcept
{
    return tw::kernels.blend_vertex_arrays(a, wA, b, wB, out, count);
}

// The third argument is never read; it exists because hosts pass it.
TW_EXPORT int32_t TW_CALL VBVertexBlendA(BlendVertex *records, int32_t count,
                                         int32_t /*unused*/) noexcept
{
    // Uses the cache facts that select_kernels stores in the table beside the kernels.
    return tw::fill_blend_pattern(records, count, tw::kernels.caches);
}

TW_EXPORT int32_t TW_CALL VBskelSetVertexSize(int32_t size) noexcept
{
    return tw::skeleton_set_vertex_size(size);
}

TW_EXPORT int32_t TW_CALL VBskelGetNewGroup(void) noexcept
{
    return tw::skeleton_new_group();
}

TW_EXPORT int32_t TW_CALL VBskelSetMeshKeyFrame(int32_t group, float *vertices,
                                                int32_t vertexCount) noexcept
{
    return tw::skeleton_set_mesh_key_frame(group, vertices, vertexCount);
}

TW_EXPORT int32_t TW_CALL VBtest(int32_t group, int32_t keyFrame) noexcept
{
    return tw::skeleton_write_test_pattern(group, keyFrame);
}
