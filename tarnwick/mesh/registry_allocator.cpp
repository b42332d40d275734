// The failure seam of the registry's allocator (see registry_allocator.h).
#include "mesh/registry_allocator.h"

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

} // namespace tw
