// VBcompress / VBdecompress: one zlib stream per call over the caller's
// buffers, with one init, one Z_FINISH work call and one release.
#define ZLIB_CONST // next_in is const: the source is only read
#include "data/compression.h"

#include <zlib.h>

namespace tw {

namespace {

// The stream record of one call: the source as input, the destination as
// output, zlib's own heap for its work areas.
z_stream make_stream(void *destination, int32_t capacity, const void *source,
                     int32_t source_length) noexcept
{
    z_stream s{};
    s.next_in = static_cast<const Bytef *>(source);
    s.avail_in = static_cast<uInt>(source_length);
    s.next_out = static_cast<Bytef *>(destination);
    s.avail_out = static_cast<uInt>(capacity);
    s.zalloc = Z_NULL;
    s.zfree = Z_NULL;
    s.opaque = Z_NULL;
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
    const int32_t capacity = *destination_length;
    // Negative lengths would reach zlib as huge unsigned counts and let it
    // write past the caller's buffer.
    if (capacity < 0 || source_length < 0)
        return Z_STREAM_ERROR;

    z_stream s = make_stream(destination, capacity, source, source_length);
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

int32_t decompress_buffer(void *destination, int32_t *destination_length,
                          const void *source, int32_t source_length) noexcept
{
    const int32_t capacity = *destination_length;
    if (capacity < 0 || source_length < 0)
        return Z_STREAM_ERROR;

    z_stream s = make_stream(destination, capacity, source, source_length);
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
