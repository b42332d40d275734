// The random source's batch of draws on AVX-512 lanes: sixteen at a time, the
// last few under a mask; the same values as the scalar loop. Built with
// AVX-512 F, DQ and VL; only called when the CPU has them.
#include "frame/random_mix.h"
#include "frame/random_source.h"

namespace tw {

void random_draws_in_block_avx512(uint32_t w, int32_t *out, uint32_t count) noexcept
{
    const __m512i step = _mm512_set1_epi32(static_cast<int32_t>(16 * kStep));
    __m512i v = walk16(w);
    uint32_t i = 0;
    for (; count - i >= 16; i += 16) {
        _mm512_storeu_si512(out + i, draw16(v));
        v = _mm512_add_epi32(v, step);
    }
    if (i < count)
        _mm512_mask_storeu_epi32(out + i, static_cast<__mmask16>((1u << (count - i)) - 1), draw16(v));
}

} // namespace tw
