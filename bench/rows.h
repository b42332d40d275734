// The rows of the kernel benchmarks. Each row is one kernel, one variant and
// one record count, named <kernel>/<variant>/<records>/manual_time; the
// variant is "floor" (the kernel's memory floor, floors.h), "naive" (a plain
// C loop of the same rules), a CPU path (scalar, sse2, avx2, avx512),
// "library" (the path picked at load) or, for VBVertexBlendA, "memset" (the
// floor's own call on an array of the kernel's size, timed as a kernel is).
// Every row times each call alone and reports per_record, in ns. The other
// rows then run their call and the kernel's floor by turns, about 2 ms
// each, and report x_floor, the median of their time over the floor's (taken
// moments apart, these ratios hold up better than the times on a machine
// that other jobs share), and turns_per_record, the median of their own
// times in those turns, in ns a record.
// bench/plot_speed.py reads these names and counters from the JSON output.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int64_t kRecordCounts[] = {1000, 100000, 1000000};

struct Row {
    std::string kernel, variant;
    int64_t records;
};

// For a call that needs nothing done before it.
inline constexpr auto nothing = [] {};

// before(), untimed, then call(); the ns that call() took.
template <class Before, class Call>
double time_call(Before &before, Call &call)
{
    before();
    benchmark::ClobberMemory();
    const auto start = std::chrono::steady_clock::now();
    call();
    benchmark::ClobberMemory();
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(stop - start).count();
}

// The floor row: Floor (floors.h) for the row's records, call after call.
template <class Floor>
void time_floor(benchmark::State &state, const Row &row)
{
    Floor floor(row.records);
    auto before = [&] { floor.before(); };
    auto run = [&] { floor.run(); };
    double total_ns = 0;
    for (auto _ : state) {
        const double ns = time_call(before, run);
        state.SetIterationTime(ns * 1e-9);
        total_ns += ns;
    }
    if (state.iterations() > 0)
        state.counters["per_record"] =
            total_ns / static_cast<double>(state.iterations()) / static_cast<double>(row.records);
}

// The median time of calls of call() over at least 2 ms and 2 calls, after
// a first call that warms the caches.
template <class Before, class Call>
double settled_ns(Before &before, Call &call)
{
    time_call(before, call);
    std::vector<double> ns;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
    while (ns.size() < 2 || (std::chrono::steady_clock::now() < end && ns.size() < 1000))
        ns.push_back(time_call(before, call));
    std::nth_element(ns.begin(), ns.begin() + static_cast<std::ptrdiff_t>(ns.size() / 2), ns.end());
    return ns[ns.size() / 2];
}

// A kernel's row: call() call after call, before() untimed ahead of each.
// Then x_floor: rounds of the kernel's settled time over Floor's, measured
// right after it, for 30 ms and at least 5 rounds; the median over the rounds.
// And turns_per_record: the median of the kernel's settled times in those
// rounds, taken apart from x_floor's, over the row's records.
template <class Floor, class Before, class Call>
void time_kernel(benchmark::State &state, const Row &row, Before before, Call call)
{
    double total_ns = 0;
    for (auto _ : state) {
        const double ns = time_call(before, call);
        state.SetIterationTime(ns * 1e-9);
        total_ns += ns;
    }
    if (state.iterations() == 0)
        return;
    state.counters["per_record"] =
        total_ns / static_cast<double>(state.iterations()) / static_cast<double>(row.records);

    Floor floor(row.records);
    auto floor_before = [&] { floor.before(); };
    auto floor_run = [&] { floor.run(); };
    std::vector<double> ratios, turns_ns;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
    while (ratios.size() < 5 || (std::chrono::steady_clock::now() < end && ratios.size() < 100)) {
        const double kernel_ns = settled_ns(before, call);
        ratios.push_back(kernel_ns / settled_ns(floor_before, floor_run));
        turns_ns.push_back(kernel_ns);
    }
    const auto middle = static_cast<std::ptrdiff_t>(ratios.size() / 2);
    std::nth_element(ratios.begin(), ratios.begin() + middle, ratios.end());
    std::nth_element(turns_ns.begin(), turns_ns.begin() + middle, turns_ns.end());
    state.counters["x_floor"] = ratios[static_cast<size_t>(middle)];
    state.counters["turns_per_record"] = turns_ns[static_cast<size_t>(middle)] / static_cast<double>(row.records);
}

// Registers body(state, row) as the row <kernel>/<variant>/<records>.
template <class Body>
benchmark::internal::Benchmark *add_row(const std::string &kernel, const std::string &variant, int64_t records,
                                        Body body)
{
    const Row row{kernel, variant, records};
    const std::string name = kernel + "/" + variant + "/" + std::to_string(records);
    return benchmark::RegisterBenchmark(name.c_str(), [row, body](benchmark::State &state) { body(state, row); })
        ->UseManualTime();
}
