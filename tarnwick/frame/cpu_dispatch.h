// CPU detection, for the CPU paths chosen at run time in one place, and the
// caches, for the way large fills write.
//
// The CPU's features are read from cpuid, and xgetbv for the registers the
// operating system saves, and capped by the environment variable TARNWICK_CPU
// (scalar, sse2, avx2, avx512; unknown values are ignored). The table of the
// kernels in the ABI layer above the families (exports/kernel_table.h) is
// filled for that level once, at load. Every path gives the same bits; the
// level only decides how fast they come.
#pragma once

#include <cstdint>

namespace tw {

enum class CpuLevel : int32_t { scalar = 0, sse2 = 1, avx2 = 2, avx512 = 3 };

// The words of cpuid and XCR0 that decide the level.
struct CpuRegisters {
    uint32_t max_leaf;  // cpuid leaf 0, eax: the highest leaf
    uint32_t leaf1_ecx; // cpuid leaf 1: OSXSAVE, AVX
    uint32_t leaf1_edx; //   SSE2
    uint32_t leaf7_ebx; // cpuid leaf 7, subleaf 0: AVX2, AVX-512 F, DQ, VL
    uint64_t xcr0;      // the state the OS saves (read only where OSXSAVE is set)
};

// How the registers are read: cpuid of a leaf and subleaf into eax, ebx, ecx
// and edx, and XCR0 by xgetbv. The library reads the processor's own; tests
// give stand-ins.
struct CpuReader {
    void (*cpuid)(uint32_t leaf, uint32_t subleaf, uint32_t out[4]) noexcept;
    uint64_t (*xcr0)() noexcept;
};

// The registers through `reader`: leaves 1 and 7 only where leaf 0 reaches
// them, and XCR0 only where leaf 1 has OSXSAVE set, xgetbv faulting where
// the OS has not enabled it.
CpuRegisters read_cpu_registers(const CpuReader &reader) noexcept;

// The level those registers allow: SSE2 needs its cpuid bit; AVX2 also AVX,
// OSXSAVE and the SSE and AVX state in XCR0; AVX-512 also F, DQ and VL and
// the opmask and ZMM state. Leaf 7 counts only where max_leaf reaches it,
// XCR0 only where OSXSAVE is set.
CpuLevel cpu_level_from_registers(const CpuRegisters &r) noexcept;

// What large fills need to know of the caches (mesh/vertex_blend.cpp).
struct CpuCaches {
    // The largest data or unified cache, whole where cores share it (the
    // last level, as a rule); 0 where cpuid describes none.
    uint64_t largest_bytes;
    // rep movsb is fast (ERMS, cpuid leaf 7).
    bool fast_string_copy;
};

// The caches through `reader`, from the deterministic cache parameters of
// leaf 4 (Intel) or, where those describe no cache, of leaf 0x8000001D (AMD,
// where TOPOEXT is set). AMD's older leaf 0x80000006 is not read: it gives
// the L3 of a whole package, up to twelve times what one core can use.
CpuCaches read_cpu_caches(const CpuReader &reader) noexcept;

// This processor's caches.
CpuCaches cpu_caches() noexcept;

// The highest level this CPU and operating system support.
CpuLevel cpu_supported_level() noexcept;

// The level named by a TARNWICK_CPU value, in any case of its letters, or -1
// for null or unknown text.
int32_t cpu_level_from_name(const char *name) noexcept;

// The level in force where the CPU supports `supported` and TARNWICK_CPU
// holds `request` (null where it is not set): the level the request names,
// capped to the supported one; the supported level where it names none.
CpuLevel cpu_load_level(CpuLevel supported, const char *request) noexcept;

// The level in force on this CPU, for the TARNWICK_CPU of the environment.
// This and cpu_supported_level read the CPU (and this the environment) at
// each call and keep nothing, so they give the same answer however early in
// the load they are called.
CpuLevel cpu_load_level() noexcept;

} // namespace tw
