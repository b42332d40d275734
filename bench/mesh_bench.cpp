// Vertex blending and the skeleton registry: time per record (or vertex, or
// group). The array blends are rows as in rows.h, on the path picked at load,
// each beside its memory floor (floors.h), at 1 000, 100 000 and 1 000 000
// records; VBvertmixA's per-path rows are in kernels_bench.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "floors.h"
#include "kernel_inputs.h"
#include "mesh/skeleton_registry.h"
#include "rows.h"
#include "tarnwick.h"

namespace {

void per_item(benchmark::State &state, int64_t items, int64_t bytes)
{
    state.SetItemsProcessed(state.iterations() * items);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["ns_per_item"] = benchmark::Counter(
        static_cast<double>(state.iterations() * items),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// VBvertmixA: two arrays blended into a third. Floor: the two arrays
// combined word by word into the third.
void vertmix_array_row(benchmark::State &state, const Row &row)
{
    const auto n = static_cast<int32_t>(row.records);
    const auto a = blend_records(static_cast<size_t>(n), 1.0f), b = blend_records(static_cast<size_t>(n), -3.0f);
    std::vector<BlendVertex> out(a.size());
    time_kernel<BlendFloor>(state, row, nothing, [&] {
        benchmark::DoNotOptimize(VBvertmixA(a.data(), 0.75, b.data(), 0.25, out.data(), n));
    });
}

void BM_VBvertmix(benchmark::State &state)
{
    const auto a = blend_records(1, 1.0f), b = blend_records(1, -3.0f);
    BlendVertex out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VBvertmix(&out, a.data(), 0.75, b.data(), 0.25));
        benchmark::ClobberMemory();
    }
    per_item(state, 1, 32);
}

// VBVertexBlendA: writes the records, reads nothing. Floor: a memset of them.
void vertex_blend_row(benchmark::State &state, const Row &row)
{
    const auto n = static_cast<int32_t>(row.records);
    std::vector<BlendVertex> records(static_cast<size_t>(n));
    time_kernel<FillFloor>(state, row, nothing,
                           [&] { benchmark::DoNotOptimize(VBVertexBlendA(records.data(), n, 0)); });
}

// The floor's own memset in the kernel's place: a memset of an array of the
// kernel's size, timed as a kernel is, by turns with the floor on the
// floor's own array. Near the size of the largest cache the two arrays take
// turns at it, and how much of it the floor's array keeps depends on how
// the other one is written; this row's x_floor is what the floor's own
// operation scores there.
void memset_in_kernel_place_row(benchmark::State &state, const Row &row)
{
    FillFloor here(row.records);
    time_kernel<FillFloor>(state, row, nothing, [&] { here.run(); });
}

// VBtest over one key frame of range(0) vertices of 8 words.
void BM_VBtest(benchmark::State &state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    std::vector<float> frame(static_cast<size_t>(n) * 8);
    tw::skeleton_reset();
    VBskelSetVertexSize(8);
    const int32_t g = VBskelGetNewGroup();
    const int32_t k = VBskelSetMeshKeyFrame(g, frame.data(), n) - 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VBtest(g, k));
        benchmark::ClobberMemory();
    }
    per_item(state, n, int64_t{n} * 24);
    tw::skeleton_reset();
}

// Registering range(0) groups with three key frames each, then releasing
// the registry as an unload does.
void BM_register_groups(benchmark::State &state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    float frame[8] = {};
    for (auto _ : state) {
        for (int32_t i = 0; i < n; ++i) {
            const int32_t g = VBskelGetNewGroup();
            for (int k = 0; k < 3; ++k)
                benchmark::DoNotOptimize(VBskelSetMeshKeyFrame(g, frame, 1));
        }
        tw::skeleton_reset();
    }
    per_item(state, n, 0);
}

const int registered = [] {
    for (int64_t n : kRecordCounts) {
        add_row("VBvertmixA", "floor", n, time_floor<BlendFloor>);
        add_row("VBvertmixA", "library", n, vertmix_array_row);
    }
    for (int64_t n : kRecordCounts) {
        add_row("VBVertexBlendA", "floor", n, time_floor<FillFloor>);
        add_row("VBVertexBlendA", "library", n, vertex_blend_row);
        add_row("VBVertexBlendA", "memset", n, memset_in_kernel_place_row);
    }
    return 0;
}();

BENCHMARK(BM_VBvertmix);
BENCHMARK(BM_VBtest)->Arg(1000)->Arg(100000);
BENCHMARK(BM_register_groups)->Arg(1000)->Arg(100000);

} // namespace
