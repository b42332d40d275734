// The library's random source: a seeded sequence of draws 0..32767.
// One sequence per process, seeded at load (load_hook.cpp) and drawn from by
// particle spawning. Not synchronised: the host keeps spawning on one thread.
#pragma once

#include <cstdint>

namespace tw {

// Restarts the sequence from seed.
void random_seed(uint32_t seed) noexcept;

// Returns the next draw, 0..32767 inclusive, evenly spread.
int32_t random_draw() noexcept;

} // namespace tw
