// The six particle rows on the path picked at load ("library"), each beside
// its memory floor (floors.h), in ns per particle at 1 000, 100 000 and
// 1 000 000 records (rows as in rows.h). The kernels with several CPU paths
// have per-path rows in calc_bench and kernels_bench.
//   build/native/bin/particles_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <vector>

#include "floors.h"
#include "kernel_inputs.h"
#include "live_pool.h"
#include "rows.h"
#include "tarnwick.h"

namespace {

void spawn_row(benchmark::State &state, const Row &row)
{
    std::vector<Particle> pool(static_cast<size_t>(row.records));
    const auto n = static_cast<int32_t>(row.records);
    time_kernel<SpawnFloor>(
        state, row,
        [&] {
            for (Particle &p : pool) // every record free again, outside the timing
                p.alive = 0;
        },
        [&] {
            VBPSysSpawn(pool.data(), n, 0, 0.5f, 1.0f, &kBasePos, &kBaseVel, &kBaseAng, &kPosSpread, &kVelSpread,
                        &kAngSpread);
        });
}

// Frame-sized angles (below 0.05 rad, no argument reduction) at spin 3 and
// dt 1/60; angles up to 100 rad, every sine and cosine reduced, at spin 100
// and dt 1.
void calc_row(benchmark::State &state, const Row &row, float spin, float dt)
{
    std::vector<Particle> pool = live_pool(row.records, spin);
    const Vec3 acceleration{0, -9.81f, 0}, angular{0, 0, 0};
    const auto n = static_cast<int32_t>(row.records);
    time_kernel<CalcFloor>(state, row, nothing, [&] { VBPSysCalc(pool.data(), n, &acceleration, &angular, dt); });
}

// The pool has no age above 1, so nothing is freed and the pool stays the same.
void rem_row(benchmark::State &state, const Row &row)
{
    std::vector<Particle> pool = live_pool(row.records);
    const auto n = static_cast<int32_t>(row.records);
    time_kernel<RemFloor>(state, row, nothing, [&] { VBPSysRem(pool.data(), n); });
}

void color_row(benchmark::State &state, const Row &row)
{
    const std::vector<Particle> pool = ramp_pool(row.records);
    std::vector<float> colors(4 * pool.size());
    const auto n = static_cast<int32_t>(row.records);
    time_kernel<ColorFloor>(state, row, nothing,
                            [&] { VBPSysColor(kTwoSegmentRamp, 2, colors.data(), n, pool.data()); });
}

const float kView[16] = {0.8f, 0, 0.6f, 0, 0, 1, 0, 0, -0.6f, 0, 0.8f, 0, 0, 0, -10, 1};

void billboard_row(benchmark::State &state, const Row &row)
{
    const std::vector<Particle> pool = live_pool(row.records);
    const std::vector<uint32_t> packed(pool.size(), 0xFF8040C0u);
    std::vector<BillboardVertex> quads(6 * pool.size());
    const auto n = static_cast<int32_t>(row.records);
    time_kernel<BillboardFloor>(state, row, nothing, [&] {
        benchmark::DoNotOptimize(VBPSysCreateBB(pool.data(), n, packed.data(), kView, 0.25f, quads.data()));
    });
}

const int registered = [] {
    for (int64_t n : kRecordCounts) {
        add_row("VBPSysSpawn", "floor", n, time_floor<SpawnFloor>);
        add_row("VBPSysSpawn", "library", n, spawn_row);
    }
    for (int64_t n : kRecordCounts) {
        add_row("VBPSysCalc_frame", "floor", n, time_floor<CalcFloor>);
        add_row("VBPSysCalc_frame", "library", n,
                [](benchmark::State &s, const Row &row) { calc_row(s, row, 3.0f, 1.0f / 60); });
    }
    for (int64_t n : kRecordCounts) {
        add_row("VBPSysCalc_large", "floor", n, time_floor<CalcFloor>);
        add_row("VBPSysCalc_large", "library", n,
                [](benchmark::State &s, const Row &row) { calc_row(s, row, 100.0f, 1.0f); });
    }
    for (int64_t n : kRecordCounts) {
        add_row("VBPSysRem", "floor", n, time_floor<RemFloor>);
        add_row("VBPSysRem", "library", n, rem_row);
    }
    for (int64_t n : kRecordCounts) {
        add_row("VBPSysColor_2seg", "floor", n, time_floor<ColorFloor>);
        add_row("VBPSysColor_2seg", "library", n, color_row);
    }
    for (int64_t n : kRecordCounts) {
        add_row("VBPSysCreateBB", "floor", n, time_floor<BillboardFloor>);
        add_row("VBPSysCreateBB", "library", n, billboard_row);
    }
    return 0;
}();

} // namespace
