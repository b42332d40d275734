#include "data/compression.h"
namespace tw {
int32_t compress_buffer(void *, int32_t *, const void *, int32_t, int32_t) noexcept { return -2; }
int32_t decompress_buffer(void *, int32_t *, const void *, int32_t) noexcept { return -2; }
}
