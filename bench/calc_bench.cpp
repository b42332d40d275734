// VBPSysCalc per CPU path beside a straightforward scalar C build of the same
// rules (naive_calc.c: the C library's sin and cos) and the memory floor (a
// copy of the pool's bytes, bench/floors.h), in ns per particle at 1 000,
// 100 000 and 1 000 000 records (rows as in rows.h). Frame-sized angles
// (|dt * w| <= 0.05 rad) and angles up to 100 rad.
// The rows <kernel>_parts/<part>/<records> time the parts of the AVX-512 step
// apart, each over the step's floor: load_store (the records transposed in
// and out, with their conversions, and nothing else), sin_cos (the step's
// three angles per record through sin_cos_array_avx512) and step (the whole
// step, as the avx512 row), and adds_converts (the step's adds and its
// conversions between float and double alone, see there).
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
#include "tarnwick.h"

namespace {

// The adds and the conversions between float and double that the AVX-512
// step executes per batch of eight records, counted as it runs
// (step_instruction_mix.py): 44 adds and subtractions at frame-sized angles,
// 125 at angles up to 100 rad (doubles and floats alike: they run on the
// same units), and in both 17 conversions to float and 26 to double. Run
// here on their own, in independent chains in registers, without the rest of
// the step and without memory: the adds and the conversions share units
// (issue_rate), so this is the least time those instructions alone take on
// this CPU. The chains start at 1.0 and meet no subnormal (a widening reads
// the low half of its register as floats: 0 and 1.875 from 1.0, and so on).
#define TW_ADD(r) "vaddpd %%zmm20, %%zmm" #r ", %%zmm" #r "\n"
#define TW_ADDS8 TW_ADD(0) TW_ADD(1) TW_ADD(2) TW_ADD(3) TW_ADD(4) TW_ADD(5) TW_ADD(6) TW_ADD(7)
#define TW_ROUND(r) "vcvtpd2ps %%zmm" #r ", %%ymm" #r "\n vcvtps2pd %%ymm" #r ", %%zmm" #r "\n"
#define TW_WIDEN(r) "vcvtps2pd %%ymm" #r ", %%zmm" #r "\n"
// 17 roundings (a narrowing and a widening each) and 9 widenings alone.
#define TW_CONVERSIONS                                                                                   \
    TW_ROUND(8) TW_ROUND(9) TW_ROUND(10) TW_ROUND(11) TW_ROUND(12) TW_ROUND(13) TW_ROUND(14) TW_ROUND(15) \
    TW_ROUND(8) TW_ROUND(9) TW_ROUND(10) TW_ROUND(11) TW_ROUND(12) TW_ROUND(13) TW_ROUND(14) TW_ROUND(15) \
    TW_ROUND(8) TW_WIDEN(16) TW_WIDEN(17) TW_WIDEN(18) TW_WIDEN(19) TW_WIDEN(16) TW_WIDEN(17)             \
    TW_WIDEN(18) TW_WIDEN(19) TW_WIDEN(16)
#define TW_BATCHES(adds)                                                                                 \
    __asm__ volatile("vbroadcastsd %[one], %%zmm0\n"                                                     \
                     "vmovapd %%zmm0, %%zmm1\n vmovapd %%zmm0, %%zmm2\n vmovapd %%zmm0, %%zmm3\n"         \
                     "vmovapd %%zmm0, %%zmm4\n vmovapd %%zmm0, %%zmm5\n vmovapd %%zmm0, %%zmm6\n"         \
                     "vmovapd %%zmm0, %%zmm7\n vmovapd %%zmm0, %%zmm8\n vmovapd %%zmm0, %%zmm9\n"         \
                     "vmovapd %%zmm0, %%zmm10\n vmovapd %%zmm0, %%zmm11\n vmovapd %%zmm0, %%zmm12\n"      \
                     "vmovapd %%zmm0, %%zmm13\n vmovapd %%zmm0, %%zmm14\n vmovapd %%zmm0, %%zmm15\n"      \
                     "vmovapd %%zmm0, %%zmm16\n vmovapd %%zmm0, %%zmm17\n vmovapd %%zmm0, %%zmm18\n"      \
                     "vmovapd %%zmm0, %%zmm19\n vbroadcastsd %[tiny], %%zmm20\n"                           \
                     "test %[n], %[n]\n jle 2f\n"                                                         \
                     "1:\n" adds TW_CONVERSIONS "dec %[n]\n jnz 1b\n"                                    \
                     "2:\n"                                                                              \
                     : [n] "+r"(batches)                                                                 \
                     : [one] "m"(one), [tiny] "m"(tiny)                                                  \
                     : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9",   \
                       "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "xmm16", "xmm17", "xmm18",  \
                       "xmm19", "xmm20", "cc")

[[gnu::target("avx512f")]] void frame_adds_and_conversions(int64_t batches) noexcept
{
    const double one = 1.0, tiny = 0x1p-1000;
    TW_BATCHES(TW_ADDS8 TW_ADDS8 TW_ADDS8 TW_ADDS8 TW_ADDS8 TW_ADD(0) TW_ADD(1) TW_ADD(2) TW_ADD(3));
}

[[gnu::target("avx512f")]] void large_adds_and_conversions(int64_t batches) noexcept
{
    const double one = 1.0, tiny = 0x1p-1000;
    TW_BATCHES(TW_ADDS8 TW_ADDS8 TW_ADDS8 TW_ADDS8 TW_ADDS8 TW_ADDS8 TW_ADDS8 TW_ADDS8 TW_ADDS8 TW_ADDS8
                   TW_ADDS8 TW_ADDS8 TW_ADDS8 TW_ADDS8 TW_ADDS8 TW_ADD(0) TW_ADD(1) TW_ADD(2) TW_ADD(3) TW_ADD(4));
}

struct Regime {
    const char *kernel;
    float spin, dt;
    void (*adds_converts)(int64_t batches);
};
constexpr Regime kRegimes[] = {
    {"VBPSysCalc_frame", 3.0f, 1.0f / 60, frame_adds_and_conversions}, // up to 0.05 rad
    {"VBPSysCalc_large", 100.0f, 1.0f, large_adds_and_conversions},   // up to 100 rad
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

void adds_converts_part(benchmark::State &state, const Row &row, Regime r)
{
    time_kernel<CalcFloor>(state, row, nothing, [&] { r.adds_converts(row.records / 8); });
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
            for (int64_t n : {int64_t{1000}, int64_t{100000}}) {
                add_row(kernel, "floor", n, time_floor<CalcFloor>);
                add_row(kernel, "load_store", n, [r](benchmark::State &s, const Row &row) { load_store_part(s, row, r); });
                add_row(kernel, "sin_cos", n, [r](benchmark::State &s, const Row &row) { sin_cos_part(s, row, r); });
                add_row(kernel, "step", n, [r](benchmark::State &s, const Row &row) { path_row(s, row, r, 3); });
                add_row(kernel, "adds_converts", n,
                        [r](benchmark::State &s, const Row &row) { adds_converts_part(s, row, r); });
            }
        }
    }
    return 0;
}();

} // namespace
