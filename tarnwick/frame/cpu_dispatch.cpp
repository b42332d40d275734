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

// Read once, at load. At namespace scope rather than as a function-local
// static: the guard of a local static brings in the C++ runtime's mutex for
// it, which every load of the DLL creates and no unload frees.
const CpuLevel level_at_load = read_load_level();

} // namespace

KernelTable kernels = {advance_particles, color_particles, blend_vertex_arrays,
                       random_draws_in_block, CpuLevel::scalar};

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

CpuLevel cpu_load_level() noexcept
{
    return level_at_load;
}

CpuLevel select_kernels(CpuLevel level) noexcept
{
    level = capped(level);
    KernelTable t = {advance_particles, color_particles, blend_vertex_arrays,
                     random_draws_in_block, level};
    // Wider paths are filled in here as they exist, level by level.
    constexpr AdvanceFn advance[] = {advance_particles, advance_particles_sse2,
                                     advance_particles_avx2, advance_particles_avx512};
    t.advance_particles = advance[static_cast<int32_t>(level)];
#if defined(__i386__) || defined(__x86_64__)
    if (level >= CpuLevel::sse2) {
        t.color_particles = color_particles_sse2;
        t.blend_vertex_arrays = blend_vertex_arrays_sse2;
    }
    if (level >= CpuLevel::avx2) { // AVX-512 runs these on the AVX2 path
        t.color_particles = color_particles_avx2;
        t.blend_vertex_arrays = blend_vertex_arrays_avx2;
        t.random_draws_in_block = random_draws_in_block_avx2;
    }
#endif
    kernels = t;
    return level;
}

namespace {
// Set once at load, before any export can be called.
[[maybe_unused]] const CpuLevel load_level = select_kernels(cpu_load_level());
} // namespace

} // namespace tw
