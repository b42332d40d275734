// The skeleton key-frame registry: one process-wide state that only grows
// until the library is unloaded. Positions given by the host are checked, so
// a wrong group or key frame is refused rather than used as an index; an
// append that finds no memory is reported by the arrays and leaves them
// consistent.
#include "mesh/skeleton_registry.h"

#include <cstddef>
#include <limits>

namespace tw {
namespace {

// The state at load. The three containers are constructed before the load
// hook runs and destroyed after its detach step, in the reverse order of
// their creation: key_frame_counts, key_frames, group_ids. On ELF the hook is
// a constructor without priority, so these priorities run first; on Windows
// the runtime constructs every static object before DllMain is called.
int32_t last_group_id = -1;
int32_t vertex_size = 0;
__attribute__((init_priority(101))) GroupIds group_ids;
__attribute__((init_priority(102))) KeyFrames key_frames;
__attribute__((init_priority(103))) KeyFrameCounts key_frame_counts;

// VBskelGetNewGroup's only failure mark; also the id of the hundredth group.
constexpr int32_t failed_registration = 99;

// The smallest vertex size that holds the six words VBtest writes.
constexpr int32_t min_vertex_size = 6;

bool is_position(std::size_t length, int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < length;
}

} // namespace

int32_t skeleton_set_vertex_size(int32_t size) noexcept
{
    if (size < min_vertex_size) {
        vertex_size = 0;
        return 1;
    }
    vertex_size = size;
    return 0;
}

// The id is raised first, so a failure at any step uses it up. A failed
// append of the count takes the new key-frame list back off, which leaves
// the same state as a failed append of the list.
int32_t skeleton_new_group() noexcept
{
    // Wraps instead of overflowing; ids are never compared.
    last_group_id = static_cast<int32_t>(static_cast<uint32_t>(last_group_id) + 1u);
    if (!group_ids.push_back(last_group_id))
        return failed_registration;
    if (!key_frames.emplace_back())
        return failed_registration;
    if (!key_frame_counts.push_back(0)) {
        key_frames.pop_back();
        return failed_registration;
    }
    return last_group_id;
}

int32_t skeleton_set_mesh_key_frame(int32_t group, float *vertices, int32_t vertex_count) noexcept
{
    if (!is_position(key_frames.size(), group))
        return 0;
    KeyFrameList &list = key_frames[group];
    int32_t &count = key_frame_counts[group];
    if (list.size() >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return 0; // the result would not fit
    ++count;
    if (!list.push_back(MeshKeyFrame{vertices, vertex_count})) {
        --count;
        return 0;
    }
    return static_cast<int32_t>(list.size());
}

// With vertex size 0 every pass rewrites the same six words.
int32_t skeleton_write_test_pattern(int32_t group, int32_t key_frame) noexcept
{
    if (!is_position(key_frames.size(), group))
        return 0;
    const KeyFrameList &list = key_frames[group];
    if (!is_position(list.size(), key_frame))
        return 0;
    const MeshKeyFrame frame = list[key_frame];
    const std::size_t stride = static_cast<std::size_t>(vertex_size);
    for (int32_t i = 0; i < frame.vertex_count; ++i) {
        float *v = frame.vertices + static_cast<std::size_t>(i) * stride;
        for (int k = 0; k < 6; ++k)
            v[k] = static_cast<float>(k + 1);
    }
    return 0;
}

SkeletonView skeleton_view() noexcept
{
    return SkeletonView{last_group_id, vertex_size, group_ids, key_frames, key_frame_counts};
}

void skeleton_reset() noexcept
{
    key_frame_counts.release();
    key_frames.release();
    group_ids.release();
    last_group_id = -1;
    vertex_size = 0;
    registry_fail_next_allocation(RegistryStore::none);
}

} // namespace tw
