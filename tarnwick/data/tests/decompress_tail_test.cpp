// VBdecompress as a host loads it (the built libtarnwick.so or tarnwick.dll),
// on 2,400 streams that compress2 made from text-like data, noise and
// records of floats, of 1 KB to 200 KB at levels 1 to 9, half of them
// followed by other bytes (another stream, noise, zeros), into destinations
// with room to spare: none, one byte, up to 64 bytes or up to 64 KiB. The
// destination is pre-filled with a pattern; after each call it must hold the
// input and, past it, the pattern as it was, byte for byte: zlib's one-shot
// inflate writes exactly the output and nothing after it.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host_library.h"
#include "sample_data.h"

namespace {

using tw_test::Bytes;

struct Random {
    uint64_t state;
    uint32_t next()
    {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<uint32_t>(state >> 33);
    }
    size_t below(size_t n) { return next() % n; }
    // From lo to hi, about evenly on a log scale: an octave, then a value in it.
    size_t log_between(size_t lo, size_t hi)
    {
        size_t octaves = 0;
        while ((lo << (octaves + 1)) <= hi)
            ++octaves;
        const size_t v = lo << below(octaves + 1);
        const size_t top = 2 * v < hi ? 2 * v : hi;
        return v + below(top - v + 1);
    }
};

Bytes packed(const uint8_t *data, size_t size, int level)
{
    uLongf length = compressBound(static_cast<uLong>(size));
    Bytes out(length);
    EXPECT_EQ(compress2(out.data(), &length, data, static_cast<uLong>(size), level), Z_OK);
    out.resize(length);
    return out;
}

// Records of six floats and two words, as blend vertices or particles are
// stored: a few exponents, repeated fields, poor matches.
Bytes float_records(size_t size, uint32_t seed)
{
    Bytes out(size);
    uint32_t state = seed;
    for (size_t i = 0; i + 4 <= size; i += 4) {
        state = state * 1664525u + 1013904223u;
        const float f = (i / 4) % 8 < 6 ? static_cast<float>(state >> 20) * 0.001f : 1.0f;
        std::memcpy(&out[i], &f, 4);
    }
    return out;
}

TEST(DecompressTail, NothingPastTheOutputChanges)
{
    tw_test::HostLibrary lib;
    ASSERT_TRUE(lib.loaded()) << tw_test::library_path();
    const auto decompress = TW_BIND(lib, VBdecompress);
    ASSERT_NE(decompress, nullptr);

    constexpr size_t most = 200000;
    const Bytes text = tw_test::sample_data(2 * most);
    const Bytes noise = tw_test::noise_data(most, 5);
    const Bytes records = float_records(2 * most, 11);
    const Bytes other_stream = packed(text.data(), 3000, 6);

    Random random{2027};
    int calls = 0, with_bytes_after = 0, changed = 0;
    for (int i = 0; i < 2400; ++i) {
        const size_t size = random.log_between(1000, most);
        const int kind = static_cast<int>(random.below(3));
        const Bytes &from = kind == 0 ? text : kind == 1 ? records : noise;
        const size_t at = random.below(from.size() - size + 1);
        const uint8_t *input = from.data() + at;
        const int level = 1 + static_cast<int>(random.below(9));
        Bytes source = packed(input, size, level);

        if (i % 2 == 1) {
            ++with_bytes_after;
            const size_t after = 1 + random.log_between(1, 4000);
            switch (random.below(3)) {
            case 0: source.insert(source.end(), other_stream.begin(), other_stream.end()); break;
            case 1: source.insert(source.end(), noise.begin(), noise.begin() + static_cast<std::ptrdiff_t>(after)); break;
            default: source.insert(source.end(), after, 0); break;
            }
        }
        size_t spare = 0;
        switch (random.below(4)) {
        case 0: spare = 0; break;
        case 1: spare = 1; break;
        case 2: spare = random.below(65); break;
        default: spare = random.below(65537); break;
        }

        Bytes destination = tw_test::prefilled(size + spare);
        int32_t length = static_cast<int32_t>(destination.size());
        const int32_t rc = decompress(destination.data(), &length, source.data(),
                                      static_cast<int32_t>(source.size()));
        ++calls;
        ASSERT_EQ(rc, 0) << "stream " << i;
        ASSERT_EQ(length, static_cast<int32_t>(size)) << "stream " << i;
        ASSERT_EQ(std::memcmp(destination.data(), input, size), 0) << "stream " << i;
        size_t k = size;
        while (k < destination.size() && destination[k] == tw_test::destination_pattern(k))
            ++k;
        if (k != destination.size()) {
            ++changed;
            ADD_FAILURE() << "stream " << i << " (" << size << " bytes, level " << level << ", "
                          << source.size() << " bytes of source, " << spare
                          << " to spare): byte " << k << " past the output changed";
        }
    }
    EXPECT_EQ(changed, 0) << "of " << calls << " calls, " << with_bytes_after
                          << " with bytes after the stream";
}

} // namespace
