// The zlib format against an independent implementation of it (libdeflate):
// VBcompress's streams expand there, and its streams expand in VBdecompress.
// Natively that is Debian's libdeflate; the Windows builds use the compressor
// of the library's own copy of libdeflate and that copy's decompressor.
#include <gtest/gtest.h>

#ifdef TW_LIBDEFLATE_COPY
#include "tw_libdeflate.h" // the Windows builds: the library's copy and its compressor
#else
#include <libdeflate.h> // Debian's shared libdeflate
#endif

#include <cstdint>
#include <memory>
#include <string>

#include "sample_data.h"
#include "tarnwick.h"

namespace {

using tw_test::Bytes;

struct FreeCompressor {
    void operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }
};
struct FreeDecompressor {
    void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
};

const Bytes inputs[] = {tw_test::sample_data(70000), Bytes{}, Bytes{'q'}};

TEST(DeflateInterop, CompressedStreamsExpandInLibdeflate)
{
    std::unique_ptr<libdeflate_decompressor, FreeDecompressor> d(libdeflate_alloc_decompressor());
    ASSERT_NE(d, nullptr);
    for (const Bytes &input : inputs) {
        for (int32_t level = -1; level <= 9; ++level) {
            SCOPED_TRACE("level " + std::to_string(level) + ", " +
                         std::to_string(input.size()) + " bytes");
            Bytes stream(input.size() + input.size() / 100 + 64);
            int32_t length = static_cast<int32_t>(stream.size());
            ASSERT_EQ(VBcompress(stream.data(), &length, input.data(),
                                 static_cast<int32_t>(input.size()), level),
                      0);

            Bytes out(input.size() + 1);
            size_t used = 0, produced = 0;
            ASSERT_EQ(libdeflate_zlib_decompress_ex(d.get(), stream.data(), static_cast<size_t>(length),
                                                    out.data(), out.size(), &used, &produced),
                      LIBDEFLATE_SUCCESS);
            EXPECT_EQ(used, static_cast<size_t>(length)) << "the stream ends where the length says";
            out.resize(produced);
            EXPECT_EQ(out, input);
        }
    }
}

TEST(DeflateInterop, LibdeflateStreamsExpandInDecompress)
{
    for (int level : {0, 1, 6, 9, 12}) {
        std::unique_ptr<libdeflate_compressor, FreeCompressor> c(libdeflate_alloc_compressor(level));
        ASSERT_NE(c, nullptr);
        for (const Bytes &input : inputs) {
            SCOPED_TRACE("libdeflate level " + std::to_string(level) + ", " +
                         std::to_string(input.size()) + " bytes");
            Bytes stream(libdeflate_zlib_compress_bound(c.get(), input.size()));
            const size_t size = libdeflate_zlib_compress(c.get(), input.data(), input.size(),
                                                         stream.data(), stream.size());
            ASSERT_GT(size, 0u);

            Bytes out(input.size() + 8); // non-empty, so data() is a real address
            int32_t length = static_cast<int32_t>(input.size());
            ASSERT_EQ(VBdecompress(out.data(), &length, stream.data(), static_cast<int32_t>(size)), 0);
            ASSERT_EQ(length, static_cast<int32_t>(input.size()));
            out.resize(static_cast<size_t>(length));
            EXPECT_EQ(out, input);
        }
    }
}

} // namespace
