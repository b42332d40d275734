// One-shot zlib compression and decompression of caller-owned buffers.
#pragma once

#include <cstdint>

namespace tw {

// The arguments and results of VBcompress / VBdecompress (see tarnwick.h).
int32_t compress_buffer(void *destination, int32_t *destination_length,
                        const void *source, int32_t source_length, int32_t level) noexcept;
int32_t decompress_buffer(void *destination, int32_t *destination_length,
                          const void *source, int32_t source_length) noexcept;

} // namespace tw
