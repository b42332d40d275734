// Loading, unloading and loading again, as a host may do: the library works
// after every reload, loads in different seconds seed the random source
// differently (seen through the draws that spawning takes), and on Windows a
// long run of load/unload cycles leaves every thread-local-storage index and
// every byte of the C runtime heap as it found them.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <thread>

#if defined(_WIN32)
#include <malloc.h>
#endif

#include "host_library.h"

namespace {

// Spawns one particle with wide spreads; its ten start values are the ten
// draws of the random source, scaled.
std::array<float, 10> first_draws(const tw_test::HostLibrary &lib)
{
    auto spawn = TW_BIND(lib, VBPSysSpawn);
    Particle p{};
    const Vec3 zero{}, spread{32767, 32767, 32767};
    spawn(&p, 1, 1, 0.0f, 32767.0f, &zero, &zero, &zero, &spread, &spread, &spread);
    return {p.lifeSpan, p.position.x, p.position.y, p.position.z, p.velocity.x,
            p.velocity.y, p.velocity.z, p.angularVelocity.x, p.angularVelocity.y,
            p.angularVelocity.z};
}

void wait_for_next_second()
{
    const std::time_t start = std::time(nullptr);
    while (std::time(nullptr) == start)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST(LoadCycle, UnloadThenReloadWorks)
{
    tw_test::HostLibrary lib;
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_TRUE(lib.loaded()) << cycle;
        const double a = 6.0, b = 7.0;
        EXPECT_EQ(TW_BIND(lib, AxB)(a, b), 42.0);
        const int32_t value = 3, count = 2;
        EXPECT_EQ(TW_BIND(lib, VBls)(&value, &count), 12);
        ASSERT_TRUE(lib.unload());
        lib.load();
    }
}

TEST(LoadCycle, LoadsInDifferentSecondsSeedDifferently)
{
    tw_test::HostLibrary lib;
    ASSERT_TRUE(lib.loaded());
    const auto first = first_draws(lib);
    for (const float v : first) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 32767.0f);
    }
    ASSERT_TRUE(lib.unload());
    wait_for_next_second();
    lib.load();
    ASSERT_TRUE(lib.loaded());
    EXPECT_NE(first_draws(lib), first);
}

#if defined(_WIN32)

// The number of TLS indexes that TlsAlloc can still hand out: all of them
// are taken, counted and given back. Allocates nothing on any heap.
int32_t free_tls_indexes()
{
    static DWORD taken[4096];
    int32_t n = 0;
    while (n < 4096) {
        const DWORD index = TlsAlloc();
        if (index == TLS_OUT_OF_INDEXES)
            break;
        taken[n++] = index;
    }
    for (int32_t i = 0; i < n; ++i)
        TlsFree(taken[i]);
    return n;
}

// The blocks in use in the C runtime heap (msvcrt's, which the DLL and this
// program share), walked with _heapwalk.
struct HeapUse {
    int64_t blocks = 0;
    int64_t bytes = 0;
    bool operator==(const HeapUse &) const = default;
};

HeapUse crt_heap_in_use()
{
    HeapUse use;
    _HEAPINFO entry{};
    entry._pentry = nullptr;
    while (_heapwalk(&entry) == _HEAPOK) {
        if (entry._useflag == _USEDENTRY) {
            ++use.blocks;
            use.bytes += static_cast<int64_t>(entry._size);
        }
    }
    return use;
}

// One cycle as a plug-in host runs it: load, use the registry (which
// allocates) and the compression wrappers (zlib's work areas), unload.
// False when a step did not do what it should.
bool load_use_unload()
{
    tw_test::HostLibrary lib;
    if (!lib.loaded())
        return false;
    auto new_group = TW_BIND(lib, VBskelGetNewGroup);
    auto set_key_frame = TW_BIND(lib, VBskelSetMeshKeyFrame);
    auto compress = TW_BIND(lib, VBcompress);
    static float vertices[6];
    static unsigned char packed[64];
    static const char text[] = "tarnwick tarnwick tarnwick";
    int32_t length = sizeof packed;
    const bool used = new_group() == 0 && set_key_frame(0, vertices, 1) == 1 &&
                      compress(packed, &length, text, sizeof text, 9) == 0;
    return lib.unload() && used;
}

// The loader gives out TLS indexes and C runtime memory for good if the DLL
// takes them at load and never returns them; a host that loads and unloads
// a plug-in some thousand times then fails inside LoadLibrary. Each check
// compares with the state after the first cycle, which may set up what the
// process needs once (the thread's runtime data, the loader's caches).
TEST(LoadCycle, ThousandsOfCyclesKeepTlsIndexesAndHeap)
{
    constexpr int cycles = 1500, check_every = 100;
    ASSERT_TRUE(load_use_unload());
    const int32_t tls_after_first = free_tls_indexes();
    const HeapUse heap_after_first = crt_heap_in_use();
    ASSERT_GT(tls_after_first, 0);

    for (int cycle = 2; cycle <= cycles; ++cycle) {
        ASSERT_TRUE(load_use_unload()) << "cycle " << cycle;
        if (cycle % check_every != 0 && cycle != cycles)
            continue;
        // Stop at the first loss, long before a leak of one index per cycle
        // could use up every index and take the process down.
        const int32_t tls = free_tls_indexes();
        const HeapUse heap = crt_heap_in_use();
        ASSERT_EQ(tls, tls_after_first) << "free TLS indexes after " << cycle << " cycles";
        ASSERT_EQ(heap.bytes, heap_after_first.bytes)
            << "C runtime heap bytes in use after " << cycle << " cycles ("
            << heap.blocks - heap_after_first.blocks << " more blocks)";
        ASSERT_EQ(heap.blocks, heap_after_first.blocks) << "after " << cycle << " cycles";
    }
}

#endif // _WIN32

} // namespace
