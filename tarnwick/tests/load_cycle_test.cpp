// Loading, unloading and loading again, as a host may do: the library works
// after every reload, and loads in different seconds seed the random source
// differently (seen through the draws that spawning takes).
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <ctime>
#include <thread>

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

} // namespace
