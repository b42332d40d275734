// A host's frame loop on the built shared library, loaded by file name as a
// VB host loads it: spawn, step, retire, colour, pack, quads, many frames on
// one pool, checking what must hold after each call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "host_library.h"

namespace {

// The host's packing of four colour floats into a 32-bit ARGB word.
uint32_t pack(const float *c)
{
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return byte(c[3]) << 24 | byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
}

TEST(HostLoop, ManyFramesOnOnePool)
{
    tw_test::HostLibrary lib;
    ASSERT_TRUE(lib.loaded());
    const auto spawn = TW_BIND(lib, VBPSysSpawn);
    const auto calc = TW_BIND(lib, VBPSysCalc);
    const auto rem = TW_BIND(lib, VBPSysRem);
    const auto color = TW_BIND(lib, VBPSysColor);
    const auto create_bb = TW_BIND(lib, VBPSysCreateBB);
    ASSERT_TRUE(spawn && calc && rem && color && create_bb);

    constexpr int32_t kCount = 300;
    constexpr int32_t kPerFrame = 12;
    constexpr float kDt = 1.0f / 30;
    constexpr float kLifeBase = 0.5f, kLifeSpread = 1.0f;
    std::vector<Particle> pool(kCount); // all-zero: all free
    std::vector<float> colors(4 * kCount);
    std::vector<uint32_t> packed(kCount);
    std::vector<BillboardVertex> quads(6 * kCount);
    const Vec3 base_pos{0, 0, 0}, base_vel{0, 5, 0}, base_ang{0, 0, 0};
    const Vec3 pos_spread{1, 1, 1}, vel_spread{2, 2, 2}, ang_spread{0.5f, 0.5f, 0.5f};
    const Vec3 gravity{0, -9.81f, 0}, spin_up{0, 0.1f, 0};
    const ColorKey keys[] = {{{1, 1, 0, 1}, 0}, {{1, 0, 0, 0.8f}, 0.6f}, {{0.2f, 0.2f, 0.2f, 0}, 1}};
    const float view[16] = {0.8f, 0, 0.6f, 0, 0, 1, 0, 0, -0.6f, 0, 0.8f, 0, 0, 0, -10, 1};
    constexpr float kSize = 0.25f;

    auto live = [&] {
        return static_cast<int32_t>(std::count_if(pool.begin(), pool.end(),
                                                  [](const Particle &p) { return p.alive == 1; }));
    };
    int64_t started_total = 0, retired_total = 0;
    for (int frame = 0; frame < 400; ++frame) {
        const int32_t live_before = live();
        ASSERT_EQ(spawn(pool.data(), kCount, kPerFrame, kLifeBase, kLifeSpread, &base_pos, &base_vel,
                        &base_ang, &pos_spread, &vel_spread, &ang_spread), 0);
        const int32_t started = live() - live_before;
        ASSERT_EQ(started, std::min(kPerFrame, kCount - live_before)) << "frame " << frame;
        started_total += started;

        ASSERT_EQ(calc(pool.data(), kCount, &gravity, &spin_up, kDt), 0);
        const int32_t live_after_step = live();
        ASSERT_EQ(rem(pool.data(), kCount), 0);
        retired_total += live_after_step - live();

        for (const Particle &p : pool) {
            ASSERT_TRUE(p.alive == 0 || p.alive == 1) << "frame " << frame;
            ASSERT_GE(p.age, 0.0f);
            ASSERT_LE(p.age, 1.0f); // VBPSysRem frees everything past 1
            if (p.alive == 1) {
                ASSERT_GE(p.lifeSpan, kLifeBase);
                ASSERT_LE(p.lifeSpan, kLifeBase + kLifeSpread);
                ASSERT_GT(p.age, 0.0f);
            }
        }

        ASSERT_EQ(color(keys, 2, colors.data(), kCount, pool.data()), 0);
        for (int32_t i = 0; i < kCount; ++i) {
            for (int c = 0; c < 4; ++c) // ages in [0, 1] stay inside the keys' colours
                ASSERT_TRUE(colors[4 * i + c] >= -1e-6f && colors[4 * i + c] <= 1 + 1e-6f);
            packed[static_cast<size_t>(i)] = pack(&colors[4 * static_cast<size_t>(i)]);
        }

        const int32_t drawn = create_bb(pool.data(), kCount, packed.data(), view, kSize, quads.data());
        ASSERT_EQ(drawn, live()) << "frame " << frame;
        int32_t k = 0;
        for (int32_t i = 0; i < kCount; ++i) {
            const Particle &p = pool[static_cast<size_t>(i)];
            if (p.alive != 1)
                continue;
            const BillboardVertex *v = &quads[6 * static_cast<size_t>(k++)];
            ASSERT_EQ(v[0].diffuse, packed[static_cast<size_t>(i)]);
            // P - R and P + R straddle the particle at distance size.
            ASSERT_NEAR((v[0].position.x + v[5].position.x) / 2, p.position.x, 1e-4f * (1 + std::fabs(p.position.x)));
            ASSERT_NEAR(std::hypot(v[5].position.x - p.position.x, v[5].position.y - p.position.y,
                                   v[5].position.z - p.position.z), kSize, 1e-3f * (1 + std::fabs(p.position.x)));
        }
    }
    // The pool filled up, and particles died and were reborn many times over.
    EXPECT_GT(started_total, 4 * kCount);
    EXPECT_GT(retired_total, 3 * kCount);
    EXPECT_LE(started_total - retired_total, kCount);
}

} // namespace
