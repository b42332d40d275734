// Exports of the compression wrappers and string hashing (ordinals 6, 7, 11, 12).
#include "data/compression.h"
#include "data/string_hash.h"
#include "exports/export.h"

// Passes arguments through unchecked and returns the internal result unchanged; noexcept keeps
// exceptions from unwinding into the host.
TW_EXPORT int32_t TW_CALL VBcompress(void *destination, int32_t *destinationLength,
                                     const void *source, int32_t sourceLength,
                                     int32_t level) noexcept
{
    return tw::compress_buffer(destination, destinationLength, source, sourceLength, level);
}

// destinationLength holds the room available on entry and the expanded size after success.
TW_EXPORT int32_t TW_CALL VBdecompress(void *destination, int32_t *destinationLength,
                                       const void *source, int32_t sourceLength) noexcept
{
    return tw::decompress_buffer(destination, destinationLength, source, sourceLength);
}

// Sizes above 256 use two hash lanes: "a" gives 103 for 256 slots, 24930 for 65536.
TW_EXPORT int32_t TW_CALL VBhash(const char *text, int32_t tableSize) noexcept
{
    return tw::hash_string(text, tableSize);
}

// Only low bytes count, so 0x0141 hashes as "A" and 0x0100 ends the string.
TW_EXPORT int32_t TW_CALL VBhashW(const uint16_t *text, int32_t tableSize) noexcept
{
    return tw::hash_wide_string(text, tableSize);
}
