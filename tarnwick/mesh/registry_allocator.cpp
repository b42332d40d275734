// The registry's allocation function and its failure seam (see registry_allocator.h).
#include "mesh/registry_allocator.h"

#include <cstdlib>

namespace tw {
namespace {
RegistryStore armed = RegistryStore::none;
} // namespace

void registry_fail_next_allocation(RegistryStore store) noexcept
{
    armed = store;
}

bool registry_allocation_fails(RegistryStore store) noexcept
{
    if (armed == RegistryStore::none || armed != store)
        return false;
    armed = RegistryStore::none;
    return true;
}

void *registry_allocate(RegistryStore store, std::size_t bytes) noexcept
{
    if (registry_allocation_fails(store))
        return nullptr;
    return std::malloc(bytes);
}

} // namespace tw
