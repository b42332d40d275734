// A null text through the hashing exports, as a VB host passes an unassigned
// String or vbNullString (and StrPtr of one): the slot of the empty string,
// which is 0 for every table size, in one lane and in two, never a read of
// address 0.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "host_library.h"

namespace {

// Sizes of both lanes and both signs, the limits of int32 and the size 0
// that no caller may pass but that must not fault either.
const int32_t kSizes[] = {INT32_MIN, -65536, -257, -256, -7, -1, 0, 1, 7,
                          101, 256, 257, 1000, 65535, 65536, INT32_MAX};

TEST(NullText, HashesAsTheEmptyString)
{
    tw_test::HostLibrary lib;
    ASSERT_TRUE(lib.loaded()) << tw_test::library_path();
    auto hash = TW_BIND(lib, VBhash);
    auto hash_wide = TW_BIND(lib, VBhashW);
    ASSERT_NE(hash, nullptr);
    ASSERT_NE(hash_wide, nullptr);

    const char empty[] = "";
    const uint16_t empty_wide[] = {0};
    for (const int32_t size : kSizes) {
        EXPECT_EQ(hash(nullptr, size), 0) << "VBhash(NULL, " << size << ")";
        EXPECT_EQ(hash_wide(nullptr, size), 0) << "VBhashW(NULL, " << size << ")";
        EXPECT_EQ(hash(empty, size), 0) << "VBhash(\"\", " << size << ")";
        EXPECT_EQ(hash_wide(empty_wide, size), 0) << "VBhashW(\"\", " << size << ")";
    }
}

} // namespace
