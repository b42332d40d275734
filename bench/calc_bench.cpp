// VBPSysCalc per CPU path beside a straightforward scalar C build of the same
// rules (naive_calc.c: the C library's sin and cos) and the memory floor (a
// copy of the pool's bytes, bench/floors.h), in ns per particle at 1 000,
// 100 000 and 1 000 000 records (rows as in rows.h). Frame-sized angles
// (|dt * w| <= 0.05 rad) and angles up to 100 rad.
//   build/native/bin/calc_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "cpu_paths.h"
#include "floors.h"
#include "live_pool.h"
#include "naive_calc.h"
#include "particles/simd_paths.h"
#include "rows.h"
#include "tarnwick.h"

namespace {

struct Regime {
    const char *kernel;
    float spin, dt;
};
constexpr Regime kRegimes[] = {
    {"VBPSysCalc_frame", 3.0f, 1.0f / 60}, // up to 0.05 rad
    {"VBPSysCalc_large", 100.0f, 1.0f},    // up to 100 rad
};

// The step, call after call, on one live pool.
template <typename Calc>
void calc_row(benchmark::State &state, const Row &row, Regime r, Calc calc)
{
    std::vector<Particle> pool = live_pool(row.records, r.spin);
    const Vec3 acceleration{0, -9.81f, 0}, angular{0, 0, 0};
    const auto n = static_cast<int32_t>(row.records);
    time_kernel<CalcFloor>(state, row, nothing, [&] { calc(pool.data(), n, &acceleration, &angular, r.dt); });
}

// sin_cos alone on 4096 angles, ns per angle: the share of the step's time
// that the trigonometry takes.
void sin_cos_only(benchmark::State &state, double range, int path)
{
    if (!path_supported(path)) {
        state.SkipWithError("path not supported by this CPU");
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
        fns[path](x.data(), s.data(), c.data(), 4096);
        benchmark::ClobberMemory();
    }
    state.counters["per_angle"] = benchmark::Counter(
        4096, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const int registered = [] {
    for (int path = 0; path < kPathCount; ++path) {
        benchmark::RegisterBenchmark((std::string("sin_cos_only/frame_") + kPathNames[path]).c_str(),
                                     sin_cos_only, 0.05, path);
        benchmark::RegisterBenchmark((std::string("sin_cos_only/large_") + kPathNames[path]).c_str(),
                                     sin_cos_only, 100.0, path);
    }
    for (const Regime &r : kRegimes) {
        for (int64_t n : kRecordCounts) {
            add_row(r.kernel, "floor", n, time_floor<CalcFloor>);
            add_row(r.kernel, "naive", n,
                    [r](benchmark::State &s, const Row &row) { calc_row(s, row, r, naive_calc); });
            for (int path = 0; path < kPathCount; ++path)
                add_row(r.kernel, kPathNames[path], n, [r, path](benchmark::State &s, const Row &row) {
                    if (force_path(s, path))
                        calc_row(s, row, r, VBPSysCalc);
                    restore_path();
                });
        }
    }
    return 0;
}();

} // namespace
