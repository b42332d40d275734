// VBhash / VBhashW: Pearson hashing of a zero-terminated string through a
// fixed 256-byte permutation, one 8-bit lane for tables of up to 256 slots
// and two lanes (a 16-bit hash) for larger ones.
#include "data/string_hash.h"

#include <bit>
#include <cstddef>

namespace tw {

// The permutation of 0..255 that every hosted hash table depends on; a
// change moves every stored key to another slot.
const uint8_t hash_permutation[256] = {
     41,  35, 190, 132, 225, 108, 214, 174,  82, 144,  73, 241, 187, 233, 235, 179,
    166, 219,  60, 135,  12,  62, 153,  36,  94,  13,  28,   6, 183,  71, 222,  18,
     77, 200,  67, 139,  31,   3,  90, 125,   9,  56,  37,  93, 212, 203, 252, 150,
    245,  69,  59,  19, 137,  10,  50,  32, 154,  80, 238,  64, 120,  54, 253, 246,
    158, 220, 173,  79,  20, 242,  68, 102, 208, 107, 196,  48, 161,  34, 145, 157,
    218, 176, 202,   2, 185, 114,  44, 128, 126, 197, 213, 178, 234, 201, 204,  83,
    191, 103,  45, 142, 131, 239,  87,  97, 255, 105, 143, 205, 209,  30, 156,  22,
    230,  29, 240,  74, 119, 215, 232,  57,  51, 116, 244, 159, 164,  89,  53, 207,
    211,  72, 117, 217,  42, 229, 192, 247,  43, 129,  14,  95,   0, 141, 123,   5,
     21,   7, 130,  24, 112, 146, 100,  84, 206, 177, 133, 248,  70, 106,   4, 115,
     47, 104, 118, 250,  17, 136, 121, 254, 216,  40,  11,  96,  61, 151,  39, 138,
    194,   8, 165, 193, 140, 169, 149, 155, 168, 167, 134, 181, 231,  85,  78, 113,
    226, 180, 101, 122,  99,  38, 223, 109,  98, 224,  52,  63, 227,  65,  15,  27,
    243, 160, 127, 170,  91, 184,  58,  16,  76, 236,  49,  66, 124, 228,  33, 147,
    175, 111,   1,  23,  86, 198, 249,  55, 189, 110,  92, 195, 163, 152, 199, 182,
     81,  25,  46, 188, 148,  75,  88, 210, 172,  26, 162, 237, 251, 221, 186, 171,
};

namespace {

// A 16-bit unit's low byte is its first byte in memory.
static_assert(std::endian::native == std::endian::little);

// What a null text is hashed as: the empty string, 8-bit or 16-bit. VB
// passes an unassigned String, or vbNullString, as a null address.
const uint8_t empty_text[2] = {0, 0};

// Hashes the characters at text, one every stride bytes, up to the first zero
// character. Only those bytes are read: the high byte of a 16-bit unit never.
template <size_t stride>
int32_t pearson(const uint8_t *text, int32_t table_size) noexcept
{
    if (text == nullptr)
        text = empty_text;

    const uint8_t *T = hash_permutation;
    if (table_size == 0)
        return 0; // outside the contract; no division by zero

    uint32_t hash;
    if (table_size <= 256) {
        uint32_t h = 0;
        for (; *text != 0; text += stride)
            h = T[h ^ *text];
        hash = h;
    } else {
        const uint32_t first = *text;
        if (first == 0)
            return 0;
        // The lanes start at the first character and its successor, not at
        // their table entries.
        uint32_t high = first;
        uint32_t low = (first + 1) & 0xffu;
        for (text += stride; *text != 0; text += stride) {
            high = T[high ^ *text];
            low = T[low ^ *text];
        }
        hash = (high << 8) | low;
    }
    // Signed remainder, truncating toward zero: a negative size gives a slot
    // in 0 .. |size| - 1. hash <= 65535, so INT32_MIN % -1 cannot arise.
    return static_cast<int32_t>(hash) % table_size;
}

} // namespace

int32_t hash_string(const char *text, int32_t table_size) noexcept
{
    return pearson<1>(reinterpret_cast<const uint8_t *>(text), table_size);
}

int32_t hash_wide_string(const uint16_t *text, int32_t table_size) noexcept
{
    return pearson<2>(reinterpret_cast<const uint8_t *>(text), table_size);
}

} // namespace tw
