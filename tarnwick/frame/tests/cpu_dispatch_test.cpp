// CPU detection from the cpuid words and XCR0: a wide path only where the CPU
// has its instructions and the operating system saves their registers, since
// a wrong answer dies on an illegal instruction (or corrupts the upper halves
// of registers at the next task switch).
#include <gtest/gtest.h>

#include <cstdint>

#include "frame/cpu_dispatch.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

using tw::CpuLevel;
using tw::CpuRegisters;

struct Row {
    const char *why;
    CpuRegisters r; // max_leaf, leaf1 ecx, leaf1 edx, leaf7 ebx, xcr0
    CpuLevel want;
};

// Leaf words of these CPUs (their bits that matter here as documented; only
// this machine's row was read from the CPU), xcr0 as their OS sets it.
constexpr CpuRegisters kPentium3 = {0x3, 0x00000000, 0x0383FBFF, 0, 0};
constexpr CpuRegisters kPentium4 = {0x2, 0x00004400, 0xBFEBFBFF, 0, 0};
constexpr CpuRegisters kSandyBridge = {0xD, 0x1FBAE3FF, 0xBFEBFBFF, 0x00000000, 0x7};
constexpr CpuRegisters kHaswell = {0xD, 0x7FFAFBFF, 0xBFEBFBFF, 0x000027AB, 0x7};
constexpr CpuRegisters kZen2 = {0x10, 0x7ED8320B, 0x178BFBFF, 0x219C91A9, 0x7};
// Xeon Phi: AVX-512 F, CD, ER and PF, but neither DQ nor VL.
constexpr CpuRegisters kKnightsLanding = {0xD, 0x7FF8F3BF, 0xBFEBFBFF, 0x1C0D23AB, 0xE7};
constexpr CpuRegisters kSkylakeSp = {0x16, 0x7FFEFBFF, 0xBFEBFBFF, 0xD39FFFFB, 0x2FF};
// The machine these tests were written on (an AMD EPYC with AVX-512 under
// a hypervisor), read with cpuid and xgetbv.
constexpr CpuRegisters kThisEpyc = {0x1C, 0xFFFA3203, 0x178BFBFF, 0xF1BF07AB, 0xE7};

CpuRegisters with(CpuRegisters r, uint32_t CpuRegisters::*word, uint32_t clear, uint32_t set = 0)
{
    r.*word = (r.*word & ~clear) | set;
    return r;
}

CpuRegisters with_xcr0(CpuRegisters r, uint64_t xcr0)
{
    r.xcr0 = xcr0;
    return r;
}

CpuRegisters with_max_leaf(CpuRegisters r, uint32_t max_leaf)
{
    r.max_leaf = max_leaf;
    return r;
}

constexpr uint32_t kSse2 = 1u << 26, kOsxsave = 1u << 27, kAvx = 1u << 28;
constexpr uint32_t kAvx2 = 1u << 5, kF = 1u << 16, kDq = 1u << 17, kVl = 1u << 31;

TEST(CpuDetection, LevelFromRegisters)
{
    const Row rows[] = {
        // Real CPUs.
        {"Pentium III: SSE but no SSE2", kPentium3, CpuLevel::scalar},
        {"Pentium 4: SSE2 only", kPentium4, CpuLevel::sse2},
        {"Sandy Bridge: AVX, no AVX2", kSandyBridge, CpuLevel::sse2},
        {"Sandy Bridge under an OS without XSAVE (OSXSAVE clear, xcr0 not read)",
         with_xcr0(with(kSandyBridge, &CpuRegisters::leaf1_ecx, kOsxsave), 0), CpuLevel::sse2},
        {"Haswell: AVX2 without AVX-512", kHaswell, CpuLevel::avx2},
        {"Haswell under an OS that saves no AVX state", with_xcr0(kHaswell, 0x3), CpuLevel::sse2},
        {"Zen 2: AVX2 without AVX-512", kZen2, CpuLevel::avx2},
        {"Knights Landing: AVX-512 F without DQ and VL", kKnightsLanding, CpuLevel::avx2},
        {"Skylake-SP, with MPX and PKRU state", kSkylakeSp, CpuLevel::avx512},
        {"Skylake-SP under an OS without AVX-512 state", with_xcr0(kSkylakeSp, 0x7), CpuLevel::avx2},
        {"Skylake-SP, MPX state but no AVX-512 state", with_xcr0(kSkylakeSp, 0x1F), CpuLevel::avx2},
        {"this machine", kThisEpyc, CpuLevel::avx512},
        {"this machine in a VM that hides the AVX-512 state", with_xcr0(kThisEpyc, 0x7), CpuLevel::avx2},

        // Crafted: one thing missing at a time from a full AVX-512 CPU.
        {"no opmask state", with_xcr0(kThisEpyc, 0xC7), CpuLevel::avx2},
        {"no upper halves of ZMM0-15", with_xcr0(kThisEpyc, 0xA7), CpuLevel::avx2},
        {"no ZMM16-31", with_xcr0(kThisEpyc, 0x67), CpuLevel::avx2},
        {"no AVX state", with_xcr0(kThisEpyc, 0xE3), CpuLevel::sse2},
        {"no SSE state", with_xcr0(kThisEpyc, 0xE5), CpuLevel::sse2},
        {"all the AVX-512 state but no x87 bit", with_xcr0(kThisEpyc, 0xE6), CpuLevel::avx512},
        {"no AVX512DQ", with(kThisEpyc, &CpuRegisters::leaf7_ebx, kDq), CpuLevel::avx2},
        {"no AVX512VL", with(kThisEpyc, &CpuRegisters::leaf7_ebx, kVl), CpuLevel::avx2},
        {"no AVX512F", with(kThisEpyc, &CpuRegisters::leaf7_ebx, kF), CpuLevel::avx2},
        {"AVX-512 bits but no AVX2", with(kThisEpyc, &CpuRegisters::leaf7_ebx, kAvx2), CpuLevel::sse2},
        {"AVX2 but no AVX", with(kThisEpyc, &CpuRegisters::leaf1_ecx, kAvx), CpuLevel::sse2},
        {"OSXSAVE clear: xcr0 is not to be trusted",
         with(kThisEpyc, &CpuRegisters::leaf1_ecx, kOsxsave), CpuLevel::sse2},
        {"leaf 7 beyond the highest leaf", with_max_leaf(kThisEpyc, 6), CpuLevel::sse2},
        {"leaf 7 the highest leaf", with_max_leaf(kThisEpyc, 7), CpuLevel::avx512},
        {"no SSE2", with(kThisEpyc, &CpuRegisters::leaf1_edx, kSse2), CpuLevel::scalar},
        {"leaf 1 beyond the highest leaf", with_max_leaf(kThisEpyc, 0), CpuLevel::scalar},
        {"a Pentium 4's words with stale leaf 7 and xcr0 bits",
         {0x2, 0x00004400 | kAvx, 0xBFEBFBFF, kAvx2 | kF | kDq | kVl, 0xE7}, CpuLevel::sse2},
        {"the bits needed for AVX-512 and nothing else",
         {7, kOsxsave | kAvx, kSse2, kAvx2 | kF | kDq | kVl, 0xE6}, CpuLevel::avx512},
    };
    for (const Row &row : rows)
        EXPECT_EQ(static_cast<int>(tw::cpu_level_from_registers(row.r)), static_cast<int>(row.want)) << row.why;
}

// A processor of stand-in registers for read_cpu_registers: each leaf's four
// words, and every read it is asked for. Leaves it does not have answer with
// all bits set, as garbage that must not be taken.
struct StandIn {
    uint32_t leaf[8][4];
    uint64_t xcr0;
    bool read[8];
    uint32_t subleaf[8];
    bool xgetbv;
};
StandIn stand_in;

void stand_in_cpuid(uint32_t leaf, uint32_t subleaf, uint32_t out[4]) noexcept
{
    for (int k = 0; k < 4; ++k)
        out[k] = leaf < 8 ? stand_in.leaf[leaf][k] : 0xFFFFFFFFu;
    if (leaf < 8) {
        stand_in.read[leaf] = true;
        stand_in.subleaf[leaf] = subleaf;
    }
}

uint64_t stand_in_xcr0() noexcept
{
    stand_in.xgetbv = true;
    return stand_in.xcr0;
}

// Leaves beyond the highest one and XCR0 without OSXSAVE are never read (on a
// real processor the first gives another leaf's words, the second faults);
// leaf 7 is read with subleaf 0.
TEST(CpuDetection, ReadsOnlyTheLeavesAndStateThatExist)
{
    constexpr uint32_t kOsxsaveAvx = 1u << 27 | 1u << 28, kAvx512Bits = 1u << 5 | 1u << 16 | 1u << 17 | 1u << 31;
    struct Case {
        const char *what;
        uint32_t max_leaf, leaf1_ecx;
        CpuRegisters want;
        bool reads_leaf7, reads_xcr0;
    };
    const Case cases[] = {
        {"no cpuid leaf beyond 0", 0, kOsxsaveAvx, {0, 0, 0, 0, 0}, false, false},
        {"leaf 1 only", 1, kOsxsaveAvx, {1, kOsxsaveAvx, 0x04000000, 0, 0xE7}, false, true},
        {"leaf 6 the highest", 6, kOsxsaveAvx, {6, kOsxsaveAvx, 0x04000000, 0, 0xE7}, false, true},
        {"leaf 7 the highest", 7, kOsxsaveAvx, {7, kOsxsaveAvx, 0x04000000, kAvx512Bits, 0xE7}, true, true},
        {"AVX without OSXSAVE", 13, 1u << 28, {13, 1u << 28, 0x04000000, kAvx512Bits, 0}, true, false},
    };
    for (const Case &c : cases) {
        stand_in = {};
        for (auto &words : stand_in.leaf)
            for (uint32_t &w : words)
                w = 0xFFFFFFFFu;
        stand_in.leaf[0][0] = c.max_leaf;
        stand_in.leaf[1][2] = c.leaf1_ecx;
        stand_in.leaf[1][3] = 0x04000000; // SSE2
        stand_in.leaf[7][1] = kAvx512Bits;
        stand_in.xcr0 = 0xE7;
        const CpuRegisters r = tw::read_cpu_registers({stand_in_cpuid, stand_in_xcr0});
        EXPECT_EQ(r.max_leaf, c.want.max_leaf) << c.what;
        EXPECT_EQ(r.leaf1_ecx, c.want.leaf1_ecx) << c.what;
        EXPECT_EQ(r.leaf1_edx, c.want.leaf1_edx) << c.what;
        EXPECT_EQ(r.leaf7_ebx, c.want.leaf7_ebx) << c.what;
        EXPECT_EQ(r.xcr0, c.want.xcr0) << c.what;
        EXPECT_EQ(stand_in.read[7], c.reads_leaf7) << c.what;
        EXPECT_EQ(stand_in.subleaf[7], 0u) << c.what;
        EXPECT_EQ(stand_in.xgetbv, c.reads_xcr0) << c.what;
        for (int leaf = 2; leaf < 7; ++leaf)
            EXPECT_FALSE(stand_in.read[leaf]) << c.what << ": leaf " << leaf;
    }
}

// A processor of stand-in cache leaves for read_cpu_caches: the words of
// each (leaf, subleaf) it lists, zeros for the rest, and how often each of
// the two cache leaves was read.
struct CacheLeaf {
    uint32_t leaf, subleaf, w[4];
};
struct CacheStandIn {
    const CacheLeaf *leaves;
    int n;
    bool endless; // every subleaf of a cache leaf gives subleaf 0's words
    int reads_leaf4, reads_amd_leaf;
};
CacheStandIn cache_stand_in;

void cache_stand_in_cpuid(uint32_t leaf, uint32_t subleaf, uint32_t out[4]) noexcept
{
    const CacheStandIn &s = cache_stand_in;
    cache_stand_in.reads_leaf4 += leaf == 4;
    cache_stand_in.reads_amd_leaf += leaf == 0x8000001D;
    if (s.endless && (leaf == 4 || leaf == 0x8000001D))
        subleaf = 0;
    for (int k = 0; k < 4; ++k)
        out[k] = 0;
    for (int i = 0; i < s.n; ++i)
        if (s.leaves[i].leaf == leaf && s.leaves[i].subleaf == subleaf)
            for (int k = 0; k < 4; ++k)
                out[k] = s.leaves[i].w[k];
}

// The words of a deterministic cache parameters entry (leaf 4, 0x8000001D):
// type (1 data, 2 instructions, 3 unified) and level in eax, ways,
// partitions and line size in ebx, sets in ecx, each stored less one.
CacheLeaf cache_entry(uint32_t leaf, uint32_t subleaf, uint32_t type, uint32_t level, uint32_t ways,
                      uint32_t line, uint32_t sets)
{
    return {leaf, subleaf, {type | level << 5, (ways - 1) << 22 | (line - 1), sets - 1, 0}};
}

// The largest data cache and ERMS, from the cache leaf of each vendor, and
// nothing from leaves the CPU does not have.
TEST(CpuDetection, CachesFromTheDeterministicCacheLeaves)
{
    constexpr uint32_t kAmd = 0x8000001D, kExt = 0x80000000, kTopoext = 1u << 22;
    constexpr uint64_t MiB = 1024 * 1024;
    // This machine's words, read with cpuid: leaf 4 describes nothing, and
    // the package's 384 MiB that leaf 0x80000006 would give are not taken.
    const CacheLeaf epyc[] = {
        {0, 0, {0x1C, 0, 0, 0}},
        {7, 0, {0, 0xF1BF07AB, 0, 0}},
        {kExt, 0, {0x80000021, 0, 0, 0}},
        {kExt + 1, 0, {0, 0, 0x004003F3, 0}},
        {0x80000006, 0, {0x40802040, 0x60804040, 0x04008140, 0x0C009140}},
        {kAmd, 0, {0x00000121, 0x02C0003F, 0x0000003F, 0}},
        {kAmd, 1, {0x00000122, 0x01C0003F, 0x0000003F, 0}},
        {kAmd, 2, {0x00000143, 0x03C0003F, 0x000003FF, 2}},
        {kAmd, 3, {0x00038163, 0x03C0003F, 0x00007FFF, 1}},
    };
    // A Skylake-SP of 27.5 MiB L3 (11 ways of 40960 sets), ERMS set.
    const CacheLeaf skylake_sp[] = {
        {0, 0, {0x16, 0, 0, 0}},
        {7, 0, {0, 0xD39FFFFB, 0, 0}},
        cache_entry(4, 0, 1, 1, 8, 64, 64),
        cache_entry(4, 1, 2, 1, 8, 64, 64),
        cache_entry(4, 2, 3, 2, 16, 64, 1024),
        cache_entry(4, 3, 3, 3, 11, 64, 40960),
        {kExt, 0, {0x80000008, 0, 0, 0}},
    };
    // A Zen 2 CCX: 16 MiB L3, no ERMS.
    const CacheLeaf zen2[] = {
        {0, 0, {0x10, 0, 0, 0}},
        {7, 0, {0, 0x219C91A9, 0, 0}},
        {kExt, 0, {0x8000001F, 0, 0, 0}},
        {kExt + 1, 0, {0, 0, kTopoext, 0}},
        cache_entry(kAmd, 0, 1, 1, 8, 64, 64),
        cache_entry(kAmd, 1, 2, 1, 8, 64, 64),
        cache_entry(kAmd, 2, 3, 2, 8, 64, 1024),
        cache_entry(kAmd, 3, 3, 3, 16, 64, 16384),
    };
    // Crafted.
    const CacheLeaf no_leaves[] = {{0, 0, {0, 0, 0, 0}}, cache_entry(4, 0, 3, 3, 16, 64, 16384)};
    const CacheLeaf below_leaf7[] = {{0, 0, {6, 0, 0, 0}}, {7, 0, {0, 0xFFFFFFFF, 0, 0}},
                                     cache_entry(4, 0, 3, 2, 16, 64, 1024)};
    const CacheLeaf amd_without_topoext[] = {{0, 0, {0x10, 0, 0, 0}}, {kExt, 0, {0x8000001F, 0, 0, 0}},
                                             {kExt + 1, 0, {0, 0, ~kTopoext, 0}},
                                             cache_entry(kAmd, 0, 3, 3, 16, 64, 16384)};
    const CacheLeaf amd_below_leaf[] = {{0, 0, {0x10, 0, 0, 0}}, {kExt, 0, {0x8000001C, 0, 0, 0}},
                                        {kExt + 1, 0, {0, 0, kTopoext, 0}},
                                        cache_entry(kAmd, 0, 3, 3, 16, 64, 16384)};
    // A CPU without extended leaves answers 0x80000000 with another leaf's words.
    const CacheLeaf no_extended[] = {{0, 0, {0x10, 0, 0, 0}}, {kExt, 0, {0x000006FF, 0xFFFFFFFF, 0, 0}},
                                     {kExt + 1, 0, {0, 0, kTopoext, 0}},
                                     cache_entry(kAmd, 0, 3, 3, 16, 64, 16384)};
    const CacheLeaf instructions_largest[] = {{0, 0, {0x16, 0, 0, 0}}, cache_entry(4, 0, 1, 1, 8, 64, 64),
                                              cache_entry(4, 1, 2, 2, 16, 64, 4096),
                                              cache_entry(4, 2, 3, 2, 4, 64, 1024)};
    const CacheLeaf endless[] = {{0, 0, {0x16, 0, 0, 0}}, cache_entry(4, 0, 3, 3, 12, 64, 8192)};
    const CacheLeaf widest[] = {{0, 0, {0x16, 0, 0, 0}},
                                {4, 0, {3 | 3 << 5, 0xFFFFFFFF, 0xFFFFFFFF, 0}}};
    // 8 ways of 2 partitions of 64-byte lines, 1024 sets: 1 MiB.
    const CacheLeaf two_partitions[] = {{0, 0, {0x16, 0, 0, 0}},
                                        {4, 0, {3 | 2 << 5, 7u << 22 | 1u << 12 | 63, 1023, 0}}};
    const CacheLeaf erms_alone[] = {{0, 0, {0x16, 0, 0, 0}}, {7, 0, {0, 1u << 9, 0, 0}}};
    const CacheLeaf all_but_erms[] = {{0, 0, {0x16, 0, 0, 0}}, {7, 0, {0, ~(1u << 9), 0, 0}}};
    const CacheLeaf below_leaf4[] = {{0, 0, {3, 0, 0, 0}}, cache_entry(4, 0, 3, 3, 16, 64, 16384)};

    struct Case {
        const char *what;
        const CacheLeaf *leaves;
        int n;
        bool endless;
        uint64_t bytes;
        bool erms;
        int most_leaf4_reads, most_amd_reads;
    };
#define LEAVES(a) a, static_cast<int>(sizeof a / sizeof a[0])
    const Case cases[] = {
        {"this machine", LEAVES(epyc), false, 32 * MiB, true, 1, 5},
        {"Skylake-SP", LEAVES(skylake_sp), false, 27 * MiB + MiB / 2, true, 5, 0},
        {"Zen 2", LEAVES(zen2), false, 16 * MiB, false, 1, 5},
        {"no leaf beyond 0", LEAVES(no_leaves), false, 0, false, 0, 0},
        {"leaf 6 the highest: no ERMS read", LEAVES(below_leaf7), false, MiB, false, 2, 0},
        {"AMD without TOPOEXT", LEAVES(amd_without_topoext), false, 0, false, 1, 0},
        {"AMD with extended leaves below 0x8000001D", LEAVES(amd_below_leaf), false, 0, false, 1, 0},
        {"no extended leaves", LEAVES(no_extended), false, 0, false, 1, 0},
        {"an instruction cache the largest", LEAVES(instructions_largest), false, 256 * 1024, false, 4, 0},
        {"a list without an end", LEAVES(endless), true, 6 * MiB, false, 16, 0},
        {"every field at its largest: 2^64 bytes, held at the largest count", LEAVES(widest), false, UINT64_MAX, false, 2, 0},
        {"two partitions a way", LEAVES(two_partitions), false, MiB, false, 2, 0},
        {"ERMS the only bit of leaf 7", LEAVES(erms_alone), false, 0, true, 1, 0},
        {"every bit of leaf 7 but ERMS", LEAVES(all_but_erms), false, 0, false, 1, 0},
        {"leaf 3 the highest: leaf 4 not read", LEAVES(below_leaf4), false, 0, false, 0, 0},
    };
#undef LEAVES
    for (const Case &c : cases) {
        cache_stand_in = {c.leaves, c.n, c.endless, 0, 0};
        const tw::CpuCaches got = tw::read_cpu_caches({cache_stand_in_cpuid, stand_in_xcr0});
        EXPECT_EQ(got.largest_bytes, c.bytes) << c.what;
        EXPECT_EQ(got.fast_string_copy, c.erms) << c.what;
        EXPECT_LE(cache_stand_in.reads_leaf4, c.most_leaf4_reads) << c.what;
        EXPECT_LE(cache_stand_in.reads_amd_leaf, c.most_amd_reads) << c.what;
    }
}

// The level names of TARNWICK_CPU, in any case of their letters.
TEST(CpuLevel, Names)
{
    struct Case {
        const char *name;
        int32_t level;
    };
    const Case cases[] = {{"scalar", 0}, {"sse2", 1}, {"avx2", 2}, {"avx512", 3},
                          {"AVX2", 2}, {"Sse2", 1}, {"AVX512", 3}, {"SCALAR", 0}, {"", -1}, {"avx", -1},
                          {"avx5120", -1}, {"avx51", -1}, {"sse2 ", -1}, {"avx\xc1" "2", -1}, {nullptr, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(tw::cpu_level_from_name(c.name), c.level) << (c.name ? c.name : "null");
}

// The level in force for a TARNWICK_CPU value on a stand-in CPU: the level
// asked for where the CPU has it, the CPU's own where it does not (avx512 on
// an AVX2 machine would die on its first instruction), and the CPU's own for
// a value that names no level or none at all.
TEST(CpuLevel, LoadLevelCappedToTheSupportedOne)
{
    struct Case {
        CpuLevel supported;
        const char *request;
        CpuLevel want;
    };
    const Case cases[] = {
        {CpuLevel::avx2, "avx512", CpuLevel::avx2},
        {CpuLevel::avx2, "AVX512", CpuLevel::avx2},
        {CpuLevel::avx2, "avx2", CpuLevel::avx2},
        {CpuLevel::avx2, "sse2", CpuLevel::sse2},
        {CpuLevel::avx2, "Scalar", CpuLevel::scalar},
        {CpuLevel::avx2, nullptr, CpuLevel::avx2},
        {CpuLevel::avx2, "", CpuLevel::avx2},
        {CpuLevel::avx2, "avx9", CpuLevel::avx2},
        {CpuLevel::avx2, "sse2 ", CpuLevel::avx2},
        {CpuLevel::avx512, "avx512", CpuLevel::avx512},
        {CpuLevel::avx512, "avx2", CpuLevel::avx2},
        {CpuLevel::avx512, "unknown", CpuLevel::avx512},
        {CpuLevel::sse2, "avx2", CpuLevel::sse2},
        {CpuLevel::sse2, "avx512", CpuLevel::sse2},
        {CpuLevel::sse2, "scalar", CpuLevel::scalar},
        {CpuLevel::scalar, "avx512", CpuLevel::scalar},
        {CpuLevel::scalar, "sse2", CpuLevel::scalar},
        {CpuLevel::scalar, nullptr, CpuLevel::scalar},
    };
    for (const Case &c : cases)
        EXPECT_EQ(static_cast<int>(tw::cpu_load_level(c.supported, c.request)), static_cast<int>(c.want))
            << (c.request ? c.request : "unset") << " on a CPU of level " << static_cast<int>(c.supported);
}

#if defined(__i386__) || defined(__x86_64__)
// The level in force comes from this CPU's own registers, read here again.
TEST(CpuDetection, SupportedLevelIsThatOfThisCpu)
{
    CpuRegisters r{};
    unsigned a = 0, b = 0, c = 0, d = 0;
    r.max_leaf = __get_cpuid_max(0, nullptr);
    __cpuid(1, a, b, c, d);
    r.leaf1_ecx = c;
    r.leaf1_edx = d;
    if (r.max_leaf >= 7) {
        __cpuid_count(7, 0, a, b, c, d);
        r.leaf7_ebx = b;
    }
    if (r.leaf1_ecx & kOsxsave) {
        uint32_t lo = 0, hi = 0;
        __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        r.xcr0 = (static_cast<uint64_t>(hi) << 32) | lo;
    }
    EXPECT_EQ(static_cast<int>(tw::cpu_supported_level()), static_cast<int>(tw::cpu_level_from_registers(r)))
        << std::hex << "leaf 1 ecx " << r.leaf1_ecx << " edx " << r.leaf1_edx << ", leaf 7 ebx " << r.leaf7_ebx
        << ", xcr0 " << r.xcr0;
}
#endif

} // namespace
