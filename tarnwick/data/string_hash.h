// Pearson hashing of zero-terminated strings to slots of a hash table.
#pragma once

#include <cstdint>

namespace tw {

// The fixed permutation of 0..255 behind both hashes.
extern const uint8_t hash_permutation[256];

// Slot of an 8-bit string in a table of table_size slots (VBhash). A null
// text is the empty string.
int32_t hash_string(const char *text, int32_t table_size) noexcept;
// Slot of a string of 16-bit units, taking the low byte of each (VBhashW). A
// null text is the empty string.
int32_t hash_wide_string(const uint16_t *text, int32_t table_size) noexcept;

} // namespace tw
