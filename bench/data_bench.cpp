// Compression wrappers against zlib's own one-shot calls on the same data
// (and decompression against libdeflate's too), and the string hashes in
// time per byte.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data_streams.h"
#include "tw_libdeflate.h"
#include "tarnwick.h"

namespace {

using tw_test::Bytes;

// glibc hands out blocks above its mmap threshold as fresh pages, and raises
// the threshold only once such a block has been freed. zlib's work areas
// (about 256 KiB for deflate) then cost page faults on every call until some
// benchmark happens to free a large block. Settle the allocator first, so
// the wrappers and zlib's own calls run in the same state whatever the order.
const bool allocator_settled = [] {
    void *block = std::malloc(8u << 20);
    benchmark::DoNotOptimize(block);
    std::free(block);
    return true;
}();

// range(0): input size in bytes; range(1): level.
void BM_VBcompress(benchmark::State &state)
{
    const Bytes input = tw_test::sample_data(static_cast<size_t>(state.range(0)));
    Bytes out(compressBound(static_cast<uLong>(input.size())));
    for (auto _ : state) {
        int32_t length = static_cast<int32_t>(out.size());
        const int32_t rc = VBcompress(out.data(), &length, input.data(),
                                      static_cast<int32_t>(input.size()),
                                      static_cast<int32_t>(state.range(1)));
        if (rc != 0)
            state.SkipWithError("VBcompress failed");
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_compress2(benchmark::State &state)
{
    const Bytes input = tw_test::sample_data(static_cast<size_t>(state.range(0)));
    Bytes out(compressBound(static_cast<uLong>(input.size())));
    for (auto _ : state) {
        uLongf length = static_cast<uLongf>(out.size());
        const int rc = compress2(out.data(), &length, input.data(),
                                 static_cast<uLong>(input.size()), static_cast<int>(state.range(1)));
        if (rc != Z_OK)
            state.SkipWithError("compress2 failed");
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// range(0): expanded size in bytes; range(1): 0 text-like, 1 particle records.
struct Stream {
    Bytes input, stream;
    explicit Stream(const benchmark::State &state)
        : input(state.range(1) == 0
                    ? tw_test::sample_data(static_cast<size_t>(state.range(0)))
                    : particle_records(static_cast<size_t>(state.range(0)), VBPSysSpawn, VBPSysCalc)),
          stream(packed(input))
    {
    }
};

void BM_VBdecompress(benchmark::State &state)
{
    const Stream s(state);
    Bytes out(s.input.size() + 1);
    for (auto _ : state) {
        int32_t length = static_cast<int32_t>(out.size());
        const int32_t rc = VBdecompress(out.data(), &length, s.stream.data(),
                                        static_cast<int32_t>(s.stream.size()));
        if (rc != 0)
            state.SkipWithError("VBdecompress failed");
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_uncompress(benchmark::State &state)
{
    const Stream s(state);
    Bytes out(s.input.size() + 1);
    for (auto _ : state) {
        uLongf length = static_cast<uLongf>(out.size());
        const int rc = uncompress(out.data(), &length, s.stream.data(), static_cast<uLong>(s.stream.size()));
        if (rc != Z_OK)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// libdeflate alone (the library's copy), its decompressor allocated once:
// the pace VBdecompress can reach; the difference is its per-call allocation.
void BM_libdeflate_zlib_decompress(benchmark::State &state)
{
    const Stream s(state);
    Bytes out(s.input.size() + 1);
    libdeflate_decompressor *d = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        size_t length = 0;
        if (libdeflate_zlib_decompress(d, s.stream.data(), s.stream.size(), out.data(), out.size(),
                                       &length) != LIBDEFLATE_SUCCESS)
            state.SkipWithError("libdeflate_zlib_decompress failed");
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    libdeflate_free_decompressor(d);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Printable bytes of any value but 0, so the whole length is hashed.
std::string make_text(size_t size)
{
    std::string text;
    uint32_t state = 777;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        text.push_back(static_cast<char>((state >> 24) % 255 + 1));
    }
    return text;
}

// Time per byte: the counter is the inverse of bytes per second.
void per_byte(benchmark::State &state, size_t bytes)
{
    state.counters["per_byte"] = benchmark::Counter(
        static_cast<double>(bytes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// range(0): string length; range(1): table size (<= 256 one lane, above two).
void BM_VBhash(benchmark::State &state)
{
    const std::string text = make_text(static_cast<size_t>(state.range(0)));
    const int32_t size = static_cast<int32_t>(state.range(1));
    for (auto _ : state) {
        const char *p = text.c_str();
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(VBhash(p, size));
    }
    per_byte(state, text.size());
}

void BM_VBhashW(benchmark::State &state)
{
    const std::string text = make_text(static_cast<size_t>(state.range(0)));
    std::vector<uint16_t> wide(text.begin(), text.end());
    for (auto &unit : wide)
        unit = static_cast<uint16_t>(static_cast<unsigned char>(unit));
    wide.push_back(0);
    const int32_t size = static_cast<int32_t>(state.range(1));
    for (auto _ : state) {
        const uint16_t *p = wide.data();
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(VBhashW(p, size));
    }
    per_byte(state, text.size());
}

// Small buffers show the per-call cost (init, release), large ones the work.
void compression_args(benchmark::internal::Benchmark *b)
{
    for (int64_t size : {64, 4096, 1 << 20})
        for (int64_t level : {1, 6, 9})
            b->Args({size, level});
}

BENCHMARK(BM_VBcompress)->Apply(compression_args);
BENCHMARK(BM_compress2)->Apply(compression_args);
void decompression_args(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"bytes", "particles"});
    for (int64_t kind : {0, 1})
        for (int64_t size : {64, 4096, 1 << 20})
            b->Args({size, kind});
}

BENCHMARK(BM_VBdecompress)->Apply(decompression_args);
BENCHMARK(BM_uncompress)->Apply(decompression_args);
BENCHMARK(BM_libdeflate_zlib_decompress)->Apply(decompression_args);
BENCHMARK(BM_VBhash)->ArgsProduct({{16, 256, 4096}, {256, 65536}});
BENCHMARK(BM_VBhashW)->ArgsProduct({{16, 256, 4096}, {256, 65536}});

} // namespace
