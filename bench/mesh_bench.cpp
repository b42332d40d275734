// Vertex blending and the skeleton registry: time per record (or vertex, or
// group), with a memcpy of the blended bytes in the same run as the floor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "mesh/skeleton_registry.h"
#include "tarnwick.h"

namespace {

std::vector<BlendVertex> make_records(size_t n, float base)
{
    std::vector<BlendVertex> v(n);
    for (size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 6; ++k)
            v[i].field[k] = base + static_cast<float>(i % 97) * 0.25f + static_cast<float>(k);
        v[i].carried[0] = static_cast<uint32_t>(i);
        v[i].carried[1] = 0xFFFFFFFFu;
    }
    return v;
}

void per_item(benchmark::State &state, int64_t items, int64_t bytes)
{
    state.SetItemsProcessed(state.iterations() * items);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["ns_per_item"] = benchmark::Counter(
        static_cast<double>(state.iterations() * items),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VBvertmixA(benchmark::State &state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    const auto a = make_records(static_cast<size_t>(n), 1.0f);
    const auto b = make_records(static_cast<size_t>(n), -3.0f);
    std::vector<BlendVertex> out(static_cast<size_t>(n));
    for (auto _ : state) {
        benchmark::DoNotOptimize(VBvertmixA(a.data(), 0.75, b.data(), 0.25, out.data(), n));
        benchmark::ClobberMemory();
    }
    per_item(state, n, int64_t{n} * 32);
}

// Floor: copying one array of the same size (the blend reads two and writes one).
void BM_memcpy_floor(benchmark::State &state)
{
    const auto n = static_cast<size_t>(state.range(0));
    const auto a = make_records(n, 1.0f);
    std::vector<BlendVertex> out(n);
    for (auto _ : state) {
        std::memcpy(out.data(), a.data(), n * sizeof(BlendVertex));
        benchmark::ClobberMemory();
    }
    per_item(state, static_cast<int64_t>(n), static_cast<int64_t>(n * 32));
}

void BM_VBvertmix(benchmark::State &state)
{
    const auto a = make_records(1, 1.0f), b = make_records(1, -3.0f);
    BlendVertex out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VBvertmix(&out, a.data(), 0.75, b.data(), 0.25));
        benchmark::ClobberMemory();
    }
    per_item(state, 1, 32);
}

void BM_VBVertexBlendA(benchmark::State &state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    std::vector<BlendVertex> records(static_cast<size_t>(n));
    for (auto _ : state) {
        benchmark::DoNotOptimize(VBVertexBlendA(records.data(), n, 0));
        benchmark::ClobberMemory();
    }
    per_item(state, n, int64_t{n} * 32);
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

BENCHMARK(BM_VBvertmixA)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_memcpy_floor)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_VBvertmix);
BENCHMARK(BM_VBVertexBlendA)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_VBtest)->Arg(1000)->Arg(100000);
BENCHMARK(BM_register_groups)->Arg(1000)->Arg(100000);

} // namespace
