// VBPSysCalc per CPU path (forced with select_kernels, as TARNWICK_CPU would
// cap it) beside a straightforward scalar C build of the same rules
// (naive_calc.c: the C library's sin and cos), in ns per particle at 100 000
// records. Frame-sized angles (|dt * w| <= 0.05 rad) and angles up to 100 rad.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "kernel_table.h"
#include "naive_calc.h"
#include "particles/simd_paths.h"
#include "live_pool.h"
#include "tarnwick.h"

namespace {

constexpr int32_t kRecords = 100000;

struct Regime {
    float spin, dt;
};
constexpr Regime kFrame = {3.0f, 1.0f / 60}; // up to 0.05 rad
constexpr Regime kLarge = {100.0f, 1.0f};    // up to 100 rad

void per_particle(benchmark::State &state)
{
    state.counters["per_particle"] = benchmark::Counter(
        kRecords, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The step, call after call, on one live pool.
template <typename Calc>
void calc_rows(benchmark::State &state, Regime r, Calc calc)
{
    std::vector<Particle> pool = live_pool(kRecords, r.spin);
    const Vec3 acceleration{0, -9.81f, 0}, angular{0, 0, 0};
    for (auto _ : state) {
        calc(pool.data(), kRecords, &acceleration, &angular, r.dt);
        benchmark::ClobberMemory();
    }
    per_particle(state);
}

void library(benchmark::State &state, Regime r, tw::CpuLevel level)
{
    if (tw::select_kernels(level) == level)
        calc_rows(state, r, VBPSysCalc);
    else
        state.SkipWithError("CPU level not supported here");
    tw::select_kernels(tw::cpu_load_level());
}

void naive(benchmark::State &state, Regime r)
{
    calc_rows(state, r, naive_calc);
}

// sin_cos alone on 4096 angles, ns per angle: the share of the step's time
// that the trigonometry takes.
void sin_cos_only(benchmark::State &state, double range, tw::CpuLevel level)
{
    if (tw::cpu_supported_level() < level) {
        state.SkipWithError("CPU level not supported here");
        return;
    }
    constexpr tw::SinCosArrayFn fns[] = {tw::sin_cos_array_scalar, tw::sin_cos_array_sse2,
                                         tw::sin_cos_array_avx2, tw::sin_cos_array_avx512};
    std::mt19937 gen(2);
    std::uniform_real_distribution<double> u(-range, range);
    std::vector<double> x(4096), s(4096), c(4096);
    for (double &v : x)
        v = u(gen);
    for (auto _ : state) {
        fns[static_cast<int>(level)](x.data(), s.data(), c.data(), 4096);
        benchmark::ClobberMemory();
    }
    state.counters["per_angle"] = benchmark::Counter(
        4096, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(sin_cos_only, frame_scalar, 0.05, tw::CpuLevel::scalar);
BENCHMARK_CAPTURE(sin_cos_only, frame_sse2, 0.05, tw::CpuLevel::sse2);
BENCHMARK_CAPTURE(sin_cos_only, frame_avx2, 0.05, tw::CpuLevel::avx2);
BENCHMARK_CAPTURE(sin_cos_only, frame_avx512, 0.05, tw::CpuLevel::avx512);
BENCHMARK_CAPTURE(sin_cos_only, large_scalar, 100.0, tw::CpuLevel::scalar);
BENCHMARK_CAPTURE(sin_cos_only, large_sse2, 100.0, tw::CpuLevel::sse2);
BENCHMARK_CAPTURE(sin_cos_only, large_avx2, 100.0, tw::CpuLevel::avx2);
BENCHMARK_CAPTURE(sin_cos_only, large_avx512, 100.0, tw::CpuLevel::avx512);

BENCHMARK_CAPTURE(naive, frame, kFrame);
BENCHMARK_CAPTURE(library, frame_scalar, kFrame, tw::CpuLevel::scalar);
BENCHMARK_CAPTURE(library, frame_sse2, kFrame, tw::CpuLevel::sse2);
BENCHMARK_CAPTURE(library, frame_avx2, kFrame, tw::CpuLevel::avx2);
BENCHMARK_CAPTURE(library, frame_avx512, kFrame, tw::CpuLevel::avx512);
BENCHMARK_CAPTURE(naive, large, kLarge);
BENCHMARK_CAPTURE(library, large_scalar, kLarge, tw::CpuLevel::scalar);
BENCHMARK_CAPTURE(library, large_sse2, kLarge, tw::CpuLevel::sse2);
BENCHMARK_CAPTURE(library, large_avx2, kLarge, tw::CpuLevel::avx2);
BENCHMARK_CAPTURE(library, large_avx512, kLarge, tw::CpuLevel::avx512);

} // namespace
