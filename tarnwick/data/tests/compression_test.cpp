// VBcompress and VBdecompress called as a host calls them: round trips,
// destination sizes, refused arguments and damaged streams. The reference
// streams come from zlib itself (compress2, deflateSetDictionary).
#include <gtest/gtest.h>

#include <zlib.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/compression.h"
#include "tarnwick.h"
#include "zlib_streams.h"

namespace {

using tw_test::Bytes;
using tw_test::dictionary_stream;
using tw_test::FastDecompressor;
using tw_test::gzip_stream;
using tw_test::reference_stream;

constexpr size_t guard = 16;      // bytes past the capacity that must stay as they were
constexpr uint8_t fill = 0xa5;    // the destination's contents before a call

struct Result {
    int32_t rc;
    int32_t length; // *destinationLength after the call
    Bytes out;      // the first `length` bytes on success, else everything
};

// One call of VBcompress (level >= -1 or any int) or VBdecompress (level
// unused), into a destination of `capacity` bytes plus a guard. Checks that
// the source and the bytes past the capacity are left alone.
Result call(bool compress, const Bytes &source, int32_t capacity, int32_t level = 6,
            int32_t source_length = -2)
{
    if (source_length == -2)
        source_length = static_cast<int32_t>(source.size());
    Bytes destination(static_cast<size_t>(capacity < 0 ? 0 : capacity) + guard, fill);
    const Bytes before = source;
    int32_t length = capacity;
    const int32_t rc = compress ? VBcompress(destination.data(), &length, source.data(),
                                             source_length, level)
                                : VBdecompress(destination.data(), &length, source.data(),
                                               source_length);
    EXPECT_EQ(source, before) << "the source was written";
    const size_t limit = static_cast<size_t>(capacity < 0 ? 0 : capacity);
    for (size_t i = limit; i < destination.size(); ++i) {
        if (destination[i] != fill) {
            ADD_FAILURE() << "byte " << i << " written past a capacity of " << capacity;
            break;
        }
    }
    if (rc == Z_OK && length >= 0 && length <= capacity)
        destination.resize(static_cast<size_t>(length));
    return {rc, length, destination};
}

Result compress(const Bytes &source, int32_t capacity, int32_t level)
{
    return call(true, source, capacity, level);
}

Result decompress(const Bytes &source, int32_t capacity)
{
    return call(false, source, capacity);
}

int32_t size_of(const Bytes &b)
{
    return static_cast<int32_t>(b.size());
}

const Bytes &sample()
{
    static const Bytes data = tw_test::sample_data(70000); // more than one 32 KiB window
    return data;
}

// Bytes that do not compress: every level must fall back to stored blocks.
const Bytes &noise()
{
    static const Bytes data = tw_test::noise_data(100000, 99);
    return data;
}

TEST(Compression, RoundTripAtEveryLevel)
{
    for (const Bytes &input : {sample(), noise(), Bytes{}, Bytes{'x'}}) {
        for (int32_t level = -1; level <= 9; ++level) {
            SCOPED_TRACE("level " + std::to_string(level) + ", " +
                         std::to_string(input.size()) + " bytes");
            // The room that tarnwick.h promises is enough at any level.
            const int32_t room = size_of(input) + size_of(input) / 1000 + 13;
            const Result packed = compress(input, room, level);
            ASSERT_EQ(packed.rc, Z_OK);
            // zlib's default stream parameters at this level, as compress2 makes them.
            EXPECT_EQ(packed.out, reference_stream(input, level));

            const Result unpacked = decompress(packed.out, size_of(input));
            ASSERT_EQ(unpacked.rc, Z_OK);
            EXPECT_EQ(unpacked.length, size_of(input));
            EXPECT_EQ(unpacked.out, input);
        }
    }
}

// Exactly the stream's size fits; one byte less, or nothing, does not and
// leaves the length as it was.
TEST(Compression, CompressDestinationSize)
{
    for (const Bytes &input : {sample(), Bytes{}}) {
        for (int32_t level : {0, 1, 6, 9}) {
            SCOPED_TRACE("level " + std::to_string(level) + ", " +
                         std::to_string(input.size()) + " bytes");
            const int32_t need = size_of(reference_stream(input, level));
            const Result fit = compress(input, need, level);
            EXPECT_EQ(fit.rc, Z_OK);
            EXPECT_EQ(fit.length, need);

            const Result short_by_one = compress(input, need - 1, level);
            EXPECT_EQ(short_by_one.rc, Z_BUF_ERROR);
            EXPECT_EQ(short_by_one.length, need - 1);

            const Result none = compress(input, 0, level);
            EXPECT_EQ(none.rc, Z_BUF_ERROR);
            EXPECT_EQ(none.length, 0);
        }
    }
}

TEST(Compression, DecompressDestinationSize)
{
    const Bytes stream = reference_stream(sample(), 6);
    const int32_t need = size_of(sample());

    const Result fit = decompress(stream, need);
    EXPECT_EQ(fit.rc, Z_OK);
    EXPECT_EQ(fit.length, need);
    EXPECT_EQ(fit.out, sample());

    const Result roomy = decompress(stream, need + 1000);
    EXPECT_EQ(roomy.rc, Z_OK);
    EXPECT_EQ(roomy.length, need);

    for (int32_t capacity : {need - 1, 1, 0}) {
        const Result r = decompress(stream, capacity);
        EXPECT_EQ(r.rc, Z_BUF_ERROR) << capacity;
        EXPECT_EQ(r.length, capacity);
    }

    // The stream of empty input needs no room at all.
    const Result empty = decompress(reference_stream({}, 6), 0);
    EXPECT_EQ(empty.rc, Z_OK);
    EXPECT_EQ(empty.length, 0);
}

// No room and no buffer: a null destination with a capacity of 0 is "too
// small" like any other empty destination, and the stream of empty input,
// which expands to nothing, still fits. A null source of length 0 is an
// empty input.
TEST(Compression, NullBuffersOfLengthZero)
{
    const Bytes &input = sample();
    const Bytes stream = reference_stream(input, 6);
    const Bytes empty_stream = reference_stream({}, 6);
    for (int32_t level : {-1, 0, 1, 9}) {
        int32_t length = 0;
        EXPECT_EQ(VBcompress(nullptr, &length, input.data(), size_of(input), level), Z_BUF_ERROR)
            << "level " << level;
        EXPECT_EQ(length, 0);
        length = 0;
        EXPECT_EQ(VBcompress(nullptr, &length, nullptr, 0, level), Z_BUF_ERROR) << "level " << level;
        EXPECT_EQ(length, 0);
    }

    int32_t length = 0;
    EXPECT_EQ(VBdecompress(nullptr, &length, stream.data(), size_of(stream)), Z_BUF_ERROR);
    EXPECT_EQ(length, 0);
    length = 0;
    EXPECT_EQ(VBdecompress(nullptr, &length, empty_stream.data(), size_of(empty_stream)), Z_OK);
    EXPECT_EQ(length, 0);
    length = 0;
    EXPECT_EQ(VBdecompress(nullptr, &length, nullptr, 0), Z_BUF_ERROR) << "the source ends at once";
    EXPECT_EQ(length, 0);

    // A null source of length 0 with room: the stream of empty input.
    Bytes out(64, fill);
    length = size_of(out);
    ASSERT_EQ(VBcompress(out.data(), &length, nullptr, 0, 6), Z_OK);
    out.resize(static_cast<size_t>(length));
    EXPECT_EQ(out, empty_stream);
}

// zlib's work areas from a heap that counts its blocks and can fail the
// allocation numbered fail_at (1 = the first) as if memory had run out.
struct CountingHeap {
    int fail_at = 0; // 0: no allocation fails
    int allocations = 0;
    int live = 0;

    static voidpf allocate(voidpf opaque, uInt items, uInt size)
    {
        auto *heap = static_cast<CountingHeap *>(opaque);
        if (++heap->allocations == heap->fail_at)
            return Z_NULL;
        void *block = std::malloc(size_t{items} * size);
        if (block != nullptr)
            ++heap->live;
        return block;
    }
    static void release(voidpf opaque, voidpf block)
    {
        --static_cast<CountingHeap *>(opaque)->live;
        std::free(block);
    }
    tw::ZlibAllocator allocator() { return {allocate, release, this}; }
};

// Memory running out at each allocation that zlib makes in a call, in turn,
// with zlib alone at work (no fast pass, as when libdeflate's decompressor
// could not be allocated): the result is -4 (Z_MEM_ERROR), the length stays,
// and every block that was allocated is freed again; without a failure the
// call frees all it took.
TEST(Compression, OutOfMemoryInsideZlib)
{
    const Bytes &input = sample();
    const Bytes stream = reference_stream(input, 6);
    struct Case {
        const char *why;
        bool compress;
        int32_t capacity;
        int32_t rc_with_memory; // the result when no allocation fails
    };
    const Case cases[] = {
        {"compress, room enough", true, size_of(input) * 2, Z_OK},
        {"compress, no room", true, 10, Z_BUF_ERROR},
        {"decompress, room enough", false, size_of(input), Z_OK},
        // inflate also takes its window when it stops short of the end.
        {"decompress, one byte short", false, size_of(input) - 1, Z_BUF_ERROR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const Bytes &source = c.compress ? input : stream;
        auto run = [&](CountingHeap &heap, int32_t &length) {
            Bytes out(static_cast<size_t>(c.capacity));
            length = c.capacity;
            return c.compress ? tw::compress_buffer_with(out.data(), &length, source.data(),
                                                         size_of(source), 6, heap.allocator())
                              : tw::decompress_buffer_with(out.data(), &length, source.data(),
                                                           size_of(source), nullptr,
                                                           heap.allocator());
        };
        CountingHeap plenty;
        int32_t length = 0;
        EXPECT_EQ(run(plenty, length), c.rc_with_memory);
        EXPECT_EQ(plenty.live, 0) << "work areas left allocated";
        ASSERT_GT(plenty.allocations, 0);
        for (int k = 1; k <= plenty.allocations; ++k) {
            CountingHeap failing;
            failing.fail_at = k;
            EXPECT_EQ(run(failing, length), Z_MEM_ERROR) << "allocation " << k << " failed";
            EXPECT_EQ(length, c.capacity) << "allocation " << k;
            EXPECT_EQ(failing.live, 0) << "allocation " << k;
        }
    }
}

// With the fast pass: a stream that libdeflate expands takes nothing from
// zlib's heap, so memory short there changes nothing; one that it refuses
// (here: no room for the last byte) goes to zlib, which then reports the
// shortage. Both answers are those of zlib alone with memory enough.
TEST(Compression, OutOfMemoryWithTheFastPass)
{
    const FastDecompressor fast(libdeflate_alloc_decompressor());
    ASSERT_NE(fast, nullptr);
    const Bytes &input = sample();
    const Bytes stream = reference_stream(input, 6);
    for (int32_t capacity : {size_of(input), size_of(input) - 1}) {
        SCOPED_TRACE("capacity " + std::to_string(capacity));
        const bool fits = capacity == size_of(input);
        CountingHeap failing;
        failing.fail_at = 1;
        Bytes out(static_cast<size_t>(capacity));
        int32_t length = capacity;
        const int32_t rc = tw::decompress_buffer_with(out.data(), &length, stream.data(),
                                                      size_of(stream), fast.get(),
                                                      failing.allocator());
        EXPECT_EQ(rc, fits ? Z_OK : Z_MEM_ERROR);
        EXPECT_EQ(length, capacity);
        EXPECT_EQ(failing.allocations, fits ? 0 : 1);
        EXPECT_EQ(failing.live, 0);
        if (fits) {
            EXPECT_EQ(out, input);
        }
    }
}

// libdeflate's copy itself, not VBdecompress: a wrong match copy there only
// fails the Adler-32 check, and zlib then gives the right answer, slowly.
// Matches of every offset up to 40 (each copy unit of the fastloop: the
// byte runs, offsets under a word, under 8 bytes on 32-bit x86, and the
// rest) and of lengths about the copy's fixed 20 and 40 bytes and up to
// 258, into a destination with no room to spare.
TEST(Compression, FastPassCopiesEveryOffset)
{
    const Bytes noise_bytes = tw_test::noise_data(64, 7);
    Bytes input;
    for (size_t offset = 1; offset <= 40; ++offset) {
        for (size_t length : {3, 4, 19, 20, 21, 39, 40, 41, 100, 258, 300}) {
            input.insert(input.end(), noise_bytes.begin(), noise_bytes.begin() + 24);
            const size_t start = input.size();
            for (size_t i = 0; i < offset; ++i)
                input.push_back(static_cast<uint8_t>('a' + (offset * 7 + i * 13 + length) % 26));
            for (size_t i = 0; i < length; ++i)
                input.push_back(input[start + i]);
        }
    }
    const FastDecompressor fast(libdeflate_alloc_decompressor());
    ASSERT_NE(fast, nullptr);
    for (int level : {1, 6, 9}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Bytes stream = reference_stream(input, level);
        Bytes out(input.size());
        size_t produced = 0;
        EXPECT_EQ(libdeflate_zlib_decompress_ex(fast.get(), stream.data(), stream.size(), out.data(),
                                                out.size(), nullptr, &produced),
                  LIBDEFLATE_SUCCESS);
        EXPECT_EQ(produced, input.size());
        EXPECT_EQ(out, input);
    }
}

// Refused before zlib runs: nothing written, the length left as it was.
TEST(Compression, RefusedArguments)
{
    const Bytes &input = sample();
    const Bytes stream = reference_stream(input, 6);
    const int32_t room = 2 * size_of(input);
    struct Case {
        const char *why;
        bool compress;
        int32_t capacity, source_length, level;
    };
    const Case cases[] = {
        {"level 10", true, room, size_of(input), 10},
        {"level -2", true, room, size_of(input), -2},
        {"level INT32_MIN", true, room, size_of(input), INT32_MIN},
        {"negative capacity", true, -1, size_of(input), 6},
        {"capacity INT32_MIN", true, INT32_MIN, size_of(input), 6},
        {"negative source length", true, room, -1, 6},
        {"negative capacity", false, -1, size_of(stream), 0},
        {"capacity INT32_MIN", false, INT32_MIN, size_of(stream), 0},
        {"negative source length", false, room, -1, 0},
        {"source length INT32_MIN", false, room, INT32_MIN, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.compress ? "VBcompress: " : "VBdecompress: ") + c.why);
        const Result r = call(c.compress, c.compress ? input : stream, c.capacity, c.level,
                              c.source_length);
        EXPECT_EQ(r.rc, Z_STREAM_ERROR);
        EXPECT_EQ(r.length, c.capacity);
        EXPECT_EQ(r.out, Bytes(r.out.size(), fill)) << "the destination was written";
    }
}

// The two header bytes with a valid header check (RFC 1950: a multiple of 31).
void set_header(Bytes &stream, uint8_t cmf, uint8_t flags)
{
    flags = static_cast<uint8_t>(flags & 0xe0);
    flags = static_cast<uint8_t>(flags + (31 - (cmf * 256 + flags) % 31) % 31);
    stream[0] = cmf;
    stream[1] = flags;
}

TEST(Compression, DamagedStreams)
{
    const Bytes &input = sample();
    const Bytes good = reference_stream(input, 6);
    const size_t n = good.size();
    auto cut = [&](size_t keep) { return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(keep)); };
    auto changed = [&](size_t at, uint8_t bits) {
        Bytes s = good;
        s[at] ^= bits;
        return s;
    };
    Bytes method_9 = good;
    set_header(method_9, 0x79, good[1]);
    Bytes window_64k = good;
    set_header(window_64k, 0x88, good[1]);
    Bytes reserved_type = good;
    reserved_type[2] |= 0x06; // first block header: BTYPE 11
    Bytes trailing = good;
    trailing.insert(trailing.end(), {'t', 'a', 'i', 'l', 0, 0xff});
    Bytes second_stream = good;
    second_stream.insert(second_stream.end(), good.begin(), good.end());

    struct Case {
        const char *why;
        Bytes stream;
        int32_t expected;
    };
    const Case cases[] = {
        {"cut by one byte", cut(n - 1), Z_BUF_ERROR},
        {"check value missing", cut(n - 4), Z_BUF_ERROR},
        {"cut in the middle", cut(n / 2), Z_BUF_ERROR},
        {"header only", cut(2), Z_BUF_ERROR},
        {"one byte", cut(1), Z_BUF_ERROR},
        {"empty source", Bytes{}, Z_BUF_ERROR},
        {"last check byte changed", changed(n - 1, 0x01), Z_DATA_ERROR},
        {"first check byte changed", changed(n - 4, 0x80), Z_DATA_ERROR},
        {"header check fails", changed(1, 0x01), Z_DATA_ERROR},
        {"compression method 9", method_9, Z_DATA_ERROR},
        {"window of 64 KiB", window_64k, Z_DATA_ERROR},
        {"reserved block type", reserved_type, Z_DATA_ERROR},
        {"preset dictionary", dictionary_stream(input), Z_NEED_DICT},
        // zlib reads gzip too when asked to; VBdecompress must not.
        {"gzip, not zlib", gzip_stream(input), Z_DATA_ERROR},
        {"gzip, under 1 KiB", gzip_stream(Bytes{'a', 'b', 'c'}), Z_DATA_ERROR},
        {"bytes after the stream", trailing, Z_OK},
        {"a second stream after the first", second_stream, Z_OK},
    };
    const int32_t capacity = size_of(input) + 64;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const Result r = decompress(c.stream, capacity);
        EXPECT_EQ(r.rc, c.expected);
        if (c.expected == Z_OK) {
            EXPECT_EQ(r.length, size_of(input));
            EXPECT_EQ(r.out, input);
        } else {
            EXPECT_EQ(r.length, capacity);
        }
    }
}

} // namespace
