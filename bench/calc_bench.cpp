// VBPSysCalc per CPU path beside a straightforward scalar C build of the same
// rules (naive_calc.c: the C library's sin and cos) and the memory floor (a
// copy of the pool's bytes, bench/floors.h), in ns per particle at 1 000,
// 100 000 and 1 000 000 records (rows as in rows.h). Frame-sized angles
// (|dt * w| <= 0.05 rad) and angles up to 100 rad.
// The rows <kernel>_parts/<part>/<records> time the parts of the AVX-512 step
// apart, each over the step's floor: load_store (the records transposed in
// and out, with their conversions, and nothing else), sin_cos (the step's
// three angles per record through sin_cos_array_avx512) and step (the whole
// step, as the avx512 row), and adds_converts, vector_ops and add_unit_ops
// (kinds of the step's instructions alone, without loads and stores:
// bench/step_mix.h).
// tarnwick/particles/tools/step_instruction_mix.py counts the instructions
// each of them executes per batch of eight records.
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
#include "step_mix.h"
#include "tarnwick.h"

namespace {

struct Regime {
    const char *kernel;
    float spin, dt;
    // Kinds of the AVX-512 step's instructions alone (step_mix.h), by row name.
    struct Mix {
        const char *name;
        void (*batches)(int64_t batches) noexcept;
    } mixes[3];
};
constexpr Regime kRegimes[] = {
    {"VBPSysCalc_frame", 3.0f, 1.0f / 60, // up to 0.05 rad
     {{"adds_converts", frame_adds_converts}, {"vector_ops", frame_vector_ops}, {"add_unit_ops", frame_add_unit_ops}}},
    {"VBPSysCalc_large", 100.0f, 1.0f, // up to 100 rad
     {{"adds_converts", large_adds_converts}, {"vector_ops", large_vector_ops}, {"add_unit_ops", large_add_unit_ops}}},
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

// The library's step on one CPU path (an index of kPathNames).
void path_row(benchmark::State &state, const Row &row, Regime r, int path)
{
    if (force_path(state, path))
        calc_row(state, row, r, VBPSysCalc);
    restore_path();
}

// The parts of the AVX-512 step, each timed over the records' floor.
void load_store_part(benchmark::State &state, const Row &row, Regime r)
{
    std::vector<Particle> pool = live_pool(row.records, r.spin);
    const auto n = static_cast<int32_t>(row.records);
    time_kernel<CalcFloor>(state, row, nothing, [&] { tw::load_store_avx512(pool.data(), n); });
}

// The angles the step turns its records by, dt * w per axis, as it forms them.
void sin_cos_part(benchmark::State &state, const Row &row, Regime r)
{
    const std::vector<Particle> pool = live_pool(row.records, r.spin);
    const double t = r.dt;
    std::vector<double> x, s(3 * pool.size()), c(3 * pool.size());
    for (const Particle &p : pool) {
        x.push_back(t * p.angularVelocity.x);
        x.push_back(t * p.angularVelocity.y);
        x.push_back(t * p.angularVelocity.z);
    }
    const auto n = static_cast<int32_t>(x.size());
    time_kernel<CalcFloor>(state, row, nothing, [&] { tw::sin_cos_array_avx512(x.data(), s.data(), c.data(), n); });
}

// Kinds of the step's instructions alone, as many batches as the pool has.
void instructions_part(benchmark::State &state, const Row &row, void (*batches)(int64_t) noexcept)
{
    time_kernel<CalcFloor>(state, row, nothing, [&] { batches(row.records / 8); });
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
                add_row(r.kernel, kPathNames[path], n,
                        [r, path](benchmark::State &s, const Row &row) { path_row(s, row, r, path); });
        }
    }
    if (path_supported(3)) {
        for (const Regime &r : kRegimes) {
            const std::string kernel = std::string(r.kernel) + "_parts";
            for (int64_t n : kRecordCounts) {
                add_row(kernel, "floor", n, time_floor<CalcFloor>);
                add_row(kernel, "load_store", n, [r](benchmark::State &s, const Row &row) { load_store_part(s, row, r); });
                add_row(kernel, "sin_cos", n, [r](benchmark::State &s, const Row &row) { sin_cos_part(s, row, r); });
                add_row(kernel, "step", n, [r](benchmark::State &s, const Row &row) { path_row(s, row, r, 3); });
                for (const Regime::Mix &mix : r.mixes)
                    add_row(kernel, mix.name, n,
                            [mix](benchmark::State &s, const Row &row) { instructions_part(s, row, mix.batches); });
            }
        }
    }
    return 0;
}();

} // namespace
