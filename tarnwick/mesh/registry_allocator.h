// Allocator of the skeleton registry's containers. It allocates as
// std::allocator does; tests can make the next allocation of one container
// fail as if memory were exhausted, to reach the registry's recovery paths.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace tw {

// The container an allocation is for.
enum class RegistryStore { none, group_ids, key_frames, key_frame_counts, key_frame_list };

// Arms a failure: the next allocation for `store` throws std::bad_alloc.
// One failure per call; arming another store (or none) replaces it.
void registry_fail_next_allocation(RegistryStore store) noexcept;

// True once, for the allocation that an armed failure is meant for.
bool registry_allocation_fails(RegistryStore store) noexcept;

template <typename T, RegistryStore S>
struct RegistryAllocator {
    using value_type = T;
    template <typename U>
    struct rebind {
        using other = RegistryAllocator<U, S>;
    };

    constexpr RegistryAllocator() noexcept = default;
    template <typename U>
    constexpr RegistryAllocator(const RegistryAllocator<U, S> &) noexcept {}

    T *allocate(std::size_t n)
    {
        if (registry_allocation_fails(S))
            throw std::bad_alloc();
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T *p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }

    friend bool operator==(const RegistryAllocator &, const RegistryAllocator &) noexcept
    {
        return true;
    }
};

} // namespace tw
