// How many 512-bit operations of the kinds the AVX-512 particle step is made of
// this CPU completes per ns, alone and in even mixes: fourteen independent
// chains of one instruction each, so that only the execution units limit
// them. README (Speed) puts these rates beside the step's instruction counts
// (tarnwick/particles/tools/step_instruction_mix.py). The rows are skipped
// on a CPU without AVX-512.
//   build/native/bin/issue_rate --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <cstdint>

#include "cpu_paths.h"

namespace {

// The chains live in zmm0-zmm13, the constants in zmm14 (added) and zmm15
// (multiplied by). Every register starts at 1.0, so no chain meets a
// subnormal: the conversions read the low half of a register as floats
// (0 and 1.875 from 1.0, and so on) and the sums and products stay near 1.
#define TW_SET_UP                                                                                        \
    "vbroadcastsd %[one], %%zmm0\n"                                                                      \
    "vmovapd %%zmm0, %%zmm1\n vmovapd %%zmm0, %%zmm2\n vmovapd %%zmm0, %%zmm3\n"                         \
    "vmovapd %%zmm0, %%zmm4\n vmovapd %%zmm0, %%zmm5\n vmovapd %%zmm0, %%zmm6\n"                         \
    "vmovapd %%zmm0, %%zmm7\n vmovapd %%zmm0, %%zmm8\n vmovapd %%zmm0, %%zmm9\n"                         \
    "vmovapd %%zmm0, %%zmm10\n vmovapd %%zmm0, %%zmm11\n vmovapd %%zmm0, %%zmm12\n"                      \
    "vmovapd %%zmm0, %%zmm13\n"                                                                          \
    "vbroadcastsd %[tiny], %%zmm14\n vbroadcastsd %[near_one], %%zmm15\n"

#define TW_ADD(r) "vaddpd %%zmm14, %%zmm" #r ", %%zmm" #r "\n"
#define TW_MUL(r) "vmulpd %%zmm15, %%zmm" #r ", %%zmm" #r "\n"
#define TW_NARROW(r) "vcvtpd2ps %%zmm" #r ", %%ymm" #r "\n"
#define TW_WIDEN(r) "vcvtps2pd %%ymm" #r ", %%zmm" #r "\n"

// Fourteen instructions a round: one kind on every chain, or two kinds by
// turns, each on seven chains.
#define TW_ONE(A) A(0) A(1) A(2) A(3) A(4) A(5) A(6) A(7) A(8) A(9) A(10) A(11) A(12) A(13)
#define TW_TWO(A, B) A(0) B(7) A(1) B(8) A(2) B(9) A(3) B(10) A(4) B(11) A(5) B(12) A(6) B(13)
constexpr int kPerRound = 14;

// Runs `body` `rounds` times.
#define TW_RUN(body)                                                                                     \
    __asm__ volatile(TW_SET_UP "1:\n" body "dec %[n]\n jnz 1b\n"                                         \
                     : [n] "+r"(n)                                                                       \
                     : [one] "m"(one), [tiny] "m"(tiny), [near_one] "m"(near_one)                        \
                     : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9",   \
                       "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "cc")

enum class Mix { add, mul, add_mul, narrow, widen, add_narrow, add_widen };

void run(Mix mix, int64_t rounds)
{
    const double one = 1.0, tiny = 0x1p-1000, near_one = 1.0 + 0x1p-40;
    int64_t n = rounds;
    switch (mix) {
    case Mix::add:
        TW_RUN(TW_ONE(TW_ADD));
        break;
    case Mix::mul:
        TW_RUN(TW_ONE(TW_MUL));
        break;
    case Mix::add_mul:
        TW_RUN(TW_TWO(TW_ADD, TW_MUL));
        break;
    case Mix::narrow:
        TW_RUN(TW_ONE(TW_NARROW));
        break;
    case Mix::widen:
        TW_RUN(TW_ONE(TW_WIDEN));
        break;
    case Mix::add_narrow:
        TW_RUN(TW_TWO(TW_ADD, TW_NARROW));
        break;
    case Mix::add_widen:
        TW_RUN(TW_TWO(TW_ADD, TW_WIDEN));
        break;
    }
}

void issue_rate(benchmark::State &state, Mix mix)
{
    if (!path_supported(3)) {
        state.SkipWithError("path not supported by this CPU");
        return;
    }
    constexpr int64_t kRounds = 10000;
    for (auto _ : state)
        run(mix, kRounds);
    // Shown per second: G/s is per ns.
    state.counters["ops"] = benchmark::Counter(static_cast<double>(kPerRound * kRounds),
                                               benchmark::Counter::kIsIterationInvariantRate);
}

const int registered = [] {
    const struct {
        const char *name;
        Mix mix;
    } rows[] = {
        {"add", Mix::add},
        {"mul", Mix::mul},
        {"add+mul", Mix::add_mul},
        {"cvtpd2ps", Mix::narrow},
        {"cvtps2pd", Mix::widen},
        {"add+cvtpd2ps", Mix::add_narrow},
        {"add+cvtps2pd", Mix::add_widen},
    };
    for (const auto &row : rows)
        benchmark::RegisterBenchmark((std::string("issue_rate/") + row.name).c_str(), issue_rate, row.mix);
    return 0;
}();

} // namespace
