// The five particle exports on arbitrary records and counts. Each call is
// compared with what the header describes, computed here on a copy of the
// pool: spawning replays the random source's draws, motion runs the -O0
// reference step of the unit tests, the colour ramp, the retirement and the
// billboards are written out from the header's text. With a count of 0 or
// less nothing may be touched (every array is then tiny or null).
//
// Input: one byte picks the export, one the CPU path; then counts, records
// and arguments in the order each case reads them.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "frame/random_source.h"
#include "fuzz_support.h"
#include "exports/kernel_table.h"
#include "motion_reference.h"
#include "particle_fixtures.h"
#include "tarnwick.h"

using tw_fuzz::Input;
using tw_fuzz::same_words;

namespace {

// Enough for every path's main loop: the AVX-512 colour ramp takes 32
// records and more (fewer go to the AVX2 path), in steps of sixteen after
// up to three records that align its stores.
constexpr int32_t kMaxRecords = 64;

template <typename T>
std::unique_ptr<T[]> array_of(size_t n)
{
    return std::unique_ptr<T[]>(new T[n]());
}

// count records from the input, or (count <= 0) a pool of 0 or 1 records or
// none at all.
struct Pool {
    std::unique_ptr<Particle[]> records;
    size_t size = 0;
    Particle *data() { return records.get(); }
};

// Mostly `tame`, and one time in eight a float where CPU paths have given
// different bits (an infinity, or a NaN of some sign and payload), drawn
// from the byte that chose it.
float now_and_then_special(Input &in, float tame)
{
    const uint8_t pick = in.u8();
    return pick < 224 ? tame : tw_test::special_float(pick);
}

Pool make_pool(Input &in, int32_t count)
{
    Pool pool;
    if (count > 0) {
        pool.size = static_cast<size_t>(count);
    } else {
        const uint8_t pick = in.u8() % 3; // 0 or 1 records, or a null pool
        if (pick == 2)
            return pool;
        pool.size = pick;
    }
    pool.records = array_of<Particle>(pool.size);
    const bool tame = in.u8() % 2 == 0;
    for (size_t i = 0; i < pool.size; ++i) {
        Particle &p = pool.records[i];
        in.bytes(&p, sizeof p);
        if (tame) { // the values a running host has: small numbers (now and then a special age), flags 0 or 1
            p.age = now_and_then_special(in, static_cast<float>(in.u8()) / 200.0f);
            p.lifeSpan = static_cast<float>(in.u8()) / 16.0f;
            p.alive = in.u8() % 2;
        }
    }
    return pool;
}

bool same_particles(const Particle *a, const Particle *b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (!same_words(&a[i], &b[i], sizeof(Particle)) || a[i].alive != b[i].alive)
            return false;
    return true;
}

// ----------------------------------------------------------------------------

// A Vec3 argument: its own 12-byte block, or the address of a field of an
// occupied record (which spawning never writes), as a host may pass.
struct Vec3Arg {
    std::unique_ptr<Vec3> own;
    int32_t record = -1;
    size_t offset = 0;
    const Vec3 *in(const Particle *pool) const
    {
        if (record < 0)
            return own.get();
        return reinterpret_cast<const Vec3 *>(reinterpret_cast<const uint8_t *>(pool + record) + offset);
    }
};

Vec3Arg pick_vec3(Input &in, const Particle *pool, size_t n)
{
    Vec3Arg arg;
    const uint8_t pick = in.u8();
    if (pick >= 192 && n > 0) {
        const int32_t record = static_cast<int32_t>(pick % n);
        if (pool[record].alive != 0) {
            arg.record = record;
            arg.offset = 4u * (in.u8() % 10u); // any three consecutive fields
            return arg;
        }
    }
    arg.own = std::make_unique<Vec3>();
    in.bytes(arg.own.get(), sizeof(Vec3));
    return arg;
}

void fuzz_spawn(Input &in, int32_t count)
{
    Pool pool = make_pool(in, count);
    const int32_t picks[] = {0, -1, 1, 2, std::numeric_limits<int32_t>::min(),
                             std::numeric_limits<int32_t>::max(), in.i32()};
    const int32_t max_new = picks[in.u8() % 7];
    const float life_base = in.f32(), life_spread = in.f32();
    const uint32_t seed = in.take<uint32_t>();
    Vec3Arg args[6];
    for (Vec3Arg &a : args)
        a = pick_vec3(in, pool.data(), pool.size);

    // The header's spawning on a copy, with the draws of the same seed.
    std::vector<Particle> expected(pool.data(), pool.data() + pool.size);
    constexpr double s = 3.0518509447574615e-05;
    tw::random_seed(seed);
    int32_t started = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (max_new > 0 && started == max_new)
            break;
        Particle &p = expected[static_cast<size_t>(i)];
        if (p.alive != 0)
            continue;
        const Vec3 *base[3] = {args[0].in(expected.data()), args[1].in(expected.data()),
                               args[2].in(expected.data())};
        const Vec3 *spread[3] = {args[3].in(expected.data()), args[4].in(expected.data()),
                                 args[5].in(expected.data())};
        const double r0 = tw::random_draw();
        float values[9];
        for (int k = 0; k < 9; ++k) {
            const float *b = &base[k / 3]->x + k % 3;
            const float *sp = &spread[k / 3]->x + k % 3;
            const double r = tw::random_draw();
            values[k] = static_cast<float>(*b + r * *sp * s);
        }
        p.alive = 1;
        p.age = 0.0f;
        p.lifeSpan = static_cast<float>(life_base + life_spread * (r0 * s));
        std::memcpy(&p.position, values, sizeof values);
        ++started;
    }
    const int32_t next_draw = tw::random_draw();

    tw::random_seed(seed);
    const int32_t rc = VBPSysSpawn(pool.data(), count, max_new, life_base, life_spread, args[0].in(pool.data()),
                                   args[1].in(pool.data()), args[2].in(pool.data()), args[3].in(pool.data()),
                                   args[4].in(pool.data()), args[5].in(pool.data()));
    TW_CHECK(rc == 0);
    TW_CHECK(same_particles(pool.data(), expected.data(), pool.size));
    TW_CHECK(tw::random_draw() == next_draw); // ten draws per started record, no others
}

// ----------------------------------------------------------------------------

void fuzz_calc(Input &in, int32_t count)
{
    Pool pool = make_pool(in, count);
    auto acceleration = std::make_unique<Vec3>(in.take<Vec3>());
    auto angular = std::make_unique<Vec3>(in.take<Vec3>());
    const float dt = in.u8() % 2 ? in.f32() : static_cast<float>(in.u8()) / 64.0f;
    // The increments are taken once per call, so an acceleration that a host
    // keeps inside the pool acts with its value at the start of the call.
    const Vec3 *acceleration_arg = acceleration.get();
    const uint8_t inside = in.u8();
    if (inside >= 224 && count > 0) {
        const uint8_t *record = reinterpret_cast<const uint8_t *>(pool.data() + inside % count);
        acceleration_arg = reinterpret_cast<const Vec3 *>(record + 4u * (in.u8() % 10u));
    }
    const Vec3 acceleration_at_start = *acceleration_arg;

    std::vector<Particle> expected(pool.data(), pool.data() + pool.size);
    if (count > 0)
        tw_test::reference_advance(expected.data(), count, acceleration_at_start, *angular, dt,
                                   tw_test::library_trig());
    const Vec3 acceleration_before = *acceleration, angular_before = *angular;

    TW_CHECK(VBPSysCalc(pool.data(), count, acceleration_arg, angular.get(), dt) == 0);
    TW_CHECK(same_particles(pool.data(), expected.data(), pool.size));
    TW_CHECK(tw_fuzz::same_bytes(acceleration.get(), &acceleration_before, sizeof(Vec3)));
    TW_CHECK(tw_fuzz::same_bytes(angular.get(), &angular_before, sizeof(Vec3)));
}

// ----------------------------------------------------------------------------

void fuzz_rem(Input &in, int32_t count)
{
    Pool pool = make_pool(in, count);
    std::vector<Particle> expected(pool.data(), pool.data() + pool.size);
    for (int32_t i = 0; i < count; ++i) {
        Particle &p = expected[static_cast<size_t>(i)];
        if (p.age > 1.0f) {
            p.age = 0.0f;
            p.alive = 0;
        }
    }
    TW_CHECK(VBPSysRem(pool.data(), count) == 0);
    TW_CHECK(tw_fuzz::same_bytes(pool.data(), expected.data(), pool.size * sizeof(Particle)));
}

// ----------------------------------------------------------------------------

// The segment the header names for an age, among key_count segments.
int64_t segment_for(const ColorKey *keys, int64_t key_count, double age)
{
    for (int64_t j = 0; j <= key_count - 2; ++j)
        if (keys[j].time <= age && age < keys[j + 1].time)
            return j;
    return key_count > 1 ? key_count - 1 : 0;
}

void fuzz_color(Input &in, int32_t count)
{
    // keyCount counts segments; keyCount + 1 keys, and never fewer than two.
    const int32_t key_count = in.u8() % 2 ? in.count(12) : in.i32() | std::numeric_limits<int32_t>::min();
    const size_t key_records = key_count > 1 ? static_cast<size_t>(key_count) + 1 : 2;
    auto keys = array_of<ColorKey>(key_records);
    const bool ordered = in.u8() % 2 == 0;
    for (size_t k = 0; k < key_records; ++k) {
        in.bytes(&keys[k], sizeof(ColorKey));
        if (ordered) { // ascending times over 0..1, colours 0..1
            keys[k].time = static_cast<float>(k) / static_cast<float>(key_records - 1);
            for (float &c : keys[k].color)
                c = static_cast<float>(in.u8()) / 255.0f;
        }
    }
    const std::vector<ColorKey> keys_before(keys.get(), keys.get() + key_records);

    Pool pool = make_pool(in, count);
    const std::vector<Particle> pool_before(pool.data(), pool.data() + pool.size);
    const size_t color_floats = count > 0 ? 4 * static_cast<size_t>(count) : in.u8() % 5;
    auto colors = array_of<float>(color_floats);
    std::vector<float> expected(colors.get(), colors.get() + color_floats);
    for (int32_t i = 0; i < count; ++i) {
        const double age = pool.records[static_cast<size_t>(i)].age;
        const int64_t j = segment_for(keys.get(), key_count, age);
        const ColorKey &k0 = keys[static_cast<size_t>(j)], &k1 = keys[static_cast<size_t>(j) + 1];
        const double f = (age - k0.time) / (static_cast<double>(k1.time) - k0.time);
        for (int c = 0; c < 4; ++c)
            expected[4 * static_cast<size_t>(i) + static_cast<size_t>(c)] =
                tw_fuzz::stored_float(
                    static_cast<float>(k0.color[c] + f * (static_cast<double>(k1.color[c]) - k0.color[c])));
    }

    TW_CHECK(VBPSysColor(keys.get(), key_count, colors.get(), count, pool.data()) == 0);
    for (size_t i = 0; i < color_floats; ++i)
        TW_CHECK(tw_fuzz::same_bits(colors[i], expected[i]));
    TW_CHECK(tw_fuzz::same_bytes(keys.get(), keys_before.data(), key_records * sizeof(ColorKey)));
    TW_CHECK(tw_fuzz::same_bytes(pool.data(), pool_before.data(), pool.size * sizeof(Particle)));
}

// ----------------------------------------------------------------------------

// A column of the view's upper-left 3 x 3 block over its length, each
// component rounded to float.
Vec3 unit_column(const float *view, int c)
{
    const double x = view[c], y = view[4 + c], z = view[8 + c];
    double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0)
        length = static_cast<double>(0.0001f);
    const double inv = 1 / length;
    return {static_cast<float>(x * inv), static_cast<float>(y * inv), static_cast<float>(z * inv)};
}

Vec3 corner(const Vec3 &p, const Vec3 &axis, double size, double sign)
{
    // R or U: the unit axis times size, rounded; then P +- that, rounded.
    const float d[3] = {static_cast<float>(axis.x * size), static_cast<float>(axis.y * size),
                        static_cast<float>(axis.z * size)};
    return {static_cast<float>(p.x + sign * d[0]), static_cast<float>(p.y + sign * d[1]),
            static_cast<float>(p.z + sign * d[2])};
}

void fuzz_billboards(Input &in, int32_t count)
{
    Pool pool = make_pool(in, count);
    const std::vector<Particle> pool_before(pool.data(), pool.data() + pool.size);
    const size_t words = count > 0 ? static_cast<size_t>(count) : in.u8() % 2;
    auto colors = array_of<uint32_t>(words);
    in.bytes(colors.get(), words * 4);
    auto view = array_of<float>(16);
    in.bytes(view.get(), 16 * 4);
    const float size = in.f32();
    const bool null_arrays = count <= 0 && in.u8() % 2;

    size_t drawn = 0;
    for (int32_t i = 0; i < count; ++i)
        drawn += pool.records[static_cast<size_t>(i)].alive == 1;
    // Room for exactly the quads drawn: one vertex more is caught.
    auto vertices = array_of<BillboardVertex>(6 * drawn);

    const int32_t quads = VBPSysCreateBB(null_arrays ? nullptr : pool.data(), count,
                                         null_arrays ? nullptr : colors.get(),
                                         null_arrays ? nullptr : view.get(), size,
                                         null_arrays ? nullptr : vertices.get());
    TW_CHECK(quads == static_cast<int32_t>(drawn));
    TW_CHECK(tw_fuzz::same_bytes(pool.data(), pool_before.data(), pool.size * sizeof(Particle)));
    if (drawn == 0)
        return;

    const Vec3 right = unit_column(view.get(), 0), up = unit_column(view.get(), 1);
    const Vec3 normal = unit_column(view.get(), 2);
    size_t k = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Particle &p = pool.records[static_cast<size_t>(i)];
        if (p.alive != 1)
            continue;
        const Vec3 corners[6] = {corner(p.position, right, size, -1), corner(p.position, up, size, 1),
                                 corner(p.position, up, size, -1),    corner(p.position, up, size, -1),
                                 corner(p.position, up, size, 1),     corner(p.position, right, size, 1)};
        const float tex[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int v = 0; v < 6; ++v) {
            const BillboardVertex &out = vertices[6 * k + static_cast<size_t>(v)];
            TW_CHECK(same_words(&out.position, &corners[v], sizeof(Vec3)));
            TW_CHECK(same_words(&out.normal, &normal, sizeof(Vec3)));
            TW_CHECK(out.diffuse == colors[static_cast<size_t>(i)]);
            TW_CHECK(out.specular == colors[static_cast<size_t>(i)]);
            TW_CHECK(out.texU == tex[v][0] && out.texV == tex[v][1]);
        }
        ++k;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    const uint8_t which = in.u8();
    // Every CPU path must give the same bits; run the one the input names.
    tw::select_kernels(static_cast<tw::CpuLevel>(in.u8() % 4));
    const int32_t count = in.count(kMaxRecords);
    switch (which % 5) {
    case 0: fuzz_spawn(in, count); break;
    case 1: fuzz_calc(in, count); break;
    case 2: fuzz_rem(in, count); break;
    case 3: fuzz_color(in, count); break;
    default: fuzz_billboards(in, count); break;
    }
    return 0;
}
