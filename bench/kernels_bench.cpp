// The kernels with several CPU paths, per path, beside a naive scalar C build
// of the same rules (naive_kernels.c, -O2) and their memory floors
// (floors.h), at 1 000, 100 000 and 1 000 000 records (rows as in rows.h).
// Each path row forces one path (as TARNWICK_CPU would at load) and calls the
// export; the paths this CPU lacks are skipped.
//   build/native/bin/kernels_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "cpu_paths.h"
#include "floors.h"
#include "kernel_inputs.h"
#include "exports/kernel_table.h"
#include "naive_kernels.h"
#include "rows.h"
#include "tarnwick.h"

namespace {

// ---- VBPSysSpawn: a pool of free records filled whole; freeing them again
// is left out of the timing. Floor: a copy of a pool into the pool.

template <typename Spawn>
void spawn_row(benchmark::State &state, const Row &row, Spawn spawn)
{
    std::vector<Particle> pool(static_cast<size_t>(row.records));
    const auto n = static_cast<int32_t>(row.records);
    time_kernel<SpawnFloor>(
        state, row,
        [&] {
            for (Particle &p : pool)
                p.alive = 0;
        },
        [&] {
            spawn(pool.data(), n, 0, 0.5f, 1.0f, &kBasePos, &kBaseVel, &kBaseAng, &kPosSpread, &kVelSpread,
                  &kAngSpread);
        });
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
    if (force_path(state, static_cast<int>(state.range(0)))) {
        state.SetLabel(kPathNames[state.range(0)]);
        spawn_four_rows(state, VBPSysSpawn);
    }
    restore_path();
}

void BM_spawn_four_naive(benchmark::State &state)
{
    naive_use_lcg(1, 1);
    state.SetLabel("naive C, inline LCG");
    spawn_four_rows(state, naive_spawn);
}

// ---- VBPSysColor: ramps of 2 and 8 segments over the ages of ramp_pool.
// Floor: 16 bytes of each record gathered into its 4 floats.

std::vector<ColorKey> ramp(int32_t segments)
{
    if (segments == 2)
        return {std::begin(kTwoSegmentRamp), std::end(kTwoSegmentRamp)};
    std::vector<ColorKey> keys;
    for (int32_t k = 0; k <= segments; ++k) {
        const float x = static_cast<float>(k) / static_cast<float>(segments);
        keys.push_back({{x, 1 - x, 0.5f * x, 1}, x});
    }
    return keys;
}

template <typename Color>
void color_row(benchmark::State &state, const Row &row, int32_t segments, Color color)
{
    const std::vector<Particle> pool = ramp_pool(row.records);
    const std::vector<ColorKey> keys = ramp(segments);
    const auto n = static_cast<int32_t>(row.records);
    std::vector<float> colors(4 * pool.size());
    std::vector<float> reference(colors.size());
    naive_color(keys.data(), segments, reference.data(), n, pool.data());
    time_kernel<ColorFloor>(state, row, nothing, [&] { color(keys.data(), segments, colors.data(), n, pool.data()); });
    if (std::memcmp(colors.data(), reference.data(), colors.size() * sizeof(float)) != 0)
        state.SkipWithError("colours differ from the naive build");
}

// ---- VBvertmixA: two arrays blended into a third. Floor: the two arrays
// combined word by word into the third.

template <typename Blend>
void blend_row(benchmark::State &state, const Row &row, Blend blend)
{
    const auto n = static_cast<int32_t>(row.records);
    const auto a = blend_records(static_cast<size_t>(n), 1.0f), b = blend_records(static_cast<size_t>(n), -3.0f);
    std::vector<BlendVertex> out(a.size()), reference(a.size());
    naive_vertmix_array(a.data(), 0.7, b.data(), 0.3, reference.data(), n);
    time_kernel<BlendFloor>(state, row, nothing, [&] { blend(a.data(), 0.7, b.data(), 0.3, out.data(), n); });
    if (std::memcmp(out.data(), reference.data(), out.size() * sizeof(BlendVertex)) != 0)
        state.SkipWithError("records differ from the naive build");
}

const int registered = [] {
    for (int64_t n : kRecordCounts) {
        add_row("VBPSysSpawn", "floor", n, time_floor<SpawnFloor>);
        // Like for like: the library draws from its own generator; the C
        // runtime's rand() is the row a host would usually write.
        add_row("VBPSysSpawn", "naive", n, [](benchmark::State &s, const Row &row) {
            naive_use_lcg(1, 1);
            spawn_row(s, row, naive_spawn);
        });
        add_row("VBPSysSpawn", "naive_rand", n, [](benchmark::State &s, const Row &row) {
            std::srand(1);
            naive_use_lcg(0, 1);
            spawn_row(s, row, naive_spawn);
        });
        for (int path = 0; path < kPathCount; ++path)
            add_row("VBPSysSpawn", kPathNames[path], n, [path](benchmark::State &s, const Row &row) {
                if (force_path(s, path))
                    spawn_row(s, row, VBPSysSpawn);
                restore_path();
            });
    }
    for (int32_t segments : {2, 8}) {
        const std::string kernel = "VBPSysColor_" + std::to_string(segments) + "seg";
        for (int64_t n : kRecordCounts) {
            add_row(kernel, "floor", n, time_floor<ColorFloor>);
            add_row(kernel, "naive", n, [segments](benchmark::State &s, const Row &row) {
                color_row(s, row, segments, naive_color);
            });
            for (int path = 0; path < kPathCount; ++path)
                add_row(kernel, kPathNames[path], n, [segments, path](benchmark::State &s, const Row &row) {
                    if (force_path(s, path))
                        color_row(s, row, segments, VBPSysColor);
                    restore_path();
                });
        }
    }
    for (int64_t n : kRecordCounts) {
        add_row("VBvertmixA", "floor", n, time_floor<BlendFloor>);
        add_row("VBvertmixA", "naive", n,
                [](benchmark::State &s, const Row &row) { blend_row(s, row, naive_vertmix_array); });
        for (int path = 0; path < kPathCount; ++path)
            add_row("VBvertmixA", kPathNames[path], n, [path](benchmark::State &s, const Row &row) {
                if (force_path(s, path))
                    blend_row(s, row, VBvertmixA);
                restore_path();
            });
    }
    return 0;
}();

BENCHMARK(BM_spawn_four_naive);
BENCHMARK(BM_spawn_four_library)->DenseRange(0, 3);

} // namespace
