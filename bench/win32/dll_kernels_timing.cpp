// Times three kernels of tarnwick.dll as a host calls them, once per CPU path
// forced with TARNWICK_CPU before the load, beside the naive scalar C build of
// the same rules (../naive_kernels.c, -O2 -msse2) and the kernels' memory
// floors (../floors.h), on the inputs of kernels_bench: 100 000 records, the
// best of 25 runs, in ns per record.
//   cmake/run-under-wine.sh build/win32/bin/dll_kernels_timing.exe
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dll_timing.h"
#include "floors.h"
#include "kernel_inputs.h"
#include "naive_kernels.h"
#include "tarnwick.h"

namespace {

constexpr int kRecords = 100000;
constexpr int kRuns = 25;

using SpawnFn = int32_t(TW_CALL *)(Particle *, int32_t, int32_t, float, float, const Vec3 *, const Vec3 *,
                                   const Vec3 *, const Vec3 *, const Vec3 *, const Vec3 *);
using ColorFn = int32_t(TW_CALL *)(const ColorKey *, int32_t, float *, int32_t, const Particle *);
using VertmixFn = int32_t(TW_CALL *)(const BlendVertex *, double, const BlendVertex *, double, BlendVertex *,
                                     int32_t);

// A pool of free records filled whole; freeing them again is not timed.
template <class Spawn>
double spawn_ns(Spawn spawn)
{
    std::vector<Particle> pool(kRecords);
    return best_ns_per_record(
        kRuns, kRecords,
        [&] {
            for (Particle &p : pool)
                p.alive = 0;
        },
        [&] {
            spawn(pool.data(), kRecords, 0, 0.5f, 1.0f, &kBasePos, &kBaseVel, &kBaseAng, &kPosSpread, &kVelSpread,
                  &kAngSpread);
        });
}

template <class Color>
double color_ns(Color color, std::vector<float> &colors)
{
    const std::vector<Particle> pool = ramp_pool(kRecords);
    colors.assign(4 * static_cast<size_t>(kRecords), 0.0f);
    return best_ns_per_record(kRuns, kRecords, [&] { color(kTwoSegmentRamp, 2, colors.data(), kRecords, pool.data()); });
}

template <class Vertmix>
double vertmix_ns(Vertmix vertmix, std::vector<BlendVertex> &out)
{
    const std::vector<BlendVertex> a = blend_records(kRecords, 1.0f), b = blend_records(kRecords, -3.0f);
    out.assign(kRecords, BlendVertex{});
    return best_ns_per_record(kRuns, kRecords, [&] { vertmix(a.data(), 0.7, b.data(), 0.3, out.data(), kRecords); });
}

// The floors: a pool copied into the pool, freed again untimed before each
// copy (spawn); 16 bytes of each record gathered into its colours; two arrays
// combined into a third (blend).
struct Floors {
    double spawn, color, vertmix;
};

Floors floor_ns()
{
    const std::vector<Particle> from = live_pool(kRecords), ramp = ramp_pool(kRecords);
    std::vector<Particle> pool(from.size());
    std::vector<float> colors(4 * ramp.size());
    const std::vector<BlendVertex> a = blend_records(kRecords, 1.0f), b = blend_records(kRecords, -3.0f);
    std::vector<BlendVertex> out(a.size());
    Floors f;
    f.spawn = best_ns_per_record(
        kRuns, kRecords,
        [&] {
            for (Particle &p : pool)
                p.alive = 0;
        },
        [&] { copy_floor(pool.data(), from.data(), from.size()); });
    f.color = best_ns_per_record(kRuns, kRecords, [&] { gather_floor(colors.data(), ramp.data(), ramp.size()); });
    f.vertmix = best_ns_per_record(kRuns, kRecords, [&] { combine_floor(out.data(), a.data(), b.data(), a.size()); });
    return f;
}

} // namespace

int main()
{
    std::vector<float> colors, reference_colors;
    std::vector<BlendVertex> out, reference_out;

    std::srand(1);
    naive_use_lcg(0, 1);
    const double naive_spawn_rand = spawn_ns(naive_spawn);
    naive_use_lcg(1, 1);
    const double naive_spawn_lcg = spawn_ns(naive_spawn);
    const double naive_color_ns = color_ns(naive_color, reference_colors);
    const double naive_vertmix_ns = vertmix_ns(naive_vertmix_array, reference_out);

    const Floors floor = floor_ns();

    std::printf("ns per record, %d records, best of %d\n", kRecords, kRuns);
    std::printf("%-8s %10s %10s %10s\n", "path", "Spawn", "Color", "vertmixA");
    std::printf("%-8s %10.2f %10.2f %10.2f\n", "floor", floor.spawn, floor.color, floor.vertmix);
    std::printf("%-8s %10.2f %10.2f %10.2f   (Spawn with rand(); inline LCG %.2f)\n", "naive", naive_spawn_rand,
                naive_color_ns, naive_vertmix_ns, naive_spawn_lcg);
    for (const char *level : kCpuLevels) {
        const HMODULE dll = load_tarnwick_at(level);
        if (dll == nullptr)
            return 1;
        const double s = spawn_ns(export_named<SpawnFn>(dll, "VBPSysSpawn"));
        const double c = color_ns(export_named<ColorFn>(dll, "VBPSysColor"), colors);
        const double v = vertmix_ns(export_named<VertmixFn>(dll, "VBvertmixA"), out);
        const bool same = std::memcmp(colors.data(), reference_colors.data(), colors.size() * sizeof(float)) == 0 &&
                          std::memcmp(out.data(), reference_out.data(), out.size() * sizeof(BlendVertex)) == 0;
        std::printf("%-8s %10.2f %10.2f %10.2f   naive over it: %.2fx (LCG %.2fx) %.2fx %.2fx; it over the floor: "
                    "%.2fx %.2fx %.2fx%s\n",
                    level, s, c, v, naive_spawn_rand / s, naive_spawn_lcg / s, naive_color_ns / c, naive_vertmix_ns / v,
                    s / floor.spawn, c / floor.color, v / floor.vertmix, same ? "" : "  RESULTS DIFFER");
        FreeLibrary(dll);
    }
    return 0;
}
