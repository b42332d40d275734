// sin_cos within one ulp at the doubles nearest multiples of pi/2, where the
// reduction by pi/2 cancels nearly all of x and its error shows most: stored
// values (half_pi_table.h, from make_half_pi_table.py) on both sides of the
// switches between reductions and in every binade up to the largest double
// (so past the limit of each reduction), at both signs, on the scalar path
// and the array functions of every width the CPU has, alone in a batch and
// among the others. And the reduction's fast two-sum, which is exact only by the
// shape of its constants, against the full two-sum near every multiple below
// 2^10.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "half_pi_table.h"
#include "particles/simd_paths.h"
#include "particle_fixtures.h"
#include "particles/trig.h"
#include "particles/trig_lanes.h"
#include "width_levels.h"

namespace {

using tw_test::HalfPiCase;
using tw_test::kHalfPiCases;

using tw_test::ulps;

// Each case at x and at -x: sin(-x) = -sin x and cos(-x) = cos x exactly.
struct Signed {
    const HalfPiCase *c;
    double x, sin, cos;
};

std::vector<Signed> both_signs()
{
    std::vector<Signed> v;
    for (const HalfPiCase &c : kHalfPiCases) {
        v.push_back({&c, c.x, c.sin, c.cos});
        v.push_back({&c, -c.x, -c.sin, c.cos});
    }
    return v;
}

// Runs fn over all the angles in one call and over each alone, and checks
// every result within one ulp; path names the path in messages.
void check_array(tw::SinCosArrayFn fn, const char *path)
{
    const std::vector<Signed> cases = both_signs();
    const int n = static_cast<int>(cases.size());
    std::vector<double> x(n), s(n), c(n);
    for (int i = 0; i < n; ++i)
        x[i] = cases[i].x;
    fn(x.data(), s.data(), c.data(), n);
    for (int i = 0; i < n; ++i) {
        double s1 = 0, c1 = 0;
        fn(&x[i], &s1, &c1, 1);
        const Signed &k = cases[i];
        EXPECT_LE(ulps(s[i], k.sin), 1) << path << ", " << k.c->what << " at " << std::hexfloat << k.x
                                        << ": sin " << s[i] << " want " << k.sin;
        EXPECT_LE(ulps(c[i], k.cos), 1) << path << ", " << k.c->what << " at " << std::hexfloat << k.x
                                        << ": cos " << c[i] << " want " << k.cos;
        EXPECT_LE(ulps(s1, k.sin), 1) << path << " alone, " << k.c->what << ": sin";
        EXPECT_LE(ulps(c1, k.cos), 1) << path << " alone, " << k.c->what << ": cos";
    }
}

TEST(SinCosNearHalfPi, ScalarWithinOneUlp)
{
    for (const Signed &k : both_signs()) {
        const tw::SinCos r = tw::sin_cos(k.x);
        EXPECT_LE(ulps(r.sin, k.sin), 1) << k.c->what << " at " << std::hexfloat << k.x << ": sin " << r.sin
                                         << " want " << k.sin;
        EXPECT_LE(ulps(r.cos, k.cos), 1) << k.c->what << " at " << std::hexfloat << k.x << ": cos " << r.cos
                                         << " want " << k.cos;
    }
    check_array(tw::sin_cos_array_scalar, "scalar array");
}

// The three-part reduction (trig_lanes.h, reduce_below) forms t + b with
// t = x - q * kPio2s_1 and b = -q * kPio2s_2 by the fast two-sum, which needs
// t to be a whole multiple of ulp(b) wherever |t| < |b|: true for these
// constants, and then the error term is the full two-sum's. Here at every
// double within 3 |b| of q pi/2, for every q up to past 2^10, at both signs.
TEST(SinCosNearHalfPi, FastTwoSumOfTheReductionIsExact)
{
    using namespace tw::trig_detail;
    const long double half_pi = 1.570796326794896619231321691639751442L;
    int64_t checked = 0;
    for (int q = 1; q <= 660; ++q) {
        const double centre = static_cast<double>(q * half_pi), reach = 3 * q * kPio2s_2;
        for (double x = centre - reach; x <= centre + reach; x = std::nextafter(x, 2e3)) {
            for (const double qs : {1.0 * q, -1.0 * q}) {
                const double t = (qs < 0 ? -x : x) - qs * kPio2s_1, b = qs * -kPio2s_2;
                double full;
                two_sum(t, b, full);
                const double fast = b - ((t + b) - t);
                ASSERT_EQ(fast, full) << std::hexfloat << "x " << (qs < 0 ? -x : x) << " q " << qs;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 2'000'000);
}

class SinCosNearHalfPiWidth : public tw_test::WidthTest {};

TEST_P(SinCosNearHalfPiWidth, WithinOneUlp)
{
    check_array(GetParam().sin_cos_array, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Widths, SinCosNearHalfPiWidth, ::testing::ValuesIn(tw_test::kWideWidths),
                         tw_test::width_name);

} // namespace
