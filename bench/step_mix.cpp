// The AVX-512 step's instructions per batch of eight records, as
// tarnwick/particles/tools/step_instruction_mix.py counts them as it runs:
//   adds and subtractions (doubles and floats alike: the same units run
//   them): 44 at frame-sized angles, 125 at angles up to 100 rad;
//   conversions between float and double: 17 to float and 26 to double in
//   both (17 roundings to float, each a narrowing and a widening, and 9
//   fields widened alone);
//   multiplies: 59 and 110;
//   shuffles: 56 in both (the records' transposes: unpacks, in-lane shuffles
//   and 128-bit inserts).
// Left out: its bit operations, comparisons and mask register operations
// (5 to 24, 8 to 11, 8 to 12 a batch), its loads and stores. Every chain
// starts at 1.0 and meets no subnormal: sums of 2^-1000 and products by
// 1 + 2^-40 stay near 1, and a widening reads the low half of its register
// as floats (0 and 1.875 from 1.0, and so on). x86-64 only.
#include "step_mix.h"
#include "step_mix_bodies.h"

#include <string>

namespace {

// The bodies (step_mix_bodies.h, written by step_mix.py) spread the kinds
// evenly, each on its own registers: adds on zmm0-5, roundings on zmm6-11,
// widenings on zmm12-13, multiplies on zmm14-19, shuffles on ymm20-27; what
// they add, multiply by and shuffle in: zmm28, zmm29, ymm30.

// How often `word` stands in `text`.
constexpr int occurrences(const char *text, const char *word)
{
    const int n = static_cast<int>(std::char_traits<char>::length(word));
    int count = 0;
    for (const char *p = text; *p; ++p)
        if (std::char_traits<char>::compare(p, word, static_cast<size_t>(n)) == 0)
            ++count;
    return count;
}
constexpr int shuffles(const char *text)
{
    return occurrences(text, "vunpck") + occurrences(text, "vshufps") + occurrences(text, "vinsertf32x4");
}
// The bodies hold the counts above.
constexpr bool holds(const char *body, int adds, int muls, int shuffle_count)
{
    return occurrences(body, "vaddpd") == adds && occurrences(body, "vcvtpd2ps") == 17 &&
           occurrences(body, "vcvtps2pd") == 26 && occurrences(body, "vmulpd") == muls &&
           shuffles(body) == shuffle_count;
}
static_assert(holds(TW_FRAME_ADDS_CONVERTS, 44, 0, 0) && holds(TW_LARGE_ADDS_CONVERTS, 125, 0, 0));
static_assert(holds(TW_FRAME_VECTOR_OPS, 44, 59, 56) && holds(TW_LARGE_VECTOR_OPS, 125, 110, 56));

const double one = 1.0, tiny = 0x1p-1000, near_one = 1.0 + 0x1p-40;

// Runs `body` once per batch.
#define TW_BATCHES(body)                                                                                 \
    __asm__ volatile("vbroadcastsd %[one], %%zmm0\n"                                                     \
                     "vmovapd %%zmm0, %%zmm1\n vmovapd %%zmm0, %%zmm2\n vmovapd %%zmm0, %%zmm3\n"         \
                     "vmovapd %%zmm0, %%zmm4\n vmovapd %%zmm0, %%zmm5\n vmovapd %%zmm0, %%zmm6\n"         \
                     "vmovapd %%zmm0, %%zmm7\n vmovapd %%zmm0, %%zmm8\n vmovapd %%zmm0, %%zmm9\n"         \
                     "vmovapd %%zmm0, %%zmm10\n vmovapd %%zmm0, %%zmm11\n vmovapd %%zmm0, %%zmm12\n"      \
                     "vmovapd %%zmm0, %%zmm13\n vmovapd %%zmm0, %%zmm14\n vmovapd %%zmm0, %%zmm15\n"      \
                     "vmovapd %%zmm0, %%zmm16\n vmovapd %%zmm0, %%zmm17\n vmovapd %%zmm0, %%zmm18\n"      \
                     "vmovapd %%zmm0, %%zmm19\n vmovapd %%zmm0, %%zmm20\n vmovapd %%zmm0, %%zmm21\n"      \
                     "vmovapd %%zmm0, %%zmm22\n vmovapd %%zmm0, %%zmm23\n vmovapd %%zmm0, %%zmm24\n"      \
                     "vmovapd %%zmm0, %%zmm25\n vmovapd %%zmm0, %%zmm26\n vmovapd %%zmm0, %%zmm27\n"      \
                     "vbroadcastsd %[tiny], %%zmm28\n vbroadcastsd %[near_one], %%zmm29\n"                \
                     "vmovapd %%zmm0, %%zmm30\n"                                                         \
                     "test %[n], %[n]\n jle 2f\n"                                                         \
                     "1:\n" body "dec %[n]\n jnz 1b\n"                                                    \
                     "2:\n"                                                                              \
                     : [n] "+r"(batches)                                                                 \
                     : [one] "m"(one), [tiny] "m"(tiny), [near_one] "m"(near_one)                        \
                     : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9",   \
                       "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "xmm16", "xmm17", "xmm18",  \
                       "xmm19", "xmm20", "xmm21", "xmm22", "xmm23", "xmm24", "xmm25", "xmm26", "xmm27",  \
                       "xmm28", "xmm29", "xmm30", "cc")

} // namespace

[[gnu::target("avx512f,avx512vl")]] void frame_adds_converts(int64_t batches) noexcept
{
    TW_BATCHES(TW_FRAME_ADDS_CONVERTS);
}

[[gnu::target("avx512f,avx512vl")]] void large_adds_converts(int64_t batches) noexcept
{
    TW_BATCHES(TW_LARGE_ADDS_CONVERTS);
}

[[gnu::target("avx512f,avx512vl")]] void frame_vector_ops(int64_t batches) noexcept
{
    TW_BATCHES(TW_FRAME_VECTOR_OPS);
}

[[gnu::target("avx512f,avx512vl")]] void large_vector_ops(int64_t batches) noexcept
{
    TW_BATCHES(TW_LARGE_VECTOR_OPS);
}
