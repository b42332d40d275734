// VBPSysCalc of tarnwick.dll per CPU path beside a straightforward scalar C
// build of the same rules (../naive_calc.c, mingw -O2 -msse2, the C library's
// sin and cos) and the memory floor (a copy of the pool's bytes, ../floors.h),
// in ns per particle at 100 000 records, the best of 15 runs. Each path is
// forced the way a user would: TARNWICK_CPU set before the load.
//   cmake/run-under-wine.sh build/win32/bin/calc_timing.exe
#include <cstdio>
#include <vector>

#include "dll_timing.h"
#include "floors.h"
#include "live_pool.h"
#include "naive_calc.h"
#include "tarnwick.h"

namespace {

constexpr int kRecords = 100000;
constexpr int kRuns = 15;

using CalcFn = int32_t(TW_CALL *)(Particle *, int32_t, const Vec3 *, const Vec3 *, float);

// Best time of kRuns calls on one live pool, in ns per particle.
template <class Calc>
double best_ns(float spin, float dt, Calc calc)
{
    std::vector<Particle> pool = live_pool(kRecords, spin);
    const Vec3 acceleration{0, -9.81f, 0}, angular{0, 0, 0};
    return best_ns_per_record(kRuns, kRecords, [&] { calc(pool.data(), kRecords, &acceleration, &angular, dt); });
}

// The floor: the pool copied into a second pool, in ns per particle.
double floor_ns()
{
    const std::vector<Particle> from = live_pool(kRecords);
    std::vector<Particle> pool(from.size());
    return best_ns_per_record(kRuns, kRecords, [&] { copy_floor(pool.data(), from.data(), from.size()); });
}

} // namespace

int main()
{
    struct Regime {
        const char *name;
        float spin, dt;
    };
    const Regime regimes[] = {{"frame-sized angles (<= 0.05 rad)", 3.0f, 1.0f / 60},
                              {"angles up to 100 rad", 100.0f, 1.0f}};

    for (const Regime &r : regimes) {
        const double naive = best_ns(r.spin, r.dt, naive_calc);
        const double floor = floor_ns();
        std::printf("VBPSysCalc, %s, %d records\n  memory floor  %7.2f ns per particle\n", r.name, kRecords, floor);
        std::printf("  naive C loop  %7.2f ns per particle, %5.2fx the floor\n", naive, naive / floor);
        for (const char *level : kCpuLevels) {
            const HMODULE dll = load_tarnwick_at(level);
            if (dll == nullptr)
                return 1;
            const double ns = best_ns(r.spin, r.dt, export_named<CalcFn>(dll, "VBPSysCalc"));
            std::printf("  TARNWICK_CPU=%-7s %7.2f ns per particle, %5.2fx the floor, the naive loop %5.2fx it\n", level,
                        ns, ns / floor, naive / ns);
            FreeLibrary(dll);
        }
    }
    std::printf("(a level above what the CPU has runs the highest it has)\n");
    return 0;
}
