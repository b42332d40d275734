// sin_cos over a lane type (lanes_scalar.h and its wide siblings): the one
// definition of the library's sine and cosine. Every width runs the same
// operations in the same order on each lane, without fused multiply-add and
// with sign changes as bit operations, so a lane's result depends on its own
// angle only and is the same on every width and build.
//
// Per lane, by |x|:
//   |x| <= pi/4: no reduction;
//   pi/4 < |x| < 2^10: Cody-Waite reduction by pi/2 in three parts;
//   2^10 <= |x| < 2^19: the same in four parts;
//   larger, infinite or NaN: the exact reduction of trig.cpp, lane by lane.
// Angles with |x| <= 1/16 go through short polynomials, all others through
// the full ones on the reduced angle r (a pair hi + lo, |r| <= pi/4). All
// are minimax fits (trig_coefficients.h, derived by the Sollya script in
// tools/), evaluated in Estrin's order, whose short dependency chains keep
// the wide units busy. A batch whose lanes all lie within 1/16, within pi/4
// or below 2^10 skips the branches it does not need.
//
// Include this header only from translation units that define nothing else
// with external linkage that other units might share: each width is built
// with its own instruction set.
#pragma once

#include <cstdint>

#include "particles/trig_coefficients.h"

namespace tw {

// Reduces finite x with |x| > pi/4: r = hi + lo with |r| <= pi/4 and
// x = q * pi/2 + r (mod 2 pi); returns q (0..3). Exact to about 2^-130
// absolute for every double (trig.cpp).
unsigned reduce_exact(double x, double &hi, double &lo) noexcept;

namespace trig_detail {

constexpr double kPio4 = 0x1.921fb54442d18p-1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// Below this |x| the Cody-Waite reduction applies: q < 2^19 keeps every
// q * kPio2_n exact.
constexpr double kCodyWaiteLimit = 0x1p19;
// Adding 1.5 * 2^52 rounds a double below 2^51 to an integer, left in the
// low bits of the sum's pattern (two's complement modulo 2^51).
constexpr double kRoundMagic = 0x1.8p52;
// pi/2 = kPio2_1 + kPio2_2 + kPio2_3 + kPio2_4 to about 2^-157: the first
// three hold 33 bits each, the last is the rounded remainder (mpmath, 600 bits).
constexpr double kPio2_1 = 0x1.921fb54400000p+0;
constexpr double kPio2_2 = 0x1.0b4611a600000p-34;
constexpr double kPio2_3 = 0x1.3198a2e000000p-69;
constexpr double kPio2_4 = 0x1.b839a252049c1p-104;
// Below this |x|, q < 2^10 and pi/2 in three parts serves: 43, 43 and 53
// bits, to about 2^-141 (mpmath, 600 bits). The first two products by q are
// exact; the reduced angle is then within 2^-106 |r| + 2^-130 of the true
// one, and no double below 2^19 lies closer than 2^-60.4 to a multiple of
// pi/2 (the double nearest 29 pi/2), so that is below 2^-69 of r.
constexpr double kShortReductionLimit = 0x1p10;
constexpr double kPio2s_1 = 0x1.921fb54442c00p+0;
constexpr double kPio2s_2 = 0x1.18469898cc400p-44;
constexpr double kPio2s_3 = 0x1.1701b839a2520p-88;
// Up to where the short polynomials serve.
constexpr double kShortLimit = 0x1p-4;

constexpr uint64_t kSignBit = 0x8000000000000000ULL;
constexpr uint64_t kAbsMask = 0x7FFFFFFFFFFFFFFFULL;

// s + err = a + b exactly (Knuth's two-sum; no ordering of |a|, |b| needed).
template <class L>
inline L two_sum(L a, L b, L &err) noexcept
{
    const L s = a + b;
    const L bb = s - a;
    err = (a - (s - bb)) + (b - bb);
    return s;
}

// sin(x + y) for |x + y| <= pi/4 (a little more after reduction), |y| tiny.
template <class L>
inline L sin_full(L x, L y) noexcept
{
    const L z = x * x;
    const L z2 = z * z;
    const L z4 = z2 * z2;
    const L p = ((L(kS5) + z * L(kS7)) + z2 * (L(kS9) + z * L(kS11))) + z4 * L(kS13);
    const L tail = x * z * (L(kS3) + z * p) + y * (L(1.0) - L(0.5) * z);
    return x + tail;
}

// sin x for |x| <= 1/16, not reduced. Adding +0 makes the factor of x a
// positive zero where x^2 is 0, so that a zero keeps its sign.
template <class L>
inline L sin_short(L x) noexcept
{
    const L z = x * x;
    const L p = L(kShortS5) + z * L(kShortS7);
    return x + x * (z * (L(kShortS3) + z * p) + L(0.0));
}

// cos(x + y) for |x + y| <= pi/4, |y| tiny: w = 1 - x^2/2 rounded, and the
// tail holds what that rounding left out, with x^4 q and the part of y. The
// rounding of x^2 itself moves the result by at most a quarter of its ulp
// (x^2/2 < 0.31 and cos > 0.7, so 2^-55 against an ulp of 2^-53); with the
// final rounding and the tail's, the error stays below 0.8 ulp. (A square
// made exact by splitting x kept it below 0.6 ulp, for three adds and two
// multiplies more, 3 to 5% of the step's time at angles up to 100 rad.)
template <class L>
inline L cos_full(L x, L y) noexcept
{
    const L z = x * x;
    const L hz = L(0.5) * z;
    const L w = L(1.0) - hz;
    const L z2 = z * z;
    const L z4 = z2 * z2;
    const L q = ((L(kC4) + z * L(kC6)) + z2 * (L(kC8) + z * L(kC10))) + z4 * (L(kC12) + z * L(kC14));
    const L tail = ((L(1.0) - w) - hz) + (z2 * q - x * y);
    return w + tail;
}

// cos x for |x| <= 1/16, not reduced: 1 - (x^2/2 - x^4 q), whose inner
// roundings move the result by less than 2^-62.
template <class L>
inline L cos_short(L x) noexcept
{
    const L z = x * x;
    const L q = L(kShortC4) + z * (L(kShortC6) + z * L(kShortC8));
    return L(1.0) - (L(0.5) * z - z * z * q);
}

// Lanes that the Cody-Waite reduction does not cover: exact reduction for
// finite ones, NaN (x - x) with quadrant 0 for the rest.
template <class L>
void reduce_lanes(L x, L &hi, L &lo, L &k) noexcept
{
    double xs[L::width], hs[L::width], ls[L::width], ks[L::width];
    x.store(xs);
    hi.store(hs);
    lo.store(ls);
    k.store(ks);
    for (int i = 0; i < L::width; ++i) {
        const double ax = xs[i] < 0 ? -xs[i] : xs[i];
        if (ax < kCodyWaiteLimit)
            continue;
        if (ax <= 0x1.fffffffffffffp+1023) {
            ks[i] = kRoundMagic + reduce_exact(xs[i], hs[i], ls[i]);
        } else {
            hs[i] = xs[i] - xs[i];
            ls[i] = 0.0;
            ks[i] = kRoundMagic;
        }
    }
    hi = L::load(hs);
    lo = L::load(ls);
    k = L::load(ks);
}

// x * 2/pi rounded to an integer q, plus kRoundMagic: the pattern of the
// sum holds q (the quadrant) in its low bits.
template <class L>
[[gnu::always_inline]] inline L quadrant_sum(L x) noexcept
{
    return x * L(kTwoOverPi) + L(kRoundMagic);
}

// The reduction in three parts, for |x| < 2^10: x - q * pi/2 = hi + lo,
// with q from kk (quadrant_sum). The pair is left as it comes, not made
// into hi rounded and its remainder: |lo| is at most half an ulp of hi
// plus 2^-78, small enough for the polynomials, which take it as a
// correction only, and the three adds that would round it into hi cost 2
// to 3% of the step at angles up to 100 rad. (On 150 million angles below
// 2^10 the sines and cosines came out bit for bit as with hi rounded.)
// h + e = t + b exactly by the fast two-sum, with no ordering of |t| and
// |b|: for q != 0, |x| > pi/4 makes x, and so t, a multiple of 2^-53 (the
// last bit of kPio2s_1 weighs 2^-42), while |b| < 2^-34 has an ulp of at
// most 2^-87; so t is an integer times ulp(b), and where |t| < 2^(e_b + 1)
// that integer is below 2^53, which is all the fast two-sum needs. For q = 0
// it gives what two_sum gives (t = x, b = -0), but for x = -0, a short lane
// whose result sin_cos_lanes takes from the short polynomials. (Checked
// against two_sum bit for bit on every double within 3 |b| of each multiple
// of pi/2 below 2^10, as particles_test does at every run, and on 90
// million others.)
template <class L>
[[gnu::always_inline]] inline void reduce_below(L x, L kk, L &hi, L &lo) noexcept
{
    const L q = kk - L(kRoundMagic);
    const L t = x - q * L(kPio2s_1); // exact
    const L b = q * L(-kPio2s_2);
    const L h = t + b;
    const L e = b - (h - t);
    hi = h;
    lo = e + q * L(-kPio2s_3);
}

// The sine and cosine of x from those of its reduced angle, s and c, by the
// quadrant in kk: (sin, cos) = (s, c), (c, -s), (-s, -c), (-c, s).
template <class L>
[[gnu::always_inline]] inline void in_quadrant(L kk, L s, L c, L &sin_out, L &cos_out) noexcept
{
    const auto odd = low_bit(kk);
    const L sign = L::bits(kSignBit);
    sin_out = bit_xor(select(odd, c, s), bit_and(int_shl(kk, 62), sign));
    cos_out = bit_xor(select(odd, s, c), bit_and(int_shl(int_add(kk, L::bits(1)), 62), sign));
}

} // namespace trig_detail

// Sine and cosine of every lane of x (radians); NaN and infinities give NaN.
template <class L>
[[gnu::always_inline]] inline void sin_cos_lanes(L x, L &sin_out, L &cos_out) noexcept
{
    using namespace trig_detail;
    const L ax = bit_and(x, L::bits(kAbsMask));
    const auto short_lanes = less_equal(ax, L(kShortLimit));
    if (all(short_lanes)) {
        sin_out = sin_short(x);
        cos_out = cos_short(x);
        return;
    }

    // r = hi + lo, and k whose pattern holds the quadrant in its low bits.
    const auto near = less_equal(ax, L(kPio4));
    L hi = x, lo = L(0.0), k = L(kRoundMagic);
    const bool reduced = !all(near);
    if (reduced) {
        const L kk = quadrant_sum(x);
        // Three parts below 2^10, four up to 2^19; the four are computed
        // only for a batch that has such lanes, and each lane takes the
        // result of its own range, so the batch does not change its bits.
        L rh, rl;
        reduce_below(x, kk, rh, rl);
        const auto below = less(ax, L(kShortReductionLimit));
        if (!all(below)) { // also NaN
            const L q = kk - L(kRoundMagic);
            const L t4 = x - q * L(kPio2_1); // exact
            L e1, e2;
            const L h1 = two_sum(t4, q * L(-kPio2_2), e1);
            const L h2 = two_sum(h1, q * L(-kPio2_3), e2);
            const L rest4 = (e1 + e2) + q * L(-kPio2_4);
            const L rh4 = h2 + rest4;
            const L rl4 = (h2 - rh4) + rest4;
            rh = select(below, rh, rh4);
            rl = select(below, rl, rl4);
        }
        // A lane within pi/4 has q = 0 (kPio4 * kTwoOverPi rounds to 1/2,
        // and the sum with kRoundMagic ties to even), for which the
        // reduction gives hi = x, lo = -0 and the pattern of kRoundMagic
        // exactly: no need to pick its own values. (lo = -0 gives what +0
        // gives: beyond 1/16 the polynomials' tails are not zero.)
        hi = rh;
        lo = rl;
        k = kk;
        if (!all(less(ax, L(kCodyWaiteLimit)))) { // also NaN
            // Copies, so that hi, lo and k can stay in registers.
            L rh_exact = hi, rl_exact = lo, kq = k;
            reduce_lanes(x, rh_exact, rl_exact, kq);
            hi = rh_exact;
            lo = rl_exact;
            k = kq;
        }
    }

    L s = sin_full(hi, lo);
    L c = cos_full(hi, lo);
    if (reduced)
        in_quadrant(k, s, c, s, c);
    if (any(short_lanes)) {
        s = select(short_lanes, sin_short(x), s);
        c = select(short_lanes, cos_short(x), c);
    }
    sin_out = s;
    cos_out = c;
}

// Sine and cosine of N batches at once. When every lane of every batch lies
// below 2^10 (the common case of large angles), the batches go through one
// straight run of code without branches between them, so that the processor
// overlaps their dependency chains; each lane gets the bits sin_cos_lanes
// gives it (a lane within pi/4 has q = 0, whose reduction and quadrant change
// nothing; the short lanes are picked at the end as there).
template <class L, int N>
[[gnu::always_inline]] inline void sin_cos_batches(const L (&x)[N], L (&sin_out)[N], L (&cos_out)[N]) noexcept
{
    using namespace trig_detail;
    L ax[N];
    ax[0] = bit_and(x[0], L::bits(kAbsMask));
    auto every_short = less_equal(ax[0], L(kShortLimit));
    auto every_below = less(ax[0], L(kShortReductionLimit));
    for (int i = 1; i < N; ++i) {
        ax[i] = bit_and(x[i], L::bits(kAbsMask));
        every_short = every_short & less_equal(ax[i], L(kShortLimit));
        every_below = every_below & less(ax[i], L(kShortReductionLimit));
    }
    if (all(every_short)) {
        for (int i = 0; i < N; ++i) {
            sin_out[i] = sin_short(x[i]);
            cos_out[i] = cos_short(x[i]);
        }
        return;
    }
    if (!all(every_below)) { // also NaN
        for (int i = 0; i < N; ++i)
            sin_cos_lanes(x[i], sin_out[i], cos_out[i]);
        return;
    }
    // sin_cos_lanes for lanes below 2^10, without branches, stage by stage
    // across the batches rather than batch by batch: the compiler keeps this
    // order, and each stage of one batch then has the same stage of the
    // others beside it to overlap with (for the step's three angles up to
    // 100 rad, 8% less time on AVX-512 and 15% on AVX2 and SSE2 than the
    // whole of each batch in turn). A batch's sine and cosine are one stage:
    // they share the powers of the reduced angle, which for every batch at
    // once did not fit in the registers between a stage of sines and one of
    // cosines (the AVX-512 step's loop stored 81 values to its stack a pair
    // of batches that way, 63 with one stage, which took 2 to 5% off the
    // step on every width at angles up to 100 rad).
    L kk[N], hi[N], lo[N], s[N], c[N];
    for (int i = 0; i < N; ++i)
        kk[i] = quadrant_sum(x[i]);
    for (int i = 0; i < N; ++i)
        reduce_below(x[i], kk[i], hi[i], lo[i]);
    for (int i = 0; i < N; ++i) {
        s[i] = sin_full(hi[i], lo[i]);
        c[i] = cos_full(hi[i], lo[i]);
    }
    for (int i = 0; i < N; ++i)
        in_quadrant(kk[i], s[i], c[i], sin_out[i], cos_out[i]);
    for (int i = 0; i < N; ++i) {
        const auto short_lanes = less_equal(ax[i], L(kShortLimit));
        if (any(short_lanes)) {
            sin_out[i] = select(short_lanes, sin_short(x[i]), sin_out[i]);
            cos_out[i] = select(short_lanes, cos_short(x[i]), cos_out[i]);
        }
    }
}

} // namespace tw

namespace tw {

// sin_cos of x[0..n) on lane type L; a tail shorter than the width goes as
// one batch padded with zeros.
template <class L>
void sin_cos_array_lanes(const double *x, double *sin_out, double *cos_out, int32_t n) noexcept
{
    int32_t i = 0;
    for (; n - i >= 2 * L::width; i += 2 * L::width) {
        const L xs[2] = {L::load(x + i), L::load(x + i + L::width)};
        L s[2], c[2];
        sin_cos_batches(xs, s, c);
        s[0].store(sin_out + i);
        c[0].store(cos_out + i);
        s[1].store(sin_out + i + L::width);
        c[1].store(cos_out + i + L::width);
    }
    for (; n - i >= L::width; i += L::width) {
        L s, c;
        sin_cos_lanes(L::load(x + i), s, c);
        s.store(sin_out + i);
        c.store(cos_out + i);
    }
    if (i < n) {
        double xs[L::width] = {}, ss[L::width], cs[L::width];
        for (int32_t j = i; j < n; ++j)
            xs[j - i] = x[j];
        L s, c;
        sin_cos_lanes(L::load(xs), s, c);
        s.store(ss);
        c.store(cs);
        for (int32_t j = i; j < n; ++j) {
            sin_out[j] = ss[j - i];
            cos_out[j] = cs[j - i];
        }
    }
}

} // namespace tw
