// One-shot zlib compression and decompression of caller-owned buffers.
// Compression is zlib's. Decompression runs libdeflate's decompressor first
// (tarnwick's copy, made to accept no stream that zlib refuses) straight into
// the destination, and zlib's inflate, as the only judge, wherever it
// refuses, and on short sources: every result, length and output byte is
// then zlib's.
#pragma once

#include <cstdint>

struct libdeflate_decompressor;

namespace tw {

// The arguments and results of VBcompress / VBdecompress (see tarnwick.h).
int32_t compress_buffer(void *destination, int32_t *destination_length,
                        const void *source, int32_t source_length, int32_t level) noexcept;
int32_t decompress_buffer(void *destination, int32_t *destination_length,
                          const void *source, int32_t source_length) noexcept;

// Where zlib takes its work areas from: zlib's zalloc, zfree and opaque
// (the types of its alloc_func and free_func). Null functions, as the
// exports pass, mean zlib's own use of the C heap. Tests pass allocators
// that count or fail, to see every area freed and to reach Z_MEM_ERROR.
struct ZlibAllocator {
    void *(*alloc)(void *opaque, unsigned items, unsigned size);
    void (*free)(void *opaque, void *address);
    void *opaque;
};

int32_t compress_buffer_with(void *destination, int32_t *destination_length,
                             const void *source, int32_t source_length, int32_t level,
                             const ZlibAllocator &allocator) noexcept;

// decompress_buffer with the fast pass and zlib's work areas given: `fast`
// is libdeflate's decompressor for the first pass (decompress_buffer
// allocates one per call for sources of 1 KiB or more), or null when there
// is none, as for short sources or when its allocation failed; zlib then
// does all the work, as it does for every stream that libdeflate refuses.
int32_t decompress_buffer_with(void *destination, int32_t *destination_length,
                               const void *source, int32_t source_length,
                               libdeflate_decompressor *fast,
                               const ZlibAllocator &allocator) noexcept;

} // namespace tw
