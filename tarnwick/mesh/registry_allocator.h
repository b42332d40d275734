// Where the skeleton registry's arrays take their memory: the C heap, with a
// seam through which tests make the next allocation of one array fail as if
// memory were exhausted, to reach the registry's recovery paths.
#pragma once

#include <cstddef>

namespace tw {

// The array an allocation is for.
enum class RegistryStore { none, group_ids, key_frames, key_frame_counts, key_frame_list };

// Arms a failure: the next allocation for `store` returns null.
// One failure per call; arming another store (or none) replaces it.
void registry_fail_next_allocation(RegistryStore store) noexcept;

// True once, for the allocation that an armed failure is meant for.
bool registry_allocation_fails(RegistryStore store) noexcept;

// `bytes` of memory from the C heap for `store` (freed with std::free), or
// null when memory is exhausted or a failure is armed for it. Never throws.
void *registry_allocate(RegistryStore store, std::size_t bytes) noexcept;

} // namespace tw
