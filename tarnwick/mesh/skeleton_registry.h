// The process-wide skeleton key-frame registry: groups, the host's vertex
// arrays registered as their key frames, and the vertex size.
#pragma once

#include <cstdint>

#include "mesh/registry_array.h"

namespace tw {

// One registered key frame: the host's array exactly as passed (a full-width
// pointer on 64-bit platforms) and its vertex count.
struct MeshKeyFrame {
    float *vertices;
    int32_t vertex_count;
};

using GroupIds = RegistryArray<int32_t, RegistryStore::group_ids>;
using KeyFrameList = RegistryArray<MeshKeyFrame, RegistryStore::key_frame_list>;
using KeyFrames = RegistryArray<KeyFrameList, RegistryStore::key_frames>;
using KeyFrameCounts = RegistryArray<int32_t, RegistryStore::key_frame_counts>;

// 0 when size >= 6 is taken; 1 when size < 6, which sets the size to 0.
int32_t skeleton_set_vertex_size(int32_t size) noexcept;

// The new group's id; 99 when it could not be registered (memory exhausted).
// Every failed registration uses up an id, so from then on ids exceed
// positions by the number of failures. keyFrames and keyFrameCounts always
// keep one element per group.
int32_t skeleton_new_group() noexcept;

// Number of key frames of the group after the append; 0, storing nothing,
// when group is not a position of the registry or memory runs out.
int32_t skeleton_set_mesh_key_frame(int32_t group, float *vertices, int32_t vertex_count) noexcept;

// Writes 1.0 .. 6.0 into words 0 to 5 of each vertex of the key frame at the
// current vertex size; writes nothing when group or key_frame is not a
// position of the registry. Always 0.
int32_t skeleton_write_test_pattern(int32_t group, int32_t key_frame) noexcept;

// Test support: the registry's state, read-only, and a return to the state
// at load (memory released). Tests share one registry per process.
struct SkeletonView {
    int32_t last_group_id;
    int32_t vertex_size;
    const GroupIds &group_ids;
    const KeyFrames &key_frames;
    const KeyFrameCounts &key_frame_counts;
};
SkeletonView skeleton_view() noexcept;
void skeleton_reset() noexcept;

} // namespace tw
