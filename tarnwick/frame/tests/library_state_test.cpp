/*
 * Compares the draws that follow an attach with those after a direct seed or another attach; the
 * module and random source outlast each call, so both tests end by detaching.
 */
#include <gtest/gtest.h>

#include "frame/library_state.h"
#include "frame/random_source.h"

namespace {

TEST(LibraryState, AttachRecordsModuleAndSeedsFromClockSeconds)
{
    int module_token = 0;
    // Modulo 2^32 this is 1766400000, the seed given directly below, so both sequences must agree.
    const int64_t now = (int64_t{1} << 32) + 1766400000; // high bits are dropped
    tw::library_attach(&module_token, now);
    EXPECT_EQ(tw::library_module(), &module_token);
    const int32_t a = tw::random_draw(), b = tw::random_draw();

    tw::random_seed(1766400000u);
    EXPECT_EQ(tw::random_draw(), a);
    EXPECT_EQ(tw::random_draw(), b);

    tw::library_detach();
    EXPECT_EQ(tw::library_module(), nullptr);
}

TEST(LibraryState, DifferentSecondsSeedDifferently)
{
    tw::library_attach(nullptr, 1766400000);
    const int32_t a[3] = {tw::random_draw(), tw::random_draw(), tw::random_draw()};
    tw::library_attach(nullptr, 1766400001);
    const int32_t b[3] = {tw::random_draw(), tw::random_draw(), tw::random_draw()};
    // A draw has just 32768 values, so one or two matches may be chance; only three fail.
    EXPECT_FALSE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]);
    tw::library_detach();
}

} // namespace
