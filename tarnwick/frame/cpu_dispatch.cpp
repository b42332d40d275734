#include "frame/cpu_dispatch.h"

#include <cstdlib>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace tw {
namespace {

// cpuid and XCR0 bits (Intel SDM vol. 2A, cpuid; vol. 1, 13.3).
constexpr uint32_t kLeaf1EdxSse2 = 1u << 26;
constexpr uint32_t kLeaf1EcxOsxsave = 1u << 27;
constexpr uint32_t kLeaf1EcxAvx = 1u << 28;
constexpr uint32_t kLeaf7EbxAvx2 = 1u << 5;
constexpr uint32_t kLeaf7EbxErms = 1u << 9;
constexpr uint32_t kLeaf7EbxAvx512F = 1u << 16;
constexpr uint32_t kLeaf7EbxAvx512Dq = 1u << 17;
constexpr uint32_t kLeaf7EbxAvx512Vl = 1u << 31;
constexpr uint64_t kXcr0SseAvx = 0x6;  // XMM registers, upper halves of YMM
constexpr uint64_t kXcr0Avx512 = 0xE0; // opmask, upper halves of ZMM0-15, ZMM16-31
constexpr uint32_t kExtendedLeaves = 0x80000000;
constexpr uint32_t kExtLeaf1EcxTopoext = 1u << 22; // leaf 0x80000001
constexpr uint32_t kAmdCacheLeaf = 0x8000001D;
constexpr uint32_t kIntelCacheLeaf = 4;

#if defined(__i386__) || defined(__x86_64__)
// This processor's cpuid. Leaf 0 gives 0 for the highest leaf where the
// processor has no cpuid at all (a 32-bit one before the Pentium).
void processor_cpuid(uint32_t leaf, uint32_t subleaf, uint32_t out[4]) noexcept
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (leaf == 0)
        a = __get_cpuid_max(0, nullptr);
    else
        __cpuid_count(leaf, subleaf, a, b, c, d);
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
}

uint64_t processor_xcr0() noexcept
{
    uint32_t lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

CpuLevel detect() noexcept
{
    return cpu_level_from_registers(read_cpu_registers({processor_cpuid, processor_xcr0}));
}
#else
CpuLevel detect() noexcept
{
    return CpuLevel::scalar;
}
#endif

// The largest data or unified cache that the deterministic cache parameters
// at `leaf` describe, in bytes (at most UINT64_MAX): ways x partitions x
// line size x sets, each stored less one (Intel SDM vol. 2A, cpuid leaf 4; AMD's leaf 0x8000001D
// has the same layout). The list ends at an entry of type 0; at most 16
// entries are read, so that a hypervisor's list without an end ends too.
uint64_t largest_cache(const CpuReader &reader, uint32_t leaf) noexcept
{
    uint64_t largest = 0;
    for (uint32_t i = 0; i < 16; ++i) {
        uint32_t w[4] = {};
        reader.cpuid(leaf, i, w);
        const uint32_t type = w[0] & 31; // 1 data, 2 instructions, 3 unified
        if (type == 0)
            break;
        if (type != 1 && type != 3)
            continue;
        const uint64_t ways = (w[1] >> 22) + 1;
        const uint64_t partitions = ((w[1] >> 12) & 0x3FF) + 1;
        const uint64_t line = (w[1] & 0xFFF) + 1;
        const uint64_t sets = uint64_t{w[2]} + 1;
        // Up to 2^32 bytes a set, and 2^32 sets: all ones would give 2^64.
        const uint64_t per_set = ways * partitions * line;
        const uint64_t bytes = sets > UINT64_MAX / per_set ? UINT64_MAX : per_set * sets;
        if (bytes > largest)
            largest = bytes;
    }
    return largest;
}

} // namespace

CpuRegisters read_cpu_registers(const CpuReader &reader) noexcept
{
    CpuRegisters r{};
    uint32_t w[4] = {};
    reader.cpuid(0, 0, w);
    r.max_leaf = w[0];
    if (r.max_leaf >= 1) {
        reader.cpuid(1, 0, w);
        r.leaf1_ecx = w[2];
        r.leaf1_edx = w[3];
    }
    if (r.max_leaf >= 7) {
        reader.cpuid(7, 0, w);
        r.leaf7_ebx = w[1];
    }
    // xgetbv faults where the OS has not enabled it.
    if (r.leaf1_ecx & kLeaf1EcxOsxsave)
        r.xcr0 = reader.xcr0();
    return r;
}

CpuLevel cpu_level_from_registers(const CpuRegisters &r) noexcept
{
    if (r.max_leaf < 1 || !(r.leaf1_edx & kLeaf1EdxSse2))
        return CpuLevel::scalar;
    if (!(r.leaf1_ecx & kLeaf1EcxOsxsave) || !(r.leaf1_ecx & kLeaf1EcxAvx))
        return CpuLevel::sse2;
    if ((r.xcr0 & kXcr0SseAvx) != kXcr0SseAvx || r.max_leaf < 7)
        return CpuLevel::sse2;
    const uint32_t b = r.leaf7_ebx;
    if (!(b & kLeaf7EbxAvx2))
        return CpuLevel::sse2;
    const uint32_t avx512 = kLeaf7EbxAvx512F | kLeaf7EbxAvx512Dq | kLeaf7EbxAvx512Vl;
    if ((b & avx512) == avx512 && (r.xcr0 & kXcr0Avx512) == kXcr0Avx512)
        return CpuLevel::avx512;
    return CpuLevel::avx2;
}

CpuCaches read_cpu_caches(const CpuReader &reader) noexcept
{
    // Leaf 7 comes with the registers of the level, read where it exists.
    const CpuRegisters r = read_cpu_registers(reader);
    CpuCaches caches{};
    if (r.max_leaf < 1) // no cpuid beyond leaf 0, nor extended leaves
        return caches;
    caches.fast_string_copy = (r.leaf7_ebx & kLeaf7EbxErms) != 0;
    if (r.max_leaf >= kIntelCacheLeaf)
        caches.largest_bytes = largest_cache(reader, kIntelCacheLeaf);
    if (caches.largest_bytes == 0) {
        uint32_t w[4] = {};
        reader.cpuid(kExtendedLeaves, 0, w);
        // A CPU without extended leaves answers with some other leaf's words.
        const uint32_t max_extended = w[0];
        if ((max_extended & 0xFFFF0000) == kExtendedLeaves && max_extended >= kAmdCacheLeaf) {
            reader.cpuid(kExtendedLeaves + 1, 0, w);
            if (w[2] & kExtLeaf1EcxTopoext)
                caches.largest_bytes = largest_cache(reader, kAmdCacheLeaf);
        }
    }
    return caches;
}

CpuCaches cpu_caches() noexcept
{
#if defined(__i386__) || defined(__x86_64__)
    return read_cpu_caches({processor_cpuid, processor_xcr0});
#else
    return {};
#endif
}

CpuLevel cpu_supported_level() noexcept
{
    return detect();
}

namespace {

// Whether text is the lower-case name, with its ASCII letters in any case (by
// hand: the C library's case follows the locale).
bool is_name(const char *text, const char *name) noexcept
{
    for (;; ++text, ++name) {
        const char c = *text >= 'A' && *text <= 'Z' ? static_cast<char>(*text + ('a' - 'A')) : *text;
        if (c != *name)
            return false;
        if (c == 0)
            return true;
    }
}

} // namespace

int32_t cpu_level_from_name(const char *name) noexcept
{
    if (name == nullptr)
        return -1;
    static const char *const names[] = {"scalar", "sse2", "avx2", "avx512"};
    for (int32_t i = 0; i < 4; ++i)
        if (is_name(name, names[i]))
            return i;
    return -1;
}

CpuLevel cpu_load_level(CpuLevel supported, const char *request) noexcept
{
    const int32_t cap = cpu_level_from_name(request);
    return cap < 0 || cap > static_cast<int32_t>(supported) ? supported : static_cast<CpuLevel>(cap);
}

CpuLevel cpu_load_level() noexcept
{
    return cpu_load_level(detect(), std::getenv("TARNWICK_CPU"));
}

} // namespace tw
