// The five particle exports in time per particle at 1 000, 100 000 and
// 1 000 000 records, next to a memcpy of the bytes each export streams
// (48 per record for the pool passes, 240 per record for the quads).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "live_pool.h"
#include "tarnwick.h"

namespace {

// ns per particle: the time per iteration divided by the records it covers.
void per_particle(benchmark::State &state, int64_t n)
{
    state.counters["per_particle"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

constexpr float kDt = 1.0f / 60;

void BM_VBPSysSpawn(benchmark::State &state)
{
    const int64_t n = state.range(0);
    std::vector<Particle> pool(static_cast<size_t>(n));
    const Vec3 base_pos{0, 0, 0}, base_vel{0, 5, 0}, base_ang{0, 0, 0};
    const Vec3 pos_spread{1, 1, 1}, vel_spread{2, 2, 2}, ang_spread{1, 1, 1};
    for (auto _ : state) {
        for (Particle &p : pool) // every record free again, outside the timing
            p.alive = 0;
        const auto start = std::chrono::steady_clock::now();
        VBPSysSpawn(pool.data(), static_cast<int32_t>(n), 0, 0.5f, 1.0f, &base_pos, &base_vel,
                    &base_ang, &pos_spread, &vel_spread, &ang_spread);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::ClobberMemory();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    per_particle(state, n);
}

void calc(benchmark::State &state, float spin, float dt)
{
    const int64_t n = state.range(0);
    std::vector<Particle> pool = live_pool(n, spin);
    const Vec3 acceleration{0, -9.81f, 0}, angular{0, 0, 0};
    for (auto _ : state) {
        VBPSysCalc(pool.data(), static_cast<int32_t>(n), &acceleration, &angular, dt);
        benchmark::ClobberMemory();
    }
    per_particle(state, n);
}

// Typical frames: every angle below pi/4, no argument reduction.
void BM_VBPSysCalc(benchmark::State &state)
{
    calc(state, 3.0f, kDt);
}

// Angles up to 50 radians: every sine and cosine goes through the reduction.
void BM_VBPSysCalc_large_angles(benchmark::State &state)
{
    calc(state, 50.0f, 1.0f);
}

void BM_VBPSysRem(benchmark::State &state)
{
    const int64_t n = state.range(0);
    std::vector<Particle> pool = live_pool(n);
    for (auto _ : state) {
        VBPSysRem(pool.data(), static_cast<int32_t>(n));
        benchmark::ClobberMemory();
    }
    per_particle(state, n);
}

void BM_VBPSysColor(benchmark::State &state)
{
    const int64_t n = state.range(0);
    const std::vector<Particle> pool = live_pool(n);
    std::vector<float> colors(4 * static_cast<size_t>(n));
    const ColorKey keys[] = {{{1, 1, 0, 1}, 0}, {{1, 0, 0, 0.8f}, 0.6f}, {{0.2f, 0.2f, 0.2f, 0}, 1}};
    for (auto _ : state) {
        VBPSysColor(keys, 2, colors.data(), static_cast<int32_t>(n), pool.data());
        benchmark::ClobberMemory();
    }
    per_particle(state, n);
}

void BM_VBPSysCreateBB(benchmark::State &state)
{
    const int64_t n = state.range(0);
    const std::vector<Particle> pool = live_pool(n);
    const std::vector<uint32_t> packed(static_cast<size_t>(n), 0xFF8040C0u);
    std::vector<BillboardVertex> quads(6 * static_cast<size_t>(n));
    const float view[16] = {0.8f, 0, 0.6f, 0, 0, 1, 0, 0, -0.6f, 0, 0.8f, 0, 0, 0, -10, 1};
    for (auto _ : state) {
        benchmark::DoNotOptimize(VBPSysCreateBB(pool.data(), static_cast<int32_t>(n), packed.data(),
                                                view, 0.25f, quads.data()));
        benchmark::ClobberMemory();
    }
    per_particle(state, n);
}

// The floor: memcpy of range(1) bytes per particle for range(0) particles.
void BM_memcpy(benchmark::State &state)
{
    const int64_t n = state.range(0);
    const size_t bytes = static_cast<size_t>(n * state.range(1));
    std::vector<char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    per_particle(state, n);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

const std::vector<int64_t> kSizes = {1000, 100000, 1000000};

BENCHMARK(BM_VBPSysSpawn)->ArgsProduct({kSizes})->UseManualTime();
BENCHMARK(BM_VBPSysCalc)->ArgsProduct({kSizes});
BENCHMARK(BM_VBPSysCalc_large_angles)->ArgsProduct({kSizes});
BENCHMARK(BM_VBPSysRem)->ArgsProduct({kSizes});
BENCHMARK(BM_VBPSysColor)->ArgsProduct({kSizes});
BENCHMARK(BM_VBPSysCreateBB)->ArgsProduct({kSizes});
BENCHMARK(BM_memcpy)->ArgsProduct({kSizes, {48, 240}});

} // namespace
