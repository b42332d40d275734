// VBPSysColor on AVX-512 lanes: sixteen records at a time. The ages are
// gathered from six pairs of wide loads by six permutes, and the segment
// search runs on them as sixteen floats: a float key time compares with a
// float age exactly as both do widened to double, so the segments are the
// scalar path's. f and the colour then run across eight doubles per half,
// each segment's values picked by the lanes' segment numbers (a blend for a
// ramp of two segments, else one or two permutes of a table row), and the
// four component vectors are interleaved into the records' colours with two
// more permutes. Ramps of up to kTableSegments segments with no NaN key
// time; other ramps, counts below 32, the last fifteen records or fewer, and
// the first records up to a 64-byte boundary of the colours (so that every
// wide store fills one cache line) run on the AVX2 path, which gives the
// same bits. The operations and their order are those of
// color_ramp_steps.h, so the bits are the scalar path's. Built with AVX-512
// F, DQ and VL and no FMA; only called when the CPU has them.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "particles/color_ramp_steps.h"
#include "particles/particle_system.h"

namespace tw {
namespace {

static_assert(kTableSegments == 16, "a table row is the two halves of one permute");
static_assert(sizeof(Particle) == 48 && offsetof(Particle, age) == 36, "ages() knows where the ages are");

constexpr int32_t kPrefetch = 128;

// ramp_table's segments by column: entry j of each row is segment j's; and
// the key times as floats for the search.
struct alignas(64) RampColumns {
    double t0[16], dt[16], c0[4][16], dc[4][16];
    float time[16];
    bool finite; // finite_ramp of the segments
};

void ramp_columns(const ColorKey *keys, int32_t last, RampColumns &cols) noexcept
{
    RampSegment table[kTableSegments];
    ramp_table(keys, last, table);
    for (int32_t j = 0; j < kTableSegments; ++j) {
        const bool used = j <= last; // the others are never picked
        cols.t0[j] = used ? table[j].t0 : 0.0;
        cols.dt[j] = used ? table[j].dt : 0.0;
        for (int c = 0; c < 4; ++c) {
            cols.c0[c][j] = used ? table[j].c0[c] : 0.0;
            cols.dc[c][j] = used ? table[j].dc[c] : 0.0;
        }
    }
    for (int32_t j = 0; j <= last; ++j)
        cols.time[j] = keys[j].time;
    cols.finite = finite_ramp(table, last);
}

// Whether a key time of keys[0 .. last] is NaN.
bool nan_time(const ColorKey *keys, int32_t last) noexcept
{
    for (int32_t j = 0; j <= last; ++j)
        if (keys[j].time != keys[j].time)
            return true;
    return false;
}

// Whether the times of keys[0 .. last] ascend (equal neighbours allowed).
bool ascending(const ColorKey *keys, int32_t last) noexcept
{
    for (int32_t j = 0; j < last; ++j)
        if (!(keys[j].time <= keys[j + 1].time))
            return false;
    return true;
}

// The ages of records p[0 .. 16) in order. Record r's age is word 9 + 12r
// of the 192 words from p: word (9 + 12r) % 32 of pair (9 + 12r) / 32 of
// 64-byte loads, so lanes 0-1 come from pair 0, 2-4 from pair 1, 5-7 from
// pair 2, and so again for lanes 8-15 from pairs 3-5. Each permute fills its
// lanes and leaves the others holding their index for the next one.
inline __m512 ages(const Particle *p) noexcept
{
    const float *w = &p->position.x;
    __m512 a = _mm512_castsi512_ps(
        _mm512_setr_epi32(9, 21, 1, 13, 25, 5, 17, 29, 9, 21, 1, 13, 25, 5, 17, 29));
    const __mmask16 pair[6] = {0x0003, 0x001C, 0x00E0, 0x0300, 0x1C00, 0xE000};
    for (int k = 0; k < 6; ++k)
        a = _mm512_mask2_permutex2var_ps(_mm512_loadu_ps(w + 32 * k), _mm512_castps_si512(a), pair[k],
                                         _mm512_loadu_ps(w + 32 * k + 16));
    return a;
}

// How a half's lanes pick their segment's entries: Table 2 by blending
// entries 0 and 1 by the lanes of segment 0, 8 by a permute of a row's first
// eight entries, 16 by a permute of all sixteen.
struct Segments {
    __m512i seg;    // the segment numbers (Table 8 and 16)
    __mmask8 first; // the lanes of segment 0 (Table 2)
};

template <int Table>
inline __m512d pick(const double *row, Segments s) noexcept
{
    if constexpr (Table == 2)
        return _mm512_mask_blend_pd(s.first, _mm512_set1_pd(row[1]), _mm512_set1_pd(row[0]));
    else if constexpr (Table == 8)
        return _mm512_permutexvar_pd(s.seg, _mm512_load_pd(row));
    else
        return _mm512_permutex2var_pd(_mm512_load_pd(row), s.seg, _mm512_load_pd(row + 8));
}

// Eight records' colours from their ages t and segments s, into out[0 .. 32);
// on a ramp that is not finite, any NaN among them as kStoredNaN.
template <int Table>
inline void color_eight(const RampColumns &cols, __m512d t, Segments s, float *out) noexcept
{
    // Record k's four components, from the component vectors R G (lanes
    // 0-7, 8-15) and B A (16-23, 24-31) of the two permute inputs.
    const __m512i first4 = _mm512_setr_epi32(0, 8, 16, 24, 1, 9, 17, 25, 2, 10, 18, 26, 3, 11, 19, 27);
    const __m512i next4 = _mm512_setr_epi32(4, 12, 20, 28, 5, 13, 21, 29, 6, 14, 22, 30, 7, 15, 23, 31);
    const __m512d f = _mm512_div_pd(_mm512_sub_pd(t, pick<Table>(cols.t0, s)), pick<Table>(cols.dt, s));
    __m256 c[4];
    for (int k = 0; k < 4; ++k)
        c[k] = _mm512_cvtpd_ps(
            _mm512_add_pd(pick<Table>(cols.c0[k], s), _mm512_mul_pd(f, pick<Table>(cols.dc[k], s))));
    const __m512 rg = _mm512_insertf32x8(_mm512_castps256_ps512(c[0]), c[1], 1);
    const __m512 ba = _mm512_insertf32x8(_mm512_castps256_ps512(c[2]), c[3], 1);
    _mm512_storeu_ps(out, _mm512_permutex2var_ps(rg, first4, ba));
    _mm512_storeu_ps(out + 16, _mm512_permutex2var_ps(rg, next4, ba));
    // (The conversions give quiet NaNs only, which the tests pass without
    // raising the invalid-operation flag.)
    if (!cols.finite && (_mm512_cmp_ps_mask(rg, rg, _CMP_UNORD_Q) | _mm512_cmp_ps_mask(ba, ba, _CMP_UNORD_Q)) != 0)
        store_nans(out, 32);
}

// Records [0, count - count % 16) in steps of sixteen.
template <int Table, bool Sorted>
void color_sixteens(const RampColumns &cols, int32_t last, float *colors, int32_t count,
                    const Particle *pool) noexcept
{
    // On a finite ramp only the ages are tested (see finite_ramp), and the
    // call's colours rewritten once at its end if one was not finite.
    __mmask16 odd_ages = 0;
    for (int32_t i = 0; count - i >= 16; i += 16) {
        // The pool's lines kPrefetch records ahead: the hardware prefetcher
        // alone leaves the step waiting on memory on pools far larger than
        // the caches (at a million records, a third more time than without).
        if (count - i >= kPrefetch + 16)
            for (int line = 0; line < 12; ++line)
                _mm_prefetch(reinterpret_cast<const char *>(pool + i + kPrefetch) + 64 * line, _MM_HINT_T0);
        const __m512 a = ages(pool + i);
        // ramp_find_segment in every lane. With no NaN among the key times,
        // an age lies below key j's time exactly when it is not at or above
        // it (a NaN age is at or above none of them and lies in no segment),
        // so one comparison per key tells both ends of the segments.
        __m512i seg = _mm512_set1_epi32(last);
        __mmask16 first = 0;
        if constexpr (Sorted) {
            // Ascending times: the ages at or above key 0 and below key last
            // lie in segment m - 1, where m keys are at or below them.
            __m512i m = _mm512_setzero_si512();
            const __m512i minus_one = _mm512_set1_epi32(-1);
            for (int32_t k = 1; k < last; ++k)
                m = _mm512_mask_sub_epi32(m, _mm512_cmp_ps_mask(_mm512_set1_ps(cols.time[k]), a, _CMP_LE_OQ),
                                          m, minus_one);
            first = _kandn_mask16(_mm512_cmp_ps_mask(_mm512_set1_ps(cols.time[last]), a, _CMP_LE_OQ),
                                  _mm512_cmp_ps_mask(_mm512_set1_ps(cols.time[0]), a, _CMP_LE_OQ));
            seg = _mm512_mask_mov_epi32(seg, first, m);
        } else {
            // From the top down, so that the lowest segment that holds the
            // age is the one left.
            __mmask16 above = _mm512_cmp_ps_mask(_mm512_set1_ps(cols.time[last]), a, _CMP_LE_OQ);
            for (int32_t k = last - 1; k >= 0; --k) {
                const __mmask16 at = _mm512_cmp_ps_mask(_mm512_set1_ps(cols.time[k]), a, _CMP_LE_OQ);
                first = _kandn_mask16(above, at);
                seg = _mm512_mask_mov_epi32(seg, first, _mm512_set1_epi32(k));
                above = at;
            }
        }
        const __m512d t_lo = _mm512_cvtps_pd(_mm512_castps512_ps256(a));
        const __m512d t_hi = _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(a), 1)));
        const Segments lo = {_mm512_cvtepu32_epi64(_mm512_castsi512_si256(seg)), static_cast<__mmask8>(first)};
        const Segments hi8 = {_mm512_cvtepu32_epi64(_mm512_extracti64x4_epi64(seg, 1)),
                              static_cast<__mmask8>(first >> 8)};
        float *out = colors + 4 * static_cast<ptrdiff_t>(i);
        color_eight<Table>(cols, t_lo, lo, out);
        color_eight<Table>(cols, t_hi, hi8, out + 32);
        odd_ages = _kor_mask16(odd_ages, _mm512_fpclass_ps_mask(a, 0x99)); // NaN or infinite
    }
    if (cols.finite && odd_ages != 0)
        store_nans(colors, 4 * static_cast<ptrdiff_t>(count - count % 16));
}

// color_sixteens with the smallest table that holds segments 0 .. last.
template <bool Sorted>
void color_body(const RampColumns &cols, int32_t last, float *colors, int32_t count, const Particle *pool) noexcept
{
    if (last == 1)
        color_sixteens<2, Sorted>(cols, last, colors, count, pool);
    else if (last < 8)
        color_sixteens<8, Sorted>(cols, last, colors, count, pool);
    else
        color_sixteens<16, Sorted>(cols, last, colors, count, pool);
}

} // namespace

int32_t color_particles_avx512(const ColorKey *keys, int32_t key_count, float *colors,
                               int32_t count, const Particle *pool) noexcept
{
    const int32_t last = ramp_last_segment(key_count);
    if (last >= kTableSegments || count < 32 || nan_time(keys, last))
        return color_particles_avx2(keys, key_count, colors, count, pool);
    // The records before the colours' first 64-byte boundary, when one of
    // every four records starts there (the colours are 16-byte aligned).
    const auto address = reinterpret_cast<uintptr_t>(colors);
    const int32_t head = address % 16 == 0 ? static_cast<int32_t>((64 - address % 64) % 64 / 16) : 0;
    color_particles_avx2(keys, key_count, colors, head, pool);
    RampColumns cols;
    ramp_columns(keys, last, cols);
    float *body = colors + 4 * static_cast<ptrdiff_t>(head);
    const int32_t n = count - head;
    const Particle *from = pool + head;
    if (ascending(keys, last))
        color_body<true>(cols, last, body, n, from);
    else
        color_body<false>(cols, last, body, n, from);
    // The last one to fifteen records.
    const int32_t i = count - (count - head) % 16;
    return color_particles_avx2(keys, key_count, colors + 4 * static_cast<ptrdiff_t>(i), count - i, pool + i);
}

} // namespace tw
