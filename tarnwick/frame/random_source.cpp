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

#include "frame/random_mix.h"

namespace tw {
namespace {

uint32_t seed_hash = 0; // mix(seed + kSeedOffset)
uint32_t key = 0;       // key(hi)
uint32_t lo = 0, hi = 0;

inline uint32_t key_of(uint32_t h) noexcept
{
    return mix(seed_hash + h * kBlock);
}

void set_block(uint32_t h) noexcept
{
    hi = h;
    key = key_of(h);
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

uint64_t random_position() noexcept
{
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

// Within one block, draw first + i is mix(w + i * kStep) >> 17 for the one
// start value w = lo * kStep + key: the draws are independent lanes.
void random_draws_at(uint64_t first, int32_t *out, int32_t n, DrawsInBlockFn batch) noexcept
{
    if (n <= 0)
        return;
    uint32_t n_lo = static_cast<uint32_t>(first);
    uint32_t n_hi = static_cast<uint32_t>(first >> 32);
    uint32_t k = n_hi == hi ? key : key_of(n_hi);
    const uint32_t count = static_cast<uint32_t>(n);
    if (count - 1 <= UINT32_MAX - n_lo) { // all in one block: independent lanes
        batch(n_lo * kStep + k, out, count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        out[i] = static_cast<int32_t>(mix(n_lo * kStep + k) >> 17);
        if (++n_lo == 0) // into the next block of 2^32 draws
            k = key_of(++n_hi);
    }
}

void random_draws_at(uint64_t first, int32_t *out, int32_t n) noexcept
{
    random_draws_at(first, out, n, random_draws_in_block);
}

void random_draws_in_block(uint32_t w, int32_t *out, uint32_t count) noexcept
{
    draws_in_block(w, out, count);
}

uint32_t random_walk(uint64_t n) noexcept
{
    const uint32_t n_hi = static_cast<uint32_t>(n >> 32);
    return static_cast<uint32_t>(n) * kStep + (n_hi == hi ? key : key_of(n_hi));
}

int32_t random_draw() noexcept
{
    int32_t d;
    random_draws(&d, 1);
    return d;
}

void random_draws(int32_t *out, int32_t n) noexcept
{
    if (n <= 0)
        return;
    const uint64_t first = random_position();
    random_draws_at(first, out, n);
    random_skip_to(first + static_cast<uint32_t>(n));
}

} // namespace tw
