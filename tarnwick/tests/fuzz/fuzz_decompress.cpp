// VBdecompress on arbitrary bytes at arbitrary capacities, checked against
// the header's results and side by side with a plain zlib inflate of the
// same stream into a destination pre-filled with the same pattern, whose
// answer VBdecompress must give: the same code, the same length and, on
// success, the same whole destination (the output, and every byte after it
// as it was), whichever of its passes (libdeflate's or zlib's) answered. As
// VBdecompress leaves short sources to zlib alone, its fast pass also runs
// on every input by itself (decompress_buffer_with with a decompressor), and
// must give the same answer.
//
// Input: one byte picks how the capacity and source length are given, two
// bytes a capacity, then the source bytes.
#include <zlib.h>

#include <cstring>
#include <limits>
#include <vector>

#include "data/compression.h"
#include "fuzz_support.h"
#include "tarnwick.h"
#include "tw_libdeflate.h"

using tw_fuzz::GuardedBytes;
using tw_fuzz::Input;

namespace {

struct Reference {
    int32_t rc;                        // as the wrappers report it
    int32_t length;                    // *destinationLength after the call
    std::vector<uint8_t> destination;  // the whole destination afterwards
};

// What the destination holds before every call: no byte equals its
// neighbour, and runs of output seldom match it by chance.
void prefill(uint8_t *destination, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        destination[i] = static_cast<uint8_t>(0xa5 ^ (i * 29) ^ (i >> 8));
}

// One inflate with Z_FINISH over the whole source into `capacity` bytes that
// prefill() wrote; Z_OK (stopped short) counts as Z_BUF_ERROR, as in the
// wrappers.
Reference zlib_inflate(const uint8_t *source, size_t length, size_t capacity)
{
    std::vector<uint8_t> out(capacity + 1); // a real address even for capacity 0
    prefill(out.data(), capacity);
    z_stream s{};
    s.next_in = const_cast<uint8_t *>(source);
    s.avail_in = static_cast<uInt>(length);
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(capacity);
    if (inflateInit(&s) != Z_OK)
        tw_fuzz::fail(__FILE__, __LINE__, "inflateInit failed");
    const int rc = inflate(&s, Z_FINISH);
    const int32_t produced = static_cast<int32_t>(s.total_out);
    inflateEnd(&s);
    out.resize(capacity);
    if (rc == Z_STREAM_END)
        return {Z_OK, produced, out};
    return {rc == Z_OK ? Z_BUF_ERROR : rc, static_cast<int32_t>(capacity), {}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    const uint8_t mode = in.u8();
    int32_t capacity = in.take<uint16_t>();
    const size_t source_size = in.left();

    // The source in a guarded buffer of its exact size, so a read past its
    // length faults even inside zlib.
    GuardedBytes source(source_size);
    in.bytes(source.data(), source_size);
    const std::vector<uint8_t> source_before(source.data(), source.data() + source_size);
    int32_t source_length = static_cast<int32_t>(source_size);

    bool null_destination = false;
    switch (mode % 8) {
    case 0: // a null destination with capacity 0, as a host passes an empty array
        capacity = 0;
        null_destination = true;
        break;
    case 1: // a negative capacity: refused before zlib runs
        capacity = mode & 0x80 ? std::numeric_limits<int32_t>::min() : -1 - (capacity & 0xff);
        break;
    case 2: // a negative source length: refused too
        source_length = mode & 0x80 ? std::numeric_limits<int32_t>::min() : -1;
        break;
    case 3: { // exactly the room the output needs
        const Reference full = zlib_inflate(source.data(), source_size, 1 << 20);
        if (full.rc == Z_OK)
            capacity = full.length;
        break;
    }
    default: break; // the capacity as given
    }

    const size_t room = capacity > 0 ? static_cast<size_t>(capacity) : 0;
    GuardedBytes destination(room);
    prefill(destination.data(), room);
    int32_t length = capacity;
    const int32_t rc = VBdecompress(null_destination ? nullptr : destination.data(), &length,
                                    source.data(), source_length);

    TW_CHECK(tw_fuzz::same_bytes(source.data(), source_before.data(), source_size)); // source only read
    if (rc != 0)
        TW_CHECK(length == capacity); // unchanged on every failure

    if (capacity < 0 || source_length < 0) {
        TW_CHECK(rc == -2);
        std::vector<uint8_t> untouched(room);
        prefill(untouched.data(), room);
        TW_CHECK(tw_fuzz::same_bytes(destination.data(), untouched.data(), room));
        return 0;
    }

    // With valid lengths: success, the output does not fit or the stream is
    // cut short, bad data, or a preset dictionary. Memory is not short here.
    TW_CHECK(rc == 0 || rc == -5 || rc == -3 || rc == 2);

    // What the two header bytes (RFC 1950) decide before any data: fewer
    // than two bytes are a stream cut short; a failed check, a method other
    // than deflate or a window above 32 KiB are bad data; a preset
    // dictionary (its id complete) cannot be supplied.
    const uint8_t *z = source.data();
    if (source_size < 2) {
        TW_CHECK(rc == -5);
    } else if ((z[0] * 256 + z[1]) % 31 != 0 || (z[0] & 0x0f) != 8 || (z[0] >> 4) > 7) {
        TW_CHECK(rc == -3);
    } else if (z[1] & 0x20) {
        TW_CHECK(rc == (source_size >= 6 ? 2 : -5));
    }

    // zlib's answer, which VBdecompress gives also when libdeflate did the
    // work: on success the whole destination, past the output too.
    const Reference ref = zlib_inflate(source.data(), source_size, room);
    TW_CHECK(rc == ref.rc);
    TW_CHECK(length == ref.length);
    if (rc == 0)
        TW_CHECK(tw_fuzz::same_bytes(destination.data(), ref.destination.data(), room));

    // The fast pass on this source whatever its length, then zlib.
    static libdeflate_decompressor *const fast = libdeflate_alloc_decompressor();
    static const tw::ZlibAllocator heap = {nullptr, nullptr, nullptr};
    GuardedBytes second(room);
    prefill(second.data(), room);
    int32_t second_length = capacity;
    const int32_t second_rc = tw::decompress_buffer_with(null_destination ? nullptr : second.data(),
                                                         &second_length, source.data(), source_length,
                                                         fast, heap);
    TW_CHECK(second_rc == ref.rc);
    TW_CHECK(second_length == ref.length);
    if (second_rc == 0)
        TW_CHECK(tw_fuzz::same_bytes(second.data(), ref.destination.data(), room));
    return 0;
}
