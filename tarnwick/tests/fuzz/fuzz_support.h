// Shared pieces of the fuzz targets: a reader that takes typed values from
// the front of the fuzzer's input, buffers that end right at an inaccessible
// page, and the comparisons every target makes.
//
// A finding is reported with check(), which prints what broke and aborts, so
// libFuzzer records the input as a crash.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace tw_fuzz {

[[noreturn]] inline void fail(const char *file, int line, const char *what)
{
    std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

#define TW_CHECK(cond)                                                                             \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::tw_fuzz::fail(__FILE__, __LINE__, #cond);                                            \
    } while (0)

// Values taken in order from the start of the input; once it is used up
// every value is 0, so short inputs are still complete cases.
class Input {
public:
    Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    size_t left() const { return size_; }
    const uint8_t *rest() const { return data_; }

    void bytes(void *into, size_t n)
    {
        const size_t take = n < size_ ? n : size_;
        if (take != 0)
            std::memcpy(into, data_, take);
        if (n > take)
            std::memset(static_cast<uint8_t *>(into) + take, 0, n - take);
        data_ += take;
        size_ -= take;
    }

    template <typename T>
    T take()
    {
        T value;
        bytes(&value, sizeof value);
        return value;
    }

    uint8_t u8() { return take<uint8_t>(); }
    int32_t i32() { return take<int32_t>(); }
    float f32() { return take<float>(); }
    double f64() { return take<double>(); }

    // A count for an array the target allocates: a wild value of 0 or less
    // (INT32_MIN, -1, 0, any negative) or 1 .. max.
    int32_t count(int32_t max)
    {
        const uint8_t pick = u8();
        switch (pick % 8) {
        case 0: return std::numeric_limits<int32_t>::min();
        case 1: return -1;
        case 2: return 0;
        case 3: return i32() | std::numeric_limits<int32_t>::min();
        default: return 1 + static_cast<int32_t>(u8() % static_cast<uint32_t>(max));
        }
    }

private:
    const uint8_t *data_;
    size_t size_;
};

// n bytes that end exactly where an inaccessible page begins, so that code
// not built with AddressSanitizer (zlib) faults one byte past the end too.
// With n = 0 the address is the guard page itself: valid, owning no byte.
class GuardedBytes {
public:
    explicit GuardedBytes(size_t n) : size_(n)
    {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t body = (n + page - 1) / page * page;
        mapped_ = body + page;
        void *base = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            std::abort();
        base_ = static_cast<uint8_t *>(base);
        if (mprotect(base_ + body, page, PROT_NONE) != 0)
            std::abort();
        data_ = base_ + body - n;
    }
    ~GuardedBytes() { munmap(base_, mapped_); }
    GuardedBytes(const GuardedBytes &) = delete;
    GuardedBytes &operator=(const GuardedBytes &) = delete;

    uint8_t *data() { return data_; }
    const uint8_t *data() const { return data_; }
    size_t size() const { return size_; }

private:
    uint8_t *base_ = nullptr;
    uint8_t *data_ = nullptr;
    size_t mapped_ = 0;
    size_t size_ = 0;
};

// memcmp and memcpy that accept null addresses for zero bytes, as the empty
// vectors and arrays of the targets have.
inline bool same_bytes(const void *a, const void *b, size_t n)
{
    return n == 0 || std::memcmp(a, b, n) == 0;
}

inline void copy_bytes(void *to, const void *from, size_t n)
{
    if (n != 0)
        std::memcpy(to, from, n);
}

// Two floats agree when their bits are equal or both are NaNs (NaN payloads
// are not part of any result's contract).
inline bool same_float(float a, float b)
{
    if (std::isnan(a) && std::isnan(b))
        return true;
    uint32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return x == y;
}

// The float that a kernel which stores one NaN (0x7FC00000) for every NaN
// result stores for x.
inline float stored_float(float x)
{
    return std::isnan(x) ? std::numeric_limits<float>::quiet_NaN() : x;
}

// Two floats with the same bits.
inline bool same_bits(float a, float b)
{
    return same_bytes(&a, &b, sizeof a);
}

// Records of 32-bit fields compared word by word, floats as same_float does.
// Integer words that happen to look like NaNs are compared as NaNs too, which
// only matters for words that hold non-float data; callers compare those
// separately where it counts.
inline bool same_words(const void *a, const void *b, size_t bytes)
{
    const uint8_t *p = static_cast<const uint8_t *>(a);
    const uint8_t *q = static_cast<const uint8_t *>(b);
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
        float x, y;
        std::memcpy(&x, p + i, 4);
        std::memcpy(&y, q + i, 4);
        if (!same_float(x, y))
            return false;
    }
    return true;
}

} // namespace tw_fuzz
