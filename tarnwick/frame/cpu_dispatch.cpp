#include "frame/cpu_dispatch.h"

#include <cstdlib>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif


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

} // namespace

CpuLevel cpu_supported_level() noexcept
{
    return detect();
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
    const CpuLevel supported = detect();
    const int32_t cap = cpu_level_from_name(std::getenv("TARNWICK_CPU"));
    return cap < 0 || cap > static_cast<int32_t>(supported) ? supported : static_cast<CpuLevel>(cap);
}

} // namespace tw
