// The AVX-512 step's instructions per batch of eight records, as
// tarnwick/particles/tools/step_instruction_mix.py counts them as it runs:
//   adds and subtractions (doubles and floats alike: the same units run
//   them): 44 at frame-sized angles, 95 at angles up to 100 rad;
//   conversions between float and double: 17 to float and 26 to double in
//   both (17 roundings to float, each a narrowing and a widening, and 9
//   fields widened alone);
//   multiplies: 59 and 98;
//   shuffles: 56 in both (the records' transposes: unpacks, in-lane shuffles
//   and 128-bit inserts);
//   comparisons into mask registers: 5 and 11 of doubles, and 3 of floats in
//   both (the range and NaN tests);
//   shifts: none and 6 (the quadrants).
// Left out: its other bit operations and its mask register operations (5 and
// 15, 8 and 12 a batch), its loads and stores. The chains are those of
// asm_chains.h. x86-64 only.
#include "step_mix.h"

#include "asm_chains.h"
#include "step_mix_bodies.h"

#include <string>

namespace {

// The bodies (step_mix_bodies.h, written by step_mix.py) spread the kinds
// evenly, each on its own registers: adds on zmm0-5, roundings on zmm6-11,
// widenings on zmm12-13, multiplies on zmm14-19, shuffles on ymm20-27, with
// asm_chains.h's zmm28, zmm29 and ymm30 as what they add, multiply by and
// shuffle in; without multiplies and shuffles, comparisons read zmm14-19
// into k1-k3 and shifts run on zmm20-25.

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
static_assert(holds(TW_FRAME_ADDS_CONVERTS, 44, 0, 0) && holds(TW_LARGE_ADDS_CONVERTS, 95, 0, 0));
static_assert(holds(TW_FRAME_VECTOR_OPS, 44, 59, 56) && holds(TW_LARGE_VECTOR_OPS, 95, 98, 56));
constexpr bool compares_shifts(const char *body, int compares, int shifts)
{
    return occurrences(body, "vcmppd") == compares && occurrences(body, "vcmpps") == 3 &&
           occurrences(body, "vpsllq") == shifts;
}
static_assert(holds(TW_FRAME_ADD_UNIT_OPS, 44, 0, 0) && compares_shifts(TW_FRAME_ADD_UNIT_OPS, 5, 0));
static_assert(holds(TW_LARGE_ADD_UNIT_OPS, 95, 0, 0) && compares_shifts(TW_LARGE_ADD_UNIT_OPS, 11, 6));

} // namespace

TW_CHAIN_FUNCTION(frame_adds_converts, TW_FRAME_ADDS_CONVERTS)
TW_CHAIN_FUNCTION(large_adds_converts, TW_LARGE_ADDS_CONVERTS)
TW_CHAIN_FUNCTION(frame_vector_ops, TW_FRAME_VECTOR_OPS)
TW_CHAIN_FUNCTION(large_vector_ops, TW_LARGE_VECTOR_OPS)
TW_CHAIN_FUNCTION(frame_add_unit_ops, TW_FRAME_ADD_UNIT_OPS)
TW_CHAIN_FUNCTION(large_add_unit_ops, TW_LARGE_ADD_UNIT_OPS)
