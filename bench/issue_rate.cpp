// How many 512-bit operations of the kinds the AVX-512 particle step is made of
// this CPU completes per ns, alone and in even mixes: fourteen independent
// chains of one instruction each, so that only the execution units limit
// them. docs/speed.md puts these rates beside the step's instruction counts
// (tarnwick/particles/tools/step_instruction_mix.py). A mix with the adds
// that is no faster than the two kinds one after the other shows a kind that
// takes turns with the adds on the same units. The rows are skipped on a CPU
// without AVX-512.
//   build/native/bin/issue_rate --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <cstdint>

#include "asm_chains.h"
#include "cpu_paths.h"

namespace {

// Fourteen chains, zmm0-zmm13, with asm_chains.h's zmm28 and zmm29 as what
// they add and multiply by.
#define TW_ADD(r) "vaddpd %%zmm28, %%zmm" #r ", %%zmm" #r "\n"
#define TW_MUL(r) "vmulpd %%zmm29, %%zmm" #r ", %%zmm" #r "\n"
#define TW_NARROW(r) "vcvtpd2ps %%zmm" #r ", %%ymm" #r "\n"
#define TW_WIDEN(r) "vcvtps2pd %%ymm" #r ", %%zmm" #r "\n"
// Comparisons and bit tests (into a mask register) and shifts, as the step's
// NaN and range tests and its quadrants use them; a zero extension and a
// 32-bit permute of two registers, as a widening done with integer
// operations would need; and, for contrast, integer adds and bit operations.
#define TW_COMPARE(r) "vcmppd $1, %%zmm28, %%zmm" #r ", %%k1\n"
#define TW_TEST(r) "vptestmq %%zmm28, %%zmm" #r ", %%k2\n"
#define TW_SHIFT(r) "vpsllq $62, %%zmm" #r ", %%zmm" #r "\n"
#define TW_EXTEND(r) "vpmovzxdq %%ymm" #r ", %%zmm" #r "\n"
#define TW_PERMUTE(r) "vpermt2d %%zmm28, %%zmm30, %%zmm" #r "\n"
#define TW_INT_ADD(r) "vpaddq %%zmm28, %%zmm" #r ", %%zmm" #r "\n"
#define TW_XOR(r) "vpxorq %%zmm28, %%zmm" #r ", %%zmm" #r "\n"

// Fourteen instructions a round: one kind on every chain, or two kinds by
// turns, each on seven chains.
#define TW_ONE(A) A(0) A(1) A(2) A(3) A(4) A(5) A(6) A(7) A(8) A(9) A(10) A(11) A(12) A(13)
#define TW_TWO(A, B) A(0) B(7) A(1) B(8) A(2) B(9) A(3) B(10) A(4) B(11) A(5) B(12) A(6) B(13)
constexpr int kPerRound = 14;

// Each mix, a function that runs its round `count` times.
TW_CHAIN_FUNCTION(add, TW_ONE(TW_ADD))
TW_CHAIN_FUNCTION(mul, TW_ONE(TW_MUL))
TW_CHAIN_FUNCTION(add_mul, TW_TWO(TW_ADD, TW_MUL))
TW_CHAIN_FUNCTION(narrow, TW_ONE(TW_NARROW))
TW_CHAIN_FUNCTION(widen, TW_ONE(TW_WIDEN))
TW_CHAIN_FUNCTION(add_narrow, TW_TWO(TW_ADD, TW_NARROW))
TW_CHAIN_FUNCTION(add_widen, TW_TWO(TW_ADD, TW_WIDEN))
TW_CHAIN_FUNCTION(compare, TW_ONE(TW_COMPARE))
TW_CHAIN_FUNCTION(add_compare, TW_TWO(TW_ADD, TW_COMPARE))
TW_CHAIN_FUNCTION(add_test, TW_TWO(TW_ADD, TW_TEST))
TW_CHAIN_FUNCTION(add_shift, TW_TWO(TW_ADD, TW_SHIFT))
TW_CHAIN_FUNCTION(add_extend, TW_TWO(TW_ADD, TW_EXTEND))
TW_CHAIN_FUNCTION(add_permute, TW_TWO(TW_ADD, TW_PERMUTE))
TW_CHAIN_FUNCTION(add_int_add, TW_TWO(TW_ADD, TW_INT_ADD))
TW_CHAIN_FUNCTION(add_xor, TW_TWO(TW_ADD, TW_XOR))

void issue_rate(benchmark::State &state, void (*mix)(int64_t) noexcept)
{
    if (!path_supported(3)) {
        state.SkipWithError("path not supported by this CPU");
        return;
    }
    constexpr int64_t kRounds = 10000;
    for (auto _ : state)
        mix(kRounds);
    // Shown per second: G/s is per ns.
    state.counters["ops"] = benchmark::Counter(static_cast<double>(kPerRound * kRounds),
                                               benchmark::Counter::kIsIterationInvariantRate);
}

const int registered = [] {
    const struct {
        const char *name;
        void (*mix)(int64_t) noexcept;
    } rows[] = {
        {"add", add},
        {"mul", mul},
        {"add+mul", add_mul},
        {"cvtpd2ps", narrow},
        {"cvtps2pd", widen},
        {"add+cvtpd2ps", add_narrow},
        {"add+cvtps2pd", add_widen},
        {"cmppd", compare},
        {"add+cmppd", add_compare},
        {"add+vptestmq", add_test},
        {"add+vpsllq", add_shift},
        {"add+vpmovzxdq", add_extend},
        {"add+vpermt2d", add_permute},
        {"add+vpaddq", add_int_add},
        {"add+vpxorq", add_xor},
    };
    for (const auto &row : rows)
        benchmark::RegisterBenchmark((std::string("issue_rate/") + row.name).c_str(), issue_rate, row.mix);
    return 0;
}();

} // namespace
