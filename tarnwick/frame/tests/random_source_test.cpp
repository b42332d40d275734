#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "frame/cpu_dispatch.h"
#include "frame/random_source.h"

namespace {

std::vector<int32_t> draws(uint32_t seed, int n)
{
    tw::random_seed(seed);
    std::vector<int32_t> out(static_cast<size_t>(n));
    for (int32_t &d : out)
        d = tw::random_draw();
    return out;
}

TEST(RandomSource, SameSeedSameDraws)
{
    for (const uint32_t seed : {0u, 1u, 0x7fffffffu, 0xffffffffu}) {
        EXPECT_EQ(draws(seed, 1000), draws(seed, 1000)) << seed;
    }
    EXPECT_NE(draws(1, 100), draws(2, 100));
}

// Known answers, from a separate transcription of the generator in Python
// (arbitrary-precision integers masked to 32 bits):
//   mix(x): x ^= x >> 16; x *= 0x7FEB352D; x ^= x >> 15; x *= 0x846CA68B; x ^= x >> 16
//   key(h) = mix(mix(seed + 0x6A09E667) + h * 0x85EBCA6B)
//   draw n = mix(lo(n) * 0x9E3779B9 + key(hi(n))) >> 17
TEST(RandomSource, KnownAnswers)
{
    struct Case {
        uint32_t seed;
        uint64_t first; // number of the first draw
        std::vector<int32_t> want;
    };
    const Case cases[] = {
        {0, 0, {18173, 15397, 11925, 19641, 11667, 8102, 10458, 1800, 8600, 15707}},
        {1, 0, {6188, 28955, 15384, 25999, 5277, 901, 18165, 27266, 17537, 30769}},
        {20261224, 0, {4199, 21586, 8159, 5443, 23180, 26492, 30365, 13976, 9021, 21805}},
        {0xffffffffu, 0, {25828, 6568, 25180, 25290, 499, 31390, 15691, 3149, 6556, 27430}},
        // Across the end of the first block of 2^32 draws, and deep in a later one.
        {7, (uint64_t{1} << 32) - 3, {11910, 23993, 15061, 25796, 16517, 10731}},
        {7, (uint64_t{5} << 32) + 123456789, {10196, 3050, 10264}},
    };
    for (const Case &c : cases) {
        const int n = static_cast<int>(c.want.size());
        tw::random_seed(c.seed);
        tw::random_skip_to(c.first);
        std::vector<int32_t> one_by_one(c.want.size());
        for (int32_t &d : one_by_one)
            d = tw::random_draw();
        EXPECT_EQ(one_by_one, c.want) << "seed " << c.seed << ", from draw " << c.first;

        // The same draws in batches of every size that splits them.
        for (int batch = 1; batch <= n; ++batch) {
            tw::random_seed(c.seed);
            tw::random_skip_to(c.first);
            std::vector<int32_t> got(c.want.size());
            for (int at = 0; at < n; at += batch)
                tw::random_draws(got.data() + at, std::min(batch, n - at));
            EXPECT_EQ(got, c.want) << "seed " << c.seed << ", batches of " << batch;
        }
    }
    // Seeding starts at draw 0 again; a batch of 0 or fewer takes nothing.
    tw::random_seed(0);
    tw::random_draw();
    tw::random_seed(0);
    int32_t none = -1;
    tw::random_draws(&none, 0);
    tw::random_draws(&none, INT32_MIN);
    EXPECT_EQ(none, -1);
    EXPECT_EQ(tw::random_draw(), 18173);
}

// The batch loop on each CPU path this machine has gives the draws of
// one-by-one calls, for long batches and short ones, also across a block end.
TEST(RandomSource, LongBatchesOnEveryPath)
{
    struct Path {
        tw::CpuLevel level;
        tw::DrawsInBlockFn batch;
    };
    const Path paths[] = {{tw::CpuLevel::scalar, tw::random_draws_in_block},
#if defined(__i386__) || defined(__x86_64__)
                          {tw::CpuLevel::avx2, tw::random_draws_in_block_avx2},
#endif
    };
    constexpr int kDraws = 1000;
    for (const uint64_t first : {uint64_t{0}, uint64_t{12345}, (uint64_t{1} << 32) - 517}) {
        tw::random_seed(99);
        tw::random_skip_to(first);
        std::vector<int32_t> want(kDraws);
        for (int32_t &d : want)
            d = tw::random_draw();
        for (const Path &path : paths) {
            if (tw::cpu_supported_level() < path.level)
                continue;
            for (const int32_t n : {1, 3, 15, 16, 17, 31, 33, kDraws}) {
                std::vector<int32_t> peek(kDraws + 1, -1);
                tw::random_draws_at(first, peek.data(), n, path.batch);
                EXPECT_TRUE(std::equal(peek.begin(), peek.begin() + n, want.begin()))
                    << n << " from draw " << first << ", level " << static_cast<int>(path.level);
                EXPECT_EQ(peek[static_cast<size_t>(n)], -1) << "past " << n; // nothing written beyond
                EXPECT_EQ(tw::random_position(), first + kDraws); // peeking takes nothing
            }
        }
        tw::random_seed(99);
        tw::random_skip_to(first);
        std::vector<int32_t> got(kDraws);
        tw::random_draws(got.data(), 3);
        tw::random_draws(got.data() + 3, kDraws - 3);
        EXPECT_EQ(got, want) << "from draw " << first;
        EXPECT_EQ(tw::random_position(), first + kDraws);
    }
}

TEST(RandomSource, ReseedRestartsSequence)
{
    tw::random_seed(42);
    const int32_t first = tw::random_draw();
    tw::random_draw();
    tw::random_seed(42);
    EXPECT_EQ(tw::random_draw(), first);
}

// 3.2 million draws into 32768 cells: every value occurs, and the cell counts
// spread like a fair multinomial (chi-square with 32767 degrees of freedom has
// mean 32767 and standard deviation 256; allow six of them).
TEST(RandomSource, DrawsCoverRangeEvenly)
{
    constexpr int kCells = 32768;
    constexpr int kPerCell = 100;
    std::vector<int> counts(kCells, 0);
    tw::random_seed(20261222);
    for (int i = 0; i < kCells * kPerCell; ++i) {
        const int32_t d = tw::random_draw();
        ASSERT_GE(d, 0);
        ASSERT_LE(d, 32767);
        ++counts[static_cast<size_t>(d)];
    }
    double chi2 = 0;
    for (const int c : counts) {
        ASSERT_GT(c, 0);
        chi2 += double(c - kPerCell) * double(c - kPerCell) / kPerCell;
    }
    EXPECT_NEAR(chi2, kCells - 1, 6 * 256.0);

    // The low bit must alternate freely too (a bare LCG's would not).
    std::array<int, 4> pairs{};
    int previous = tw::random_draw() & 1;
    for (int i = 0; i < 400000; ++i) {
        const int bit = tw::random_draw() & 1;
        ++pairs[static_cast<size_t>(previous * 2 + bit)];
        previous = bit;
    }
    for (const int n : pairs)
        EXPECT_NEAR(n, 100000, 1500);
}

// Draws n and n + lag fill a 32 x 32 grid of their top five bits evenly: at
// lag 1, and at lag 10, where spawning puts the same field of consecutive
// particles (chi-square with 1023 degrees of freedom: mean 1023, standard
// deviation 45; allow six of them).
TEST(RandomSource, PairsOfDrawsSpreadEvenly)
{
    constexpr int kPairs = 1 << 20;
    for (const int lag : {1, 10}) {
        tw::random_seed(7 + static_cast<uint32_t>(lag));
        std::vector<int32_t> d(kPairs + static_cast<size_t>(lag));
        tw::random_draws(d.data(), static_cast<int32_t>(d.size()));
        std::vector<int> cells(32 * 32, 0);
        for (size_t i = 0; i < kPairs; ++i)
            ++cells[static_cast<size_t>((d[i] >> 10) * 32 + (d[i + static_cast<size_t>(lag)] >> 10))];
        const double expected = kPairs / 1024.0;
        double chi2 = 0;
        for (const int c : cells)
            chi2 += (c - expected) * (c - expected) / expected;
        EXPECT_NEAR(chi2, 1023, 6 * 45.0) << "lag " << lag;
    }
}

} // namespace
