// PCG32 (permuted congruential generator, XSH-RR output): a 64-bit LCG state
// with a permuted 32-bit output that is equidistributed over the full period
// of 2^64, so its top 15 bits spread evenly over 0..32767.
#include "frame/random_source.h"

namespace tw {
namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL; // any odd constant

uint64_t state = 0;

uint32_t next32() noexcept
{
    const uint64_t old = state;
    state = old * kMultiplier + kIncrement;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    const uint32_t rot = static_cast<uint32_t>(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

} // namespace

void random_seed(uint32_t seed) noexcept
{
    // The reference seeding of PCG32: step once, add the seed, step again.
    state = 0;
    next32();
    state += seed;
    next32();
}

int32_t random_draw() noexcept
{
    return static_cast<int32_t>(next32() >> 17);
}

} // namespace tw
