// VBPSysCalc and VBPSysRem: the step's arithmetic against a plain reference
// built at -O0, the cases of the step's contract, and retirement.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "motion_reference.h"
#include "particle_fixtures.h"

namespace {

using tw_test::float_ulps;
using tw_test::make_particle;

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
constexpr Vec3 kZero{0, 0, 0};

// Random records with angles from tiny to huge, and a common acceleration.
std::vector<Particle> random_pool(unsigned seed, int n)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Particle> pool(static_cast<size_t>(n));
    for (Particle &p : pool) {
        const float pos = std::pow(10.0f, 3 * u(gen)); // 1e-3 .. 1e3
        const float spin = std::pow(10.0f, 4 * u(gen)); // 1e-4 .. 1e4 rad per unit
        p = make_particle({pos * u(gen), pos * u(gen), pos * u(gen)},
                          {10 * u(gen), 10 * u(gen), 10 * u(gen)},
                          {spin * u(gen), spin * u(gen), spin * u(gen)},
                          0.5f + 0.5f * u(gen), 0.5f + 4 * std::abs(u(gen)), gen() & 1 ? 1 : 0);
    }
    return pool;
}

struct Step {
    Vec3 acceleration;
    Vec3 angular_acceleration;
    float dt;
};

constexpr Step kSteps[] = {
    {{0, -9.81f, 0}, {0.1f, 0.2f, -0.3f}, 1.0f / 60},
    {{1.5f, 2.5f, -3.5f}, {-2, 1, 0.5f}, 0.37f},
    {{0, 0, 0}, {0, 0, 0}, 3.0f},
    {{-7, 0.001f, 11}, {5, -5, 5}, -0.25f}, // running backwards
};

// With the same trigonometry the library and the reference agree bit for bit
// on every field: this pins down every rounding of the step.
TEST(Advance, MatchesReferenceBitForBit)
{
    for (const Step &s : kSteps) {
        std::vector<Particle> pool = random_pool(11, 400);
        std::vector<Particle> want = pool;
        ASSERT_EQ(VBPSysCalc(pool.data(), 400, &s.acceleration, &s.angular_acceleration, s.dt), 0);
        tw_test::reference_advance(want.data(), 400, s.acceleration, s.angular_acceleration,
                                   s.dt, tw_test::library_trig());
        for (size_t i = 0; i < pool.size(); ++i)
            ASSERT_TRUE(tw_test::same_bytes(&pool[i], &want[i], sizeof(Particle)))
                << "dt " << s.dt << " record " << i;
    }
}

// With the system's maths library instead, the results are bit-exact where
// the two libraries agree and never more than one float ulp away.
TEST(Advance, MatchesReferenceWithSystemTrig)
{
    int differing = 0;
    for (const Step &s : kSteps) {
        std::vector<Particle> pool = random_pool(12, 400);
        std::vector<Particle> want = pool;
        VBPSysCalc(pool.data(), 400, &s.acceleration, &s.angular_acceleration, s.dt);
        tw_test::reference_advance(want.data(), 400, s.acceleration, s.angular_acceleration,
                                   s.dt, tw_test::system_trig());
        for (size_t i = 0; i < pool.size(); ++i) {
            float got[12], ref[12];
            tw_test::fields(pool[i], got);
            tw_test::fields(want[i], ref);
            for (int f = 0; f < 12; ++f) {
                ASSERT_LE(float_ulps(got[f], ref[f]), 1) << "record " << i << " field " << f;
                differing += got[f] != ref[f];
            }
        }
    }
    RecordProperty("fields_one_ulp_apart", differing);
}

// The cases of the step, one record each, dt 1 unless stated.
TEST(Advance, Cases)
{
    struct Case {
        const char *what;
        Particle in;
        Vec3 acceleration;
        float dt;
        Vec3 position, velocity;
    };
    const Case cases[] = {
        {"moves with the velocity, then turns by pi/2 about z: +x goes to -y",
         make_particle({0, 0, 0}, {1, 0, 0}, {0, 0, kHalfPi}, 0, 1, 1), kZero, 1,
         {0, -1, 0}, {1, 0, 0}},
        {"pi/2 about x: +y goes to -z",
         make_particle({0, 1, 0}, {0, 0, 0}, {kHalfPi, 0, 0}, 0, 1, 1), kZero, 1,
         {0, 0, -1}, {0, 0, 0}},
        {"pi/2 about y: +x goes to +z",
         make_particle({1, 0, 0}, {0, 0, 0}, {0, kHalfPi, 0}, 0, 1, 1), kZero, 1,
         {0, 0, 1}, {0, 0, 0}},
        {"the move uses the velocity from before the acceleration",
         make_particle({1, 2, 3}, {0, 4, 0}, {0, 0, 0}, 0, 1, 1), {0, -10, 0}, 0.5f,
         {1, 4, 3}, {0, -1, 0}},
        {"a free record moves like a live one",
         make_particle({1, 2, 3}, {2, 0, 0}, {0, 0, 0}, 0, 1, 0), kZero, 1,
         {3, 2, 3}, {2, 0, 0}},
    };
    for (const Case &c : cases) {
        Particle p = c.in;
        VBPSysCalc(&p, 1, &c.acceleration, &kZero, c.dt);
        EXPECT_NEAR(p.position.x, c.position.x, 1e-6) << c.what;
        EXPECT_NEAR(p.position.y, c.position.y, 1e-6) << c.what;
        EXPECT_NEAR(p.position.z, c.position.z, 1e-6) << c.what;
        EXPECT_EQ(p.velocity.x, c.velocity.x) << c.what;
        EXPECT_EQ(p.velocity.y, c.velocity.y) << c.what;
        EXPECT_EQ(p.velocity.z, c.velocity.z) << c.what;
        EXPECT_EQ(p.alive, c.in.alive) << c.what;
    }
}

// dt * acceleration is rounded to float before it is added. With a = 1 + 2^-8
// and dt = 2^-24 (1 - 2^-8 + 2^-16), dt * a = 2^-24 (1 + 2^-24) exactly: as a
// float that ties to 2^-24, and 1 + 2^-24 ties to 1; unrounded, 1 + dt * a
// lies above the tie and would give 1 + 2^-23.
TEST(Advance, IncrementsRoundedOncePerCall)
{
    const float a = 1.0f + 0x1p-8f;
    const float dt = 0x1p-24f * (1.0f - 0x1p-8f + 0x1p-16f);
    ASSERT_EQ(static_cast<double>(dt) * a, 0x1p-24 + 0x1p-48);
    const Vec3 acceleration{a, 0, 0};
    const Vec3 angular{0, 0, a};
    Particle p = make_particle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0, 1, 1);
    VBPSysCalc(&p, 1, &acceleration, &angular, dt);
    EXPECT_EQ(p.velocity.x, 1.0f);
    EXPECT_EQ(p.angularVelocity.z, 1.0f);
}

TEST(Advance, AgeAndZeroStep)
{
    // age + dt / lifeSpan, IEEE for a zero life span.
    struct Case {
        float age, life_span, dt, want;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {0.95f, 2.0f, 0.2f, static_cast<float>(0.95f + 0.2f / 2.0)},
        {0.5f, 0.0f, 0.1f, inf},
        {0.5f, 4.0f, -1.0f, 0.25f},
    };
    for (const Case &c : cases) {
        Particle p = make_particle({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, c.age, c.life_span, 1);
        VBPSysCalc(&p, 1, &kZero, &kZero, c.dt);
        EXPECT_EQ(p.age, c.want) << c.age << " " << c.life_span << " " << c.dt;
    }
    Particle nan_age = make_particle({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0.5f, 0.0f, 1);
    VBPSysCalc(&nan_age, 1, &kZero, &kZero, 0.0f);
    EXPECT_TRUE(std::isnan(nan_age.age));

    // dt 0 keeps every record with a non-zero life span as it was.
    std::vector<Particle> pool = random_pool(3, 200);
    const std::vector<Particle> before = pool;
    const Vec3 acceleration{3, 4, 5};
    VBPSysCalc(pool.data(), 200, &acceleration, &acceleration, 0.0f);
    for (size_t i = 0; i < pool.size(); ++i)
        EXPECT_TRUE(tw_test::same_bytes(&pool[i], &before[i], sizeof(Particle))) << i;
}

TEST(Retire, Cases)
{
    struct Case {
        float age;
        int32_t alive;
        bool freed;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {1.05f, 1, true},
        {std::nextafter(1.0f, 2.0f), 1, true},
        {1.0f, 1, false}, // the test is strict
        {0.3f, 1, false},
        {inf, 1, true},
        {nan, 1, false},
        {2.0f, 0, true}, // free records too: age back to 0
        {2.0f, 2, true},
        {-5.0f, -1, false},
    };
    for (const Case &c : cases) {
        Particle p = make_particle({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, c.age, 2.5f, c.alive);
        Particle want = p;
        if (c.freed) {
            want.age = 0.0f;
            want.alive = 0;
        }
        EXPECT_EQ(VBPSysRem(&p, 1), 0);
        EXPECT_TRUE(tw_test::same_bytes(&p, &want, sizeof p)) << c.age << " alive " << c.alive;
    }
}

// A record that ages past 1.0 in a step stays live until VBPSysRem.
TEST(Retire, AfterStep)
{
    Particle p = make_particle({1, 1, 1}, {1, 0, 0}, {0, 0, 0}, 0.95f, 2.0f, 1);
    VBPSysCalc(&p, 1, &kZero, &kZero, 0.2f);
    EXPECT_FLOAT_EQ(p.age, 1.05f);
    EXPECT_EQ(p.alive, 1);
    const Particle moved = p;
    VBPSysRem(&p, 1);
    EXPECT_EQ(p.alive, 0);
    EXPECT_EQ(p.age, 0.0f);
    EXPECT_TRUE(tw_test::same_bytes(&p, &moved, offsetof(Particle, age)));
    EXPECT_EQ(p.lifeSpan, moved.lifeSpan);
}

// count <= 0: nothing read or written, not even the vectors.
TEST(Advance, NonPositiveCountTouchesNothing)
{
    Particle p = make_particle({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, 2.0f, 1.0f, 1);
    const Particle before = p;
    for (const int32_t count : {0, -1, INT32_MIN}) {
        EXPECT_EQ(VBPSysCalc(&p, count, nullptr, nullptr, 1.0f), 0);
        EXPECT_EQ(VBPSysRem(&p, count), 0);
    }
    EXPECT_TRUE(tw_test::same_bytes(&p, &before, sizeof p));
}

} // namespace
