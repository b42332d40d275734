// VBPSysSpawn on AVX-512: when the Vec3 arguments lie apart from the pool,
// the free records are started four at a time. Their forty draws are made at
// once on 32-bit lanes from the walk of the random source; each record's
// eight leading components are formed as 8 x double and stored in one
// 32-byte store, and the ninth and lifeSpan of all four as 8 x double, each
// record's pair stored with age 0 and alive 1 in one 16-byte store. The
// roundings are those of spawn_steps.h, so the bits are the scalar path's.
// Where the Vec3s lie is decided in spawn.cpp, whose field order runs where
// one lies in the pool; the ten draws of a particle straddling the end of a
// block of 2^32 draws run as on the other paths. Built with AVX-512 F, DQ
// and VL and no FMA; only called when the CPU has them.
#include <immintrin.h>

#include <cstdint>

#include "frame/random_mix.h"
#include "frame/random_source.h"
#include "particles/particle_system.h"
#include "particles/spawn_steps.h"

namespace tw {
namespace {

// The constants of one call. A record's fields 0-7 come from its draws 1 to
// 8, field 8 from draw 9, lifeSpan from draw 0.
// Each walk offset is k * kStep for the draw k of its lane.
struct Lanes {
    __m512i one;              // one record: lanes 0-7 draws 1-8, lane 8 draw 9, lane 9 draw 0
    __m512i four_lo, four_hi; // four records: draws 1-8 of records 0 and 1, and of 2 and 3
    __m256i four_tail;        // four records: draws 9 and 0 of each
    __m512d base, spread;     // fields 0-7
    __m512d mul1, mul2, add;  // (spread8, s), (s, lifeSpread), (base8, lifeBase), four times
};

// base + r * spread * s, left to right, for fields 0-7 from the draws in the
// eight 32-bit lanes of r, rounded to float.
inline __m256 leading_fields(const Lanes &c, __m256i r) noexcept
{
    const __m512d d = _mm512_cvtepi32_pd(r);
    return _mm512_cvtpd_ps(
        _mm512_add_pd(c.base, _mm512_mul_pd(_mm512_mul_pd(d, c.spread), _mm512_set1_pd(kDrawScale))));
}

// Field 8 as (r9 * spread8) * s + base8 and lifeSpan as lifeBase +
// lifeSpread * (r0 * s): the same products and sum in alternate lanes, for
// the pairs (r9, r0) of up to four records, rounded to float. Only the lanes
// in k are computed (the others are 0), so that lanes without a record raise
// no floating-point flag.
inline __m256 trailing_fields(const Lanes &c, __m256i r, __mmask8 k) noexcept
{
    const __m512d d = _mm512_cvtepi32_pd(r);
    const __m512d v = _mm512_maskz_mul_pd(k, _mm512_maskz_mul_pd(k, d, c.mul1), c.mul2);
    return _mm512_cvtpd_ps(_mm512_maskz_add_pd(k, v, c.add));
}

// (field 8, 0, lifeSpan, alive 1) of the records in lanes 0-1 and 4-5 of t
// (lo) or 2-3 and 6-7 (hi), in each 128-bit half.
inline __m256 tails_lo(__m256 t) noexcept
{
    return _mm256_unpacklo_ps(t, _mm256_castsi256_ps(_mm256_setr_epi32(0, 1, 0, 0, 0, 1, 0, 0)));
}
inline __m256 tails_hi(__m256 t) noexcept
{
    return _mm256_unpackhi_ps(t, _mm256_castsi256_ps(_mm256_setr_epi32(0, 0, 0, 1, 0, 0, 0, 1)));
}

inline void store_record(Particle &p, __m256 leading, __m128 tail) noexcept
{
    float *out = reinterpret_cast<float *>(&p);
    _mm256_storeu_ps(out, leading);
    _mm_storeu_ps(out + 8, tail);
}

// One record from the walk value w of its first draw.
inline void start_one(Particle &p, const Lanes &c, uint32_t w) noexcept
{
    const __m512i r = draw16(_mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(w)), c.one));
    const __m256 t = trailing_fields(c, _mm256_castsi128_si256(_mm512_extracti32x4_epi32(r, 2)), 0x03);
    store_record(p, leading_fields(c, _mm512_castsi512_si256(r)), _mm256_castps256_ps128(tails_lo(t)));
}

// Four records whose forty draws follow each other from walk value w.
inline void start_four(Particle *const p[4], const Lanes &c, uint32_t w) noexcept
{
    const __m512i wv = _mm512_set1_epi32(static_cast<int32_t>(w));
    const __m512i lo = draw16(_mm512_add_epi32(wv, c.four_lo));
    const __m512i hi = draw16(_mm512_add_epi32(wv, c.four_hi));
    const __m256i tail_draws =
        _mm512_castsi512_si256(draw16(_mm512_add_epi32(wv, _mm512_castsi256_si512(c.four_tail))));
    const __m256 t = trailing_fields(c, tail_draws, 0xFF);
    const __m256 t_lo = tails_lo(t), t_hi = tails_hi(t);
    store_record(*p[0], leading_fields(c, _mm512_castsi512_si256(lo)), _mm256_castps256_ps128(t_lo));
    store_record(*p[1], leading_fields(c, _mm512_extracti64x4_epi64(lo, 1)), _mm256_castps256_ps128(t_hi));
    store_record(*p[2], leading_fields(c, _mm512_castsi512_si256(hi)), _mm256_extractf128_ps(t_lo, 1));
    store_record(*p[3], leading_fields(c, _mm512_extracti64x4_epi64(hi, 1)), _mm256_extractf128_ps(t_hi, 1));
}

// Where the random source's walk stands: draw block_first has walk value w0,
// and draw block_first + k within its block of 2^32 draws w0 + k * kStep.
struct Walk {
    uint64_t block_first;
    uint32_t w0;

    // True when draws n .. n + k - 1 all lie in the block of block_first.
    bool holds(uint64_t n, uint64_t k) const noexcept { return n + (k - 1) <= (block_first | 0xFFFFFFFFu); }
    uint32_t at(uint64_t n) const noexcept { return w0 + static_cast<uint32_t>(n - block_first) * kStep; }
};

// Record p from draws n .. n + 9; across the end of a block from the draws
// of the random source itself, and the walk moved on to the next block.
inline void start_at(Particle &p, const Lanes &c, const Scatter &sc, double life_base, double life_spread,
                     Walk &walk, uint64_t n) noexcept
{
    if (walk.holds(n, 10)) {
        start_one(p, c, walk.at(n));
        return;
    }
    int32_t r[10];
    random_draws_at(n, r, 10);
    start_record(p, sc, life_base, life_spread, r);
    walk.block_first = n + 10;
    walk.w0 = random_walk(walk.block_first);
}

} // namespace

int32_t spawn_apart_avx512(Particle *pool, int32_t count, int32_t max_new, float life_base,
                           float life_spread, const Vec3 *const vec[6]) noexcept
{
    const Scatter sc = scatter_of(vec);
    Lanes c;
    const __m512i step = _mm512_set1_epi32(static_cast<int32_t>(kStep));
    c.one = _mm512_mullo_epi32(_mm512_setr_epi32(1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0, 0, 0, 0), step);
    c.four_lo = _mm512_mullo_epi32(_mm512_setr_epi32(1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18), step);
    c.four_hi = _mm512_mullo_epi32(_mm512_setr_epi32(21, 22, 23, 24, 25, 26, 27, 28, 31, 32, 33, 34, 35, 36, 37, 38), step);
    c.four_tail = _mm512_castsi512_si256(
        _mm512_mullo_epi32(_mm512_setr_epi32(9, 0, 19, 10, 29, 20, 39, 30, 0, 0, 0, 0, 0, 0, 0, 0), step));
    c.base = _mm512_loadu_pd(sc.base);
    c.spread = _mm512_loadu_pd(sc.spread);
    c.mul1 = _mm512_setr_pd(sc.spread[8], kDrawScale, sc.spread[8], kDrawScale, sc.spread[8], kDrawScale,
                            sc.spread[8], kDrawScale);
    c.mul2 = _mm512_setr_pd(kDrawScale, life_spread, kDrawScale, life_spread, kDrawScale, life_spread,
                            kDrawScale, life_spread);
    c.add = _mm512_setr_pd(sc.base[8], life_base, sc.base[8], life_base, sc.base[8], life_base, sc.base[8],
                           life_base);

    const uint64_t first = random_position();
    uint64_t taken = 0; // draws of the records started, also those still in group
    Walk walk{first, random_walk(first)};
    // Free records are gathered four at a time and started together; their
    // draws are those of the order in which they were found.
    Particle *group[4];
    int32_t grouped = 0;
    for (int32_t i = 0; i < count; ++i) {
        Particle &p = pool[i];
        if (p.alive != 0)
            continue;
        group[grouped++] = &p;
        taken += 10;
        const bool last = max_new > 0 && --max_new == 0;
        if (grouped == 4) {
            const uint64_t n = first + taken - 40;
            if (walk.holds(n, 40)) {
                start_four(group, c, walk.at(n));
            } else {
                for (int32_t k = 0; k < 4; ++k)
                    start_at(*group[k], c, sc, life_base, life_spread, walk, n + 10 * static_cast<uint64_t>(k));
            }
            grouped = 0;
        }
        if (last)
            break;
    }
    const uint64_t n = first + taken - 10 * static_cast<uint64_t>(grouped);
    for (int32_t k = 0; k < grouped; ++k)
        start_at(*group[k], c, sc, life_base, life_spread, walk, n + 10 * static_cast<uint64_t>(k));
    random_skip_to(first + taken);
    return 0;
}

} // namespace tw
