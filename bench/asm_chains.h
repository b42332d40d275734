// A loop of AVX-512 instructions in independent chains of registers, for the
// benchmarks that time kinds of instruction on their own (issue_rate.cpp,
// step_mix.cpp). Before the loop zmm0-zmm27 and zmm30 hold 1.0, zmm28
// 2^-1000 (what the chains add) and zmm29 1 + 2^-40 (what they multiply
// by), so no chain meets a subnormal: sums and products stay near 1, and a
// conversion that reads the low half of a register as floats finds 0 and
// 1.875 in 1.0, and so on. The mask registers k1-k3 are free for
// comparisons. Use it only in a function built for AVX-512 (F and VL: the
// chains reach zmm16 and above) and called where the CPU has it. x86-64
// only.
#pragma once

#include <cstdint>

struct ChainConstants {
    double one, tiny, near_one;
};
inline constexpr ChainConstants kChainConstants = {1.0, 0x1p-1000, 1.0 + 0x1p-40};

// Runs `body` (a string of instructions) `count` times; count is an int64_t
// lvalue, left at 0.
#define TW_CHAIN_LOOP(count, body)                                                                       \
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
                     : [n] "+r"(count)                                                                   \
                     : [one] "m"(kChainConstants.one), [tiny] "m"(kChainConstants.tiny),                 \
                       [near_one] "m"(kChainConstants.near_one)                                          \
                     : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9",   \
                       "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "xmm16", "xmm17", "xmm18",  \
                       "xmm19", "xmm20", "xmm21", "xmm22", "xmm23", "xmm24", "xmm25", "xmm26", "xmm27",  \
                       "xmm28", "xmm29", "xmm30", "k1", "k2", "k3", "cc")

// Defines `void name(int64_t count) noexcept`, built for AVX-512, which runs
// `body` count times through TW_CHAIN_LOOP.
#define TW_CHAIN_FUNCTION(name, body)                                                                    \
    [[gnu::target("avx512f,avx512vl")]] void name(int64_t count) noexcept { TW_CHAIN_LOOP(count, body); }
