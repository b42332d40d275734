// Particle records to float columns and back in SSE registers: four records
// (or two) become one register per field, transposed in registers. Only the
// ten floats from position to age are written back; lifeSpan and alive stay
// untouched in memory. Internal to each width's unit (anonymous namespace).
#pragma once

#include <xmmintrin.h>

#include "tarnwick.h"

namespace tw {
namespace {

// Fields of four records, one __m128 per field, record i in element i.
struct Columns4 {
    __m128 px, py, pz, vx, vy, vz, wx, wy, wz, age, life;
};

inline const float *floats(const Particle *p) noexcept
{
    return reinterpret_cast<const float *>(p);
}

inline float *floats(Particle *p) noexcept
{
    return reinterpret_cast<float *>(p);
}

inline void load_columns4(const Particle *p, Columns4 &c) noexcept
{
    // Record i as three rows: (px py pz vx), (vy vz wx wy), (wz age life alive).
    __m128 a0 = _mm_loadu_ps(floats(p + 0)), a1 = _mm_loadu_ps(floats(p + 1));
    __m128 a2 = _mm_loadu_ps(floats(p + 2)), a3 = _mm_loadu_ps(floats(p + 3));
    __m128 b0 = _mm_loadu_ps(floats(p + 0) + 4), b1 = _mm_loadu_ps(floats(p + 1) + 4);
    __m128 b2 = _mm_loadu_ps(floats(p + 2) + 4), b3 = _mm_loadu_ps(floats(p + 3) + 4);
    __m128 c0 = _mm_loadu_ps(floats(p + 0) + 8), c1 = _mm_loadu_ps(floats(p + 1) + 8);
    __m128 c2 = _mm_loadu_ps(floats(p + 2) + 8), c3 = _mm_loadu_ps(floats(p + 3) + 8);
    _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
    _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    c.px = a0, c.py = a1, c.pz = a2, c.vx = a3;
    c.vy = b0, c.vz = b1, c.wx = b2, c.wy = b3;
    c.wz = c0, c.age = c1, c.life = c2;
}

inline void store_columns4(Particle *p, const Columns4 &c) noexcept
{
    __m128 a0 = c.px, a1 = c.py, a2 = c.pz, a3 = c.vx;
    __m128 b0 = c.vy, b1 = c.vz, b2 = c.wx, b3 = c.wy;
    _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
    _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
    const __m128 lo = _mm_unpacklo_ps(c.wz, c.age); // wz0 age0 wz1 age1
    const __m128 hi = _mm_unpackhi_ps(c.wz, c.age); // wz2 age2 wz3 age3
    _mm_storeu_ps(floats(p + 0), a0);
    _mm_storeu_ps(floats(p + 0) + 4, b0);
    _mm_storel_pi(reinterpret_cast<__m64 *>(floats(p + 0) + 8), lo);
    _mm_storeu_ps(floats(p + 1), a1);
    _mm_storeu_ps(floats(p + 1) + 4, b1);
    _mm_storeh_pi(reinterpret_cast<__m64 *>(floats(p + 1) + 8), lo);
    _mm_storeu_ps(floats(p + 2), a2);
    _mm_storeu_ps(floats(p + 2) + 4, b2);
    _mm_storel_pi(reinterpret_cast<__m64 *>(floats(p + 2) + 8), hi);
    _mm_storeu_ps(floats(p + 3), a3);
    _mm_storeu_ps(floats(p + 3) + 4, b3);
    _mm_storeh_pi(reinterpret_cast<__m64 *>(floats(p + 3) + 8), hi);
}

} // namespace
} // namespace tw
