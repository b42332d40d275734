// VBPSysCalc of tarnwick.dll per CPU path beside a straightforward scalar C
// build of the same rules (../naive_calc.c, mingw -O2 -msse2, the C library's
// sin and cos), in ns per particle at 100 000 records. Google Benchmark has no
// mingw package, so this plain program times the best of several runs.
//
// Each path is forced the way a user would: TARNWICK_CPU is set and the DLL
// loaded afresh, since the library reads the variable at load.
//   wine calc_timing.exe        (from the build's bin directory)
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <random>
#include <vector>

#include "naive_calc.h"
#include "live_pool.h"
#include "tarnwick.h"

namespace {

constexpr int kRecords = 100000;
constexpr int kRuns = 15;

using CalcFn = int32_t(__stdcall *)(Particle *, int32_t, const Vec3 *, const Vec3 *, float);

// Best time of kRuns calls, in ns per particle.
template <class Call>
double best_ns(float spin, float dt, Call call)
{
    std::vector<Particle> pool = live_pool(kRecords, spin);
    const Vec3 acceleration{0, -9.81f, 0}, angular{0, 0, 0};
    double best = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        call(pool.data(), kRecords, &acceleration, &angular, dt);
        const auto stop = std::chrono::steady_clock::now();
        const double ns = std::chrono::duration<double, std::nano>(stop - start).count() / kRecords;
        best = ns < best ? ns : best;
    }
    return best;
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
    const char *levels[] = {"scalar", "sse2", "avx2", "avx512"};

    for (const Regime &r : regimes) {
        const double naive = best_ns(r.spin, r.dt, [](Particle *p, int n, const Vec3 *a, const Vec3 *w, float dt) {
            naive_calc(p, n, a, w, dt);
        });
        std::printf("VBPSysCalc, %s, %d records\n  naive C loop  %7.2f ns per particle\n", r.name, kRecords, naive);
        for (const char *level : levels) {
            // _putenv updates the C runtime's copy, which the DLL's getenv reads.
            char setting[32];
            std::snprintf(setting, sizeof setting, "TARNWICK_CPU=%s", level);
            _putenv(setting);
            HMODULE dll = LoadLibraryA("tarnwick.dll");
            if (dll == nullptr) {
                std::printf("  tarnwick.dll not found\n");
                return 1;
            }
            const auto calc = reinterpret_cast<CalcFn>(reinterpret_cast<void *>(GetProcAddress(dll, "VBPSysCalc")));
            const double ns = best_ns(r.spin, r.dt, [calc](Particle *p, int n, const Vec3 *a, const Vec3 *w, float dt) {
                calc(p, n, a, w, dt);
            });
            std::printf("  TARNWICK_CPU=%-7s %7.2f ns per particle, %5.2fx the naive loop\n", level, ns, naive / ns);
            FreeLibrary(dll);
        }
    }
    std::printf("(a level above what the CPU has runs the highest it has)\n");
    return 0;
}
