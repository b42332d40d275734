// The kernels with several CPU paths, per path, beside a naive scalar C build
// of the same rules (naive_kernels.c, -O2), at 100 000 records. Each library
// row forces one path with select_kernels (as TARNWICK_CPU would at load) and
// calls the export; the paths this CPU lacks are skipped. Compare the
// per_record counters of one kernel's rows.
//   build/native/bin/kernels_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "kernel_inputs.h"
#include "kernel_table.h"
#include "naive_kernels.h"
#include "tarnwick.h"

namespace {

constexpr int32_t kRecords = 100000;
const char *const kLevelNames[] = {"scalar", "sse2", "avx2", "avx512"};

void per_record(benchmark::State &state, int64_t n)
{
    state.counters["per_record"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Forces the path of range(0); false (and the row skipped) if the CPU lacks it.
bool force_level(benchmark::State &state)
{
    const auto level = static_cast<tw::CpuLevel>(state.range(0));
    if (tw::select_kernels(level) != level) {
        state.SkipWithError("path not supported by this CPU");
        return false;
    }
    state.SetLabel(kLevelNames[state.range(0)]);
    return true;
}

// ---- VBPSysSpawn: a pool of free records filled whole; resetting the flags
// is left out of the timing.

template <typename Spawn>
void spawn_rows(benchmark::State &state, Spawn spawn)
{
    std::vector<Particle> pool(kRecords);
    for (auto _ : state) {
        for (Particle &p : pool)
            p.alive = 0;
        const auto start = std::chrono::steady_clock::now();
        spawn(pool.data(), kRecords, 0, 0.5f, 1.0f, &kBasePos, &kBaseVel, &kBaseAng, &kPosSpread, &kVelSpread,
              &kAngSpread);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::ClobberMemory();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    per_record(state, kRecords);
}

// range(0) 0: draws from the C runtime's rand(); 1: from an inline linear
// congruential generator.
void BM_spawn_naive(benchmark::State &state)
{
    std::srand(1);
    naive_use_lcg(static_cast<int>(state.range(0)), 1);
    state.SetLabel(state.range(0) ? "naive C, inline LCG" : "naive C, rand()");
    spawn_rows(state, naive_spawn);
}

void BM_spawn_library(benchmark::State &state)
{
    if (force_level(state))
        spawn_rows(state, VBPSysSpawn);
}

// A frame's few new particles: four free records at the front of a pool of
// 1000, maxNew 4 (time per call).
template <typename Spawn>
void spawn_four_rows(benchmark::State &state, Spawn spawn)
{
    std::vector<Particle> pool(1000);
    for (Particle &p : pool)
        p.alive = 1;
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k)
            pool[static_cast<size_t>(k)].alive = 0;
        spawn(pool.data(), 1000, 4, 0.5f, 1.0f, &kBasePos, &kBaseVel, &kBaseAng, &kPosSpread, &kVelSpread,
              &kAngSpread);
        benchmark::ClobberMemory();
    }
}

void BM_spawn_four_library(benchmark::State &state)
{
    if (force_level(state))
        spawn_four_rows(state, VBPSysSpawn);
}

void BM_spawn_four_naive(benchmark::State &state)
{
    naive_use_lcg(1, 1);
    state.SetLabel("naive C, inline LCG");
    spawn_four_rows(state, naive_spawn);
}

// ---- VBPSysColor: ramps of range(1) segments over the ages of ramp_pool.

std::vector<ColorKey> ramp(int64_t segments)
{
    if (segments == 2)
        return {std::begin(kTwoSegmentRamp), std::end(kTwoSegmentRamp)};
    std::vector<ColorKey> keys;
    for (int64_t k = 0; k <= segments; ++k) {
        const float x = static_cast<float>(k) / static_cast<float>(segments);
        keys.push_back({{x, 1 - x, 0.5f * x, 1}, x});
    }
    return keys;
}

template <typename Color>
void color_rows(benchmark::State &state, Color color)
{
    const std::vector<Particle> pool = ramp_pool(kRecords);
    const std::vector<ColorKey> keys = ramp(state.range(1));
    const auto segments = static_cast<int32_t>(state.range(1));
    std::vector<float> colors(4 * static_cast<size_t>(kRecords));
    std::vector<float> reference(colors.size());
    naive_color(keys.data(), segments, reference.data(), kRecords, pool.data());
    for (auto _ : state) {
        color(keys.data(), segments, colors.data(), kRecords, pool.data());
        benchmark::ClobberMemory();
    }
    if (std::memcmp(colors.data(), reference.data(), colors.size() * sizeof(float)) != 0)
        state.SkipWithError("colours differ from the naive build");
    per_record(state, kRecords);
}

void BM_color_naive(benchmark::State &state)
{
    state.SetLabel("naive C");
    color_rows(state, naive_color);
}

void BM_color_library(benchmark::State &state)
{
    if (force_level(state))
        color_rows(state, VBPSysColor);
}

// ---- VBvertmixA: three arrays of 3.2 MB; the floor is their memory traffic.

template <typename Blend>
void blend_rows(benchmark::State &state, Blend blend)
{
    const auto a = blend_records(kRecords, 1.0f), b = blend_records(kRecords, -3.0f);
    std::vector<BlendVertex> out(kRecords), reference(kRecords);
    naive_vertmix_array(a.data(), 0.7, b.data(), 0.3, reference.data(), kRecords);
    for (auto _ : state) {
        blend(a.data(), 0.7, b.data(), 0.3, out.data(), kRecords);
        benchmark::ClobberMemory();
    }
    if (std::memcmp(out.data(), reference.data(), out.size() * sizeof(BlendVertex)) != 0)
        state.SkipWithError("records differ from the naive build");
    per_record(state, kRecords);
}

void BM_vertmixA_naive(benchmark::State &state)
{
    state.SetLabel("naive C");
    blend_rows(state, naive_vertmix_array);
}

void BM_vertmixA_library(benchmark::State &state)
{
    if (force_level(state))
        blend_rows(state, VBvertmixA);
}

// The floor of VBvertmixA: one memcpy of an array of the same size.
void BM_vertmixA_memcpy_floor(benchmark::State &state)
{
    const auto a = blend_records(kRecords, 1.0f);
    std::vector<BlendVertex> out(kRecords);
    for (auto _ : state) {
        std::memcpy(out.data(), a.data(), a.size() * sizeof(BlendVertex));
        benchmark::ClobberMemory();
    }
    per_record(state, kRecords);
}

BENCHMARK(BM_spawn_naive)->DenseRange(0, 1)->UseManualTime();
BENCHMARK(BM_spawn_library)->DenseRange(0, 3)->UseManualTime();
BENCHMARK(BM_spawn_four_naive);
BENCHMARK(BM_spawn_four_library)->DenseRange(0, 3);
BENCHMARK(BM_color_naive)->ArgsProduct({{0}, {2, 8}});
BENCHMARK(BM_color_library)->ArgsProduct({{0, 1, 2, 3}, {2, 8}});
BENCHMARK(BM_vertmixA_naive);
BENCHMARK(BM_vertmixA_library)->DenseRange(0, 3);
BENCHMARK(BM_vertmixA_memcpy_floor);

} // namespace
