#include "mesh/skeleton_registry.h"
namespace tw {
int32_t skeleton_set_vertex_size(int32_t) noexcept { return 1; }
int32_t skeleton_new_group() noexcept { return 99; }
int32_t skeleton_set_mesh_key_frame(int32_t, float *, int32_t) noexcept { return 0; }
int32_t skeleton_write_test_pattern(int32_t, int32_t) noexcept { return 0; }
}
