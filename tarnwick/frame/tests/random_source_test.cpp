#include <gtest/gtest.h>

#include <array>
#include <vector>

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

} // namespace
