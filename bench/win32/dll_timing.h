// What the DLL timing programs share: tarnwick.dll loaded as a host loads it
// (LoadLibrary, exports by name) with one CPU path forced, and the best of
// several timed calls. The library reads TARNWICK_CPU when it is loaded, so
// each path takes a load of its own.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

// The values of TARNWICK_CPU, lowest first. A level above what the CPU has
// runs the highest it has.
inline constexpr const char *kCpuLevels[] = {"scalar", "sse2", "avx2", "avx512"};

// Loads tarnwick.dll with TARNWICK_CPU=level; null, and a line on stdout, when
// it is not found.
inline HMODULE load_tarnwick_at(const char *level)
{
    // _putenv updates the C runtime's copy, which the DLL's getenv reads.
    char setting[32];
    std::snprintf(setting, sizeof setting, "TARNWICK_CPU=%s", level);
    _putenv(setting);
    const HMODULE dll = LoadLibraryA("tarnwick.dll");
    if (dll == nullptr)
        std::printf("tarnwick.dll not found\n");
    return dll;
}

// The export of dll named name, as a pointer of type Fn.
template <class Fn>
Fn export_named(HMODULE dll, const char *name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void *>(GetProcAddress(dll, name)));
}

// The best of `runs` calls of call(), in ns per record; before() runs, untimed,
// ahead of each.
template <class Before, class Call>
double best_ns_per_record(int runs, int records, Before before, Call call)
{
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        before();
        const auto start = std::chrono::steady_clock::now();
        call();
        const auto stop = std::chrono::steady_clock::now();
        const double ns = std::chrono::duration<double, std::nano>(stop - start).count();
        best = ns < best ? ns : best;
    }
    return best / records;
}

template <class Call>
double best_ns_per_record(int runs, int records, Call call)
{
    return best_ns_per_record(runs, records, [] {}, call);
}
