// The scalar lane type of the lane templates (trig_lanes.h, motion_lanes.h):
// one double, and its mask one bool. The wide lane types (lanes_sse2.h,
// lanes_avx2.h, lanes_avx512.h) offer the same members and functions on 2, 4
// and 8 doubles, so one template gives every width the same operations in
// the same order, and so the same bits.
#pragma once

#include <cstdint>
#include <cstring>

namespace tw::lanes {

struct D1 {
    static constexpr int width = 1;
    using Floats = struct F1;
    struct Mask {
        bool m;
    };

    double v;

    D1() noexcept = default;
    explicit D1(double x) noexcept : v(x) {}
    static D1 bits(uint64_t b) noexcept
    {
        double x;
        std::memcpy(&x, &b, sizeof x);
        return D1(x);
    }
    static D1 load(const double *p) noexcept { return D1(*p); }
    void store(double *p) const noexcept { *p = v; }
};

inline uint64_t bits_of(D1 a) noexcept
{
    uint64_t b;
    std::memcpy(&b, &a.v, sizeof b);
    return b;
}

inline D1 operator+(D1 a, D1 b) noexcept { return D1(a.v + b.v); }
inline D1 operator-(D1 a, D1 b) noexcept { return D1(a.v - b.v); }
inline D1 operator*(D1 a, D1 b) noexcept { return D1(a.v * b.v); }
inline D1 operator/(D1 a, D1 b) noexcept { return D1(a.v / b.v); }

inline D1 bit_and(D1 a, D1 b) noexcept { return D1::bits(bits_of(a) & bits_of(b)); }
inline D1 bit_xor(D1 a, D1 b) noexcept { return D1::bits(bits_of(a) ^ bits_of(b)); }
// The bit patterns as 64-bit integers: a + b, and a shifted left by n.
inline D1 int_add(D1 a, D1 b) noexcept { return D1::bits(bits_of(a) + bits_of(b)); }
inline D1 int_shl(D1 a, int n) noexcept { return D1::bits(bits_of(a) << n); }
// Set where bit 0 of the pattern is 1.
inline D1::Mask low_bit(D1 a) noexcept { return {(bits_of(a) & 1) != 0}; }

inline D1::Mask less(D1 a, D1 b) noexcept { return {a.v < b.v}; }
inline D1::Mask less_equal(D1 a, D1 b) noexcept { return {a.v <= b.v}; }
inline D1::Mask is_nan(D1 a) noexcept { return {a.v != a.v}; }
inline D1::Mask either_nan(D1 a, D1 b) noexcept { return {a.v != a.v || b.v != b.v}; }
inline D1::Mask operator|(D1::Mask a, D1::Mask b) noexcept { return {a.m || b.m}; }
inline D1::Mask operator&(D1::Mask a, D1::Mask b) noexcept { return {a.m && b.m}; }
// The lanes of a that are not set in b.
inline D1::Mask and_not(D1::Mask a, D1::Mask b) noexcept { return {a.m && !b.m}; }
// Every lane set; the argument only names the lane type.
inline D1::Mask all_set(D1) noexcept { return {true}; }
inline bool any(D1::Mask m) noexcept { return m.m; }
inline bool all(D1::Mask m) noexcept { return m.m; }
// Without a branch: the quadrant of a reduced angle is not predictable.
inline D1 select(D1::Mask m, D1 a, D1 b) noexcept
{
    const uint64_t all = 0 - static_cast<uint64_t>(m.m);
    return D1::bits((bits_of(a) & all) | (bits_of(b) & ~all));
}
// Each lane truncated to int32 into out[0 .. width); the lanes must hold
// values in range.
inline void truncate_to_int32(D1 a, int32_t *out) noexcept { *out = static_cast<int32_t>(a.v); }

// Floats in the lanes: the particle step adds in single precision where that
// gives the same bits as a double sum rounded to float (the sum of two floats
// in double, rounded again to float, is the correctly rounded float sum).
struct F1 {
    float v;
    struct Mask {
        bool m;
    };
};
inline F1 operator+(F1 a, F1 b) noexcept { return {a.v + b.v}; }
inline F1 operator*(F1 a, F1 b) noexcept { return {a.v * b.v}; }
inline F1::Mask is_nan(F1 a) noexcept { return {a.v != a.v}; }
inline F1::Mask either_nan(F1 a, F1 b) noexcept { return {a.v != a.v || b.v != b.v}; }
inline F1::Mask operator|(F1::Mask a, F1::Mask b) noexcept { return {a.m || b.m}; }
inline bool any(F1::Mask m) noexcept { return m.m; }
inline F1 select(F1::Mask m, F1 a, F1 b) noexcept { return m.m ? a : b; }
inline F1 to_float(D1 a) noexcept { return {static_cast<float>(a.v)}; }
inline D1 to_double(F1 a) noexcept { return D1(static_cast<double>(a.v)); }
inline F1 float_lanes(D1, float f) noexcept { return {f}; }

// Rounded to float and back: the rounding points of the particle step.
inline D1 round_float(D1 a) noexcept { return D1(static_cast<double>(static_cast<float>(a.v))); }

} // namespace tw::lanes
