// The process-wide skeleton key-frame registry: groups, the host's vertex
// arrays registered as their key frames, and the vertex size.
#pragma once

#include <cstdint>

namespace tw {

int32_t skeleton_set_vertex_size(int32_t size) noexcept;
int32_t skeleton_new_group() noexcept;
int32_t skeleton_set_mesh_key_frame(int32_t group, float *vertices, int32_t vertex_count) noexcept;
int32_t skeleton_write_test_pattern(int32_t group, int32_t key_frame) noexcept;

} // namespace tw
