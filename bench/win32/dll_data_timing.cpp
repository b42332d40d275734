// Times VBdecompress of tarnwick.dll as a host calls it beside zlib's own
// uncompress, linked statically into this program (the same Debian build of
// zlib the DLL links), on the streams of data_bench: 1 MB of text-like data
// (sample_data) and 1 MB of particle records, each packed by compress2 at
// level 6. The best of 41 calls each, the two interleaved, in us per call.
//   cmake/run-under-wine.sh build/win32/bin/dll_data_timing.exe
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data_streams.h"
#include "dll_timing.h"
#include "tarnwick.h"

namespace {

using tw_test::Bytes;

constexpr size_t kSize = 1000000;
constexpr int kRounds = 41;

using DecompressFn = int32_t(TW_CALL *)(void *, int32_t *, const void *, int32_t);
using SpawnFn = int32_t(TW_CALL *)(Particle *, int32_t, int32_t, float, float, const Vec3 *, const Vec3 *,
                                   const Vec3 *, const Vec3 *, const Vec3 *, const Vec3 *);
using CalcFn = int32_t(TW_CALL *)(Particle *, int32_t, const Vec3 *, const Vec3 *, float);

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best times of VBdecompress and uncompress on one stream, calls of the
// two alternating; false when either does not give back the input.
bool time_stream(const char *name, DecompressFn decompress, const Bytes &input)
{
    const Bytes stream = packed(input);
    Bytes out(input.size() + 1);
    double best_dll = 1e300, best_zlib = 1e300;
    bool same = true;
    for (int round = 0; round < kRounds; ++round) {
        int32_t length = static_cast<int32_t>(out.size());
        auto start = std::chrono::steady_clock::now();
        const int32_t rc = decompress(out.data(), &length, stream.data(), static_cast<int32_t>(stream.size()));
        double t = seconds_since(start);
        best_dll = t < best_dll ? t : best_dll;
        same = same && rc == 0 && length == static_cast<int32_t>(input.size()) &&
               std::memcmp(out.data(), input.data(), input.size()) == 0;

        uLongf zlength = static_cast<uLongf>(out.size());
        start = std::chrono::steady_clock::now();
        const int zrc = uncompress(out.data(), &zlength, stream.data(), static_cast<uLong>(stream.size()));
        t = seconds_since(start);
        best_zlib = t < best_zlib ? t : best_zlib;
        same = same && zrc == Z_OK && zlength == input.size() &&
               std::memcmp(out.data(), input.data(), input.size()) == 0;
    }
    std::printf("%-26s %8zu %10.0f %12.0f   %.2fx%s\n", name, stream.size(), best_zlib * 1e6, best_dll * 1e6,
                best_zlib / best_dll, same ? "" : "  WRONG OUTPUT");
    return same;
}

} // namespace

int main()
{
    const HMODULE dll = load_tarnwick_at("avx512");
    if (dll == nullptr)
        return 1;
    const auto decompress = export_named<DecompressFn>(dll, "VBdecompress");
    std::printf("zlib level 6 streams, best of %d calls, us per call (zlib %s)\n", kRounds, zlibVersion());
    std::printf("%-26s %8s %10s %12s   %s\n", "stream", "packed", "uncompress", "VBdecompress",
                "uncompress / VBdecompress");
    bool ok = time_stream("1 MB text-like", decompress, tw_test::sample_data(kSize));
    const Bytes records = particle_records(kSize, export_named<SpawnFn>(dll, "VBPSysSpawn"),
                                           export_named<CalcFn>(dll, "VBPSysCalc"));
    ok = time_stream("1 MB particle records", decompress, records) && ok;
    FreeLibrary(dll);
    return ok ? 0 : 1;
}
