// VBPSysColor: segment choice with its fallback, unclamped extrapolation.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "particles/particle_system.h"
#include "tests/kernel_levels.h"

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

enum class Match { float_eq, bits };

// VBPSysColor on one record of each row's age writes the row's colour:
// within GoogleTest's four float ulps, or bit for bit.
void expect_colors(const ColorKey *keys, int32_t key_count, const std::vector<Row> &rows,
                   Match match = Match::float_eq)
{
    std::vector<float> ages;
    for (const Row &r : rows)
        ages.push_back(r.age);
    const std::vector<Particle> pool = pool_of_ages(ages);
    std::vector<float> colors(4 * rows.size(), -99.0f);
    ASSERT_EQ(VBPSysColor(keys, key_count, colors.data(), static_cast<int32_t>(pool.size()), pool.data()), 0);
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t c = 0; c < 4; ++c) {
            const float got = colors[4 * i + c], want = rows[i].want[c];
            if (match == Match::bits)
                EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want))
                    << "age " << rows[i].age << ", component " << c << ": got " << got << ", want " << want;
            else
                EXPECT_FLOAT_EQ(got, want)
                    << "keyCount " << key_count << ", age " << rows[i].age << ", component " << c;
        }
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

// The colour difference c1 - c0 stays in double: large keys running down to
// small ones leave a colour much smaller than the difference, where a float
// difference would show. Keys and ages are not binary fractions; the expected
// floats were computed separately in double arithmetic (Python floats, keys
// and ages rounded to float first) and are stored as bit-exact literals.
TEST(ColorRamp, DifferenceHeldInDouble)
{
    const ColorKey keys[] = {{{1e8f, -3.3e7f, 4.1e6f, -7.7e5f}, 0.1f},
                             {{0.3f, 0.01f, -0.07f, 0.9f}, 0.7f}};
    expect_colors(keys, 1, {
        {0.699f, {0x1.45846ap+17f, -0x1.adae9p+15f, 0x1.ab12dp+12f, -0x1.409ac6p+10f}},
        {0.6999f, {0x1.0476eep+14f, -0x1.57ce72p+12f, 0x1.55b03ap+9f, -0x1.fdd1b2p+6f}},
        // f exactly 1, yet c0 + (c1 - c0) is not exactly c1 in double.
        {0.7f, {0x1.333334p-2f, 0x1.47ae1p-7f, -0x1.1eb852p-4f, 0x1.ccccccp-1f}},
    }, Match::bits);
}

// keyCount INT32_MIN has one segment like any count below 2: the search must
// not compute keyCount - 1, which overflows, and must read only the two keys
// (held on the heap here, so that a sanitizer sees any read past them).
TEST(ColorRamp, ExtremeKeyCounts)
{
    const std::vector<ColorKey> keys(kKeys, kKeys + 2);
    for (const int32_t key_count : {INT32_MIN, INT32_MIN + 1, -1})
        expect_colors(keys.data(), key_count, {
            {0.75f, {-0.5f, 1.5f, 0, 1}},
            {-0.25f, {1.5f, -0.5f, 0, 1}},
            {0.25f, {0.5f, 0.5f, 0, 1}},
        });
}

// Every CPU path this machine has gives the scalar path's bits: ramps of one
// to forty segments (ascending, unordered, with empty and flat segments, with
// a NaN key time), ages inside, between, on and just beside the key times,
// outside the ramp, NaN, infinities and denormals, at counts that leave every
// possible remainder after the vector width and the sixteen-record step, into
// colours that start at each 16-byte offset from a 64-byte boundary and at
// one that is not 16-byte aligned. Nothing is written outside the records.
TEST(ColorRamp, EveryCpuPathGivesTheScalarBits)
{
    std::mt19937 gen(77);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);

    struct Ramp {
        const char *what;
        std::vector<ColorKey> keys;
        int32_t key_count;
    };
    const float nan_a = std::bit_cast<float>(0x7FC00123u), nan_b = std::bit_cast<float>(0xFFC00456u);
    std::vector<Ramp> ramps = {
        {"three keys", {kKeys, kKeys + 3}, 2},
        {"one segment", {kKeys, kKeys + 2}, 1},
        {"key count 0", {kKeys, kKeys + 2}, 0},
        {"key count INT32_MIN", {kKeys, kKeys + 2}, INT32_MIN},
        {"unordered", {{{0, 0, 0, 0}, 0.0f}, {{1, 1, 1, 1}, 1.0f}, {{2, 0, 0, 0}, 0.5f}, {{5, 3, 0, 0}, 2.0f}}, 3},
        {"flat last segment", {{{0.1f, 1, 0, 0}, 0.3f}, {{0.2f, 1, 0, 7}, 0.6f}, {{0.9f, 1, 0, 0}, 0.6f}}, 2},
        // NaN colours of their own in both keys: they meet each other in
        // c1 - c0, and the NaN ages' fractions in f * (c1 - c0).
        {"NaN colours", {{{nan_a, 1, nan_a, 0}, 0.0f}, {{nan_b, nan_b, 2, 1}, 1.0f}}, 1},
    };
    // Long ramps with some empty and some reversed segments, at the sizes
    // where the vector paths change strategy (one or two table permutes,
    // segment table, early exit); and ascending ones, which the AVX-512 path
    // searches by counting keys, from three segments to sixteen.
    for (const int32_t segments : {8, 9, 16, 17, 18, 40}) {
        Ramp many{"long ramp", {}, segments};
        float time = -0.2f;
        for (int k = 0; k <= segments; ++k) {
            many.keys.push_back({{unit(gen) * 3 - 1, unit(gen), 1e6f * unit(gen), -unit(gen)}, time});
            const float step = unit(gen) * 0.07f;
            time += k % 9 == 4 ? 0.0f : k % 13 == 6 ? -step : step;
        }
        ramps.push_back(many);
    }
    for (const int32_t segments : {3, 7, 8, 9, 15, 16}) {
        Ramp rising{"ascending ramp", {}, segments};
        float time = -0.1f;
        for (int k = 0; k <= segments; ++k) {
            rising.keys.push_back({{unit(gen) * 3 - 1, unit(gen), 1e6f * unit(gen), -unit(gen)}, time});
            time += k % 5 == 3 ? 0.0f : unit(gen) * 0.2f;
        }
        ramps.push_back(rising);
    }
    Ramp nan_key{"NaN key time", ramps.back().keys, 16};
    nan_key.keys[5].time = std::numeric_limits<float>::quiet_NaN();
    ramps.push_back(nan_key);
    // More segments than the vector paths' table holds, and small whole
    // colours on the fallback segment (times 0.5 to 2, as in "unordered"):
    // c0 + f * (c1 - c0) comes out near whole numbers there, where a
    // fraction formed otherwise than (t - t0) / (t1 - t0) shows in the float.
    Ramp long_fallback{"long ramp, small colours on the fallback", {}, 18};
    for (int k = 0; k <= 16; ++k)
        long_fallback.keys.push_back({{float(k % 3), float(k % 5), 1, 0}, 10.0f + static_cast<float>(k)});
    long_fallback.keys.push_back({{2, 0, 0, 0}, 0.5f});
    long_fallback.keys.push_back({{5, 3, 0, 0}, 2.0f});
    ramps.push_back(long_fallback);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const tw_test::RestoreLoadLevel restore;
    for (const Ramp &ramp : ramps) {
        std::vector<float> ages = {nan, -nan, inf, -inf, 0.0f, -0.0f, 1e-40f, -1e-40f, 1e30f, -1e30f};
        for (const ColorKey &k : ramp.keys)
            for (const float a : {k.time, std::nextafter(k.time, -inf), std::nextafter(k.time, inf)})
                ages.push_back(a);
        while (ages.size() < 1003)
            ages.push_back(unit(gen) * 2.4f - 0.6f);
        std::shuffle(ages.begin(), ages.end(), gen);
        const std::vector<Particle> pool = pool_of_ages(ages);

        for (const int32_t n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 23, 31, 32, 33, 35, 47, 48, 50, 1003}) {
            const size_t floats = 4 * static_cast<size_t>(n);
            std::vector<float> want(floats, -99.0f);
            tw::color_particles(ramp.keys.data(), ramp.key_count, want.data(), n, pool.data());
            for (const tw::CpuLevel level : tw_test::supported_levels()) {
                ASSERT_EQ(tw::select_kernels(level), level);
                if (level >= tw::CpuLevel::sse2) {
                    ASSERT_NE(tw::kernels.color_particles, &tw::color_particles); // a vector path runs
                }
                for (const size_t offset : {0, 1, 4, 8, 12}) {
                    // The colours at offset floats past a 64-byte boundary,
                    // with sixteen guard floats on either side.
                    std::vector<float> buffer(floats + 64, -99.0f);
                    const size_t misalignment = reinterpret_cast<uintptr_t>(buffer.data()) % 64 / sizeof(float);
                    float *got = buffer.data() + (16 - misalignment) % 16 + 16 + offset;
                    VBPSysColor(ramp.keys.data(), ramp.key_count, got, n, pool.data());
                    EXPECT_TRUE(tw_test::same_bytes(got, want.data(), floats * sizeof(float)))
                        << ramp.what << " (" << ramp.key_count << "), count " << n << ", level " << level
                        << ", offset " << offset;
                    EXPECT_TRUE(std::all_of(buffer.data(), got, [](float v) { return v == -99.0f; }) &&
                                std::all_of(got + floats, buffer.data() + buffer.size(),
                                            [](float v) { return v == -99.0f; }))
                        << ramp.what << ", count " << n << ", level " << level << ", offset " << offset;
                }
            }
        }
    }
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
