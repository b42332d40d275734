// Sine and cosine of the particle turn: within one ulp of the true value over
// the whole double range, on every build.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "particle_fixtures.h"
#include "particles/trig.h"

namespace {

using tw_test::ulps;

struct Known {
    const char *what;
    double x;
    double sin; // correctly rounded, from mpmath at 3000 bits
    double cos;
};

// Large and huge angles are where an x87 fsin or a short pi/2 goes wrong.
constexpr Known kKnown[] = {
    {"1e3", 0x1.f400000000000p+9, 0x1.a75cc150a206bp-1, 0x1.1ff026793f1bbp-1},
    {"-1e3", -0x1.f400000000000p+9, -0x1.a75cc150a206bp-1, 0x1.1ff026793f1bbp-1},
    {"1e15", 0x1.c6bf526340000p+49, 0x1.b76f88136cebap-1, -0x1.06c154609d33fp-1},
    {"1e22", 0x1.0f0cf064dd592p+73, -0x1.b453ab76bf397p-1, 0x1.0be2cef01c8f4p-1},
    {"1e300", 0x1.7e43c8800759cp+996, -0x1.a2c16b010e385p-1, -0x1.2699022adc4c1p-1},
    {"-1e300", -0x1.7e43c8800759cp+996, 0x1.a2c16b010e385p-1, -0x1.2699022adc4c1p-1},
    {"largest double", 0x1.fffffffffffffp+1023, 0x1.452fc98b34e97p-8, -0x1.fffe62ecfab75p-1},
    {"2^63", 0x1.0000000000000p+63, 0x1.fff6dfd42dc54p-1, 0x1.82aa375b3c33ep-7},
    {"2^64 - 2^11", 0x1.fffffffffffffp+63, -0x1.2987e8dacb132p-2, -0x1.e9e93adec2a01p-1},
    {"closest to a multiple of pi/2", 0x1.6ac5b262ca1ffp+849, 0x1.0000000000000p+0, -0x1.14ae72e6ba22fp-61},
    {"355, near 113 pi", 0x1.6300000000000p+8, -0x1.f9bd0307d1de3p-16, -0x1.fffffffc18e4cp-1},
    {"103993, near 33102 pi", 0x1.9639000000000p+16, -0x1.40efdf1eb8de7p-16, 0x1.fffffffe6da77p-1},
    {"pi/2 rounded", 0x1.921fb54442d18p+0, 0x1.0000000000000p+0, 0x1.1a62633145c07p-54},
    {"pi rounded", 0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -0x1.0000000000000p+0},
    {"pi/4 rounded", 0x1.921fb54442d18p-1, 0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1},
    {"just above pi/4", 0x1.921fb54442d19p-1, 0x1.6a09e667f3bcdp-1, 0x1.6a09e667f3bccp-1},
    {"0.5", 0x1.0000000000000p-1, 0x1.eaee8744b05f0p-2, 0x1.c1528065b7d50p-1},
    {"-2.5", -0x1.4000000000000p+1, -0x1.326af0dcfcab1p-1, -0x1.9a2f7ef858b7dp-1},
    {"1e-5", 0x1.4f8b588e368f1p-17, 0x1.4f8b588e1e8a2p-17, 0x1.ffffffff920c8p-1},
    {"1e-300", 0x1.56e1fc2f8f359p-997, 0x1.56e1fc2f8f359p-997, 0x1.0000000000000p+0},
    // Both sides of the end of the short polynomials,
    {"just below 1/16", 0x1.fffffffffffffp-5, 0x1.ffaaaeeed4edap-5, 0x1.ff0015549f4d3p-1},
    {"1/16", 0x1.0000000000000p-4, 0x1.ffaaaeeed4edbp-5, 0x1.ff0015549f4d3p-1},
    {"just above 1/16", 0x1.0000000000001p-4, 0x1.ffaaaeeed4eddp-5, 0x1.ff0015549f4d3p-1},
    // the doubles nearest multiples of pi/2, whose reduced angles are tiny,
    {"nearest 29 pi/2, the closest double to a multiple of pi/2 below 2^19", 0x1.6c6cbc45dc8dep+5,
     0x1.0000000000000p+0, -0x1.6d61b58c99c43p-61},
    {"nearest 3 pi/2", 0x1.2d97c7f3321d2p+2, -0x1.0000000000000p+0, -0x1.a79394c9e8a0ap-53},
    {"nearest 41 pi/2", 0x1.019c501fbace4p+6, 0x1.0000000000000p+0, -0x1.cb18f8746f50cp-48},
    {"nearest 651 pi/2, below 2^10", 0x1.ff4b50fa4af56p+9, -0x1.0000000000000p+0, -0x1.770c191f26303p-45},
    {"nearest 652 pi/2, above 2^10", 0x1.000a306a768b6p+10, -0x1.d3cca5285f698p-44, 0x1.0000000000000p+0},
    {"nearest 1000 pi/2", 0x1.88b2f704a940ap+10, 0x1.2c3beb21e1e21p-44, 0x1.0000000000000p+0},
    {"nearest 65537 pi/2", 0x1.92214763f815cp+16, 0x1.0000000000000p+0, 0x1.cec37d93a8f1bp-38},
    {"nearest 300001 pi/2", 0x1.cc321e0163a8cp+18, 0x1.0000000000000p+0, 0x1.ad420f0ce4176p-36},
    {"nearest 333772 pi/2, just below 2^19", 0x1.fffff538b89f7p+18, 0x1.81550cae4aad8p-36,
     0x1.0000000000000p+0},
    {"nearest 524287 pi/2, beyond 2^19", 0x1.921f83004c290p+19, -0x1.0000000000000p+0, 0x1.f85380360d4b7p-36},
    // and both sides of the switches to four parts and to the exact reduction.
    {"just below 2^10", 0x1.fffffffffffffp+9, -0x1.44ad2614e9078p-3, 0x1.f98669d7aed15p-1},
    {"2^10", 0x1.0000000000000p+10, -0x1.44ad2614e80abp-3, 0x1.f98669d7aedb8p-1},
    {"just below 2^19", 0x1.fffffffffffffp+18, 0x1.57481ec7171cap-3, 0x1.f8c1986cbbf43p-1},
    {"2^19", 0x1.0000000000000p+19, 0x1.57481ec90fde3p-3, 0x1.f8c1986ca67fap-1},
};

TEST(SinCos, StoredValuesWithinOneUlp)
{
    for (const Known &k : kKnown) {
        const tw::SinCos r = tw::sin_cos(k.x);
        EXPECT_LE(ulps(r.sin, k.sin), 1) << k.what << ": sin " << r.sin << " want " << k.sin;
        EXPECT_LE(ulps(r.cos, k.cos), 1) << k.what << ": cos " << r.cos << " want " << k.cos;
    }
}

TEST(SinCos, SpecialValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const double x : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
        const tw::SinCos r = tw::sin_cos(x);
        EXPECT_TRUE(std::isnan(r.sin)) << x;
        EXPECT_TRUE(std::isnan(r.cos)) << x;
    }
    const tw::SinCos z = tw::sin_cos(-0.0);
    EXPECT_TRUE(z.sin == 0.0 && std::signbit(z.sin));
    EXPECT_EQ(z.cos, 1.0);
    EXPECT_EQ(tw::sin_cos(DBL_TRUE_MIN).sin, DBL_TRUE_MIN);
}

// sin is odd and cos even, bit for bit, at every magnitude.
TEST(SinCos, Symmetry)
{
    std::mt19937_64 gen(7);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t exponent = 960 + gen() % 1060; // 2^-63 .. 2^996
        const double x = std::bit_cast<double>((exponent << 52) | (gen() >> 12));
        const tw::SinCos p = tw::sin_cos(x), n = tw::sin_cos(-x);
        ASSERT_EQ(std::bit_cast<uint64_t>(n.sin), std::bit_cast<uint64_t>(-p.sin)) << x;
        ASSERT_EQ(std::bit_cast<uint64_t>(n.cos), std::bit_cast<uint64_t>(p.cos)) << x;
    }
}

#if LDBL_MANT_DIG == 64 && !defined(_WIN32)
// Against glibc's 80-bit sinl and cosl (11 more bits than a double) on random
// angles of every size: the error stays below one ulp of the result.
TEST(SinCos, WithinOneUlpOfExtendedPrecision)
{
    auto error = [](double got, long double want) {
        const double w = static_cast<double>(want);
        const double ulp = std::nextafter(std::fabs(w), INFINITY) - std::fabs(w);
        return static_cast<double>(std::fabs(static_cast<long double>(got) - want) / ulp);
    };
    std::mt19937_64 gen(2026);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    double worst = 0;
    for (int i = 0; i < 300000; ++i) {
        double x;
        switch (i % 3) {
        case 0: x = unit(gen) * 0.8; break;   // no reduction
        case 1: x = unit(gen) * 1000.0; break; // a few hundred turns
        default: {                             // any magnitude from 0.5 up
            const uint64_t exponent = 1022 + gen() % 1024;
            x = std::bit_cast<double>((exponent << 52) | (gen() >> 12));
        }
        }
        const tw::SinCos r = tw::sin_cos(x);
        const long double lx = x;
        worst = std::max({worst, error(r.sin, sinl(lx)), error(r.cos, cosl(lx))});
        ASSERT_LT(worst, 1.0) << "x = " << x;
    }
    RecordProperty("worst_ulps", std::to_string(worst));
}
#endif

} // namespace
