// VBcompress / VBdecompress: one zlib stream per call over the caller's
// buffers, with one init, one Z_FINISH work call and one release. VBdecompress
// first tries libdeflate's one-shot zlib decompressor on the same buffers,
// and takes its result only when it succeeds.
//
// Why a success of libdeflate is zlib's answer: tarnwick's copy of libdeflate
// (cmake/libdeflate-zlib-rules.patch) refuses every stream that zlib's inflate
// refuses, and where both accept a stream they decode the same bytes. The
// rest matches zlib's one-shot rules: libdeflate checks the header as zlib
// does (method 8, a window of at most 32 KiB, the header check) and leaves a
// preset dictionary to zlib; it takes matches as far back as the output
// written in this call, as inflate does in one call whatever window the
// header names; it checks the Adler-32; it succeeds when the output exactly
// fits; and it ignores bytes after the stream, as inflate does after
// Z_STREAM_END. Like inflate it leaves every byte of the destination after
// the output as it was (cmake/libdeflate-exact-end.patch: its fast loop
// copies matches in whole words past their end, and puts back the bytes
// past the output at the end of the stream). Any other result of libdeflate
// (bad data, no room, short input) sends the call to zlib, which decides the
// code; libdeflate never writes past the capacity.
#define ZLIB_CONST // next_in is const: the source is only read
#include "data/compression.h"

#include <cstddef>
#include <type_traits>

#include <tw_libdeflate.h>
#include <zlib.h>

namespace tw {

static_assert(std::is_same_v<decltype(ZlibAllocator::alloc), alloc_func> &&
              std::is_same_v<decltype(ZlibAllocator::free), free_func>);

namespace {

// zlib refuses a null output address even when there is no room to write
// (Z_STREAM_ERROR), while an empty stream fits in 0 bytes and anything else
// is simply too big (Z_BUF_ERROR). With a capacity of 0 any address serves,
// and neither zlib nor libdeflate writes anything there.
Bytef no_room;

constexpr ZlibAllocator zlib_heap = {Z_NULL, Z_NULL, Z_NULL};

// The shortest source that the fast pass takes. Below it zlib is as fast or
// faster: libdeflate builds the decode tables of the fixed codes anew in
// every call (1.3 us), which zlib keeps ready, and zlib's deflate writes
// fixed codes for short inputs. Measured: text-like streams of 800 bytes
// expand at the same speed in both, of 1500 bytes 1.25x faster in
// libdeflate; streams of stored blocks cost both about 100 ns.
constexpr int32_t fast_pass_from = 1024;

// The stream record of one call: the source as input, the destination as
// output, the given allocator for zlib's work areas.
z_stream make_stream(void *destination, int32_t capacity, const void *source,
                     int32_t source_length, const ZlibAllocator &allocator) noexcept
{
    z_stream s{};
    s.next_in = static_cast<const Bytef *>(source);
    s.avail_in = static_cast<uInt>(source_length);
    s.next_out = capacity == 0 ? &no_room : static_cast<Bytef *>(destination);
    s.avail_out = static_cast<uInt>(capacity);
    s.zalloc = allocator.alloc;
    s.zfree = allocator.free;
    s.opaque = allocator.opaque;
    return s;
}

// Z_OK from a Z_FINISH call means it stopped short: the output did not fit.
int32_t failure_code(int rc) noexcept
{
    return rc == Z_OK ? Z_BUF_ERROR : rc;
}

} // namespace

int32_t compress_buffer(void *destination, int32_t *destination_length,
                        const void *source, int32_t source_length, int32_t level) noexcept
{
    return compress_buffer_with(destination, destination_length, source, source_length, level,
                                zlib_heap);
}

int32_t decompress_buffer(void *destination, int32_t *destination_length,
                          const void *source, int32_t source_length) noexcept
{
    // libdeflate's decode tables (about 11 KiB) come from the C heap; without
    // them zlib alone does the work.
    libdeflate_decompressor *fast =
        source_length >= fast_pass_from ? libdeflate_alloc_decompressor() : nullptr;
    const int32_t rc = decompress_buffer_with(destination, destination_length, source,
                                              source_length, fast, zlib_heap);
    if (fast != nullptr)
        libdeflate_free_decompressor(fast);
    return rc;
}

int32_t compress_buffer_with(void *destination, int32_t *destination_length,
                             const void *source, int32_t source_length, int32_t level,
                             const ZlibAllocator &allocator) noexcept
{
    const int32_t capacity = *destination_length;
    // Negative lengths would reach zlib as huge unsigned counts and let it
    // write past the caller's buffer.
    if (capacity < 0 || source_length < 0)
        return Z_STREAM_ERROR;

    z_stream s = make_stream(destination, capacity, source, source_length, allocator);
    const int init = deflateInit(&s, level);
    if (init != Z_OK)
        return init; // nothing allocated, nothing to release

    const int rc = deflate(&s, Z_FINISH);
    if (rc == Z_STREAM_END) {
        *destination_length = static_cast<int32_t>(s.total_out); // <= capacity
        return deflateEnd(&s);
    }
    deflateEnd(&s);
    return failure_code(rc);
}

int32_t decompress_buffer_with(void *destination, int32_t *destination_length,
                               const void *source, int32_t source_length,
                               libdeflate_decompressor *fast,
                               const ZlibAllocator &allocator) noexcept
{
    const int32_t capacity = *destination_length;
    if (capacity < 0 || source_length < 0)
        return Z_STREAM_ERROR;

    // A zlib that refuses this build's headers (a major version of its own)
    // answers Z_VERSION_ERROR for every stream, as inflateInit checks it; the
    // fast pass then stays out of its way.
    if (fast != nullptr && zlibVersion()[0] == ZLIB_VERSION[0]) {
        size_t produced = 0;
        const libdeflate_result r = libdeflate_zlib_decompress_ex(
            fast, source, static_cast<size_t>(source_length),
            capacity == 0 ? &no_room : destination, static_cast<size_t>(capacity), nullptr,
            &produced);
        if (r == LIBDEFLATE_SUCCESS) {
            *destination_length = static_cast<int32_t>(produced); // <= capacity
            return Z_OK;
        }
    }

    z_stream s = make_stream(destination, capacity, source, source_length, allocator);
    const int init = inflateInit(&s);
    if (init != Z_OK)
        return init;

    const int rc = inflate(&s, Z_FINISH);
    if (rc == Z_STREAM_END) {
        *destination_length = static_cast<int32_t>(s.total_out);
        return inflateEnd(&s);
    }
    inflateEnd(&s);
    return failure_code(rc);
}

} // namespace tw
