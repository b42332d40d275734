/* Times three kernels of tarnwick.dll as a host calls them (LoadLibrary and
   GetProcAddress by name), once per CPU path forced with TARNWICK_CPU before
   each load, beside the naive scalar C build of the same rules
   (naive_kernels.c, built into this program with -O2 -msse2). 100 000
   records; the best of 25 runs, in ns per record. A plain timing program:
   Google Benchmark is not packaged for mingw-w64.
     cmake/run-under-wine.sh build/win32/bin/dll_kernels_timing.exe */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "naive_kernels.h"
#include "tarnwick.h"

#define RECORDS 100000
#define RUNS 25

/* These typedefs must keep the exports' argument lists and TW_CALL convention: GetProcAddress
   returns an untyped address, so a mismatch would compile and then break the call. */
typedef int32_t(TW_CALL *spawn_fn)(Particle *, int32_t, int32_t, float, float, const Vec3 *,
                                   const Vec3 *, const Vec3 *, const Vec3 *, const Vec3 *,
                                   const Vec3 *);
typedef int32_t(TW_CALL *color_fn)(const ColorKey *, int32_t, float *, int32_t, const Particle *);
typedef int32_t(TW_CALL *vertmix_fn)(const BlendVertex *, double, const BlendVertex *, double,
                                     BlendVertex *, int32_t);

/* Static because the pool alone takes 4.8 MB, too much for a default stack. The naive build and
   the DLL use the same inputs and output arrays; the reference arrays keep the naive results. */
static Particle pool[RECORDS];
static float colors[4 * RECORDS], reference_colors[4 * RECORDS];
static BlendVertex va[RECORDS], vb[RECORDS], vout[RECORDS], reference_out[RECORDS];

static const Vec3 base_pos = {0, 0, 0}, base_vel = {0, 5, 0}, base_ang = {0, 0, 0};
static const Vec3 pos_spread = {1, 1, 1}, vel_spread = {2, 2, 2}, ang_spread = {1, 1, 1};
static const ColorKey keys[3] = {{{1, 1, 0, 1}, 0}, {{1, 0, 0, 0.8f}, 0.6f}, {{0.2f, 0.2f, 0.2f, 0}, 1}};

static double now_ns(void)
{
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    /* The tick count becomes a double before scaling, so the product can't overflow 64 bits. At 10
       MHz, 25 ticks give 2500 ns. */
    return (double)t.QuadPart * 1e9 / (double)f.QuadPart;
}

static void free_pool(void)
{
    int i;
    for (i = 0; i < RECORDS; i++)
        pool[i].alive = 0;
}

static void live_pool(void)
{
    /* The fixed seed makes each call build identical ages, which the later bitwise comparison of
       colours relies on. Unsigned overflow simply wraps. */
    unsigned s = 1;
    int i;
    for (i = 0; i < RECORDS; i++) {
        s = s * 1103515245u + 12345u;
        memset(&pool[i], 0, sizeof pool[i]);
        /* The remainder runs from 0 to 9999, so ages run from -0.05 to about 1.061. */
        pool[i].age = (float)((s >> 8) % 10000) / 9000.0f - 0.05f; /* a few outside [0, 1] */
        pool[i].alive = 1;
    }
    for (i = 0; i < RECORDS; i++) {
        int k;
        /* The periods 97 and 89 share no factor, so a pair of inputs repeats only after 8633
           records. */
        for (k = 0; k < 6; k++) {
            va[i].field[k] = 1.0f + (float)(i % 97) * 0.1f + (float)k;
            vb[i].field[k] = -3.0f + (float)(i % 89) * 0.3f + (float)k;
        }
        va[i].carried[0] = (uint32_t)i;
        /* Read as a float this word is a NaN, so the two carried words test that bits pass through
           unchanged as well as the blended fields. */
        va[i].carried[1] = 0xFFFFFFFFu;
    }
}

/* Best time of RUNS calls of one kernel, per record. kind: 0 spawn, 1 colour, 2 blend. */
static double best(int kind, spawn_fn spawn, color_fn color, vertmix_fn vertmix, int naive)
{
    double best_ns = 1e30;
    int run;
    for (run = 0; run < RUNS; run++) {
        double t0, t1;
        /* Spawning marks records alive, so each run needs the flags cleared again, before the
           clock starts. The other two kinds leave their inputs as they were and need no reset. */
        if (kind == 0)
            free_pool();
        t0 = now_ns();
        if (kind == 0) {
            if (naive)
                naive_spawn(pool, RECORDS, 0, 0.5f, 1.0f, &base_pos, &base_vel, &base_ang,
                            &pos_spread, &vel_spread, &ang_spread);
            else
                spawn(pool, RECORDS, 0, 0.5f, 1.0f, &base_pos, &base_vel, &base_ang, &pos_spread,
                      &vel_spread, &ang_spread);
        } else if (kind == 1) {
            if (naive)
                naive_color(keys, 2, colors, RECORDS, pool);
            else
                color(keys, 2, colors, RECORDS, pool);
        } else {
            if (naive)
                naive_vertmix_array(va, 0.7, vb, 0.3, vout, RECORDS);
            else
                vertmix(va, 0.7, vb, 0.3, vout, RECORDS);
        }
        t1 = now_ns();
        /* The minimum drops runs slowed by interrupts, or by the first touch of cold memory. */
        if (t1 - t0 < best_ns)
            best_ns = t1 - t0;
    }
    return best_ns / RECORDS;
}

int main(void)
{
    static const char *const levels[] = {"scalar", "sse2", "avx2", "avx512"};
    double naive_spawn_rand, naive_spawn_lcg, naive_color_ns, naive_vertmix_ns;
    int l;

    live_pool();
    srand(1);
    naive_use_lcg(0, 1);
    naive_spawn_rand = best(0, NULL, NULL, NULL, 1);
    /* Naive spawning is timed with both generators, since the cost of rand() would otherwise hide
       that of the spawn itself. */
    naive_use_lcg(1, 1);
    naive_spawn_lcg = best(0, NULL, NULL, NULL, 1);
    /* The spawn runs have overwritten the pool, so the ages are rebuilt before colours are
       computed from them. */
    live_pool();
    naive_color_ns = best(1, NULL, NULL, NULL, 1);
    /* Saved now because the DLL's runs write into the same array. */
    memcpy(reference_colors, colors, sizeof colors);
    naive_vertmix_ns = best(2, NULL, NULL, NULL, 1);
    memcpy(reference_out, vout, sizeof vout);

    printf("ns per record, %d records, best of %d\n", RECORDS, RUNS);
    printf("%-8s %10s %10s %10s\n", "path", "Spawn", "Color", "vertmixA");
    printf("%-8s %10.2f %10.2f %10.2f   (Spawn with rand(); inline LCG %.2f)\n", "naive",
           naive_spawn_rand, naive_color_ns, naive_vertmix_ns, naive_spawn_lcg);
    for (l = 0; l < 4; l++) {
        char setting[32];
        HMODULE dll;
        spawn_fn spawn;
        color_fn color;
        vertmix_fn vertmix;
        double s, c, v;
        /* Must come before LoadLibraryA, as the path is chosen while the DLL loads. The longest
           setting takes 20 bytes with its terminator. */
        snprintf(setting, sizeof setting, "TARNWICK_CPU=%s", levels[l]);
        _putenv(setting);
        dll = LoadLibraryA("tarnwick.dll");
        if (dll == NULL) {
            printf("tarnwick.dll not found\n");
            return 1;
        }
        /* The step through void (*)(void) keeps GCC from warning about a cast between unlike
           function types. */
        spawn = (spawn_fn)(void (*)(void))GetProcAddress(dll, "VBPSysSpawn");
        color = (color_fn)(void (*)(void))GetProcAddress(dll, "VBPSysColor");
        vertmix = (vertmix_fn)(void (*)(void))GetProcAddress(dll, "VBvertmixA");
        s = best(0, spawn, color, vertmix, 0);
        /* Gives the DLL the same ages the naive colours were made from; without it the comparison
           below would fail. */
        live_pool();
        c = best(1, spawn, color, vertmix, 0);
        v = best(2, spawn, color, vertmix, 0);
        /* Ratios are naive time over DLL time: 30 ns against 6 ns prints 5.00x. The comparison is
           bitwise, so even 0 and -0 count as different; it covers colours and blends, not spawned
           records. */
        printf("%-8s %10.2f %10.2f %10.2f   ratios to naive: %.2fx (LCG %.2fx) %.2fx %.2fx%s\n",
               levels[l], s, c, v, naive_spawn_rand / s, naive_spawn_lcg / s, naive_color_ns / c,
               naive_vertmix_ns / v,
               memcmp(colors, reference_colors, sizeof colors) == 0 &&
                       memcmp(vout, reference_out, sizeof vout) == 0
                   ? ""
                   : "  RESULTS DIFFER");
        /* Unloading lets the next pass load the DLL afresh under its new setting. While it stayed
           loaded, LoadLibraryA would return the same module with its path already chosen. */
        FreeLibrary(dll);
    }
    return 0;
}
