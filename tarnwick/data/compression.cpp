// VBcompress / VBdecompress: one zlib stream per call over the caller's
// buffers, with one init, one Z_FINISH work call and one release.
#define ZLIB_CONST // next_in is const: the source is only read
#include "data/compression.h"

#include <type_traits>

#include <zlib.h>

namespace tw {

static_assert(std::is_same_v<decltype(ZlibAllocator::alloc), alloc_func> &&
              std::is_same_v<decltype(ZlibAllocator::free), free_func>);

namespace {

// zlib refuses a null output address even when there is no room to write
// (Z_STREAM_ERROR), while an empty stream fits in 0 bytes and anything else
// is simply too big (Z_BUF_ERROR). With a capacity of 0 any address serves,
// and zlib writes nothing there.
Bytef no_room;

constexpr ZlibAllocator zlib_heap = {Z_NULL, Z_NULL, Z_NULL};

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
    return decompress_buffer_with(destination, destination_length, source, source_length,
                                  zlib_heap);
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
                               const ZlibAllocator &allocator) noexcept
{
    const int32_t capacity = *destination_length;
    if (capacity < 0 || source_length < 0)
        return Z_STREAM_ERROR;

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
