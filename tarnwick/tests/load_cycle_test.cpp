// Loading, unloading and loading again, as a host may do: the library works
// after every reload, loads in different seconds seed the random source
// differently (seen through the draws that spawning takes), and a long run of
// load/unload cycles leaves every thread-local-storage slot, every byte of
// the C runtime heap and every handle as it found them.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <thread>

#include <malloc.h>
#if !defined(_WIN32)
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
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

// What a long-lived host can run out of if each load takes some for good:
// thread-local-storage slots, the C runtime heap and kernel handles.
struct HeapUse {
    int64_t blocks = 0;
    int64_t bytes = 0;
    bool walked = false; // the whole heap was read
};

struct Handles {
    int64_t count = 0;  // open handles, where the system counts them
    int64_t lowest = 0; // the handle a new object gets: the lowest free one
};

#if defined(_WIN32)

// The number of TLS indexes that TlsAlloc can still hand out: all of them
// are taken, counted and given back. Allocates nothing on any heap.
int32_t free_tls_slots()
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
HeapUse heap_in_use()
{
    HeapUse use;
    _HEAPINFO entry{};
    entry._pentry = nullptr;
    int status;
    while ((status = _heapwalk(&entry)) == _HEAPOK) {
        if (entry._useflag == _USEDENTRY) {
            ++use.blocks;
            use.bytes += static_cast<int64_t>(entry._size);
        }
    }
    use.walked = status == _HEAPEND;
    return use;
}

// Windows counts a process's handles; Wine does not (the count stays 0) but
// gives a new handle the lowest free value, as Windows does not.
Handles open_handles()
{
    Handles h;
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count))
        h.count = count;
    const HANDLE probe = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    h.lowest = static_cast<int64_t>(reinterpret_cast<intptr_t>(probe)) / 4; // values step by 4
    CloseHandle(probe);
    return h;
}

#else

// The number of pthread keys that can still be created, counted the same
// way. (The shared C++ runtime stays loaded; this watches the library's own.)
int32_t free_tls_slots()
{
    static pthread_key_t taken[4096];
    int32_t n = 0;
    while (n < 4096 && pthread_key_create(&taken[n], nullptr) == 0)
        ++n;
    for (int32_t i = 0; i < n; ++i)
        pthread_key_delete(taken[i]);
    return n;
}

// glibc's count of bytes in use. Under AddressSanitizer its own allocator
// serves instead, and LeakSanitizer watches the heap.
HeapUse heap_in_use()
{
    const struct mallinfo2 info = mallinfo2();
    HeapUse use;
    use.bytes = static_cast<int64_t>(info.uordblks); // glibc does not count blocks in use
    use.walked = true;
    return use;
}

// A new file descriptor is the lowest free one.
Handles open_handles()
{
    Handles h;
    const int probe = open("/dev/null", O_RDONLY);
    h.lowest = probe;
    if (probe >= 0)
        close(probe);
    return h;
}

#endif

// One cycle as a plug-in host runs it: load, use the registry (which
// allocates), compress (zlib's work areas) on a thread that starts and ends
// while the library is loaded (thread attach and detach), unload. False
// when a step did not do what it should.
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
    bool used = new_group() == 0 && set_key_frame(0, vertices, 1) == 1;
    std::thread worker([&] {
        used = used && compress(packed, &length, text, sizeof text, 9) == 0;
    });
    worker.join();
    return lib.unload() && used;
}

// A library that takes a TLS slot, heap memory or a handle at load and does
// not give it back at unload makes a host that loads and unloads it as a
// plug-in fail after some thousand cycles, inside LoadLibrary. Each check
// compares with the state after the first cycle, which may set up what the
// process needs once (the thread's runtime data, the loader's caches).
// glibc's loader grows its own tables over the first few dlopen calls of a
// process (seven here, even for an empty library), so on Linux the
// reference is taken later.
#if defined(_WIN32)
constexpr int reference_cycle = 1;
#else
constexpr int reference_cycle = 100;
#endif

// Wine opens a handle of its own once, at some cycle, when threads come and
// go (an empty DLL shows it as well); a library that leaks shows one or more
// per cycle.
constexpr int64_t handle_slack = 4;

TEST(LoadCycle, ThousandsOfCyclesKeepTlsSlotsHeapAndHandles)
{
    constexpr int cycles = 1500, check_every = 100;
    for (int cycle = 1; cycle <= reference_cycle; ++cycle)
        ASSERT_TRUE(load_use_unload()) << "cycle " << cycle;
    const int32_t tls_reference = free_tls_slots();
    const HeapUse heap_reference = heap_in_use();
    const Handles handles_reference = open_handles();
    ASSERT_GT(tls_reference, 0);
    ASSERT_TRUE(heap_reference.walked);
    ASSERT_GT(handles_reference.lowest, 0);

    for (int cycle = reference_cycle + 1; cycle <= cycles; ++cycle) {
        ASSERT_TRUE(load_use_unload()) << "cycle " << cycle;
        if (cycle % check_every != 0 && cycle != cycles)
            continue;
        // Stop at the first loss, long before a leak of one slot per cycle
        // could use up every slot and take the process down.
        const int32_t tls = free_tls_slots();
        const HeapUse heap = heap_in_use();
        const Handles handles = open_handles();
        ASSERT_EQ(tls, tls_reference) << "free TLS slots after " << cycle << " cycles";
        ASSERT_LE(handles.count - handles_reference.count, handle_slack)
            << "more open handles after " << cycle << " cycles";
        ASSERT_LE(handles.lowest - handles_reference.lowest, handle_slack)
            << "the lowest free handle moved up after " << cycle << " cycles";
        ASSERT_TRUE(heap.walked) << "after " << cycle << " cycles";
        ASSERT_EQ(heap.bytes, heap_reference.bytes)
            << "C runtime heap bytes in use after " << cycle << " cycles";
        ASSERT_EQ(heap.blocks, heap_reference.blocks)
            << "C runtime heap blocks in use after " << cycle << " cycles";
    }
}

} // namespace
