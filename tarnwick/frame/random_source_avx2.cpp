// The random source's batch of draws on AVX2 lanes (eight 32-bit multiplies
// per instruction); the same values as the scalar loop. Built with -mavx2;
// only called when the CPU has AVX2.
#include "frame/random_mix.h"
#include "frame/random_source.h"

namespace tw {

void random_draws_in_block_avx2(uint32_t w, int32_t *out, uint32_t count) noexcept
{
    draws_in_block(w, out, count);
}

} // namespace tw
