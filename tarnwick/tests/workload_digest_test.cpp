// Every build of the library gives the same bits: a fixed workload touching
// every export family runs on the library as a host loads it, and a 64-bit
// FNV-1a digest of every output byte (results, records, buffers) is compared,
// family by family, with constants that the Linux, 32-bit Windows and 64-bit
// Windows builds must all reproduce.
//
// The inputs are built with integer steps and IEEE divisions only (no libm),
// so the test program itself computes the same inputs everywhere. Spawning
// draws from the library's random source, which is seeded from the clock at
// load: here every spread is zero, so the started records do not depend on
// the draws; the varied particle records are written by the test itself.
// The workload stays inside each export's documented contract.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "host_library.h"

namespace {

// 64-bit FNV-1a over the bytes handed to it.
class Digest {
public:
    void bytes(const void *data, size_t size)
    {
        const auto *p = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 0x100000001b3ull;
        }
    }
    template <typename T>
    void value(const T &v)
    {
        bytes(&v, sizeof v);
    }
    template <typename T>
    void array(const std::vector<T> &v)
    {
        bytes(v.data(), v.size() * sizeof(T));
    }
    uint64_t hash() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

// Deterministic inputs: xorshift64 words, turned into doubles and floats
// that are not exact binary fractions.
class Inputs {
public:
    uint64_t word()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // A value in about -scale .. scale with a non-terminating binary fraction.
    double real(double scale)
    {
        const auto n = static_cast<int32_t>(static_cast<uint32_t>(word() >> 32));
        return static_cast<double>(n) / 2147483647.0 * scale / 0.7;
    }
    float single(double scale) { return static_cast<float>(real(scale)); }
    Vec3 vec(double scale) { return {single(scale), single(scale), single(scale)}; }

private:
    uint64_t state_ = 0x9e3779b97f4a7c15ull;
};

// Values that every double path meets: signed zeros, subnormals, huge and
// tiny magnitudes and infinities. Products of these make NaNs only as
// 0 * inf, all with the processor's one default pattern, so no result depends
// on which NaN operand an instruction propagates.
std::vector<double> special_doubles()
{
    const double inf = std::numeric_limits<double>::infinity();
    return {0.0, -0.0, 1.0 / 3.0, -2.0 / 7.0, 4.9406564584124654e-324, 2.2250738585072014e-308,
            1.7976931348623157e308, -1e-300, inf, -inf};
}

uint64_t scalar_workload(const tw_test::HostLibrary &lib)
{
    const auto axb = TW_BIND(lib, AxB);
    const auto axbpcxd = TW_BIND(lib, AxBpCxD);
    const auto brefe = TW_BIND(lib, brefe);
    const auto ls = TW_BIND(lib, VBls);
    const auto rs = TW_BIND(lib, VBrs);
    Digest d;
    Inputs in;
    std::vector<double> values = special_doubles();
    for (int i = 0; i < 200; ++i)
        values.push_back(in.real(i % 3 == 0 ? 1e-5 : i % 3 == 1 ? 3.0 : 1e7));
    // brefe hands back stored bits, quiet NaNs with payloads included.
    const double nans[] = {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
    for (const double &v : nans)
        d.value(brefe(&v));
    for (size_t i = 0; i < values.size(); ++i) {
        const double a = values[i], b = values[(i * 7 + 3) % values.size()];
        const double c = values[(i * 13 + 5) % values.size()], e = values[(i * 17 + 11) % values.size()];
        d.value(axb(a, b));
        d.value(axbpcxd(a, b, c, e));
        d.value(brefe(&values[i]));
    }
    const int32_t shift_values[] = {0, 1, -1, 3, 0x12345678, INT32_MIN, INT32_MAX, -98765};
    const int32_t shift_counts[] = {0, 1, 4, 31, 32, 33, -1, -31, 1000, INT32_MIN, INT32_MAX};
    for (const int32_t v : shift_values)
        for (const int32_t n : shift_counts) {
            d.value(ls(&v, &n));
            d.value(rs(&v, &n));
        }
    return d.hash();
}

uint64_t data_workload(const tw_test::HostLibrary &lib)
{
    const auto compress = TW_BIND(lib, VBcompress);
    const auto decompress = TW_BIND(lib, VBdecompress);
    const auto hash = TW_BIND(lib, VBhash);
    const auto hash_w = TW_BIND(lib, VBhashW);
    Digest d;

    // Text with repeats and runs of noise, so every level codes matches
    // and literals.
    std::vector<uint8_t> source;
    Inputs in;
    const char *const words[] = {"spawn ", "calc ", "remove ", "colour ", "pack ", "quads\n"};
    while (source.size() < 20000) {
        const uint64_t w = in.word();
        if (w % 11 == 0)
            for (int i = 0; i < 40; ++i)
                source.push_back(static_cast<uint8_t>(in.word() >> 56));
        else
            for (const char *c = words[w % 6]; *c != 0; ++c)
                source.push_back(static_cast<uint8_t>(*c));
    }
    const auto source_length = static_cast<int32_t>(source.size());
    const int32_t room = source_length + source_length / 1000 + 13;
    for (const int32_t level : {-1, 0, 1, 2, 5, 6, 9, 10}) {
        std::vector<uint8_t> stream(static_cast<size_t>(room));
        int32_t length = room;
        d.value(compress(stream.data(), &length, source.data(), source_length, level));
        d.value(length);
        stream.resize(static_cast<size_t>(length));
        d.array(stream);

        // Too little room, then the round trip, then a damaged stream.
        int32_t small = length / 2;
        std::vector<uint8_t> scratch(static_cast<size_t>(room));
        d.value(compress(scratch.data(), &small, source.data(), source_length, level));
        d.value(small);
        std::vector<uint8_t> back(source.size());
        int32_t back_length = source_length;
        d.value(decompress(back.data(), &back_length, stream.data(), length));
        d.value(back_length);
        d.array(back);
        if (length > 20) {
            stream[static_cast<size_t>(length / 2)] ^= 0x55;
            back_length = source_length;
            d.value(decompress(back.data(), &back_length, stream.data(), length));
            d.value(back_length);
        }
    }

    const char *const texts[] = {"", "a", "hello", "Hello, World", "particle system", "\x80\xff\x01 high bytes",
                                 "a much longer string, long enough to run through every byte of the table ",
                                 "skeleton", "VBPSysSpawn"};
    const int32_t sizes[] = {1, 2, 7, 100, 255, 256, 257, 1000, 4096, 65535, 65536, 65537, 1000000,
                             INT32_MAX, -1, -7, -256, -300, -70000};
    for (const char *t : texts)
        for (const int32_t size : sizes) {
            d.value(hash(t, size));
            std::vector<uint16_t> wide;
            for (const char *c = t; *c != 0; ++c)
                wide.push_back(static_cast<uint16_t>(static_cast<unsigned char>(*c) | (wide.size() % 3) << 9));
            wide.push_back(0);
            d.value(hash_w(wide.data(), size));
        }
    return d.hash();
}

uint64_t particle_workload(const tw_test::HostLibrary &lib)
{
    const auto spawn = TW_BIND(lib, VBPSysSpawn);
    const auto calc = TW_BIND(lib, VBPSysCalc);
    const auto rem = TW_BIND(lib, VBPSysRem);
    const auto color = TW_BIND(lib, VBPSysColor);
    const auto create_bb = TW_BIND(lib, VBPSysCreateBB);
    Digest d;
    Inputs in;

    // Half the pool varied records written here, half free slots, of which
    // spawning fills some with its (spread-free) start values. Free slots get
    // a life span, so that no age becomes infinite or NaN.
    constexpr int32_t kCount = 96;
    std::vector<Particle> pool(kCount);
    for (int32_t i = 0; i < kCount; ++i)
        pool[static_cast<size_t>(i)].lifeSpan = 1.25f;
    for (int32_t i = 0; i < kCount; i += 2) {
        Particle &p = pool[static_cast<size_t>(i)];
        p.position = in.vec(20.0);
        p.velocity = in.vec(4.0);
        // Some angular velocities are large: the turn then takes the sine
        // and cosine of angles far from zero.
        p.angularVelocity = in.vec(i % 8 == 0 ? 3e4 : 2.0);
        p.age = static_cast<float>(static_cast<double>(i) / kCount / 1.3);
        p.lifeSpan = 0.5f + static_cast<float>(static_cast<double>(i % 7) / 3.0);
        p.alive = 1;
    }
    const Vec3 base_pos{0.1f, -0.2f, 0.3f}, base_vel{0.7f, 4.9f, -1.1f}, base_ang{0.3f, 0.2f, -0.1f};
    const Vec3 zero{0, 0, 0};
    d.value(spawn(pool.data(), kCount, 30, 0.9f, 0.0f, &base_pos, &base_vel, &base_ang, &zero, &zero, &zero));
    d.array(pool);

    const ColorKey keys[] = {{{1.0f, 0.9f, 0.1f, 1.0f}, 0.0f},
                             {{0.9f, 0.3f, 0.05f, 0.8f}, 0.35f},
                             {{0.4f, 0.1f, 0.6f, 0.5f}, 0.7f},
                             {{0.1f, 0.1f, 0.1f, 0.0f}, 1.0f}};
    const float view[16] = {0.8f, 0.1f, 0.6f, 0, -0.05f, 1.1f, 0.02f, 0, -0.6f, 0.3f, 0.79f, 0, 1, 2, -10, 1};
    const Vec3 gravity{0.01f, -9.81f, 0.0f}, spin{0.05f, -0.1f, 0.3f};
    std::vector<float> colors(4 * kCount);
    std::vector<uint32_t> packed(kCount);
    std::vector<BillboardVertex> quads(6 * kCount);
    for (int frame = 0; frame < 40; ++frame) {
        const float dt = frame % 5 == 4 ? -1.0f / 60 : 1.0f / 30;
        d.value(calc(pool.data(), kCount, &gravity, &spin, dt));
        d.array(pool);
        d.value(color(keys, 3, colors.data(), kCount, pool.data()));
        d.array(colors);
        d.value(rem(pool.data(), kCount));
        d.array(pool);
        for (size_t i = 0; i < packed.size(); ++i) { // any fixed mapping of the colours will do
            uint32_t w = 0;
            std::memcpy(&w, &colors[4 * i], 4);
            packed[i] = w ^ static_cast<uint32_t>(i * 0x01010101u);
        }
        const int32_t drawn = create_bb(pool.data(), kCount, packed.data(), view, 0.37f, quads.data());
        d.value(drawn);
        d.bytes(quads.data(), 6 * static_cast<size_t>(drawn) * sizeof(BillboardVertex));
    }
    return d.hash();
}

uint64_t mesh_workload(const tw_test::HostLibrary &lib)
{
    const auto vertmix = TW_BIND(lib, VBvertmix);
    const auto vertmix_a = TW_BIND(lib, VBvertmixA);
    const auto vertex_blend_a = TW_BIND(lib, VBVertexBlendA);
    const auto set_vertex_size = TW_BIND(lib, VBskelSetVertexSize);
    const auto set_key_frame = TW_BIND(lib, VBskelSetMeshKeyFrame);
    const auto new_group = TW_BIND(lib, VBskelGetNewGroup);
    const auto vbtest = TW_BIND(lib, VBtest);
    Digest d;
    Inputs in;

    constexpr size_t kRecords = 64;
    std::vector<BlendVertex> a(kRecords), b(kRecords), out(kRecords);
    for (size_t i = 0; i < kRecords; ++i)
        for (int k = 0; k < 6; ++k) {
            a[i].field[k] = in.single(i % 9 == 0 ? 1e30 : 10.0);
            b[i].field[k] = in.single(3.0);
            a[i].carried[k % 2] = static_cast<uint32_t>(in.word());
            b[i].carried[k % 2] = static_cast<uint32_t>(in.word());
        }
    const double weights[][2] = {{0.5, 0.5}, {0.3, 0.7}, {-1.7, 2.9}, {1e-3, 1.0 / 3.0}, {1e10, -1e10}};
    for (const auto &w : weights) {
        for (size_t i = 0; i < kRecords; ++i) {
            BlendVertex one{};
            d.value(vertmix(&one, &a[i], w[0], &b[i], w[1]) == &one);
            d.value(one);
        }
        d.value(vertmix_a(a.data(), w[0], b.data(), w[1], out.data(), static_cast<int32_t>(kRecords)));
        d.array(out);
    }
    d.value(vertex_blend_a(out.data(), 5, 12345));
    d.array(out);

    // Registry: ids relative to the first, key-frame counts, vertex-size
    // answers, and what VBtest writes at two strides.
    std::vector<float> frame0(128, -1.0f), frame1(128, -2.0f), frame2(128, -3.0f);
    const int32_t first = new_group();
    d.value(new_group() - first);
    d.value(set_key_frame(first, frame0.data(), 5));
    d.value(set_key_frame(first, frame1.data(), 3));
    d.value(set_key_frame(first + 1, frame2.data(), 9));
    d.value(set_key_frame(first + 7, frame2.data(), 9));
    for (const int32_t size : {5, 8, 6, -1, 7}) {
        d.value(set_vertex_size(size));
        d.value(vbtest(first, 0));
        d.value(vbtest(first, 1));
        d.value(vbtest(first + 1, 0));
        d.value(vbtest(first, 2));
        d.array(frame0);
        d.array(frame1);
        d.array(frame2);
    }
    return d.hash();
}

struct Family {
    const char *name;
    uint64_t (*run)(const tw_test::HostLibrary &);
    uint64_t expected;
};

// Digests of the Linux x86-64 build, reproduced by both Windows builds.
const Family kFamilies[] = {
    {"scalars", scalar_workload, 0x74dbf728400c566bull},
    {"compression and hashing", data_workload, 0xcf9e5b68fc2b0278ull},
    {"particles", particle_workload, 0xca4ec1b814b766f6ull},
    {"blending and registry", mesh_workload, 0x02b8356d57e47602ull},
};

TEST(WorkloadDigest, EveryFamilyGivesTheSameBitsOnEveryBuild)
{
    tw_test::HostLibrary lib;
    ASSERT_TRUE(lib.loaded());
    for (const Family &f : kFamilies) {
        const uint64_t got = f.run(lib);
        char text[32];
        std::snprintf(text, sizeof text, "0x%016" PRIx64 "ull", got);
        EXPECT_EQ(got, f.expected) << f.name << ": digest " << text;
    }
}

} // namespace
