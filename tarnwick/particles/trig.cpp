// Sine and cosine within one ulp over the whole double range (see trig.h):
// the scalar width of sin_cos_lanes (trig_lanes.h), and the exact reduction
// that every width uses for angles beyond the Cody-Waite range: r = x - q * pi/2
// with |r| <= pi/4 by integer arithmetic on the bits of 2/pi (Payne-Hanek),
// accurate to about 2^-130 absolute even for the doubles closest to a
// multiple of pi/2.
#include "particles/trig.h"

#include "particles/lanes_scalar.h"
#include "particles/simd_paths.h"
#include "particles/trig_lanes.h"

#include <bit>
#include <cstdint>

namespace tw {
namespace {

// Bits of 2/pi after the binary point, 64 per word, most significant first
// (computed with mpmath at 2000 bits). The leading zero word lets a window
// start up to 63 bits before the point, which angles below 2^11 need.
constexpr uint64_t kTwoOverPi[] = {
    0x0000000000000000ULL, 0xA2F9836E4E441529ULL, 0xFC2757D1F534DDC0ULL,
    0xDB6295993C439041ULL, 0xFE5163ABDEBBC561ULL, 0xB7246E3A424DD2E0ULL,
    0x06492EEA09D1921CULL, 0xFE1DEB1CB129A73EULL, 0xE88235F52EBB4484ULL,
    0xE99C7026B45F7E41ULL, 0x3991D639835339F4ULL, 0x9C845F8BBDF9283BULL,
    0x1FF897FFDE05980FULL, 0xEF2F118B5A0A6D1FULL, 0x6D367ECF27CB09B7ULL,
    0x4F463F669E5FEA2DULL, 0x7527BAC7EBE5F17BULL, 0x3D0739F78A5292EAULL,
    0x6BFB5FB11F8D5D08ULL, 0x56033046FC7B6BABULL, 0xF0CFBC209AF4361DULL,
    0xA9E391615EE61B08ULL, 0x6599855F14A06840ULL,
};

// pi/2 as a double-double (hi rounded to nearest, lo the rounded remainder).
constexpr double kPio2Hi = 0x1.921fb54442d18p+0;
constexpr double kPio2Lo = 0x1.1a62633145c07p-54;
struct Pair {
    double hi;
    double lo;
};

// a * b = hi + lo exactly (Dekker; no fused multiply-add is available on
// every target, and the build forbids contraction).
Pair two_prod(double a, double b) noexcept
{
    constexpr double split = 134217729.0; // 2^27 + 1
    const double p = a * b;
    const double ca = split * a;
    const double ah = ca - (ca - a);
    const double al = a - ah;
    const double cb = split * b;
    const double bh = cb - (cb - b);
    const double bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// 2^k for -1022 <= k <= 1023.
double pow2(int k) noexcept
{
    return std::bit_cast<double>(static_cast<uint64_t>(k + 1023) << 52);
}

// high:low = a * b.
void mul64(uint64_t a, uint64_t b, uint64_t &high, uint64_t &low) noexcept
{
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 u128;
    const u128 p = static_cast<u128>(a) * b;
    high = static_cast<uint64_t>(p >> 64);
    low = static_cast<uint64_t>(p);
#else
    const uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
    const uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    high = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    low = (mid << 32) | (p00 & 0xFFFFFFFFu);
#endif
}

// Reduces finite |x| > pi/4: returns the quadrant q (0..3) and r = hi + lo
// with |x| = q * pi/2 + r (mod 2 pi) and |r| <= pi/4. The sign of x is ignored.
//
// With x = m * 2^e (m the 53-bit significand), bits of 2/pi of weight 2^-i
// for i < e - 1 add multiples of 4 to x * 2/pi and are skipped. The window of
// 192 bits from i = e - 1 times m gives x * 2/pi mod 4 as a fixed-point number
// with 190 fraction bits; the bits of 2/pi beyond the window change it by less
// than 2^-138, far below the smallest fraction a double can produce (~2^-61).
unsigned reduce(double x, Pair &r) noexcept
{
    const uint64_t bits = std::bit_cast<uint64_t>(x);
    const int e = static_cast<int>((bits >> 52) & 0x7FF) - 1075;
    const uint64_t m = (bits & 0x000FFFFFFFFFFFFFULL) | 0x0010000000000000ULL;

    // Bit i of 2/pi is bit i + 63 of the table (counting from the top of word 0).
    const int k = e - 1 + 63;
    const int word = k >> 6;
    const int shift = k & 63;
    uint64_t w[3];
    for (int j = 0; j < 3; ++j)
        w[j] = shift == 0 ? kTwoOverPi[word + j]
                          : (kTwoOverPi[word + j] << shift) | (kTwoOverPi[word + j + 1] >> (64 - shift));

    // m * window mod 2^192; bits 190 and 191 are the quadrant.
    uint64_t h2, l2, h1, l1;
    mul64(m, w[2], h2, l2);
    mul64(m, w[1], h1, l1);
    const uint64_t l0 = m * w[0]; // only its low word lies below 2^192
    const uint64_t f0 = l2;
    const uint64_t f1 = h2 + l1;
    const uint64_t carry = f1 < h2 ? 1 : 0;
    const uint64_t f2 = h1 + l0 + carry;

    unsigned q = static_cast<unsigned>(f2 >> 62);
    uint64_t g2 = f2 & 0x3FFFFFFFFFFFFFFFULL, g1 = f1, g0 = f0;
    bool negative = false;
    if (g2 >> 61) { // fraction >= 1/2: take the next quadrant and 1 - fraction
        q = (q + 1) & 3;
        negative = true;
        g0 = ~g0 + 1;
        g1 = ~g1 + (g0 == 0 ? 1 : 0);
        g2 = (~g2 + (g0 == 0 && g1 == 0 ? 1 : 0)) & 0x3FFFFFFFFFFFFFFFULL;
    }

    // Normalise the 190-bit magnitude g2:g1:g0 (units of 2^-190) so that its
    // leading one is the top bit of `top`.
    int scale = -190 + 128; // weight of bit 0 of g2
    while (g2 == 0 && (g1 | g0) != 0) {
        g2 = g1;
        g1 = g0;
        g0 = 0;
        scale -= 64;
    }
    if (g2 == 0) { // cannot happen for a double; keep the result defined
        r = {0.0, 0.0};
        return q;
    }
    const int lz = std::countl_zero(g2);
    const uint64_t top = lz == 0 ? g2 : (g2 << lz) | (g1 >> (64 - lz));
    const uint64_t next = lz == 0 ? g1 : (g1 << lz) | (g0 >> (64 - lz));
    scale -= lz; // top * 2^scale is the fraction's leading 64 bits

    // The fraction as a double-double, then times pi/2.
    const double d1 = static_cast<double>(top >> 11) * pow2(scale + 11);
    const double d2 = static_cast<double>(((top & 0x7FF) << 42) | (next >> 22)) * pow2(scale + 11 - 53);
    const Pair p = two_prod(d1, kPio2Hi);
    const double lo = p.lo + (d1 * kPio2Lo + d2 * kPio2Hi);
    const double hi = p.hi + lo;
    const double hi_lo = lo - (hi - p.hi);
    r = negative ? Pair{-hi, -hi_lo} : Pair{hi, hi_lo};
    return q;
}

} // namespace

unsigned reduce_exact(double x, double &hi, double &lo) noexcept
{
    Pair r;
    unsigned q = reduce(x, r);
    if (x < 0) { // -x = (4 - q) * pi/2 - r
        q = (4 - q) & 3;
        r = {-r.hi, -r.lo};
    }
    hi = r.hi;
    lo = r.lo;
    return q;
}

SinCos sin_cos(double x) noexcept
{
    lanes::D1 s, c;
    sin_cos_lanes(lanes::D1(x), s, c);
    return {s.v, c.v};
}

} // namespace tw

namespace tw {

void sin_cos_array_scalar(const double *x, double *sin_out, double *cos_out, int32_t n) noexcept
{
    sin_cos_array_lanes<lanes::D1>(x, sin_out, cos_out, n);
}

} // namespace tw
