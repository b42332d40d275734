// Reference zlib streams, made by zlib itself, and the library's copy of
// libdeflate's decompressor, for the tests of VBdecompress and its fast pass.
#pragma once

#include <gtest/gtest.h>

#include <zlib.h>

#include <memory>

#include "sample_data.h"
#include "tw_libdeflate.h"

namespace tw_test {

// data packed by compress2 at level.
inline Bytes reference_stream(const Bytes &data, int level)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level), Z_OK);
    out.resize(size);
    return out;
}

// data packed in one deflate call by a stream that deflateInit* has set up;
// ends the stream.
inline Bytes finish_stream(z_stream &s, const Bytes &data)
{
    Bytes out(compressBound(static_cast<uLong>(data.size())) + 32);
    s.next_in = const_cast<Bytef *>(data.data());
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    EXPECT_EQ(deflateEnd(&s), Z_OK);
    return out;
}

// data packed at level 6 with a preset dictionary, as zlib writes it.
inline Bytes dictionary_stream(const Bytes &data)
{
    static const char dictionary[] = "particle vertex blend skeleton";
    z_stream s{};
    EXPECT_EQ(deflateInit(&s, 6), Z_OK);
    EXPECT_EQ(deflateSetDictionary(&s, reinterpret_cast<const Bytef *>(dictionary), sizeof dictionary - 1),
              Z_OK);
    return finish_stream(s, data);
}

// data packed at level 6 in the gzip format (RFC 1952) in place of zlib's.
inline Bytes gzip_stream(const Bytes &data)
{
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, 6, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    return finish_stream(s, data);
}

struct FreeDecompressor {
    void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
};

// The fast pass's decompressor, freed when it goes out of scope.
using FastDecompressor = std::unique_ptr<libdeflate_decompressor, FreeDecompressor>;

} // namespace tw_test
