// The rows of the kernel benchmarks. Each row is one kernel, one variant and
// one record count, named <kernel>/<variant>/<records>; the variant is
// "floor", "naive" (a plain C loop of the same rules), a CPU path (scalar,
// sse2, avx2, avx512) or "library" (the path picked at load). Every row
// reports per_record, in ns. A kernel's floor row runs just before its other
// rows of the same size, and those report x_floor: their time over the floor's.
// bench/plot_speed.py reads these names and counters from the JSON output.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

inline constexpr int64_t kRecordCounts[] = {1000, 100000, 1000000};

struct Row {
    std::string kernel, variant;
    int64_t records;
};

// ns per record of the floor rows run so far, by "<kernel>/<records>".
inline std::map<std::string, double> floor_ns_per_record;

inline void report_row(benchmark::State &state, const Row &row, double total_ns)
{
    if (state.iterations() == 0)
        return;
    const double ns = total_ns / static_cast<double>(state.iterations()) / static_cast<double>(row.records);
    state.counters["per_record"] = ns;
    const std::string key = row.kernel + "/" + std::to_string(row.records);
    if (row.variant == "floor") {
        floor_ns_per_record[key] = ns;
    } else {
        const auto floor = floor_ns_per_record.find(key);
        if (floor != floor_ns_per_record.end())
            state.counters["x_floor"] = ns / floor->second;
    }
}

// Times call(), call after call.
template <class Call>
void time_row(benchmark::State &state, const Row &row, Call call)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        call();
        benchmark::ClobberMemory();
    }
    const auto stop = std::chrono::steady_clock::now();
    report_row(state, row, std::chrono::duration<double, std::nano>(stop - start).count());
}

// Times call() alone, with before() run untimed ahead of each call. The row
// must be registered with UseManualTime.
template <class Before, class Call>
void time_row(benchmark::State &state, const Row &row, Before before, Call call)
{
    double total_ns = 0;
    for (auto _ : state) {
        before();
        benchmark::ClobberMemory();
        const auto start = std::chrono::steady_clock::now();
        call();
        benchmark::ClobberMemory();
        const auto stop = std::chrono::steady_clock::now();
        const double ns = std::chrono::duration<double, std::nano>(stop - start).count();
        state.SetIterationTime(ns * 1e-9);
        total_ns += ns;
    }
    report_row(state, row, total_ns);
}

// Registers body(state, row) as the row <kernel>/<variant>/<records>.
template <class Body>
benchmark::internal::Benchmark *add_row(const std::string &kernel, const std::string &variant, int64_t records,
                                        Body body)
{
    const Row row{kernel, variant, records};
    const std::string name = kernel + "/" + variant + "/" + std::to_string(records);
    return benchmark::RegisterBenchmark(name.c_str(), [row, body](benchmark::State &state) { body(state, row); });
}
