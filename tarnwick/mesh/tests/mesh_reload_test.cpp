// The skeleton registry across unload and reload of the real shared library,
// as a host sees it: a reloaded library starts from an empty registry, and
// load-register-unload cycles leave no memory behind (checked by
// LeakSanitizer when the test is built with AddressSanitizer).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host_library.h"

#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
#include <sanitizer/lsan_interface.h>
#define TW_HAVE_LSAN 1
#endif

namespace {

constexpr uint32_t untouched = 0xCDCDCDCDu;
constexpr uint32_t one_f = 0x3F800000u; // the float 1.0, VBtest's word 0

// True while the library is mapped into the process, whoever loaded it.
bool library_mapped()
{
#if defined(_WIN32)
    return GetModuleHandleA(tw_test::library_path()) != nullptr;
#else
    void *h = dlopen(tw_test::library_path(), RTLD_NOW | RTLD_NOLOAD);
    if (h != nullptr)
        dlclose(h);
    return h != nullptr;
#endif
}

struct Registry {
    explicit Registry(const tw_test::HostLibrary &lib)
        : set_size(TW_BIND(lib, VBskelSetVertexSize)), new_group(TW_BIND(lib, VBskelGetNewGroup)),
          set_key_frame(TW_BIND(lib, VBskelSetMeshKeyFrame)), test(TW_BIND(lib, VBtest))
    {
    }
    bool bound() const { return set_size && new_group && set_key_frame && test; }

    decltype(&VBskelSetVertexSize) set_size;
    decltype(&VBskelGetNewGroup) new_group;
    decltype(&VBskelSetMeshKeyFrame) set_key_frame;
    decltype(&VBtest) test;
};

float *as_floats(std::vector<uint32_t> &w)
{
    return reinterpret_cast<float *>(w.data());
}

TEST(MeshReload, ReloadStartsFromAnEmptyRegistry)
{
    tw_test::HostLibrary lib;
    ASSERT_TRUE(lib.loaded());
    std::vector<uint32_t> old_frame(16, untouched);
    {
        Registry r(lib);
        ASSERT_TRUE(r.bound());
        EXPECT_EQ(r.set_size(8), 0);
        EXPECT_EQ(r.new_group(), 0);
        EXPECT_EQ(r.new_group(), 1);
        EXPECT_EQ(r.set_key_frame(0, as_floats(old_frame), 2), 1);
        EXPECT_EQ(r.set_key_frame(0, as_floats(old_frame), 2), 2);
        EXPECT_EQ(r.test(0, 1), 0);
        EXPECT_EQ(old_frame[8], one_f); // vertex 1 at size 8
    }
    ASSERT_TRUE(lib.unload());
    ASSERT_FALSE(library_mapped()) << "the loader kept the library; a reload would not be fresh";

    lib.load();
    ASSERT_TRUE(lib.loaded());
    Registry r(lib);
    ASSERT_TRUE(r.bound());
    std::vector<uint32_t> before(16, untouched);
    old_frame = before;
    EXPECT_EQ(r.test(0, 0), 0);
    EXPECT_EQ(r.test(0, 1), 0);
    EXPECT_EQ(old_frame, before) << "a key frame of the unloaded library was still reached";
    EXPECT_EQ(r.set_key_frame(1, as_floats(old_frame), 2), 0) << "group 1 survived the unload";

    EXPECT_EQ(r.new_group(), 0);
    std::vector<uint32_t> frame(16, untouched);
    EXPECT_EQ(r.set_key_frame(0, as_floats(frame), 2), 1);
    EXPECT_EQ(r.test(0, 0), 0);
    EXPECT_EQ(frame[0], one_f);
    EXPECT_EQ(frame[8], untouched) << "the vertex size of the unloaded library was kept";
}

#if defined(TW_HAVE_LSAN)
// Blocks that only this test knows of, their addresses kept inverted so
// that no word in memory points at them: a leak as LeakSanitizer sees one.
std::vector<uintptr_t> *planted = nullptr;

__attribute__((noinline)) void plant_leak()
{
    planted = new std::vector<uintptr_t>;
    for (int i = 0; i < 64; ++i)
        planted->push_back(~reinterpret_cast<uintptr_t>(std::malloc(48)));
}

void remove_planted_leak()
{
    for (const uintptr_t hidden : *planted)
        std::free(reinterpret_cast<void *>(~hidden));
    delete planted;
    planted = nullptr;
}
#endif

TEST(MeshReload, LoadRegisterUnloadCyclesLeaveNothing)
{
#if defined(TW_HAVE_LSAN)
    // Show first that the leak check is live and finds an unreachable block.
    std::fputs("mesh_reload_test: a leak report for 64 planted blocks follows, by design\n",
               stderr);
    plant_leak();
    const int found_planted = __lsan_do_recoverable_leak_check();
    remove_planted_leak();
    ASSERT_NE(found_planted, 0) << "LeakSanitizer is not active; this test would prove nothing";
#endif
    std::vector<uint32_t> frame(6 * 4, untouched);
    for (int cycle = 0; cycle < 20; ++cycle) {
        tw_test::HostLibrary lib;
        Registry r(lib);
        ASSERT_TRUE(r.bound()) << cycle;
        r.set_size(6);
        for (int32_t g = 0; g < 200; ++g) {
            ASSERT_EQ(r.new_group(), g) << cycle;
            for (int32_t k = 1; k <= 3; ++k)
                ASSERT_EQ(r.set_key_frame(g, as_floats(frame), 4), k) << cycle;
        }
        ASSERT_EQ(r.test(199, 2), 0);
        ASSERT_TRUE(lib.unload()) << cycle;
        ASSERT_FALSE(library_mapped()) << cycle;
    }
#if defined(TW_HAVE_LSAN)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the registry left memory behind";
#endif
}

} // namespace
