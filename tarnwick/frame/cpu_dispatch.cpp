#include "frame/cpu_dispatch.h"

#include <cstdlib>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include "frame/random_source.h"
#include "mesh/vertex_blend.h"
#include "particles/particle_system.h"
#include "particles/simd_paths.h"

namespace tw {
namespace {

#if defined(__i386__) || defined(__x86_64__)
uint64_t read_xcr0() noexcept
{
    uint32_t lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

CpuLevel detect() noexcept
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return CpuLevel::scalar;
    if (!(d & bit_SSE2))
        return CpuLevel::scalar;
    const bool osxsave = (c & bit_OSXSAVE) != 0;
    const bool avx = (c & bit_AVX) != 0;
    if (!osxsave || !avx)
        return CpuLevel::sse2;
    const uint64_t xcr0 = read_xcr0();
    if ((xcr0 & 0x6) != 0x6) // SSE and AVX state saved by the OS
        return CpuLevel::sse2;
    if (__get_cpuid_max(0, nullptr) < 7)
        return CpuLevel::sse2;
    __cpuid_count(7, 0, a, b, c, d);
    const bool avx2 = (b & bit_AVX2) != 0;
    if (!avx2)
        return CpuLevel::sse2;
    // AVX-512 F, DQ and VL, with opmask and ZMM state saved by the OS.
    const bool avx512 = (b & bit_AVX512F) && (b & bit_AVX512DQ) && (b & bit_AVX512VL);
    if (avx512 && (xcr0 & 0xE6) == 0xE6)
        return CpuLevel::avx512;
    return CpuLevel::avx2;
}
#else
CpuLevel detect() noexcept
{
    return CpuLevel::scalar;
}
#endif

const CpuLevel supported = detect();

CpuLevel capped(CpuLevel level) noexcept
{
    return level < supported ? level : supported;
}

CpuLevel read_load_level() noexcept
{
    const int32_t cap = cpu_level_from_name(std::getenv("TARNWICK_CPU"));
    return cap < 0 ? supported : capped(static_cast<CpuLevel>(cap));
}

// The kernels of each level, in CpuLevel order. AVX-512 runs the colour
// ramp, vertex blending and the random source on their AVX2 paths.
constexpr KernelTable paths[] = {
    {advance_particles, color_particles, blend_vertex_arrays, random_draws_in_block, CpuLevel::scalar},
#if defined(__i386__) || defined(__x86_64__)
    {advance_particles_sse2, color_particles_sse2, blend_vertex_arrays_sse2, random_draws_in_block,
     CpuLevel::sse2},
    {advance_particles_avx2, color_particles_avx2, blend_vertex_arrays_avx2, random_draws_in_block_avx2,
     CpuLevel::avx2},
    {advance_particles_avx512, color_particles_avx2, blend_vertex_arrays_avx2,
     random_draws_in_block_avx2, CpuLevel::avx512},
#endif
};

} // namespace

constinit KernelTable kernels = paths[0];

CpuLevel cpu_supported_level() noexcept
{
    return supported;
}

int32_t cpu_level_from_name(const char *name) noexcept
{
    if (name == nullptr)
        return -1;
    static const char *const names[] = {"scalar", "sse2", "avx2", "avx512"};
    for (int32_t i = 0; i < 4; ++i)
        if (std::strcmp(name, names[i]) == 0)
            return i;
    return -1;
}

CpuLevel select_kernels(CpuLevel level) noexcept
{
    kernels = paths[static_cast<int32_t>(capped(level))];
    return kernels.level;
}

namespace {
// Read once, and the table set for it, at load before any export can be
// called. At namespace scope rather than as a function-local static: the
// guard of a local static brings in the C++ runtime's mutex for it, which
// every load of the DLL creates and no unload frees.
const CpuLevel level_at_load = select_kernels(read_load_level());
} // namespace

CpuLevel cpu_load_level() noexcept
{
    return level_at_load;
}

} // namespace tw
