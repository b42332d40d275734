// sin_cos on every width gives the scalar path's doubles bit for bit, on ten
// million angles per regime (one million under AddressSanitizer, whose
// instrumentation makes the scalar reference about ten times slower).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "particles/trig.h"
#include "width_levels.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kAnglesPerRegime = 1000000;
#else
constexpr int kAnglesPerRegime = 10000000;
#endif
constexpr int kBlock = 1 << 16;

double any_sign(std::mt19937_64 &gen, double v)
{
    return gen() & 1 ? -v : v;
}

// A double with a uniform exponent in [lo, hi] (biased) and random bits.
double with_exponent(std::mt19937_64 &gen, uint64_t lo, uint64_t hi)
{
    const uint64_t e = lo + gen() % (hi - lo + 1);
    return any_sign(gen, std::bit_cast<double>((e << 52) | (gen() >> 12)));
}

double ulps_away(std::mt19937_64 &gen, double x, int spread)
{
    const int64_t step = static_cast<int64_t>(gen() % (2 * spread + 1)) - spread;
    return std::bit_cast<double>(std::bit_cast<int64_t>(x) + step);
}

// The double nearest k * pi/2 (from a double-double pi/2), and its neighbours.
double near_multiple_of_half_pi(std::mt19937_64 &gen)
{
    const double k = std::ldexp(static_cast<double>(gen() >> 11), -static_cast<int>(gen() % 53));
    const double kr = std::floor(k) + 1;
    const long double x = static_cast<long double>(kr) * 1.57079632679489661923132169163975144L;
    return any_sign(gen, ulps_away(gen, static_cast<double>(x), 2));
}

double around_limits(std::mt19937_64 &gen)
{
    // pi/4 first; then where the short polynomials, the three-part and the
    // four-part Cody-Waite reductions and sin x = x end.
    static const double limits[] = {0x1.921fb54442d18p-1, 0x1p-4, 0x1p10, 0x1p19, 0x1p-27};
    const double at = limits[gen() % 4 == 0 ? gen() % 5 : 0];
    return any_sign(gen, ulps_away(gen, at, 3000));
}

double special(std::mt19937_64 &gen)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 0.0, -0.0,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(), -0x1p-1040};
    return values[gen() % 8];
}

enum class Regime { frame, hundred, log_uniform, float_products, half_pi_multiples, limits, mixed };

struct RegimeInfo {
    Regime regime;
    const char *what;
};

constexpr RegimeInfo kRegimes[] = {
    {Regime::frame, "frame-sized, |x| <= 0.05"},
    {Regime::hundred, "up to 100 rad"},
    {Regime::log_uniform, "log-uniform over every finite double, subnormals too"},
    {Regime::float_products, "products of two floats, up to 1e22"},
    {Regime::half_pi_multiples, "doubles nearest multiples of pi/2"},
    {Regime::limits, "around pi/4 and the other branch limits"},
    {Regime::mixed, "every regime and NaN, infinities, zeros mixed within batches"},
};

double draw(Regime r, std::mt19937_64 &gen)
{
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    switch (r) {
    case Regime::frame: return 0.05 * unit(gen);
    case Regime::hundred: return 100.0 * unit(gen);
    case Regime::log_uniform: return with_exponent(gen, 0, 2046);
    case Regime::float_products: {
        const float dt = static_cast<float>(std::pow(10.0, 4 * unit(gen) - 2)); // 1e-6 .. 1e2
        const float w = static_cast<float>(std::pow(10.0, 10 * unit(gen) + 10)); // .. 1e20
        return any_sign(gen, static_cast<double>(dt) * w);
    }
    case Regime::half_pi_multiples: return near_multiple_of_half_pi(gen);
    case Regime::limits: return around_limits(gen);
    case Regime::mixed: break;
    }
    const uint64_t pick = gen() % 8;
    return pick == 7 ? special(gen) : draw(static_cast<Regime>(pick % 6), gen);
}

// The scalar path's doubles are the same on every build: a digest of sin and
// cos over one million angles, from the bits of the fully specified
// mt19937_64, pinned to the value both builds (x86-64 Linux, i686 Windows)
// compute. A build that contracts to FMA, keeps x87 precision or takes the
// C library's functions changes it.
TEST(SinCos, SameDoublesOnEveryBuild)
{
    std::mt19937_64 gen(1);
    uint64_t digest = 0xcbf29ce484222325ULL; // FNV-1a
    auto mix = [&digest](double v) {
        uint64_t b = std::bit_cast<uint64_t>(v);
        for (int i = 0; i < 8; ++i, b >>= 8)
            digest = (digest ^ (b & 0xFF)) * 0x100000001b3ULL;
    };
    for (int i = 0; i < 1000000; ++i) {
        const uint64_t r = gen();
        double x;
        switch (i % 4) {
        case 0: x = std::ldexp(static_cast<double>(r >> 11), -57); break; // [0, 1/16)
        case 1: x = std::ldexp(static_cast<double>(r >> 11), -46); break; // [0, 128)
        case 2: x = std::bit_cast<double>(r & 0x7FEFFFFFFFFFFFFFULL); break; // any finite
        default: x = -std::ldexp(static_cast<double>(r >> 11), -24); break; // to -2^29
        }
        const tw::SinCos v = tw::sin_cos(x);
        mix(v.sin);
        mix(v.cos);
    }
    EXPECT_EQ(digest, 0x5f1c2c30a6840715ULL) << std::hex << digest;
}

class SinCosWidth : public tw_test::WidthTest {};

TEST_P(SinCosWidth, SameDoublesAsScalarInEveryRegime)
{
    const tw_test::Width w = GetParam();
    std::vector<double> x(kBlock), s(kBlock), c(kBlock);
    std::mt19937_64 gen(20261224);
    for (const RegimeInfo &r : kRegimes) {
        int64_t mismatches = 0;
        for (int done = 0; done < kAnglesPerRegime; done += kBlock) {
            // An odd length, so that every call also ends in a padded batch.
            const int n = std::min(kBlock - 1, kAnglesPerRegime - done);
            for (int i = 0; i < n; ++i)
                x[i] = draw(r.regime, gen);
            w.sin_cos_array(x.data(), s.data(), c.data(), n);
            for (int i = 0; i < n; ++i) {
                const tw::SinCos want = tw::sin_cos(x[i]);
                if (std::bit_cast<uint64_t>(s[i]) != std::bit_cast<uint64_t>(want.sin) ||
                    std::bit_cast<uint64_t>(c[i]) != std::bit_cast<uint64_t>(want.cos)) {
                    if (mismatches++ < 5)
                        ADD_FAILURE() << r.what << ": x = " << std::hexfloat << x[i] << " sin " << s[i]
                                      << " want " << want.sin << ", cos " << c[i] << " want " << want.cos;
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << r.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, SinCosWidth, ::testing::ValuesIn(tw_test::kWideWidths),
                         tw_test::width_name);

} // namespace
