// Deterministic test input: word-like text with runs of noise, so every
// compression level has both matches and literals to code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tw_test {

using Bytes = std::vector<uint8_t>;

inline Bytes sample_data(size_t size)
{
    static const char *const words[] = {"particle ", "vertex ", "blend ", "skeleton ",
                                        "frame ", "colour ", "quad ", "hash\n"};
    Bytes out;
    out.reserve(size);
    uint32_t state = 12345;
    while (out.size() < size) {
        state = state * 1103515245u + 12345u;
        const uint32_t pick = state >> 16;
        if (pick % 16 == 0) {
            for (int i = 0; i < 24 && out.size() < size; ++i) {
                state = state * 1103515245u + 12345u;
                out.push_back(static_cast<uint8_t>(state >> 24));
            }
        } else {
            for (const char *w = words[pick % 8]; *w != 0 && out.size() < size; ++w)
                out.push_back(static_cast<uint8_t>(*w));
        }
    }
    return out;
}

// size bytes that do not compress: the top bytes of a linear congruential
// sequence started at seed.
inline Bytes noise_data(size_t size, uint32_t seed)
{
    Bytes out(size);
    uint32_t state = seed;
    for (uint8_t &b : out) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(state >> 24);
    }
    return out;
}

// What a destination holds before VBdecompress writes into it, byte i of
// it: no byte equals its neighbour, so output seldom matches it by chance,
// and every byte past the output must still hold it afterwards.
inline uint8_t destination_pattern(size_t i)
{
    return static_cast<uint8_t>(0xa5 ^ (i * 29) ^ (i >> 8));
}

inline Bytes prefilled(size_t size)
{
    Bytes out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = destination_pattern(i);
    return out;
}

} // namespace tw_test
