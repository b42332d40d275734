// VBPSysSpawn against a seeded random source: which records start, how many
// draws they take, and the start values computed from the replayed draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "frame/random_source.h"
#include "particle_fixtures.h"
#include "tests/kernel_levels.h"

namespace {

constexpr uint32_t kSeed = 20240611;

// The draws a seeded source gives, in order.
std::vector<int32_t> replay(uint32_t seed, int n)
{
    tw::random_seed(seed);
    std::vector<int32_t> out(static_cast<size_t>(n));
    for (int32_t &d : out)
        d = tw::random_draw();
    return out;
}

// How many draws were taken since seeding with `seed`: found from the next
// four draws of the source, matched against the replayed sequence.
int draws_taken(uint32_t seed)
{
    int32_t next[4];
    for (int32_t &d : next)
        d = tw::random_draw();
    const std::vector<int32_t> seq = replay(seed, 204);
    for (size_t i = 0; i + 4 <= seq.size(); ++i)
        if (std::equal(next, next + 4, seq.begin() + static_cast<ptrdiff_t>(i)))
            return static_cast<int>(i);
    return -1;
}

struct Args {
    float life_base = 2.0f, life_spread = 3.0f;
    Vec3 base_position{1, -2, 3}, base_velocity{0.5f, 0, -0.5f}, base_angular{0, 1, 0};
    Vec3 position_spread{10, 20, -30}, velocity_spread{1, -1, 0.25f}, angular_spread{0.1f, 0, 6};

    int32_t spawn(Particle *pool, int32_t count, int32_t max_new) const
    {
        return VBPSysSpawn(pool, count, max_new, life_base, life_spread, &base_position,
                           &base_velocity, &base_angular, &position_spread, &velocity_spread,
                           &angular_spread);
    }
};

std::vector<Particle> pool_with_alive(const std::vector<int32_t> &alive)
{
    std::vector<Particle> pool;
    for (size_t i = 0; i < alive.size(); ++i) {
        const float f = static_cast<float>(i);
        pool.push_back(tw_test::make_particle({f, f, f}, {f, 0, 0}, {0, f, 0}, 0.5f, 7.0f, alive[i]));
    }
    return pool;
}

// The scale of a draw: the float nearest 1/32767.
const double kScale = std::bit_cast<float>(0x38000100u);

// A started component from its draw, written out from the definition:
// base + r * spread * s; and the life span, base + spread * (r * s).
float drawn(float base, float spread, int32_t draw)
{
    return static_cast<float>(base + static_cast<double>(draw) * spread * kScale);
}
float drawn_life(float base, float spread, int32_t draw)
{
    return static_cast<float>(base + spread * (draw * kScale));
}

// The record a start gives from ten draws.
Particle expected_start(const Args &a, const int32_t *r)
{
    Particle p{};
    p.lifeSpan = drawn_life(a.life_base, a.life_spread, r[0]);
    p.position = {drawn(a.base_position.x, a.position_spread.x, r[1]),
                  drawn(a.base_position.y, a.position_spread.y, r[2]),
                  drawn(a.base_position.z, a.position_spread.z, r[3])};
    p.velocity = {drawn(a.base_velocity.x, a.velocity_spread.x, r[4]),
                  drawn(a.base_velocity.y, a.velocity_spread.y, r[5]),
                  drawn(a.base_velocity.z, a.velocity_spread.z, r[6])};
    p.angularVelocity = {drawn(a.base_angular.x, a.angular_spread.x, r[7]),
                         drawn(a.base_angular.y, a.angular_spread.y, r[8]),
                         drawn(a.base_angular.z, a.angular_spread.z, r[9])};
    p.age = 0.0f;
    p.alive = 1;
    return p;
}

// Which records start, in pool order, and what the others keep, at every
// kernel level, with the Vec3 arguments apart from the pool and with them in
// an occupied record appended to it (never written, so both give the same
// values).
TEST(Spawn, StartsFreeRecordsInOrderWithTenDrawsEach)
{
    struct Case {
        const char *what;
        std::vector<int32_t> alive;
        int32_t max_new;
        std::vector<int> started;
    };
    const Case cases[] = {
        {"maxNew 1 starts only the first free record", {1, 1, 0, 1, 0, 0}, 1, {2}},
        {"maxNew 2", {1, 1, 0, 1, 0, 0}, 2, {2, 4}},
        {"maxNew 0 is no limit", {1, 1, 0, 1, 0, 0}, 0, {2, 4, 5}},
        {"negative maxNew is no limit", {1, 1, 0, 1, 0, 0}, -5, {2, 4, 5}},
        {"INT32_MIN is no limit", {0, 0, 0}, INT32_MIN, {0, 1, 2}},
        {"maxNew above the free records", {1, 1, 0, 1, 0, 0}, 10, {2, 4, 5}},
        {"2 and -1 count as occupied", {2, -1, 0, 1}, 0, {2}},
        {"INT32_MIN and INT32_MAX count as occupied", {INT32_MIN, 0, INT32_MAX, 0}, 0, {1, 3}},
        {"all-zero pool, count 3, maxNew 2", {0, 0, 0}, 2, {0, 1}},
        {"no free record: nothing, no draw", {1, 1, 5}, 0, {}},
    };
    const Args args;
    const std::vector<int32_t> r = replay(kSeed, 200);
    const tw_test::RestoreLoadLevel restore;
    for (const bool in_pool : {false, true}) {
        for (const tw::CpuLevel level : tw_test::supported_levels()) {
            tw::select_kernels(level);
            for (const Case &c : cases) {
                std::vector<int32_t> alive = c.alive;
                if (in_pool)
                    alive.push_back(1); // carries the base vectors
                std::vector<Particle> pool = pool_with_alive(alive);
                const Vec3 *v[3] = {&args.base_position, &args.base_velocity, &args.base_angular};
                if (in_pool) {
                    Particle &carrier = pool.back();
                    carrier.position = args.base_position;
                    carrier.velocity = args.base_velocity;
                    carrier.angularVelocity = args.base_angular;
                    v[0] = &carrier.position;
                    v[1] = &carrier.velocity;
                    v[2] = &carrier.angularVelocity;
                }
                const std::vector<Particle> before = pool;
                tw::random_seed(kSeed);
                std::ostringstream message;
                message << c.what << ", level " << level << (in_pool ? ", Vec3s in the pool" : "");
                const std::string where = message.str();
                EXPECT_EQ(VBPSysSpawn(pool.data(), static_cast<int32_t>(pool.size()), c.max_new,
                                      args.life_base, args.life_spread, v[0], v[1], v[2],
                                      &args.position_spread, &args.velocity_spread, &args.angular_spread),
                          0)
                    << where;
                EXPECT_EQ(draws_taken(kSeed), 10 * static_cast<int>(c.started.size())) << where;

                size_t next = 0;
                for (size_t i = 0; i < pool.size(); ++i) {
                    const bool started = next < c.started.size() && c.started[next] == static_cast<int>(i);
                    const Particle want = started ? expected_start(args, &r[10 * next++]) : before[i];
                    EXPECT_TRUE(tw_test::same_bytes(&pool[i], &want, sizeof want)) << where << ": record " << i;
                }
            }
        }
    }
}

// lifeBase 0, lifeSpread 32767 and a spread of 32767 give the draws
// themselves, exactly, as floats.
TEST(Spawn, FullScaleSpreadReturnsTheDraw)
{
    Args a;
    a.life_base = 0;
    a.life_spread = 32767;
    a.base_position = {0, 0, 0};
    a.position_spread = {32767, 0, 0};
    const std::vector<int32_t> r = replay(kSeed, 2);
    tw::random_seed(kSeed);
    Particle p{};
    a.spawn(&p, 1, 0);
    EXPECT_EQ(p.lifeSpan, static_cast<float>(r[0]));
    EXPECT_EQ(p.position.x, static_cast<float>(r[1]));
    EXPECT_EQ(p.position.y, 0.0f);
    EXPECT_EQ(p.position.z, 0.0f);
}

// The scale is the float 0x38000100 = 2^-15 (1 + 2^-15), not 1/32767 in
// double: 32767 * s = 1 - 2^-30, so base -r with spread 32767 leaves
// exactly -r * 2^-30 (a double 1/32767 would leave almost nothing).
TEST(Spawn, DrawScaleIsTheFloatNearestOneOver32767)
{
    const std::vector<int32_t> r = replay(kSeed, 2);
    Args a;
    a.life_base = static_cast<float>(-r[0]);
    a.life_spread = 32767;
    a.base_position = {static_cast<float>(-r[1]), 0, 0};
    a.position_spread = {32767, 0, 0};
    tw::random_seed(kSeed);
    Particle p{};
    a.spawn(&p, 1, 0);
    EXPECT_EQ(p.lifeSpan, static_cast<float>(-r[0]) * 0x1p-30f);
    EXPECT_EQ(p.position.x, static_cast<float>(-r[1]) * 0x1p-30f);
}

// Zero spreads: exactly the base values, and still ten draws per particle.
// Spreads are one-sided: a negative spread lies between base + spread and base.
TEST(Spawn, SpreadsAreOneSided)
{
    Args zero;
    zero.life_spread = 0;
    zero.position_spread = zero.velocity_spread = zero.angular_spread = {0, 0, 0};
    std::vector<Particle> pool(4);
    tw::random_seed(kSeed);
    zero.spawn(pool.data(), 4, 0);
    EXPECT_EQ(draws_taken(kSeed), 40);
    for (const Particle &p : pool) {
        const Particle want{zero.base_position, zero.base_velocity, zero.base_angular, 0.0f,
                            zero.life_base, 1};
        EXPECT_TRUE(tw_test::same_bytes(&p, &want, sizeof p));
    }

    const Args a;
    std::vector<Particle> many(2000);
    tw::random_seed(kSeed);
    a.spawn(many.data(), 2000, 0);
    float lo_z = 1e9f, hi_z = -1e9f;
    // The far end is closed: the largest draw gives base + spread (1 - 2^-30),
    // which rounds to base + spread as a float.
    for (const Particle &p : many) {
        EXPECT_GE(p.position.x, 1.0f);
        EXPECT_LE(p.position.x, 11.0f);
        EXPECT_LE(p.position.z, 3.0f);
        EXPECT_GE(p.position.z, -27.0f);
        EXPECT_GE(p.lifeSpan, 2.0f);
        EXPECT_LE(p.lifeSpan, 5.0f);
        lo_z = std::min(lo_z, p.position.z);
        hi_z = std::max(hi_z, p.position.z);
    }
    EXPECT_LT(lo_z, -26.0f); // the draws reach across the whole box
    EXPECT_GT(hi_z, 2.0f);
}

// The Vec3 arguments are read anew for every particle started: with
// basePosition pointing at record 0's position, record 1 starts from where
// record 0 was put.
TEST(Spawn, ReadsBaseVectorsPerParticle)
{
    const std::vector<int32_t> r = replay(kSeed, 20);
    const double s = kScale;
    Args a;
    a.position_spread = {10, 0, 0};
    std::vector<Particle> pool(2);
    pool[0].position = {4, 5, 6};
    tw::random_seed(kSeed);
    VBPSysSpawn(pool.data(), 2, 0, 1, 0, &pool[0].position, &a.base_velocity, &a.base_angular,
                &a.position_spread, &a.velocity_spread, &a.angular_spread);
    const float first = static_cast<float>(4 + r[1] * 10.0 * s);
    EXPECT_EQ(pool[0].position.x, first);
    EXPECT_EQ(pool[1].position.x, static_cast<float>(first + r[11] * 10.0 * s));
    EXPECT_EQ(pool[1].position.z, 6.0f);
}

// A long pool with occupied records among the free ones and a limit: every
// started record holds the values of its own ten draws, at every kernel
// level, and whether the Vec3 arguments lie apart from the pool (read once)
// or inside it (read field by field; here in an occupied record that is never
// written, so both give the same values).
TEST(Spawn, LongPoolsOnEveryPathAndPlacement)
{
    constexpr int32_t kCount = 1000, kMaxNew = 700;
    std::vector<int32_t> alive(kCount);
    for (int32_t i = 0; i < kCount; ++i)
        alive[static_cast<size_t>(i)] = (i * 7) % 5 == 1 || i == 3 ? 1 : 0;
    const Args a;
    const std::vector<int32_t> r = replay(kSeed, 10 * kMaxNew);
    const tw_test::RestoreLoadLevel restore;
    for (const bool in_pool : {false, true}) {
        for (const tw::CpuLevel level : tw_test::supported_levels()) {
            tw::select_kernels(level);
            std::vector<Particle> pool = pool_with_alive(alive);
            const std::vector<Particle> before = pool;
            // Record 3 is occupied: its fields can carry the three base vectors.
            const Vec3 *v[6] = {&a.base_position, &a.base_velocity, &a.base_angular,
                                &a.position_spread, &a.velocity_spread, &a.angular_spread};
            if (in_pool) {
                pool[3].position = a.base_position;
                pool[3].velocity = a.base_velocity;
                pool[3].angularVelocity = a.base_angular;
                v[0] = &pool[3].position;
                v[1] = &pool[3].velocity;
                v[2] = &pool[3].angularVelocity;
            }
            const Particle record3 = pool[3];
            tw::random_seed(kSeed);
            VBPSysSpawn(pool.data(), kCount, kMaxNew, a.life_base, a.life_spread, v[0], v[1], v[2],
                        v[3], v[4], v[5]);
            // Exactly ten draws per started particle were taken.
            const int32_t after = tw::random_draw();
            tw::random_seed(kSeed);
            tw::random_skip_to(10 * kMaxNew);
            EXPECT_EQ(after, tw::random_draw()) << "level " << level;
            EXPECT_TRUE(tw_test::same_bytes(&pool[3], &record3, sizeof record3));

            int started = 0;
            for (int32_t i = 0; i < kCount; ++i) {
                const size_t k = static_cast<size_t>(i);
                if (before[k].alive == 0 && started < kMaxNew) {
                    const Particle want = expected_start(a, &r[10 * static_cast<size_t>(started)]);
                    EXPECT_TRUE(tw_test::same_bytes(&pool[k], &want, sizeof want))
                        << "record " << i << ", level " << level << (in_pool ? ", Vec3s in the pool" : "");
                    ++started;
                } else if (i != 3) { // record 3 checked above
                    EXPECT_TRUE(tw_test::same_bytes(&pool[k], &before[k], sizeof(Particle))) << "record " << i;
                }
            }
            ASSERT_EQ(started, kMaxNew);
        }
    }
}

// Particles whose ten draws end exactly at the end of a block of 2^32 draws,
// or straddle it by one, at every kernel level: the values of the
// one-by-one sequence. Also the first four particles' forty draws (started
// together on AVX-512) ending exactly there, or straddling it by one.
TEST(Spawn, AcrossTheEndOfADrawBlock)
{
    constexpr int32_t kCount = 5;
    const Args a;
    const tw_test::RestoreLoadLevel restore;
    // Particle 3 starts 10 draws before the end, or 9; particle 2 likewise.
    for (const uint64_t start : {(uint64_t{1} << 32) - 40, (uint64_t{1} << 32) - 39, (uint64_t{1} << 32) - 30,
                                 (uint64_t{1} << 32) - 29}) {
        tw::random_seed(kSeed);
        tw::random_skip_to(start);
        std::vector<int32_t> r(10 * kCount);
        for (int32_t &d : r)
            d = tw::random_draw();
        for (const tw::CpuLevel level : tw_test::supported_levels()) {
            tw::select_kernels(level);
            std::vector<Particle> pool(kCount);
            tw::random_seed(kSeed);
            tw::random_skip_to(start);
            a.spawn(pool.data(), kCount, 0);
            EXPECT_EQ(tw::random_position(), start + 10 * kCount);
            for (int32_t i = 0; i < kCount; ++i) {
                const Particle want = expected_start(a, &r[10 * static_cast<size_t>(i)]);
                EXPECT_TRUE(tw_test::same_bytes(&pool[static_cast<size_t>(i)], &want, sizeof want))
                    << "from draw " << start << ", record " << i << ", level " << level;
            }
        }
    }
}

// A base vector in the last record of the pool, which is itself started:
// its position is copied from the base first, then each component is
// scattered from the base as it reads then (the velocity just written).
TEST(Spawn, BaseVectorInTheLastRecordIsReadAsWritten)
{
    const std::vector<int32_t> r = replay(kSeed, 20);
    const double s = kScale;
    const Args a;
    std::vector<Particle> pool(2);
    pool[1].velocity = {4, 5, 6};
    tw::random_seed(kSeed);
    VBPSysSpawn(pool.data(), 2, 0, 1, 0, &pool[1].velocity, &a.base_velocity, &a.base_angular,
                &a.position_spread, &a.velocity_spread, &a.angular_spread);
    EXPECT_EQ(pool[0].position.x, static_cast<float>(4 + r[1] * 10.0 * s));
    EXPECT_EQ(pool[0].position.y, static_cast<float>(5 + r[2] * 20.0 * s));
    // Record 1's velocity already holds the base velocity (0.5, 0, -0.5).
    EXPECT_EQ(pool[1].position.x, static_cast<float>(0.5 + r[11] * 10.0 * s));
    EXPECT_EQ(pool[1].position.y, static_cast<float>(0 + r[12] * 20.0 * s));
    EXPECT_EQ(pool[1].position.z, static_cast<float>(-0.5 + r[13] * -30.0 * s));
}

// Spawning done by hand, one step after the other, every Vec3 argument read
// at the moment its value is used: the reference for arguments that point
// into the pool, where a value read earlier can since have been written.
// r holds the draws, ten per particle started.
void spawn_step_by_step(Particle *pool, int32_t count, int32_t max_new, float life_base,
                        float life_spread, const Vec3 *const v[6], const int32_t *r)
{
    for (int32_t i = 0; i < count; ++i) {
        Particle &p = pool[i];
        if (p.alive != 0)
            continue;
        p.alive = 1;
        p.age = 0.0f;
        p.position = *v[0];
        p.velocity = *v[1];
        p.angularVelocity = *v[2];
        p.lifeSpan = drawn_life(life_base, life_spread, r[0]);
        float *const field[9] = {&p.position.x, &p.position.y, &p.position.z,
                                 &p.velocity.x, &p.velocity.y, &p.velocity.z,
                                 &p.angularVelocity.x, &p.angularVelocity.y, &p.angularVelocity.z};
        for (int k = 0; k < 9; ++k) {
            *field[k] = drawn((&v[k / 3]->x)[k % 3], (&v[3 + k / 3]->x)[k % 3], r[1 + k]);
        }
        r += 10;
        if (max_new > 0 && --max_new == 0)
            break;
    }
}

// One Vec3 argument at a time pointed into the pool, at records that are
// started: each field reads it as the fields before have left it, at every
// kernel level. The pool begins at record 1 of the storage, so that an
// argument can also start in front of the pool and end inside it.
TEST(Spawn, Vec3ArgumentsInsideStartedRecords)
{
    struct Case {
        const char *what;
        int argument;   // 0 to 2 the bases, 3 to 5 the spreads
        int record;     // storage record it points into (0 lies in front of the pool)
        size_t offset;  // byte offset in that record
    };
    const Case cases[] = {
        {"position spread on the record's own position", 3, 1, offsetof(Particle, position)},
        {"position spread on the record's own velocity", 3, 1, offsetof(Particle, velocity)},
        {"velocity spread on the record's own angular velocity", 4, 1, offsetof(Particle, angularVelocity)},
        {"angular spread on the record's own velocity", 5, 1, offsetof(Particle, velocity)},
        {"angular spread on a later record's position", 5, 3, offsetof(Particle, position)},
        {"base angular velocity on the record's own position", 2, 1, offsetof(Particle, position)},
        {"base velocity on the last record's angular velocity", 1, 3, offsetof(Particle, angularVelocity)},
        {"base position from in front of the pool into record 0", 0, 0, offsetof(Particle, lifeSpan)},
    };
    const Args a;
    const std::vector<int32_t> r = replay(kSeed, 30);
    const tw_test::RestoreLoadLevel restore;
    for (const tw::CpuLevel level : tw_test::supported_levels()) {
        tw::select_kernels(level);
        for (const Case &c : cases) {
            // Storage record 0 is not part of the pool; its alive field is
            // read as the float 0.75 by an argument that starts there.
            std::vector<Particle> storage = {
                tw_test::make_particle({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0.5f, 2.5f,
                                       std::bit_cast<int32_t>(0.75f)),
                tw_test::make_particle({9, -8, 7}, {-6, 5, -4}, {3, -2, 1}, 0.25f, 4.5f, 0),
                tw_test::make_particle({1.5f, 2.5f, 3.5f}, {0, 0, 0}, {0, 0, 0}, 0.5f, 1, 1),
                tw_test::make_particle({-0.7f, 0.3f, 1.1f}, {2, 4, 8}, {0.1f, 0.2f, 0.4f}, 0.75f, 6.5f, 0)};
            const Vec3 *v[6] = {&a.base_position, &a.base_velocity, &a.base_angular,
                                &a.position_spread, &a.velocity_spread, &a.angular_spread};
            std::vector<Particle> want = storage;
            v[c.argument] = reinterpret_cast<const Vec3 *>(
                reinterpret_cast<const char *>(&want[static_cast<size_t>(c.record)]) + c.offset);
            spawn_step_by_step(&want[1], 3, 0, a.life_base, a.life_spread, v, r.data());
            v[c.argument] = reinterpret_cast<const Vec3 *>(
                reinterpret_cast<const char *>(&storage[static_cast<size_t>(c.record)]) + c.offset);
            tw::random_seed(kSeed);
            VBPSysSpawn(&storage[1], 3, 0, a.life_base, a.life_spread, v[0], v[1], v[2], v[3], v[4], v[5]);
            EXPECT_EQ(tw::random_position(), 20u) << c.what;
            for (size_t i = 0; i < storage.size(); ++i)
                EXPECT_TRUE(tw_test::same_bytes(&storage[i], &want[i], sizeof(Particle)))
                    << c.what << ": storage record " << i << ", level " << level;
        }
    }
}

TEST(Spawn, NonPositiveCountTouchesNothing)
{
    Particle p{};
    const Particle before = p;
    for (const int32_t count : {0, -1, INT32_MIN}) {
        tw::random_seed(kSeed);
        EXPECT_EQ(VBPSysSpawn(&p, count, 0, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(draws_taken(kSeed), 0);
    }
    EXPECT_TRUE(tw_test::same_bytes(&p, &before, sizeof p));
}

} // namespace
