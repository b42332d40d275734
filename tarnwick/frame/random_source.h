// The library's random source: a seeded sequence of draws 0..32767.
// One sequence per process, seeded at load (load_hook.cpp) and drawn from by
// particle spawning. Not synchronised: the host keeps spawning on one thread.
// Draw n of a sequence depends only on the seed and n (random_source.cpp).
#pragma once

#include <cstdint>

namespace tw {

// Restarts the sequence from seed.
void random_seed(uint32_t seed) noexcept;

// Returns the next draw, 0..32767 inclusive, evenly spread.
int32_t random_draw() noexcept;

// The next n draws into out[0..n-1], in order: the same values as n calls of
// random_draw, computed side by side. Nothing for n of 0 or less.
void random_draws(int32_t *out, int32_t n) noexcept;

// The number of the next draw (counted from the seed, 0 first).
uint64_t random_position() noexcept;

// The batch loop of random_draws_at: count draws of one block from the walk
// value w of the first. The scalar loop and its AVX2 path
// (random_source_avx2.cpp) give the same draws; the AVX2 path may only be
// called on a CPU that has it.
using DrawsInBlockFn = void (*)(uint32_t w, int32_t *out, uint32_t count) noexcept;
void random_draws_in_block(uint32_t w, int32_t *out, uint32_t count) noexcept;
void random_draws_in_block_avx2(uint32_t w, int32_t *out, uint32_t count) noexcept;

// Draws number first .. first + n - 1 into out, without taking them: the
// sequence stays where it is. Nothing for n of 0 or less. The draws within
// one block of 2^32 are made by batch (spawning on AVX2 passes that path).
void random_draws_at(uint64_t first, int32_t *out, int32_t n, DrawsInBlockFn batch) noexcept;
// The same with the scalar batch loop.
void random_draws_at(uint64_t first, int32_t *out, int32_t n) noexcept;

// The walk value of draw n: draw n + k is mix(walk + k * 0x9E3779B9) >> 17
// (random_mix.h) as long as n + k lies in the block of 2^32 draws of n.
uint32_t random_walk(uint64_t n) noexcept;

// Makes draw number n (counted from the seed, 0 first) the next one: after
// draws made with random_draws_at, and for tests that need far positions
// such as the end of a block of 2^32 draws.
void random_skip_to(uint64_t n) noexcept;

} // namespace tw
