// VBPSysCalc on every width writes the scalar path's bytes, record for record:
// NaNs of every sign and payload, infinities and huge angles in every field
// among ordinary records, negative and zero
// steps, counts that leave a tail, and lifeSpan and alive fields with bit
// patterns that a float conversion would change.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <limits>
#include <random>
#include <vector>

#include "particle_fixtures.h"
#include "particles/particle_system.h"
#include "tests/kernel_levels.h"
#include "width_levels.h"

namespace {

float pick_float(std::mt19937 &gen, float scale)
{
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const float inf = std::numeric_limits<float>::infinity();
    switch (gen() % 40) {
    case 0:
    case 1: return tw_test::special_float(static_cast<uint32_t>(gen()));
    case 2: return gen() & 1 ? inf : -inf;
    case 3: return 0.0f;
    case 4: return -0.0f;
    case 5: return std::numeric_limits<float>::denorm_min();
    case 6: return std::numeric_limits<float>::max();
    case 7: return u(gen) * 1e30f; // huge
    default: return scale * u(gen);
    }
}

std::vector<Particle> awkward_pool(unsigned seed, int n)
{
    std::mt19937 gen(seed);
    std::vector<Particle> pool(static_cast<size_t>(n));
    for (Particle &p : pool) {
        const float spin = std::pow(10.0f, static_cast<float>(gen() % 9) - 3.0f); // 1e-3 .. 1e5
        p.position = {pick_float(gen, 100), pick_float(gen, 100), pick_float(gen, 100)};
        p.velocity = {pick_float(gen, 10), pick_float(gen, 10), pick_float(gen, 10)};
        p.angularVelocity = {pick_float(gen, spin), pick_float(gen, spin), pick_float(gen, spin)};
        p.age = pick_float(gen, 1);
        const float special = tw_test::special_float(static_cast<uint32_t>(gen()));
        p.lifeSpan = gen() % 10 == 0 ? special : pick_float(gen, 5);
        const uint32_t alive_bits[] = {0, 1, 0x7F800001u, 0xFFC00001u, 0x80000000u,
                                       std::bit_cast<uint32_t>(special)};
        const uint32_t a = alive_bits[gen() % 6];
        std::memcpy(&p.alive, &a, sizeof a);
    }
    return pool;
}

struct Step {
    Vec3 acceleration, angular_acceleration;
    float dt;
};

constexpr Step kSteps[] = {
    {{0, -9.81f, 0}, {0.1f, 0.2f, -0.3f}, 1.0f / 60},
    {{1.5f, 2.5f, -3.5f}, {-2, 1, 0.5f}, 0.37f},
    {{-7, 0.001f, 11}, {5, -5, 5}, -0.25f},
    {{3, 4, 5}, {3, 4, 5}, 0.0f},
    {{0, 0, 0}, {1e20f, 0, -1e20f}, 1e3f},
    // A NaN increment of angularVelocity.z only, with a sign and payload.
    {{0, 0, 0}, {0, 0, std::bit_cast<float>(0xFFC00123u)}, 0.5f},
};

// The first field (0..11) whose bytes differ, with both patterns; "" if none.
std::string first_difference(const Particle &got, const Particle &want)
{
    uint32_t g[12], w[12];
    std::memcpy(g, &got, sizeof g);
    std::memcpy(w, &want, sizeof w);
    for (int f = 0; f < 12; ++f)
        if (g[f] != w[f]) {
            char text[80];
            std::snprintf(text, sizeof text, "field %d: %08x, scalar %08x", f, g[f], w[f]);
            return text;
        }
    return "";
}

class AdvanceWidth : public tw_test::WidthTest {};

TEST_P(AdvanceWidth, SameBytesAsScalar)
{
    const tw_test::Width w = GetParam();
    for (const int n : {1, 2, 3, 5, 7, 8, 9, 15, 17, 1001, 4099}) {
        for (const Step &s : kSteps) {
            const std::vector<Particle> start = awkward_pool(static_cast<unsigned>(n), n);
            std::vector<Particle> got = start, want = start;
            ASSERT_EQ(w.advance(got.data(), n, &s.acceleration, &s.angular_acceleration, s.dt), 0);
            tw::advance_particles(want.data(), n, &s.acceleration, &s.angular_acceleration, s.dt);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(first_difference(got[i], want[i]), "")
                    << w.name << ": count " << n << " dt " << s.dt << " record " << i;
        }
    }
}

// The acceleration vectors may lie inside the pool, in a record that the step
// rewrites: every width reads them once, at the start, like the scalar path.
TEST_P(AdvanceWidth, AccelerationInsideThePool)
{
    const tw_test::Width w = GetParam();
    const int n = 21;
    std::vector<Particle> got = awkward_pool(5, n);
    for (Particle &p : got)
        p.velocity = {0.5f, -1.25f, 3.0f};
    std::vector<Particle> want = got;
    // The velocity of record 0 as acceleration, of the last as angular one.
    w.advance(got.data(), n, &got[0].velocity, &got[n - 1].velocity, 0.1f);
    tw::advance_particles(want.data(), n, &want[0].velocity, &want[n - 1].velocity, 0.1f);
    EXPECT_EQ(0, std::memcmp(got.data(), want.data(), got.size() * sizeof(Particle)));
}

// Ordinary records over a few frames on the export, forced to this width.
TEST_P(AdvanceWidth, ExportFollowsSelectedLevel)
{
    const tw_test::Width w = GetParam();
    const tw_test::RestoreLoadLevel restore;
    ASSERT_EQ(tw::select_kernels(w.level), w.level);
    EXPECT_EQ(tw::kernels.advance_particles, w.advance);
    std::vector<Particle> got = awkward_pool(99, 333), want = got;
    const Step &s = kSteps[0];
    for (int frame = 0; frame < 5; ++frame) {
        VBPSysCalc(got.data(), 333, &s.acceleration, &s.angular_acceleration, s.dt);
        tw::advance_particles(want.data(), 333, &s.acceleration, &s.angular_acceleration, s.dt);
    }
    EXPECT_EQ(0, std::memcmp(got.data(), want.data(), got.size() * sizeof(Particle)));
}

INSTANTIATE_TEST_SUITE_P(Widths, AdvanceWidth, ::testing::ValuesIn(tw_test::kWideWidths),
                         tw_test::width_name);

// Whatever NaN a field starts with or produces, the stored NaN is 0x7FC00000,
// on the scalar path and on every width (so both sides of the comparison
// above agree even where two NaNs meet).
TEST(Advance, NaNResultsStoredAsOneQuietNaN)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float odd_nan = std::bit_cast<float>(0xFFC00123u);
    Particle p = tw_test::make_particle({odd_nan, 1, 2}, {odd_nan, 0, -inf}, {inf, 0, 0}, odd_nan, 1, 1);
    const Vec3 acceleration{0, 0, inf}, angular{odd_nan, 0, 0};
    tw::advance_particles(&p, 1, &acceleration, &angular, 1.0f);
    uint32_t bits[12];
    std::memcpy(bits, &p, sizeof bits);
    // position (turned by an infinite angle), velocity x and z, angular x, age.
    for (const int f : {0, 1, 2, 3, 5, 6, 9})
        EXPECT_EQ(bits[f], 0x7FC00000u) << "field " << f;
    EXPECT_EQ(p.velocity.y, 0.0f);
}

} // namespace
