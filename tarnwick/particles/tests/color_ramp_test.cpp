// VBPSysColor: segment choice with its fallback, unclamped extrapolation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "particle_fixtures.h"

namespace {

// Times 0, 0.5, 1 with red, green, blue-transparent.
const ColorKey kKeys[] = {
    {{1, 0, 0, 1}, 0.0f},
    {{0, 1, 0, 1}, 0.5f},
    {{0, 0, 1, 0}, 1.0f},
};

std::vector<Particle> pool_of_ages(const std::vector<float> &ages)
{
    std::vector<Particle> pool;
    for (size_t i = 0; i < ages.size(); ++i)
        pool.push_back(tw_test::make_particle({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, ages[i], 1,
                                              static_cast<int32_t>(i % 2))); // every other one free
    return pool;
}

struct Row {
    float age;
    float want[4];
};

void expect_colors(const ColorKey *keys, int32_t key_count, const std::vector<Row> &rows)
{
    std::vector<float> ages;
    for (const Row &r : rows)
        ages.push_back(r.age);
    const std::vector<Particle> pool = pool_of_ages(ages);
    std::vector<float> colors(4 * rows.size(), -99.0f);
    ASSERT_EQ(VBPSysColor(keys, key_count, colors.data(), static_cast<int32_t>(pool.size()), pool.data()), 0);
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(colors[4 * i + c], rows[i].want[c])
                << "keyCount " << key_count << ", age " << rows[i].age << ", component " << c;
}

TEST(ColorRamp, TwoSegments)
{
    expect_colors(kKeys, 2, {
        {0.0f, {1, 0, 0, 1}},         // segment 0
        {0.25f, {0.5f, 0.5f, 0, 1}},  // segment 0, halfway
        {0.5f, {0, 1, 0, 1}},         // fallback segment 1, f 0
        {0.75f, {0, 0.5f, 0.5f, 0.5f}},
        {1.0f, {0, 0, 1, 0}},         // f 1
        {1.5f, {0, -1, 2, -1}},       // beyond the last key: not clamped
        {-0.5f, {0, 3, -2, 3}},       // before key 0: the last segment's line, f -2
    });
}

TEST(ColorRamp, OneSegmentOrFewer)
{
    // keyCount 1, 0 and -3 all use segment 0 for every age.
    for (const int32_t key_count : {1, 0, -3})
        expect_colors(kKeys, key_count, {
            {0.75f, {-0.5f, 1.5f, 0, 1}},
            {0.25f, {0.5f, 0.5f, 0, 1}},
        });
}

TEST(ColorRamp, UnorderedTimesFallBackToLastSegment)
{
    const ColorKey keys[] = {
        {{0, 0, 0, 0}, 0.0f},
        {{1, 1, 1, 1}, 1.0f},
        {{2, 0, 0, 0}, 0.5f},
        {{5, 3, 0, 0}, 2.0f},
    };
    expect_colors(keys, 3, {
        {0.75f, {0.75f, 0.75f, 0.75f, 0.75f}}, // segment 0 holds it
        {1.5f, {4.0f, 2.0f, 0, 0}},            // neither 0 nor 1: segment 2, f 2/3
        {1.0f, {3.0f, 1.0f, 0, 0}},            // segment 0 ends below 1.0: segment 2, f 1/3
    });
}

// A NaN age and a fallback segment with equal times follow IEEE arithmetic.
TEST(ColorRamp, NonFiniteCases)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Particle> pool = pool_of_ages({nan});
    float out[4];
    VBPSysColor(kKeys, 2, out, 1, pool.data());
    for (const float v : out)
        EXPECT_TRUE(std::isnan(v));

    const ColorKey flat[] = {{{0, 1, 0, 0}, 0.5f}, {{1, 1, 0, 0}, 0.5f}};
    pool = pool_of_ages({0.75f});
    VBPSysColor(flat, 1, out, 1, pool.data());
    EXPECT_EQ(out[0], std::numeric_limits<float>::infinity()); // 0 + inf * 1
    EXPECT_TRUE(std::isnan(out[1]));                           // 1 + inf * 0
}

// f stays in double: 1e8 + (1/3) (0 - 1e8) is 66666666.7, nearest float
// 66666668; with f rounded to float first it would come out 66666664.
TEST(ColorRamp, FractionHeldInDouble)
{
    const ColorKey keys[] = {{{0, 3, 1e8f, 0}, 0.0f}, {{1, 3, 0, 0}, -3.0f}};
    std::vector<Particle> pool = pool_of_ages({-1.0f}); // fallback segment 0, f 1/3
    float out[4];
    VBPSysColor(keys, 1, out, 1, pool.data());
    EXPECT_EQ(out[0], 0x1.555556p-2f);
    EXPECT_EQ(out[1], 3.0f);
    EXPECT_EQ(out[2], 66666668.0f);
}

TEST(ColorRamp, NonPositiveCountTouchesNothing)
{
    float out[4] = {5, 6, 7, 8};
    for (const int32_t count : {0, -1})
        EXPECT_EQ(VBPSysColor(nullptr, 2, out, count, nullptr), 0);
    EXPECT_EQ(out[0], 5.0f);
    EXPECT_EQ(out[3], 8.0f);
}

} // namespace
