#include "data/string_hash.h"
namespace tw {
int32_t hash_string(const char *, int32_t) noexcept { return 0; }
int32_t hash_wide_string(const uint16_t *, int32_t) noexcept { return 0; }
}
