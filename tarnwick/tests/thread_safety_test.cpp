// The exports that share no state, called from 16 threads at once on
// buffers of their own, as a host may do: every thread's results must be
// bit for bit those of the same work done on one thread. Built with the tsan
// preset, ThreadSanitizer also reports any access that two calls share.
// Left out: the skeleton registry and spawning (the random source), which
// the header keeps to one thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <atomic>
#include <thread>
#include <vector>

#include "host_library.h"

namespace {

constexpr int kThreads = 16;
constexpr int kRounds = 8;

// The exports under test, bound once by name.
struct Exports {
    decltype(&AxB) axb;
    decltype(&AxBpCxD) axbpcxd;
    decltype(&brefe) brefe_;
    decltype(&VBls) ls;
    decltype(&VBrs) rs;
    decltype(&VBcompress) compress;
    decltype(&VBdecompress) decompress;
    decltype(&VBhash) hash;
    decltype(&VBhashW) hash_w;
    decltype(&VBPSysCalc) calc;
    decltype(&VBPSysRem) rem;
    decltype(&VBPSysColor) color;
    decltype(&VBPSysCreateBB) create_bb;
    decltype(&VBvertmix) vertmix;
    decltype(&VBvertmixA) vertmix_a;
    decltype(&VBVertexBlendA) vertex_blend_a;

    explicit Exports(const tw_test::HostLibrary &lib)
        : axb(TW_BIND(lib, AxB)), axbpcxd(TW_BIND(lib, AxBpCxD)), brefe_(TW_BIND(lib, brefe)),
          ls(TW_BIND(lib, VBls)), rs(TW_BIND(lib, VBrs)), compress(TW_BIND(lib, VBcompress)),
          decompress(TW_BIND(lib, VBdecompress)), hash(TW_BIND(lib, VBhash)), hash_w(TW_BIND(lib, VBhashW)),
          calc(TW_BIND(lib, VBPSysCalc)), rem(TW_BIND(lib, VBPSysRem)), color(TW_BIND(lib, VBPSysColor)),
          create_bb(TW_BIND(lib, VBPSysCreateBB)), vertmix(TW_BIND(lib, VBvertmix)),
          vertmix_a(TW_BIND(lib, VBvertmixA)), vertex_blend_a(TW_BIND(lib, VBVertexBlendA))
    {
    }

    bool complete() const
    {
        return axb && axbpcxd && brefe_ && ls && rs && compress && decompress && hash && hash_w && calc &&
               rem && color && create_bb && vertmix && vertmix_a && vertex_blend_a;
    }
};

// A small deterministic generator for each thread's own inputs.
struct Lcg {
    uint32_t state;
    uint32_t next() { return state = state * 1664525u + 1013904223u; }
    float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; } // [0, 1)
};

// Everything the work of one thread produced, as bytes.
using Record = std::vector<uint8_t>;

template <typename T>
void append(Record &r, const T *p, size_t n)
{
    const auto *b = reinterpret_cast<const uint8_t *>(p);
    r.insert(r.end(), b, b + n * sizeof(T));
}

template <typename T>
void append(Record &r, const T &v)
{
    append(r, &v, 1);
}

// One thread's work: every stateless export on inputs that depend on seed.
Record work(const Exports &x, uint32_t seed)
{
    Lcg g{seed};
    Record r;

    // Scalars.
    for (int i = 0; i < 16; ++i) {
        const double a = g.unit() * 1e3 - 500, b = g.unit() / 3, c = g.unit() * 7, d = -g.unit();
        append(r, x.axb(a, b));
        append(r, x.axbpcxd(a, b, c, d));
        append(r, x.brefe_(&c));
        const int32_t value = static_cast<int32_t>(g.next()), count = static_cast<int32_t>(g.next());
        append(r, x.ls(&value, &count));
        append(r, x.rs(&value, &count));
    }

    // Compression there and back.
    std::vector<uint8_t> text(3000);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<uint8_t>("tarnwick "[i % 9] + (g.next() >> 29));
    std::vector<uint8_t> packed(text.size() + text.size() / 1000 + 13);
    int32_t packed_length = static_cast<int32_t>(packed.size());
    append(r, x.compress(packed.data(), &packed_length, text.data(), static_cast<int32_t>(text.size()),
                         static_cast<int32_t>(seed % 10)));
    append(r, packed.data(), static_cast<size_t>(packed_length));
    std::vector<uint8_t> back(text.size());
    int32_t back_length = static_cast<int32_t>(back.size());
    append(r, x.decompress(back.data(), &back_length, packed.data(), packed_length));
    append(r, back.data(), back.size());

    // Hashing, both widths, both lane counts.
    char word[33];
    uint16_t wide[33];
    for (int i = 0; i < 32; ++i) {
        word[i] = static_cast<char>('a' + g.next() % 26);
        wide[i] = static_cast<uint16_t>(static_cast<uint8_t>(word[i]) | (g.next() & 0xff00));
    }
    word[32] = 0;
    wide[32] = 0;
    for (const int32_t size : {101, 256, 4099, 65536}) {
        append(r, x.hash(word, size));
        append(r, x.hash_w(wide, size));
    }

    // Particles: step, retire, colour, quads.
    constexpr int32_t kPool = 128;
    std::vector<Particle> pool(kPool);
    for (Particle &p : pool) {
        p.position = {g.unit() * 10, g.unit() * 10, g.unit() * 10};
        p.velocity = {g.unit(), g.unit(), g.unit()};
        p.angularVelocity = {g.unit(), g.unit(), g.unit()};
        p.age = g.unit();
        p.lifeSpan = 0.5f + g.unit();
        p.alive = 1;
    }
    const Vec3 gravity{0, -9.8f, 0}, spin{0.1f, 0.2f, 0.3f};
    for (int step = 0; step < 4; ++step) {
        append(r, x.calc(pool.data(), kPool, &gravity, &spin, 1.0f / 30));
        append(r, x.rem(pool.data(), kPool));
    }
    append(r, pool.data(), pool.size());
    const ColorKey keys[3] = {{{1, 0, 0, 1}, 0.0f}, {{0, 1, 0, 1}, 0.5f}, {{0, 0, 1, 0}, 1.0f}};
    std::vector<float> colors(4 * kPool);
    append(r, x.color(keys, 2, colors.data(), kPool, pool.data()));
    append(r, colors.data(), colors.size());
    std::vector<uint32_t> words(kPool);
    for (uint32_t &w : words)
        w = g.next();
    const float view[16] = {1, 0, 0, 0, 0, 0.8f, 0.6f, 0, 0, -0.6f, 0.8f, 0, 0, 0, 0, 1};
    std::vector<BillboardVertex> quads(6 * kPool);
    append(r, x.create_bb(pool.data(), kPool, words.data(), view, 0.25f, quads.data()));
    append(r, quads.data(), quads.size());

    // Blending.
    std::vector<BlendVertex> a(64), b(64), out(64);
    for (size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 6; ++k) {
            a[i].field[k] = g.unit();
            b[i].field[k] = g.unit();
        }
    BlendVertex one{};
    append(r, *x.vertmix(&one, &a[0], 0.3, &b[0], 0.7));
    append(r, x.vertmix_a(a.data(), 0.25, b.data(), 0.75, out.data(), 64));
    append(r, out.data(), out.size());
    append(r, x.vertex_blend_a(a.data(), 64, 0));
    append(r, a.data(), a.size());
    return r;
}

// The decompressor picks its code for the CPU on its first call: sixteen
// threads make their first calls at once, before any other call has made
// that choice (this test runs first, on a library just loaded), each
// expanding a stream long enough for the fast pass. ThreadSanitizer reports
// the choice if two threads race on it.
TEST(ThreadSafety, FirstDecompressionsAtOnce)
{
    tw_test::HostLibrary lib;
    ASSERT_TRUE(lib.loaded());
    const Exports x(lib);
    ASSERT_TRUE(x.complete());

    Lcg g{7};
    std::vector<uint8_t> text(64 * 1024);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<uint8_t>("first calls "[i % 12] + (g.next() >> 30));
    std::vector<uint8_t> packed(text.size() + text.size() / 1000 + 13);
    int32_t packed_length = static_cast<int32_t>(packed.size());
    ASSERT_EQ(x.compress(packed.data(), &packed_length, text.data(), static_cast<int32_t>(text.size()), 6), 0);
    ASSERT_GE(packed_length, 1024); // the fast pass's least source

    std::vector<int> results(kThreads, -1);
    std::vector<std::vector<uint8_t>> outs(kThreads, std::vector<uint8_t>(text.size()));
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0)
                std::this_thread::yield();
            std::vector<uint8_t> &out = outs[static_cast<size_t>(t)];
            int32_t length = static_cast<int32_t>(out.size());
            const int32_t rc = x.decompress(out.data(), &length, packed.data(), packed_length);
            results[static_cast<size_t>(t)] = rc == 0 && length == static_cast<int32_t>(text.size()) ? 0 : 1;
        });
    for (std::thread &th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(results[static_cast<size_t>(t)], 0) << "thread " << t;
        EXPECT_TRUE(outs[static_cast<size_t>(t)] == text) << "thread " << t;
    }
}

TEST(ThreadSafety, SixteenThreadsMatchOneThread)
{
    tw_test::HostLibrary lib;
    ASSERT_TRUE(lib.loaded());
    const Exports x(lib);
    ASSERT_TRUE(x.complete());

    // The single-thread results, one per thread's seed.
    std::vector<Record> expected;
    for (int t = 0; t < kThreads; ++t)
        expected.push_back(work(x, 1000u + static_cast<uint32_t>(t)));

    std::vector<int> mismatches(kThreads, 0);
    // A spinning start line rather than std::latch: gcc 12's latch on
    // mingw-w64 waits on a condition variable that can miss its wake-up
    // (about one run in 60 under Wine hung for good).
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            waiting.fetch_sub(1); // all threads call at the same time
            while (waiting.load() > 0)
                std::this_thread::yield();
            for (int round = 0; round < kRounds; ++round)
                if (work(x, 1000u + static_cast<uint32_t>(t)) != expected[static_cast<size_t>(t)])
                    ++mismatches[static_cast<size_t>(t)];
        });
    for (std::thread &th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(mismatches[static_cast<size_t>(t)], 0) << "thread " << t;
}

} // namespace
