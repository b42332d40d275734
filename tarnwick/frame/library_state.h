// What the load hook does at process attach and detach, kept apart from the
// platform's hook (load_hook.cpp) so that tests can drive it directly.
#pragma once

#include <cstdint>

namespace tw {

// Process attach: records the module handle and seeds the random source with
// the low 32 bits of now_seconds (calendar time, whole seconds since 1970).
void library_attach(void *module, int64_t now_seconds) noexcept;

// Process detach: sets the recorded module handle back to null.
void library_detach() noexcept;

// The module handle recorded at attach; null before attach and after detach.
void *library_module() noexcept;

} // namespace tw
