// The blending exports, called as a host calls them. Expected values are
// literals (or bit patterns) worked out by hand, never taken from the code.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <bit>
#include <cfenv>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "mesh/vertex_blend.h"
#include "tests/kernel_levels.h"

#include "tarnwick.h"

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr double dinf = std::numeric_limits<double>::infinity();
constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();

uint32_t bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// A sentinel fill that any write would change.
BlendVertex sentinel()
{
    BlendVertex v;
    std::memset(&v, 0xAB, sizeof v);
    return v;
}

bool same_bytes(const BlendVertex &x, const BlendVertex &y)
{
    return std::memcmp(&x, &y, sizeof x) == 0;
}

// Distinct values per field, and carried words that are not valid floats to
// pass through a float register unchanged (a signalling NaN, a NaN payload).
// With wA = 2 and wB = 0.5 the blend of a and b is expected_ab.
const BlendVertex rec_a = {{1, 2, 3, 4, 5, 6}, {0x7F800001u, 0xFFFFFFFFu}};
const BlendVertex rec_b = {{10, 20, 30, 40, 50, 60}, {0x11111111u, 0x22222222u}};
const BlendVertex expected_ab = {{7, 14, 21, 28, 35, 42}, {0x7F800001u, 0xFFFFFFFFu}};
constexpr double wa = 2.0, wb = 0.5;

void expect_record(const BlendVertex &got, const BlendVertex &want, const char *what)
{
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(bits(got.field[k]), bits(want.field[k])) << what << " field " << k;
    EXPECT_EQ(got.carried[0], want.carried[0]) << what;
    EXPECT_EQ(got.carried[1], want.carried[1]) << what;
}

// One field: wA * a + wB * b with the products and the sum in double and one
// rounding to float.
TEST(VertexBlend, FieldArithmetic)
{
    const float e23 = std::ldexp(1.0f, -23);
    struct Case {
        float a;
        double w_a;
        float b;
        double w_b;
        float expected;
        const char *why;
    };
    const Case cases[] = {
        {2.0f, 0.5, 4.0f, 0.5, 3.0f, "half and half"},
        {1.0f, 2.0, 1.0f, 3.0, 5.0f, "weights are not normalised"},
        {8.0f, -1.5, 1.0f, 0.0, -12.0f, "negative weight, zero weight"},
        // (1 + 2^-23)^2 = 1 + 2^-22 + 2^-46 is exact in double; a product
        // rounded to float would lose 2^-46 and give 0.
        {1.0f + e23, 1.0 + std::ldexp(1.0, -23), 1.0f + 2 * e23, -1.0, std::ldexp(1.0f, -46),
         "products are not rounded to float"},
        // (1 + 2^-23)(1 + 2^-52) = 1 + 2^-23 + 2^-52 + 2^-75: rounded to double
        // it cancels to 0; a fused multiply-add would leave 2^-75.
        {1.0f + e23, 1.0 + std::ldexp(1.0, -52), 1.0f,
         -(1.0 + std::ldexp(1.0, -23) + std::ldexp(1.0, -52)), 0.0f,
         "each product rounded to double, no fused multiply-add"},
        {3e38f, 2.0, 3e38f, -1.0, 3e38f, "the sum may pass the float range in between"},
        {FLT_MAX, 2.0, 0.0f, 1.0, inf, "a sum beyond the float range stores infinity"},
        {0.1f, 3.0, 0.0f, 0.0, 0.3000000119f, "0.1f * 3 rounds to the float nearest 0.3"},
        {0.0f, -1.0, 0.0f, -1.0, -0.0f, "-0 + -0 is -0"},
        {0.0f, -1.0, 0.0f, 1.0, 0.0f, "-0 + 0 is +0"},
        {inf, 2.0, 1.0f, 1.0, inf, "infinity times a weight"},
        {1.0f, dinf, 1.0f, 1.0, inf, "infinite weight"},
        {inf, 0.0, 1.0f, 1.0, nan_f, "infinity times 0 is NaN"},
        {inf, 1.0, inf, -1.0, nan_f, "infinity minus infinity is NaN"},
        {nan_f, 0.0, 1.0f, 1.0, nan_f, "NaN times 0 is NaN"},
    };
    for (const Case &c : cases) {
        for (int k = 0; k < 6; ++k) {
            BlendVertex a = rec_a, b = rec_b, out = sentinel();
            a.field[k] = c.a;
            b.field[k] = c.b;
            EXPECT_EQ(VBvertmix(&out, &a, c.w_a, &b, c.w_b), &out);
            if (std::isnan(c.expected))
                EXPECT_TRUE(std::isnan(out.field[k])) << c.why << ", field " << k;
            else
                EXPECT_EQ(bits(out.field[k]), bits(c.expected)) << c.why << ", field " << k;
        }
    }
}

TEST(VertexBlend, PairAliasing)
{
    BlendVertex a = rec_a, b = rec_b, out = sentinel();
    EXPECT_EQ(VBvertmix(&out, &a, wa, &b, wb), &out);
    expect_record(out, expected_ab, "separate out");
    EXPECT_TRUE(same_bytes(a, rec_a));
    EXPECT_TRUE(same_bytes(b, rec_b));

    EXPECT_EQ(VBvertmix(&a, &a, wa, &b, wb), &a);
    expect_record(a, expected_ab, "out is a");

    a = rec_a;
    EXPECT_EQ(VBvertmix(&b, &a, wa, &b, wb), &b);
    expect_record(b, expected_ab, "out is b"); // carried words come from a

    // a, b and out one record: (2 + 0.5) * field, a's carried words kept.
    a = rec_a;
    EXPECT_EQ(VBvertmix(&a, &a, wa, &a, wb), &a);
    expect_record(a, {{2.5f, 5, 7.5f, 10, 12.5f, 15}, {0x7F800001u, 0xFFFFFFFFu}}, "all one");
}

TEST(VertexBlend, ArraysWriteCountRecords)
{
    BlendVertex a[3], b[3], out[4];
    for (int i = 0; i < 3; ++i) {
        a[i] = rec_a;
        b[i] = rec_b;
        a[i].carried[1] = static_cast<uint32_t>(i); // record i's own carried word
    }
    for (BlendVertex &v : out)
        v = sentinel();
    EXPECT_EQ(VBvertmixA(a, wa, b, wb, out, 3), 3);
    for (uint32_t i = 0; i < 3; ++i) {
        BlendVertex want = expected_ab;
        want.carried[1] = i;
        expect_record(out[i], want, "record");
    }
    EXPECT_TRUE(same_bytes(out[3], sentinel())) << "record 3 is beyond count";
}

TEST(VertexBlend, ArraysAliasing)
{
    struct Case {
        int out_is; // 0: out is a, 1: out is b, 2: a, b and out one array
        const char *why;
    };
    for (const Case c : {Case{0, "out is a"}, Case{1, "out is b"}, Case{2, "a is b is out"}}) {
        BlendVertex a[2] = {rec_a, rec_a}, b[2] = {rec_b, rec_b};
        BlendVertex *out = c.out_is == 1 ? b : a;
        const BlendVertex *second = c.out_is == 2 ? a : b;
        EXPECT_EQ(VBvertmixA(a, wa, second, wb, out, 2), 2) << c.why;
        const BlendVertex want =
            c.out_is == 2 ? BlendVertex{{2.5f, 5, 7.5f, 10, 12.5f, 15}, {0x7F800001u, 0xFFFFFFFFu}}
                          : expected_ab;
        expect_record(out[0], want, c.why);
        expect_record(out[1], want, c.why);
    }
}

// Every CPU path this machine has gives the scalar path's bits, record for
// record: fields of every magnitude, NaN with payloads, infinities, signed
// zeros and denormals; weights that are not binary fractions, that overflow
// or that are zero; every remainder after the vector width; out separate, out
// the same array as a and as b. Nothing is written past the last record.
TEST(VertexBlend, EveryCpuPathGivesTheScalarBits)
{
    std::mt19937 gen(5);
    std::uniform_int_distribution<uint32_t> word;
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const float specials[] = {nan_f, -nan_f, std::bit_cast<float>(0x7F800001u), inf, -inf, 0.0f,
                              -0.0f, 1e-45f, -1e-40f, FLT_MAX, -FLT_MAX, FLT_MIN};
    auto field = [&](int i, int k) {
        if ((i * 7 + k) % 23 == 0)
            return specials[static_cast<size_t>(i + k) % std::size(specials)];
        return static_cast<float>(unit(gen) * std::ldexp(1.0, static_cast<int>(word(gen) % 80) - 40));
    };
    constexpr int kRecords = 1001;
    std::vector<BlendVertex> a(kRecords), b(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        for (int k = 0; k < 6; ++k) {
            a[static_cast<size_t>(i)].field[k] = field(i, k);
            b[static_cast<size_t>(i)].field[k] = field(i + 3, k);
        }
        a[static_cast<size_t>(i)].carried[0] = word(gen) | 0x7F800001u; // NaN patterns among them
        a[static_cast<size_t>(i)].carried[1] = word(gen);
        b[static_cast<size_t>(i)].carried[0] = word(gen);
        b[static_cast<size_t>(i)].carried[1] = word(gen);
    }
    // Two NaNs of their own meeting in every field of some records.
    for (int i = 5; i < kRecords; i += 37)
        for (int k = 0; k < 6; ++k) {
            a[static_cast<size_t>(i)].field[k] = std::bit_cast<float>(0x7FC00100u + static_cast<uint32_t>(k));
            b[static_cast<size_t>(i)].field[k] = std::bit_cast<float>(0xFFC20000u + static_cast<uint32_t>(i));
        }
    const double weights[][2] = {{0.1, 0.7}, {-2.7, 1.0 / 3}, {1e300, -1e300}, {0.0, 0.0},
                                 {1e-310, 3.0}, {dinf, 0.5}};
    const tw_test::RestoreLoadLevel restore;
    for (const auto &w : weights) {
        for (const int32_t n : {1, 2, 3, 4, 5, 7, 8, 9, kRecords}) {
            std::vector<BlendVertex> want(static_cast<size_t>(n) + 1, sentinel());
            tw::blend_vertex_arrays(a.data(), w[0], b.data(), w[1], want.data(), n);
            for (const tw::CpuLevel level : tw_test::supported_levels()) {
                ASSERT_EQ(tw::select_kernels(level), level);
                if (level >= tw::CpuLevel::sse2) {
                    ASSERT_NE(tw::kernels.blend_vertex_arrays, &tw::blend_vertex_arrays); // a vector path runs
                }
                std::vector<BlendVertex> out(want.size(), sentinel());
                EXPECT_EQ(VBvertmixA(a.data(), w[0], b.data(), w[1], out.data(), n), n);
                std::vector<BlendVertex> in_a(a.begin(), a.begin() + n), in_b(b.begin(), b.begin() + n);
                VBvertmixA(in_a.data(), w[0], b.data(), w[1], in_a.data(), n);
                VBvertmixA(a.data(), w[0], in_b.data(), w[1], in_b.data(), n);
                for (int32_t i = 0; i <= n; ++i) {
                    const size_t r = static_cast<size_t>(i);
                    EXPECT_TRUE(same_bytes(out[r], want[r])) << "record " << i << " of " << n << ", level " << level;
                    if (i < n) {
                        EXPECT_TRUE(same_bytes(in_a[r], want[r])) << "out is a, record " << i << ", level " << level;
                        EXPECT_TRUE(same_bytes(in_b[r], want[r])) << "out is b, record " << i << ", level " << level;
                    }
                }
            }
        }
    }
}

// The carried words are never treated as numbers, on any path: signalling
// NaNs there raise no invalid-operation flag, and neither does an infinite
// weight, which a lane computed for them (holding 0) would turn into one.
TEST(VertexBlend, CarriedWordsRaiseNoFloatingPointFlag)
{
    std::vector<BlendVertex> a(9), b(9), out(9);
    for (size_t i = 0; i < a.size(); ++i) {
        for (int k = 0; k < 6; ++k) {
            a[i].field[k] = 1.5f + static_cast<float>(k);
            b[i].field[k] = 0.25f * static_cast<float>(k + 1);
        }
        a[i].carried[0] = b[i].carried[0] = 0x7F800001u; // signalling NaNs
        a[i].carried[1] = b[i].carried[1] = 0xFFA00000u;
    }
    const tw_test::RestoreLoadLevel restore;
    for (const tw::CpuLevel level : tw_test::supported_levels()) {
        ASSERT_EQ(tw::select_kernels(level), level);
        for (const double weight_a : {0.5, std::numeric_limits<double>::infinity()}) {
            std::feclearexcept(FE_ALL_EXCEPT);
            VBvertmixA(a.data(), weight_a, b.data(), 2.0, out.data(), static_cast<int32_t>(a.size()));
            EXPECT_FALSE(std::fetestexcept(FE_INVALID)) << "level " << level << ", wA " << weight_a;
        }
    }
}

TEST(VertexBlend, NonPositiveCountsTouchNothing)
{
    for (const int32_t count : {0, -5, INT32_MIN}) {
        BlendVertex a = sentinel(), b = sentinel(), out = sentinel();
        EXPECT_EQ(VBvertmixA(&a, wa, &b, wb, &out, count), 0) << count;
        EXPECT_EQ(VBVertexBlendA(&out, count, 0), 0) << count;
        EXPECT_TRUE(same_bytes(out, sentinel())) << count;
        EXPECT_TRUE(same_bytes(a, sentinel())) << count;
        EXPECT_TRUE(same_bytes(b, sentinel())) << count;
    }
}

// 1.0f .. 8.0f; the carried words get the patterns of 7.0f and 8.0f.
const uint32_t fill_words[8] = {0x3F800000u, 0x40000000u, 0x40400000u, 0x40800000u,
                                0x40A00000u, 0x40C00000u, 0x40E00000u, 0x41000000u};

TEST(VertexBlend, FillWritesOneToEight)
{
    for (const int32_t third : {0, -1, INT32_MIN, 12345}) {
        BlendVertex records[3] = {sentinel(), sentinel(), sentinel()};
        EXPECT_EQ(VBVertexBlendA(records, 2, third), 0);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(std::memcmp(&records[i], fill_words, sizeof fill_words), 0) << "record " << i;
        EXPECT_TRUE(same_bytes(records[2], sentinel())) << "record 2 is beyond count";
    }
}

// Byte j of a filled array: byte j % 4 (little-endian) of word (j / 4) % 8.
std::vector<unsigned char> filled_bytes(size_t n)
{
    std::vector<unsigned char> bytes(n);
    for (size_t j = 0; j < n; ++j)
        bytes[j] = static_cast<unsigned char>(fill_words[(j / 4) % 8] >> (8 * (j % 4)));
    return bytes;
}

// How the fill writes: by the size against three quarters of the largest
// cache (20 MiB where it is unknown) and by whether rep movsb is fast.
TEST(VertexBlend, FillMethodFollowsSizeAndCaches)
{
    using M = tw::FillMethod;
    constexpr uint64_t KiB = 1024, MiB = 1024 * KiB, few = tw::kFillStoresMost;
    struct Case {
        tw::CpuCaches caches;
        uint64_t bytes;
        M want;
    };
    const Case cases[] = {
        {{32 * MiB, true}, 32, M::stores},
        {{32 * MiB, true}, few, M::stores},
        {{32 * MiB, true}, few + 32, M::copies},
        {{32 * MiB, true}, 24 * MiB, M::copies},
        {{32 * MiB, true}, 24 * MiB + 32, M::streaming},
        {{32 * MiB, true}, uint64_t{INT32_MAX} * 32, M::streaming},
        {{32 * MiB, false}, 24 * MiB, M::stores},
        {{32 * MiB, false}, 24 * MiB + 32, M::streaming},
        {{0, true}, 20 * MiB, M::copies},
        {{0, true}, 20 * MiB + 32, M::streaming},
        {{0, false}, 20 * MiB, M::stores},
        {{0, false}, 20 * MiB + 32, M::streaming},
        {{32 * KiB, true}, 24 * KiB, M::copies},
        {{32 * KiB, true}, 24 * KiB + 32, M::streaming},
        {{1001, true}, 751, M::stores}, // 1001 - 1001 / 4
        {{1001, true}, 752, M::streaming},
        {{UINT64_MAX, true}, uint64_t{INT32_MAX} * 32, M::copies},
    };
    for (const Case &c : cases) {
#if defined(__i386__) || defined(__x86_64__)
        const M want = c.want;
#else
        const M want = M::stores;
#endif
        EXPECT_EQ(static_cast<int>(tw::fill_method(c.bytes, c.caches)), static_cast<int>(want))
            << c.bytes << " bytes, cache " << c.caches.largest_bytes << ", fast copy " << c.caches.fast_string_copy;
    }
}

// The fill at every offset from a 64-byte boundary (a VB host's array may
// be only 4-byte aligned; the code holds for any byte), for counts that end
// inside the part line before the first boundary, on it, just past it, many
// lines later with part lines at both ends, and either side of the blocks
// that the copies repeat: every byte of the records takes the pattern at its
// own offset from the array, and the 64 bytes either side are untouched.
// Each method called directly, fill_blend_pattern around the sizes where the
// method changes, and the export.
TEST(VertexBlend, FillAtEveryAlignmentGivesThePattern)
{
    constexpr size_t kGuard = 64;
    constexpr auto block = static_cast<int32_t>(tw::kFillBlockBytes / sizeof(BlendVertex));
    constexpr auto few = static_cast<int32_t>(tw::kFillStoresMost / sizeof(BlendVertex));
    constexpr auto default_limit = static_cast<int32_t>(tw::kFillStreamDefault / sizeof(BlendVertex));
    const size_t most = static_cast<size_t>(default_limit + 3) * sizeof(BlendVertex);
    const std::vector<unsigned char> want = filled_bytes(most);
    std::vector<unsigned char> buffer(most + 4 * kGuard);
    auto check = [&](const char *path, size_t offset, int32_t count, auto fill) {
        const uintptr_t start = reinterpret_cast<uintptr_t>(buffer.data()) + kGuard;
        unsigned char *at = buffer.data() + kGuard + (64 - start % 64) % 64 + offset;
        const size_t n = count > 0 ? static_cast<size_t>(count) * sizeof(BlendVertex) : 0;
        std::memset(at - kGuard, 0xAB, n + 2 * kGuard);
        fill(reinterpret_cast<BlendVertex *>(at), count);
        size_t wrong = 0, first = 0;
        for (size_t j = 0; j < n + 2 * kGuard; ++j) {
            const unsigned char expected = j < kGuard || j >= kGuard + n ? 0xAB : want[j - kGuard];
            if (at[j - kGuard] != expected && wrong++ == 0)
                first = j;
        }
        EXPECT_EQ(wrong, 0u) << path << ", offset " << offset << ", count " << count << ": first wrong byte "
                             << static_cast<ptrdiff_t>(first) - static_cast<ptrdiff_t>(kGuard);
    };
    const int32_t counts[] = {INT32_MIN, -1, 0, 1, 2, 3, 4, 5, 7, 9, 63, 64, 1001,
                              block - 1, block, block + 1, 2 * block + 3, 3 * block - 1};
    auto stores = [](BlendVertex *r, int32_t count) { tw::fill_blend_pattern_stores(r, count); };
#if defined(__i386__) || defined(__x86_64__)
    auto copies = [](BlendVertex *r, int32_t count) { tw::fill_blend_pattern_copies(r, count); };
    auto stream = [](BlendVertex *r, int32_t count) { tw::fill_blend_pattern_stream(r, count); };
#endif
    for (size_t offset = 0; offset < 64; ++offset) {
        for (const int32_t count : counts) {
            check("stores", offset, count, stores);
#if defined(__i386__) || defined(__x86_64__)
            check("copies", offset, count, copies);
            check("streaming", offset, count, stream);
#endif
        }
    }
    // Where the method changes: after a few records, at three quarters of a
    // cache of 256 KiB, and at the limit for a cache of unknown size.
    const tw::CpuCaches small_cache = {256 * 1024, true};
    const auto small = static_cast<int32_t>(small_cache.largest_bytes * 3 / 4 / sizeof(BlendVertex));
    for (const size_t offset : {0, 4, 60}) {
        for (const int32_t count : {few, few + 1, small, small + 1, small + 3})
            check("small cache", offset, count, [&](BlendVertex *r, int32_t c) {
                EXPECT_EQ(tw::fill_blend_pattern(r, c, small_cache), 0);
            });
        for (const tw::CpuCaches unknown : {tw::CpuCaches{0, true}, tw::CpuCaches{0, false}})
            for (const int32_t count : {default_limit, default_limit + 1})
                check("unknown cache", offset, count, [&](BlendVertex *r, int32_t c) {
                    EXPECT_EQ(tw::fill_blend_pattern(r, c, unknown), 0);
                });
    }
    auto exported = [](BlendVertex *r, int32_t count) { EXPECT_EQ(VBVertexBlendA(r, count, 0), 0); };
    for (const size_t offset : {0, 1, 12})
        for (const int32_t count : {few + 1, block + 1, 100003, default_limit + 3})
            check("VBVertexBlendA", offset, count, exported);
}

} // namespace
