// The memory floors of floors.h. The loops are built once per vector width
// and the widest the CPU has is picked at load (GCC's target clones, on
// Linux), as the C library does for memcpy and memset.
#include "floors.h"

#include <cstring>

#if defined(__x86_64__) && defined(__linux__)
// The clones are chosen through the loader's indirect functions, hence the platform test.
// Elsewhere the macro is empty and each loop is built once, for the compiler's own target.
#define WIDEST_VECTORS __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define WIDEST_VECTORS
#endif

// 6 * 40 = 5 * 48 = 240 bytes, which lets spread_floor fill a quad with whole copies of a record.
static_assert(6 * sizeof(BillboardVertex) == 5 * sizeof(Particle), "a quad holds five records");
static_assert(sizeof(Particle) % 8 == 0 && sizeof(BlendVertex) % 8 == 0, "records of whole words");

void copy_floor(Particle *to, const Particle *from, std::size_t n)
{
    std::memcpy(to, from, n * sizeof(Particle));
}

WIDEST_VECTORS void gather_floor(float *colors, const Particle *pool, std::size_t n)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(pool);
    // Record 1, for example, gives bytes 80 to 95 of the pool to colors[4] to colors[7].
    for (std::size_t i = 0; i < n; ++i)
        std::memcpy(colors + 4 * i, bytes + i * sizeof(Particle) + 32, 16);
}

WIDEST_VECTORS uint32_t read_floor(const Particle *pool, std::size_t n)
{
    uint32_t acc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        uint32_t w;
        std::memcpy(&w, &pool[i].age, 4);
        // Folding each age into the result keeps the loads from being dropped, and an or can be
        // taken in any order, so the loop vectorizes.
        acc |= w;
    }
    return acc;
}

WIDEST_VECTORS void spread_floor(BillboardVertex *quads, const Particle *pool, std::size_t n)
{
    auto *out = reinterpret_cast<unsigned char *>(quads);
    for (std::size_t i = 0; i < n; ++i) {
        // The local copy means the record is read once, even though the compiler must assume that
        // writes through out could change the pool.
        unsigned char record[sizeof(Particle)];
        std::memcpy(record, pool + i, sizeof record);
        for (std::size_t k = 0; k < 5; ++k)
            std::memcpy(out + (5 * i + k) * sizeof record, record, sizeof record);
    }
}

WIDEST_VECTORS void combine_floor(BlendVertex *out, const BlendVertex *a, const BlendVertex *b, std::size_t n)
{
    const auto *x = reinterpret_cast<const unsigned char *>(a);
    const auto *y = reinterpret_cast<const unsigned char *>(b);
    auto *z = reinterpret_cast<unsigned char *>(out);
    // No bytes are left over, since a record is a whole number of words: 3 records of 32 bytes
    // make 12.
    const std::size_t words = n * sizeof(BlendVertex) / 8;
    for (std::size_t i = 0; i < words; ++i) {
        uint64_t u, v;
        std::memcpy(&u, x + 8 * i, 8);
        std::memcpy(&v, y + 8 * i, 8);
        // The or makes the output depend on both inputs, so both must be read.
        u |= v;
        std::memcpy(z + 8 * i, &u, 8);
    }
}

void fill_floor(BlendVertex *records, std::size_t n)
{
    std::memset(records, 0, n * sizeof(BlendVertex));
}
