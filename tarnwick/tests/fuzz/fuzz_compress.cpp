// VBcompress round trips at every level and at bad ones, at capacities from
// 0 to the documented bound. Every stream is expanded again by libdeflate (an
// independent reader) and by VBdecompress; the bytes must be those of zlib's
// own compress2 at the same level and capacity, since the export is one
// deflate call with zlib's defaults.
//
// Input: a level byte, a capacity byte (plus two bytes of capacity), a
// source-length byte, then the bytes to compress.
#include <libdeflate.h>
#include <zlib.h>

#include <cstring>
#include <limits>
#include <vector>

#include "fuzz_support.h"
#include "tarnwick.h"

using tw_fuzz::GuardedBytes;
using tw_fuzz::Input;

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

int32_t pick_level(Input &in)
{
    const uint8_t pick = in.u8() % 16;
    if (pick <= 10)
        return pick - 1; // -1 .. 9
    const int32_t bad[] = {-2, 10, kMin, kMax, in.i32()};
    return bad[pick - 11];
}

bool valid_level(int32_t level)
{
    return level >= -1 && level <= 9;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    const int32_t level = pick_level(in);
    const uint8_t capacity_mode = in.u8();
    const uint16_t given_capacity = in.take<uint16_t>();
    const uint8_t length_mode = in.u8();
    const size_t n = in.left();

    GuardedBytes source(n);
    in.bytes(source.data(), n);
    const std::vector<uint8_t> source_before(source.data(), source.data() + n);
    int32_t source_length = static_cast<int32_t>(n);
    if (length_mode % 8 == 0)
        source_length = length_mode & 0x80 ? kMin : -1;

    const int32_t bound = static_cast<int32_t>(n + n / 1000 + 13);
    int32_t capacity = bound;
    bool null_destination = false;
    switch (capacity_mode % 8) {
    case 0: capacity = 0; null_destination = true; break;  // empty host array
    case 1: capacity = capacity_mode & 0x80 ? kMin : -1; break;
    case 2: capacity = 0; break;
    case 3: capacity = given_capacity % (bound + 1); break; // below the bound
    case 4: capacity = bound + given_capacity; break;         // above it
    default: break;                                          // the bound itself
    }

    const size_t room = capacity > 0 ? static_cast<size_t>(capacity) : 0;
    GuardedBytes destination(room);
    std::memset(destination.data(), 0xa5, room);
    int32_t length = capacity;
    const int32_t rc = VBcompress(null_destination ? nullptr : destination.data(), &length,
                                  source.data(), source_length, level);

    TW_CHECK(tw_fuzz::same_bytes(source.data(), source_before.data(), n)); // source only read
    if (rc != 0)
        TW_CHECK(length == capacity);
    if (!valid_level(level) || capacity < 0 || source_length < 0) {
        TW_CHECK(rc == -2);
        return 0;
    }

    // The bound always suffices; a capacity of 0 never does (a stream has a
    // header and a check value).
    TW_CHECK(rc == 0 || rc == -5);
    if (capacity >= bound)
        TW_CHECK(rc == 0);
    if (capacity == 0)
        TW_CHECK(rc == -5);

    // zlib's own one-shot call at the same level into the same room.
    std::vector<uint8_t> expected(room + 1);
    uLongf expected_length = static_cast<uLongf>(room);
    const int zrc = compress2(expected.data(), &expected_length, source.data(), static_cast<uLong>(n), level);
    if (zrc != Z_OK) {
        TW_CHECK(rc == -5);
        return 0;
    }
    TW_CHECK(rc == 0);
    TW_CHECK(static_cast<uLongf>(length) == expected_length);
    TW_CHECK(tw_fuzz::same_bytes(destination.data(), expected.data(), expected_length));

    // The header: deflate with a 32 KiB window, no preset dictionary.
    TW_CHECK(length >= 6);
    const uint8_t cmf = destination.data()[0], flg = destination.data()[1];
    TW_CHECK(cmf == 0x78);
    TW_CHECK((cmf * 256 + flg) % 31 == 0);
    TW_CHECK((flg & 0x20) == 0);

    // Expanded by an independent reader: exactly the source, the whole stream used.
    static libdeflate_decompressor *d = libdeflate_alloc_decompressor();
    std::vector<uint8_t> back(n + 1);
    size_t in_used = 0, out_used = 0;
    TW_CHECK(libdeflate_zlib_decompress_ex(d, destination.data(), static_cast<size_t>(length), back.data(),
                                           n, &in_used, &out_used) == LIBDEFLATE_SUCCESS);
    TW_CHECK(in_used == static_cast<size_t>(length));
    TW_CHECK(out_used == n && tw_fuzz::same_bytes(back.data(), source.data(), n));

    // And by VBdecompress into exactly the original size, then one byte less.
    GuardedBytes exact(n);
    int32_t exact_length = static_cast<int32_t>(n);
    TW_CHECK(VBdecompress(exact.data(), &exact_length, destination.data(), length) == 0);
    TW_CHECK(exact_length == static_cast<int32_t>(n));
    TW_CHECK(tw_fuzz::same_bytes(exact.data(), source.data(), n));
    if (n > 0) {
        GuardedBytes short_by_one(n - 1);
        int32_t short_length = static_cast<int32_t>(n - 1);
        TW_CHECK(VBdecompress(short_by_one.data(), &short_length, destination.data(), length) == -5);
        TW_CHECK(short_length == static_cast<int32_t>(n - 1));
    }
    return 0;
}
