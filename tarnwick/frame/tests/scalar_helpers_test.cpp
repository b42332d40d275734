// The scalar exports, called as a host calls them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "tarnwick.h"

namespace {

TEST(ShiftExports, ShiftLeftByCountModulo32)
{
    struct Case {
        int32_t value, count, expected;
    };
    const Case cases[] = {
        {1, 31, INT32_MIN},  // a 1 shifted into bit 31 is negative
        {1, 32, 1},          // 32 mod 32 = 0
        {1, 33, 2},
        {1, -1, INT32_MIN},  // -1 mod 32 = 31 (low five bits)
        {1, 4, 16},
        {-1, 1, -2},
        {0x40000001, 1, INT32_MIN + 2}, // the top bit leaves, zeros come in
        {123, 0, 123},
        {INT32_MIN, 1, 0},
    };
    for (const Case &c : cases) {
        const int32_t value = c.value, count = c.count;
        EXPECT_EQ(VBls(&value, &count), c.expected) << c.value << " << " << c.count;
        // VBrs computes the same left shift; hosts rely on it.
        EXPECT_EQ(VBrs(&value, &count), c.expected) << c.value << " << " << c.count;
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(count, c.count);
    }
}

TEST(ProductExports, Values)
{
    EXPECT_EQ(AxB(1.5, -2.0), -3.0);
    EXPECT_EQ(AxBpCxD(2.0, 3.0, 4.0, 5.0), 26.0);
    // Products of doubles that are not binary fractions, rounded to double
    // (0.1 * 3 is 0.3000000000000000166... exactly; a float product would be
    // another value).
    EXPECT_EQ(AxB(0.1, 3.0), 0x1.3333333333334p-2);
    EXPECT_EQ(AxBpCxD(0.1, 3.0, 0.2, 3.0), 0x1.ccccccccccccep-1);
    EXPECT_TRUE(std::isnan(AxB(0.0, std::numeric_limits<double>::infinity())));
}

// With a = 1 + 2^-30 the exact a*a = 1 + 2^-29 + 2^-60 needs 61 bits; rounded
// to double it is 1 + 2^-29, so a*a - (1 + 2^-29) is 0 without FMA and 2^-60
// with it.
TEST(ProductExports, SumOfProductsRoundsEachProduct)
{
    const double a = 1.0 + std::ldexp(1.0, -30);
    const double minus_b = -(1.0 + std::ldexp(1.0, -29));
    EXPECT_EQ(AxBpCxD(a, a, minus_b, 1.0), 0.0);
    EXPECT_EQ(AxBpCxD(minus_b, 1.0, a, a), 0.0);
}

TEST(BrefeExport, ReturnsStoredBits)
{
    const double values[] = {-0.0, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::denorm_min(), 1.0 / 3.0};
    for (const double v : values) {
        const double r = brefe(&v);
        EXPECT_EQ(std::signbit(r), std::signbit(v));
        EXPECT_EQ(r, v);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(brefe(&nan)));

    // A host's double need not be 8-byte aligned.
    alignas(8) unsigned char bytes[12] = {};
    const double third = 1.0 / 3.0;
    std::memcpy(bytes + 4, &third, sizeof third);
    EXPECT_EQ(brefe(reinterpret_cast<const double *>(bytes + 4)), third);
}

} // namespace
