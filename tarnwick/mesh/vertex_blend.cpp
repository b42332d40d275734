#include "mesh/vertex_blend.h"
namespace tw {
BlendVertex *blend_vertex(BlendVertex *out, const BlendVertex *, double, const BlendVertex *, double) noexcept { return out; }
int32_t blend_vertex_arrays(const BlendVertex *, double, const BlendVertex *, double, BlendVertex *, int32_t) noexcept { return 0; }
int32_t fill_blend_pattern(BlendVertex *, int32_t) noexcept { return 0; }
}
