#include "exports/kernel_table.h"

#include "mesh/vertex_blend.h"
#include "particles/particle_system.h"
#include "particles/simd_paths.h"

namespace tw {
namespace {

// The kernels of each level, in CpuLevel order. SSE2 spawns as the scalar
// path does (which makes its draws on SSE2 lanes where the build has them).
constexpr KernelTable paths[] = {
    {spawn_particles, advance_particles, color_particles, blend_vertex_arrays, CpuLevel::scalar, {}},
#if defined(__i386__) || defined(__x86_64__)
    {spawn_particles, advance_particles_sse2, color_particles_sse2, blend_vertex_arrays_sse2, CpuLevel::sse2, {}},
    {spawn_particles_avx2, advance_particles_avx2, color_particles_avx2, blend_vertex_arrays_avx2,
     CpuLevel::avx2, {}},
    {spawn_particles_avx512, advance_particles_avx512, color_particles_avx512, blend_vertex_arrays_avx512,
     CpuLevel::avx512, {}},
#endif
};

} // namespace

constinit KernelTable kernels = paths[0];

CpuLevel select_kernels(CpuLevel level, CpuLevel supported) noexcept
{
    constexpr int32_t top = static_cast<int32_t>(sizeof paths / sizeof paths[0]) - 1;
    int32_t row = static_cast<int32_t>(level < supported ? level : supported);
    row = row < 0 ? 0 : row > top ? top : row;
    kernels = paths[row];
    kernels.caches = cpu_caches();
    return kernels.level;
}

CpuLevel select_kernels(CpuLevel level) noexcept
{
    return select_kernels(level, cpu_supported_level());
}

namespace {
// Set once at load, before any export can be called. At namespace scope
// rather than as a function-local static: the guard of a local static brings
// in the C++ runtime's mutex for it, which every load of the DLL creates and
// no unload frees. cpu_load_level reads the CPU and the environment itself,
// so this does not depend on the order in which the runtime initialises the
// library's translation units.
[[maybe_unused]] const CpuLevel level_at_load = select_kernels(cpu_load_level());
} // namespace

} // namespace tw
