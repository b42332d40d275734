// Every export of tarnwick.dll removes exactly its own bytes of arguments
// (standard-call) and works with the stack only 4-byte aligned, as Visual
// Basic calls it. Each export is called through an assembly thunk with a real
// argument area and its result checked, at all four misalignments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host_library.h"

// Calls the DLL's exports with hand-built stacks and compares the bytes they remove, their results
// and the memory they write with expected values. Args turns typed arguments into 32-bit words,
// calls() pairs them with checks, and tw_call_counted makes the call at a chosen misalignment and
// hands back the bytes removed, eax and, for exports returning a double, st0. Scratch carries
// state from one table entry to the next, so the table's order matters. The other tests compare
// the table with the DLL's export directory and the vector kernels' output with that of ordinary
// calls.
extern "C" uint32_t tw_call_counted(const void *fn, const uint32_t *args, uint32_t words,
                                    uint32_t misalign, uint32_t *eax_out, double *st0_out);

namespace {

// Builds an argument area word by word, first argument first.
struct Args {
    std::vector<uint32_t> words;
    Args &i32(int32_t v)
    {
        words.push_back(static_cast<uint32_t>(v));
        return *this;
    }
    Args &ptr(const void *p)
    {
        // The cast keeps the whole address only where pointers are 32 bits wide, as in the process
        // these stack words describe.
        words.push_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)));
        return *this;
    }
    Args &f32(float v)
    {
        uint32_t w;
        // Copies the bits rather than converting the value: 1.0f becomes the word 0x3F800000, not
        // 1.
        std::memcpy(&w, &v, 4);
        words.push_back(w);
        return *this;
    }
    Args &f64(double v)
    {
        uint32_t w[2];
        std::memcpy(w, &v, 8);
        // A double takes two words, low half first, because x86 keeps the low half at the lower
        // address. 1.5 gives 0x00000000, then 0x3FF80000.
        words.push_back(w[0]);
        words.push_back(w[1]);
        return *this;
    }
};

// Host memory that the calls below work on, rebuilt for every call.
struct Scratch {
    Particle pool[8]{}; // 8: VBPSysCalc fills a batch of its widest path
    Vec3 zero{}, one{1, 1, 1};
    ColorKey keys[2] = {{{1, 0, 0, 1}, 0.0f}, {{0, 0, 1, 1}, 1.0f}};
    float colors[8]{};
    uint32_t packed[2] = {0x11223344u, 0x55667788u};
    // The identity matrix lines the billboards up with the axes, so the expected corners follow
    // from position and size alone.
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Room for two billboards of six vertices, one for each particle passed to VBPSysCreateBB.
    BillboardVertex quads[12]{};
    BlendVertex blend[3] = {{{2, 2, 2, 2, 2, 2}, {7, 8}}, {{4, 4, 4, 4, 4, 4}, {9, 9}}, {}};
    double stored = -0.0;
    int32_t value = 1, count = 31;
    unsigned char plain[64] = "tarnwick tarnwick tarnwick";
    unsigned char packed_stream[128]{};
    int32_t packed_length = 0;
    unsigned char unpacked[64]{};
    int32_t length = 0;
    const char text[6] = "hello";
    const uint16_t wide[6] = {'h', 'e', 'l', 'l', 'o', 0};
    float vertices[16]{};
    int32_t frames = 0; // key frames of group 0 after the last registration
};

// One row of the contract. bytes is both the size of the argument area and what the export must
// take off the stack. args runs just before the call and may also prepare Scratch; check runs
// after it and may be null.
struct Call {
    const char *name;
    unsigned ordinal;
    uint32_t bytes;
    bool returns_double;
    std::function<Args(Scratch &)> args;
    std::function<void(Scratch &, uint32_t eax, double st0)> check;
};

std::vector<Call> calls()
{
    // Keep this order. VBVertexBlendA changes blend[0] from 2 to 1, so the two mixing calls that
    // expect 2 come first; VBdecompress reads the stream and length VBcompress left; group 0 is
    // requested before a key frame is registered in it, and VBtest then uses that frame.
    return {
        {"AxB", 1, 16, true, [](Scratch &) { return Args().f64(1.5).f64(-2.0); },
         [](Scratch &, uint32_t, double r) { EXPECT_EQ(r, -3.0); }},
        {"AxBpCxD", 2, 32, true, [](Scratch &) { return Args().f64(2).f64(3).f64(4).f64(5); },
         [](Scratch &, uint32_t, double r) { EXPECT_EQ(r, 26.0); }},
        {"VBvertmix", 3, 28, false,
         [](Scratch &s) { return Args().ptr(&s.blend[2]).ptr(&s.blend[0]).f64(0.5).ptr(&s.blend[1]).f64(0.5); },
         [](Scratch &s, uint32_t eax, double) {
             EXPECT_EQ(eax, reinterpret_cast<uintptr_t>(&s.blend[2]));
             // 2 * 0.5 + 4 * 0.5 = 3. The carried words are not mixed: the 8 comes from blend[0],
             // where blend[1] holds 9.
             EXPECT_EQ(s.blend[2].field[0], 3.0f);
             EXPECT_EQ(s.blend[2].carried[1], 8u);
         }},
        {"brefe", 4, 4, true, [](Scratch &s) { return Args().ptr(&s.stored); },
         [](Scratch &, uint32_t, double r) {
             EXPECT_EQ(r, 0.0);
             // The comparison above accepts either zero, since -0.0 == 0.0; only the sign bit
             // shows that the stored -0.0 came back unchanged.
             EXPECT_TRUE(std::signbit(r));
         }},
        {"VBvertmixA", 5, 32, false,
         [](Scratch &s) { return Args().ptr(&s.blend[0]).f64(2).ptr(&s.blend[1]).f64(1).ptr(&s.blend[2]).i32(1); },
         [](Scratch &s, uint32_t eax, double) {
             EXPECT_EQ(eax, 1u);
             // 2 * 2 + 4 * 1 = 8, and eax is the number of records mixed.
             EXPECT_EQ(s.blend[2].field[5], 8.0f);
         }},
        {"VBcompress", 6, 20, false,
         [](Scratch &s) {
             // The length goes in as the capacity of packed_stream and comes out as the compressed
             // size, so it must be set again before each call.
             s.packed_length = sizeof s.packed_stream;
             return Args().ptr(s.packed_stream).ptr(&s.packed_length).ptr(s.plain).i32(sizeof s.plain).i32(9);
         },
         [](Scratch &s, uint32_t eax, double) {
             EXPECT_EQ(eax, 0u);
             EXPECT_GT(s.packed_length, 0);
         }},
        {"VBdecompress", 7, 16, false,
         [](Scratch &s) {
             s.length = sizeof s.unpacked; // expands what VBcompress just made
             return Args().ptr(s.unpacked).ptr(&s.length).ptr(s.packed_stream).i32(s.packed_length);
         },
         [](Scratch &, uint32_t eax, double) { EXPECT_EQ(eax, 0u); }},
        {"VBVertexBlendA", 8, 12, false, [](Scratch &s) { return Args().ptr(s.blend).i32(1).i32(12345); },
         [](Scratch &s, uint32_t eax, double) {
             EXPECT_EQ(eax, 0u);
             EXPECT_EQ(s.blend[0].field[0], 1.0f);
         }},
        {"VBls", 9, 8, false, [](Scratch &s) { return Args().ptr(&s.value).ptr(&s.count); },
         [](Scratch &, uint32_t eax, double) { EXPECT_EQ(eax, 0x80000000u); }},
        {"VBrs", 10, 8, false, [](Scratch &s) { return Args().ptr(&s.value).ptr(&s.count); },
         [](Scratch &, uint32_t eax, double) { EXPECT_EQ(eax, 0x80000000u); }},
        {"VBhash", 11, 8, false, [](Scratch &s) { return Args().ptr(s.text).i32(256); },
         [](Scratch &, uint32_t eax, double) { EXPECT_EQ(eax, 160u); }},
        {"VBhashW", 12, 8, false, [](Scratch &s) { return Args().ptr(s.wide).i32(65536); },
         [](Scratch &, uint32_t eax, double) { EXPECT_EQ(eax, 51007u); }},
        {"VBskelSetVertexSize", 13, 4, false, [](Scratch &) { return Args().i32(8); },
         [](Scratch &, uint32_t eax, double) { EXPECT_EQ(eax, 0u); }},
        {"VBskelGetNewGroup", 15, 0, false, [](Scratch &) { return Args(); }, nullptr},
        {"VBskelSetMeshKeyFrame", 14, 12, false, [](Scratch &s) { return Args().i32(0).ptr(s.vertices).i32(2); },
         [](Scratch &s, uint32_t eax, double) {
             // Not an exact 1, because the library stays loaded over all four passes and group 0
             // can already hold frames from earlier ones. The count less one is the index VBtest
             // is given: a count of 3 means frame 2.
             EXPECT_GE(eax, 1u);
             s.frames = int32_t(eax);
         }},
        {"VBtest", 16, 8, false, [](Scratch &s) { return Args().i32(0).i32(s.frames - 1); },
         [](Scratch &, uint32_t eax, double) { EXPECT_EQ(eax, 0u); }},
        {"VBPSysSpawn", 21, 44, false,
         [](Scratch &s) {
             // All spreads are zero, so the random draws cannot move the start values and the
             // velocity can be compared exactly.
             return Args().ptr(s.pool).i32(2).i32(0).f32(1.0f).f32(0.0f).ptr(&s.zero).ptr(&s.one).ptr(&s.zero)
                 .ptr(&s.zero).ptr(&s.zero).ptr(&s.zero);
         },
         [](Scratch &s, uint32_t eax, double) {
             EXPECT_EQ(eax, 0u);
             EXPECT_EQ(s.pool[1].alive, 1);
             EXPECT_EQ(s.pool[1].velocity.y, 1.0f);
         }},
        {"VBPSysCalc", 24, 20, false,
         [](Scratch &s) {
             for (Particle &p : s.pool)
                 p = Particle{{1, 2, 3}, {1, 1, 1}, {0, 0, 0}, 0.0f, 4.0f, 1};
             return Args().ptr(s.pool).i32(8).ptr(&s.one).ptr(&s.zero).f32(0.5f);
         },
         [](Scratch &s, uint32_t eax, double) {
             EXPECT_EQ(eax, 0u);
             for (const Particle &p : s.pool) {
                 // The step uses the old velocity: 1 + 1 * 0.5 = 1.5, where the updated velocity
                 // would give 1.75. Age grows by the step's share of the life span, 0.5 / 4 =
                 // 0.125.
                 EXPECT_EQ(p.position.x, 1.5f);
                 EXPECT_EQ(p.velocity.z, 1.5f);
                 EXPECT_EQ(p.age, 0.125f);
             }
         }},
        {"VBPSysRem", 22, 8, false,
         [](Scratch &s) {
             s.pool[0].age = 1.5f;
             s.pool[0].alive = 1;
             return Args().ptr(s.pool).i32(1);
         },
         [](Scratch &s, uint32_t eax, double) {
             EXPECT_EQ(eax, 0u);
             EXPECT_EQ(s.pool[0].alive, 0);
         }},
        {"VBPSysColor", 23, 20, false,
         [](Scratch &s) {
             s.pool[0].age = 0.25f;
             // The first count is the index of the last key, not the number of keys: 1 for two
             // keys. Age 0.25 lies a quarter of the way from red to blue, giving 0.75 red and 0.25
             // blue.
             return Args().ptr(s.keys).i32(1).ptr(s.colors).i32(1).ptr(s.pool);
         },
         [](Scratch &s, uint32_t eax, double) {
             EXPECT_EQ(eax, 0u);
             EXPECT_EQ(s.colors[0], 0.75f);
             EXPECT_EQ(s.colors[2], 0.25f);
         }},
        {"VBPSysCreateBB", 20, 24, false,
         [](Scratch &s) {
             s.pool[0] = Particle{{5, 0, 0}, {}, {}, 0.0f, 1.0f, 1};
             s.pool[1].alive = 0;
             return Args().ptr(s.pool).i32(2).ptr(s.packed).ptr(s.view).f32(1.0f).ptr(s.quads);
         },
         [](Scratch &s, uint32_t eax, double) {
             // Only the living particle yields a billboard. Its centre x of 5 and the size 1 put
             // the corners at 4 and 6.
             EXPECT_EQ(eax, 1u);
             EXPECT_EQ(s.quads[0].position.x, 4.0f);
             EXPECT_EQ(s.quads[5].position.x, 6.0f);
             EXPECT_EQ(s.quads[3].diffuse, 0x11223344u);
         }},
    };
}

TEST(StackContract, EachExportRemovesItsArgumentBytesAtAnyAlignment)
{
    tw_test::HostLibrary lib;
    ASSERT_TRUE(lib.loaded());
    // The four 4-byte positions a stack pointer can have within a 16-byte block, the alignment
    // that aligned SSE accesses need.
    for (const uint32_t misalign : {0u, 4u, 8u, 12u}) {
        // One Scratch serves the whole pass, so each entry sees what earlier ones left; the next
        // misalignment starts afresh.
        Scratch s;
        for (const Call &c : calls()) {
            SCOPED_TRACE(std::string(c.name) + ", stack misaligned by " + std::to_string(misalign));
            const void *fn = lib.symbol(c.name);
            ASSERT_NE(fn, nullptr);
            EXPECT_EQ(fn, lib.ordinal(c.ordinal));
            const Args args = c.args(s);
            // Stops here on a mismatch, since a call with the wrong number of words would make the
            // removed byte count meaningless.
            ASSERT_EQ(args.words.size() * 4, c.bytes) << "argument table of the test";
            uint32_t eax = 0;
            double st0 = 0;
            const uint32_t removed = tw_call_counted(fn, args.words.data(), uint32_t(args.words.size()),
                                                     misalign, &eax, c.returns_double ? &st0 : nullptr);
            EXPECT_EQ(removed, c.bytes);
            if (c.check)
                c.check(s, eax, st0);
        }
        // Compares all 64 bytes, the zeros after the text included, as VBcompress was given the
        // whole array.
        EXPECT_EQ(std::memcmp(s.unpacked, s.plain, sizeof s.plain), 0);
        EXPECT_EQ(s.length, int32_t(sizeof s.plain));
        // The array starts as zeros and is only passed by pointer, so the values 1 to 6 prove that
        // a call wrote through the registered address.
        for (int w = 0; w < 6; ++w)
            EXPECT_EQ(s.vertices[w], float(w + 1));
    }
}

// Every name that the DLL exports has its call in the table above, so that
// an export added later has its contract checked too.
TEST(StackContract, EveryExportedNameIsCalled)
{
    tw_test::HostLibrary lib;
    ASSERT_TRUE(lib.loaded());
    const auto *base = reinterpret_cast<const unsigned char *>(lib.module());
    // A module handle is the address the image is mapped at, and the offsets in its headers are
    // relative to it, so each one is added to base.
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER *>(base)->e_lfanew);
    const auto *exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(
        base + nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT].VirtualAddress);
    const auto *names = reinterpret_cast<const DWORD *>(base + exports->AddressOfNames);
    std::set<std::string> called;
    for (const Call &c : calls())
        called.insert(c.name);
    // Without this, an empty name table would let the loop pass without checking anything.
    ASSERT_GT(exports->NumberOfNames, 0u);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        const char *name = reinterpret_cast<const char *>(base + names[i]);
        EXPECT_EQ(called.count(name), 1u) << name << " is exported, but the table above does not call it";
    }
}

// The kernels with vector paths, on arrays long enough for their widest
// loops, give at every misalignment what a call from an aligned stack gives.
TEST(StackContract, VectorKernelsAtAnyAlignment)
{
    tw_test::HostLibrary lib;
    ASSERT_TRUE(lib.loaded());
    // 37 is no multiple of 2, 4, 8 or 16, so loops of those widths leave a remainder: two rounds
    // of 16 leave 5 records.
    constexpr int kRecords = 37;
    std::vector<Particle> pool(kRecords);
    std::vector<BlendVertex> a(kRecords), b(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        // Ages run from -0.1 to about 1.23, so the first three particles lie before the first key
        // and the last seven beyond the last one.
        pool[size_t(i)].age = float(i) * 0.037f - 0.1f;
        for (int k = 0; k < 6; ++k) {
            a[size_t(i)].field[k] = float(i) * 0.3f + float(k);
            b[size_t(i)].field[k] = float(k) - float(i) * 0.7f;
        }
        // A different number in each record makes a carried word copied from the wrong record show
        // up in the comparison.
        a[size_t(i)].carried[0] = uint32_t(i);
    }
    const ColorKey keys[3] = {{{1, 0.2f, 0, 1}, 0.0f}, {{0, 1, 0.3f, 1}, 0.45f}, {{0, 0, 1, 0}, 1.0f}};
    std::vector<float> want_colors(4 * kRecords);
    std::vector<BlendVertex> want_blend(kRecords);
    TW_BIND(lib, VBPSysColor)(keys, 2, want_colors.data(), kRecords, pool.data());
    TW_BIND(lib, VBvertmixA)(a.data(), 0.3, b.data(), 1.7, want_blend.data(), kRecords);

    for (const uint32_t misalign : {0u, 4u, 8u, 12u}) {
        SCOPED_TRACE("stack misaligned by " + std::to_string(misalign));
        std::vector<float> colors(want_colors.size());
        std::vector<BlendVertex> blend(kRecords);
        uint32_t eax = 1;
        Args color_args = Args().ptr(keys).i32(2).ptr(colors.data()).i32(kRecords).ptr(pool.data());
        EXPECT_EQ(tw_call_counted(lib.symbol("VBPSysColor"), color_args.words.data(), 5, misalign, &eax, nullptr), 20u);
        // Compares bits, so even a last-digit difference or a zero of the other sign fails.
        EXPECT_EQ(std::memcmp(colors.data(), want_colors.data(), colors.size() * sizeof(float)), 0);
        Args blend_args = Args().ptr(a.data()).f64(0.3).ptr(b.data()).f64(1.7).ptr(blend.data()).i32(kRecords);
        // Eight words for six arguments, because each of the two doubles takes two: 8 * 4 = 32
        // bytes.
        EXPECT_EQ(tw_call_counted(lib.symbol("VBvertmixA"), blend_args.words.data(), 8, misalign, &eax, nullptr), 32u);
        EXPECT_EQ(eax, uint32_t(kRecords));
        EXPECT_EQ(std::memcmp(blend.data(), want_blend.data(), blend.size() * sizeof(BlendVertex)), 0);
    }
}

} // namespace
