/*
 * Attach stores the module handle in one unsynchronised variable and restarts the random sequence;
 * detach clears only the handle.
 */
#include "frame/library_state.h"

#include "frame/random_source.h"

namespace tw {
namespace {
void *module_handle = nullptr;
} // namespace

void library_attach(void *module, int64_t now_seconds) noexcept
{
    module_handle = module;
    // The cast wraps modulo 2^32, so 4294967301 seconds seeds 5; equal seeds repeat the same
    // draws.
    random_seed(static_cast<uint32_t>(now_seconds));
}

void library_detach() noexcept
{
    module_handle = nullptr;
}

void *library_module() noexcept
{
    return module_handle;
}

} // namespace tw
