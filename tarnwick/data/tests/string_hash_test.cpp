// VBhash and VBhashW called as a host calls them. Expected slots are worked
// by hand from the permutation table (T[97] = 103, T[3] = 132, ...).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "data/string_hash.h"
#include "tarnwick.h"

namespace {

TEST(StringHash, PermutationTable)
{
    const uint8_t *T = tw::hash_permutation;
    bool seen[256] = {};
    for (int i = 0; i < 256; ++i) {
        EXPECT_FALSE(seen[T[i]]) << "value " << int(T[i]) << " twice, again at " << i;
        seen[T[i]] = true;
    }
    EXPECT_EQ(T[0], 41);
    EXPECT_EQ(T[97], 103);
    EXPECT_EQ(T[255], 171);
    EXPECT_EQ(T[3], 132);
    EXPECT_EQ(T[128], 211);
}

// The permutation transcribed a second time, independently of the library's
// table and in another form: where[v] is the position of the value v, read
// off the published table by a script. Every entry is checked, so a single
// mistyped or swapped pair of entries shows up with its position.
TEST(StringHash, PermutationMatchesSecondTranscription)
{
    static const uint8_t where[256] = {
        140, 226,  83,  37, 158, 143,  27, 145, 177,  40,  53, 170,  20,  25, 138, 206,
        215, 164,  31,  51,  68, 144, 111, 227, 147, 241, 249, 207,  26, 113, 109,  36,
         55, 222,  77,   1,  23,  42, 197, 174, 169,   0, 132, 136,  86,  98, 242, 160,
         75, 218,  54, 120, 202, 126,  61, 231,  41, 119, 214,  50,  18, 172,  21, 203,
         59, 205, 219,  34,  70,  49, 156,  29, 129,  10, 115, 245, 216,  32, 190,  67,
         57, 240,   8,  95, 151, 189, 228, 102, 246, 125,  38, 212, 234,  43,  24, 139,
        171, 103, 200, 196, 150, 194,  71,  97, 161, 105, 157,  73,   5, 199, 233, 225,
        148, 191,  85, 159, 121, 130, 162, 116,  60, 166, 195, 142, 220,  39,  88, 210,
         87, 137, 146, 100,   3, 154, 186,  19, 165,  52, 175,  35, 180, 141,  99, 106,
          9,  78, 149, 223, 244, 182,  47, 173, 237,  22,  56, 183, 110,  79,  64, 123,
        209,  76, 250, 236, 124, 178,  16, 185, 184, 181, 211, 255, 248,  66,   7, 224,
         81, 153,  91,  15, 193, 187, 239,  28, 213,  84, 254,  12, 243, 232,   2,  96,
        134, 179, 176, 235,  74,  89, 229, 238,  33,  93,  82,  45,  94, 107, 152, 127,
         72, 108, 247, 128,  44,  90,   6, 117, 168, 131,  80,  17,  65, 253,  30, 198,
        201,   4, 192, 204, 221, 133, 112, 188, 118,  13,  92,  14, 217, 251,  58, 101,
        114,  11,  69, 208, 122,  48,  63, 135, 155, 230, 163, 252,  46,  62, 167, 104,
    };
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(tw::hash_permutation[where[v]], v) << "T[" << int(where[v]) << "]";

    // The same table seen through VBhash: a one-character string c gives
    // T[c] in a table of 256 slots, for every byte but the terminator.
    for (int v = 0; v < 256; ++v) {
        if (where[v] == 0)
            continue;
        const char text[2] = {static_cast<char>(where[v]), 0};
        EXPECT_EQ(VBhash(text, 256), v) << "byte " << int(where[v]);
    }
}

struct Case {
    std::vector<uint16_t> units; // VBhashW's string, without the terminator
    int32_t table_size;
    int32_t expected;
    const char *why;
};

std::vector<uint16_t> u(const char *text)
{
    std::vector<uint16_t> out;
    for (; *text != 0; ++text)
        out.push_back(static_cast<unsigned char>(*text));
    return out;
}

// VBhash's string: the units as bytes, when each is a plain byte.
bool as_bytes(const std::vector<uint16_t> &units, std::string &bytes)
{
    for (uint16_t unit : units) {
        if (unit == 0 || unit > 0xff)
            return false;
        bytes.push_back(static_cast<char>(unit));
    }
    return true;
}

TEST(StringHash, Slots)
{
    const Case cases[] = {
        {{}, 256, 0, "empty string, one lane"},
        {{}, 65536, 0, "empty string, two lanes"},
        {{}, -5, 0, "empty string, negative size"},
        {u("a"), 256, 103, "T[97]"},
        {u("a"), 65536, 24930, "97 * 256 + 98: the lanes start at c0 and c0 + 1"},
        {u("a"), 257, 24930 % 257, "smallest two-lane size"},
        {u("ab"), 256, 108, "T[T[97] ^ 98] = T[5]"},
        {u("ab"), 65536, 33833, "T[97 ^ 98] * 256 + T[98 ^ 98] = 132 * 256 + 41"},
        {u("hello"), 256, 160, ""},
        {u("hello"), 101, 59, ""},
        {u("hello"), 7, 6, ""},
        {u("hello"), -7, 6, "truncating remainder of a non-negative hash"},
        {u("hello"), 1000, 7, "two lanes: 51007 mod 1000"},
        {u("hello"), -1000, 160, "one lane: the size is not above 256"},
        {u("hello"), INT32_MIN, 160, "one lane, remainder by INT32_MIN"},
        {u("hello"), 257, 121, ""},
        {u("hello"), 65536, 51007, ""},
        {u("hello"), 65537, 51007, "above 65535 the slot is the hash itself"},
        {u("hello"), INT32_MAX, 51007, ""},
        {u("hello"), 1, 0, "one slot"},
        {u("hello"), 0, 0, "size 0 is outside the contract and gives 0"},
        {u("a"), 0, 0, ""},
        {{255}, 256, 171, "T[255]"},
        {{255}, 65536, 65280, "255 * 256 + (256 mod 256)"},
        {{128}, 256, 211, "T[128]"},
        {{128}, 65536, 32897, "128 * 256 + 129"},
        {{255, 255}, 65536, 10667, "T[0] * 256 + T[255] = 41 * 256 + 171"},
        {u("A"), 256, 220, "T[65]"},
        {{0x0141}, 256, 220, "the high byte is not read"},
        {{0xff41}, 65536, 65 * 256 + 66, ""},
        {{0x0061, 0x0100, 0x0062}, 256, 103, "0x0100 ends the string: hashes as 'a'"},
        {{0x0061, 0x0100, 0x0062}, 65536, 24930, ""},
        {{0x0100, 0x0061}, 65536, 0, "a first unit with low byte 0 is the empty string"},
        {{0x6861, 0x6562}, 65536, 33833, "the low bytes spell \"ab\""},
    };
    for (const Case &c : cases) {
        std::vector<uint16_t> wide = c.units;
        wide.push_back(0);
        const std::vector<uint16_t> wide_before = wide;
        EXPECT_EQ(VBhashW(wide.data(), c.table_size), c.expected)
            << "VBhashW, size " << c.table_size << ": " << c.why;
        EXPECT_EQ(wide, wide_before);

        std::string bytes;
        if (as_bytes(c.units, bytes)) {
            EXPECT_EQ(VBhash(bytes.c_str(), c.table_size), c.expected)
                << "VBhash \"" << bytes << "\", size " << c.table_size << ": " << c.why;
        }
    }
}

// Every slot lies in 0 .. |size| - 1, and VBhashW agrees with VBhash on byte
// strings, across all bytes and sizes on both sides of 256.
TEST(StringHash, RangeAndAgreement)
{
    std::string text;
    std::vector<uint16_t> wide;
    for (int i = 1; i < 256; ++i) {
        text.push_back(static_cast<char>(i * 37 % 255 + 1));
        wide.assign(text.begin(), text.end());
        for (auto &unit : wide)
            unit = static_cast<uint16_t>(static_cast<unsigned char>(unit) | 0x5a00);
        wide.push_back(0);
        for (int32_t size : {1, 2, 255, 256, 257, 1000, 65535, 65536, -1, -256, -257, -65536}) {
            const int32_t slot = VBhash(text.c_str(), size);
            const int64_t limit = size < 0 ? -int64_t{size} : size;
            ASSERT_GE(slot, 0) << size;
            ASSERT_LT(slot, limit) << size;
            ASSERT_EQ(VBhashW(wide.data(), size), slot) << size;
        }
    }
}

} // namespace
