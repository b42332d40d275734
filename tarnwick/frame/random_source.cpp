// A counter-based generator: draw n of a sequence is a 32-bit integer hash of
// n, keyed by the seed. Every draw is a few 32-bit multiplies and shifts (no
// 64-bit multiply, cheap on i686), and the draws of one batch do not depend on
// each other, so they overlap in the pipeline.
//
//   draw n = mix(lo(n) * 0x9E3779B9 + key(hi(n))) >> 17
//   key(h) = mix(mix(seed + 0x6A09E667) + h * 0x85EBCA6B)
//
// lo and hi are the low and high 32 bits of the 64-bit draw number n. For a
// fixed key, n -> mix(n * odd + key) is a bijection of the 32-bit integers, so
// over each block of 2^32 draws every value 0..32767 comes exactly 2^17 times.
// mix is a 32-bit finaliser with full avalanche (two multiplies, three
// xor-shifts; constants 0x7FEB352D and 0x846CA68B).
#include "frame/random_source.h"

namespace tw {
namespace {

constexpr uint32_t kStep = 0x9E3779B9u;  // odd: the counter's walk through 2^32
constexpr uint32_t kBlock = 0x85EBCA6Bu; // odd: separates the keys of blocks
constexpr uint32_t kSeedOffset = 0x6A09E667u; // keeps seed 0 off mix's fixed point 0

uint32_t seed_hash = 0; // mix(seed + kSeedOffset)
uint32_t key = 0;       // key(hi)
uint32_t lo = 0, hi = 0;

inline uint32_t mix(uint32_t x) noexcept
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

inline int32_t draw_at(uint32_t n_lo, uint32_t k) noexcept
{
    return static_cast<int32_t>(mix(n_lo * kStep + k) >> 17);
}

void set_block(uint32_t h) noexcept
{
    hi = h;
    key = mix(seed_hash + h * kBlock);
}

} // namespace

void random_seed(uint32_t seed) noexcept
{
    seed_hash = mix(seed + kSeedOffset);
    lo = 0;
    set_block(0);
}

void random_skip_to(uint64_t n) noexcept
{
    lo = static_cast<uint32_t>(n);
    set_block(static_cast<uint32_t>(n >> 32));
}

int32_t random_draw() noexcept
{
    const int32_t d = draw_at(lo, key);
    if (++lo == 0)
        set_block(hi + 1);
    return d;
}

void random_draws(int32_t *out, int32_t n) noexcept
{
    if (n <= 0)
        return;
    const uint32_t count = static_cast<uint32_t>(n);
    if (count <= UINT32_MAX - lo) { // the batch ends inside the current block
        const uint32_t first = lo, k = key;
        for (uint32_t i = 0; i < count; ++i)
            out[i] = draw_at(first + i, k);
        lo = first + count;
        if (lo == 0)
            set_block(hi + 1);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        out[i] = random_draw();
}

} // namespace tw
