// VBPSysColor on AVX-512 lanes: eight records at a time. The ages, the
// segment search and the fraction f run across eight doubles; the colour is
// then formed component by component, each segment's values picked from a
// table by the lanes' segment numbers with one permute, and the four
// component vectors are interleaved into the records' colours with two
// more. Ramps of up to kTableSegments segments; longer ones, and counts
// below eight, run on the AVX2 path, which gives the same bits. The
// operations and their order are those of color_ramp_steps.h, so the bits
// are the scalar path's. Built with AVX-512 F, DQ and VL and no FMA; only
// called when the CPU has them.
#include <immintrin.h>

#include <cstddef>

#include "particles/color_ramp_steps.h"
#include "particles/particle_system.h"

namespace tw {
namespace {

static_assert(kTableSegments == 16, "a table row is the two halves of one permute");

// ramp_table's segments by column: entry j of each row is segment j's.
struct alignas(64) RampColumns {
    double t0[16], dt[16], c0[4][16], dc[4][16];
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
}

// Entry seg of each lane from a row: of its first eight entries when every
// segment lies there (wide false), else of all sixteen.
template <bool wide>
inline __m512d pick(const double *row, __m512i seg) noexcept
{
    if constexpr (wide)
        return _mm512_permutex2var_pd(_mm512_load_pd(row), seg, _mm512_load_pd(row + 8));
    else
        return _mm512_permutexvar_pd(seg, _mm512_load_pd(row));
}

template <bool wide>
void color_eights(const RampColumns &cols, int32_t last, float *colors, int32_t count,
                  const Particle *pool) noexcept
{
    // Records k's four components, from the component vectors R G (lanes
    // 0-7, 8-15) and B A (16-23, 24-31) of the two permute inputs.
    const __m512i first4 = _mm512_setr_epi32(0, 8, 16, 24, 1, 9, 17, 25, 2, 10, 18, 26, 3, 11, 19, 27);
    const __m512i next4 = _mm512_setr_epi32(4, 12, 20, 28, 5, 13, 21, 29, 6, 14, 22, 30, 7, 15, 23, 31);
    for (int32_t i = 0; count - i >= 8; i += 8) {
        const Particle *p = pool + i;
        const __m512d t = _mm512_cvtps_pd(
            _mm256_setr_ps(p[0].age, p[1].age, p[2].age, p[3].age, p[4].age, p[5].age, p[6].age, p[7].age));
        // ramp_find_segment in every lane: the lowest segment that holds t,
        // else last.
        __m512i seg = _mm512_set1_epi64(last);
        __mmask8 open = 0xFF;
        for (int32_t j = 0; j < last; ++j) {
            const __mmask8 in = _mm512_cmp_pd_mask(_mm512_set1_pd(cols.t0[j]), t, _CMP_LE_OQ) &
                                _mm512_cmp_pd_mask(t, _mm512_set1_pd(cols.t0[j + 1]), _CMP_LT_OQ) & open;
            seg = _mm512_mask_mov_epi64(seg, in, _mm512_set1_epi64(j));
            open = static_cast<__mmask8>(open & ~in);
        }
        const __m512d f = _mm512_div_pd(_mm512_sub_pd(t, pick<wide>(cols.t0, seg)), pick<wide>(cols.dt, seg));
        __m256 c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = _mm512_cvtpd_ps(
                _mm512_add_pd(pick<wide>(cols.c0[k], seg), _mm512_mul_pd(f, pick<wide>(cols.dc[k], seg))));
        const __m512 rg = _mm512_insertf32x8(_mm512_castps256_ps512(c[0]), c[1], 1);
        const __m512 ba = _mm512_insertf32x8(_mm512_castps256_ps512(c[2]), c[3], 1);
        float *out = colors + 4 * static_cast<ptrdiff_t>(i);
        _mm512_storeu_ps(out, _mm512_permutex2var_ps(rg, first4, ba));
        _mm512_storeu_ps(out + 16, _mm512_permutex2var_ps(rg, next4, ba));
    }
}

} // namespace

int32_t color_particles_avx512(const ColorKey *keys, int32_t key_count, float *colors,
                               int32_t count, const Particle *pool) noexcept
{
    const int32_t last = ramp_last_segment(key_count);
    if (last >= kTableSegments || count < 8)
        return color_particles_avx2(keys, key_count, colors, count, pool);
    RampColumns cols;
    ramp_columns(keys, last, cols);
    if (last < 8)
        color_eights<false>(cols, last, colors, count, pool);
    else
        color_eights<true>(cols, last, colors, count, pool);
    // The last one to seven records.
    const int32_t i = count - count % 8;
    return color_particles_avx2(keys, key_count, colors + 4 * static_cast<ptrdiff_t>(i), count - i, pool + i);
}

} // namespace tw
