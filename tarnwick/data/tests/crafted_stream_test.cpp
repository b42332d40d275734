// VBdecompress on streams made bit by bit, each where a decoder faster or
// laxer than zlib's inflate could give another answer: codes that zlib
// refuses and a lax decoder reads anyway (each with an Adler-32 that fits
// what the lax reading gives, so only the code can refuse it), distances at
// and past the limits, the window named in the header, the check value,
// bytes after the end, output that just fits or not, room to spare. Every
// row is compared with a plain zlib inflate of the same stream into a
// destination pre-filled with the same pattern (code and length, and on
// success the whole destination: the output and every byte after it), and
// with the code the row expects, both through VBdecompress and through its
// fast pass, which VBdecompress takes for sources of 1 KiB or more.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/compression.h"
#include "tarnwick.h"
#include "zlib_streams.h"

namespace {

using tw_test::Bytes;
using tw_test::dictionary_stream;
using tw_test::FastDecompressor;
using tw_test::reference_stream;

// Bits in DEFLATE's order: numbers from the lowest bit, Huffman codewords
// from their first (highest) bit.
struct Bits {
    Bytes bytes;
    int used = 8; // bits used in the last byte

    void bit(uint32_t b)
    {
        if (used == 8) {
            bytes.push_back(0);
            used = 0;
        }
        bytes.back() = static_cast<uint8_t>(bytes.back() | (b & 1) << used++);
    }
    void number(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bit(value >> i);
    }
    void codeword(uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            bit(code >> i);
    }
    void align() { used = 8; }
};

// A Huffman code given by its lengths (RFC 1951, 3.2.2), symbols written with it.
struct Code {
    std::vector<int> lengths;
    std::vector<uint32_t> codes;

    explicit Code(std::vector<int> lens) : lengths(std::move(lens)), codes(lengths.size())
    {
        int count[16] = {};
        for (int l : lengths)
            ++count[l];
        count[0] = 0;
        uint32_t next[16] = {};
        uint32_t code = 0;
        for (int bits = 1; bits < 16; ++bits) {
            code = (code + static_cast<uint32_t>(count[bits - 1])) << 1;
            next[bits] = code;
        }
        for (size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s] != 0)
                codes[s] = next[lengths[s]]++;
    }
    void put(Bits &b, int symbol) const
    {
        b.codeword(codes[static_cast<size_t>(symbol)], lengths[static_cast<size_t>(symbol)]);
    }
};

std::vector<int> lengths(size_t n, std::initializer_list<std::pair<int, int>> set)
{
    std::vector<int> out(n, 0);
    for (auto [symbol, length] : set)
        out[static_cast<size_t>(symbol)] = length;
    return out;
}

const Code &fixed_litlen()
{
    static const Code code = [] {
        std::vector<int> l(288);
        for (size_t s = 0; s < 288; ++s)
            l[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        return Code(l);
    }();
    return code;
}

const Code &fixed_distance()
{
    static const Code code(std::vector<int>(32, 5));
    return code;
}

// A match: the length symbol with its extra bits, the distance symbol with its.
void match(Bits &b, const Code &litlen, const Code &distance, int length, int dist)
{
    static const int length_base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int length_extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int dist_base[] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                    33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    int ls = 28;
    while (length_base[ls] > length)
        --ls;
    litlen.put(b, 257 + ls);
    b.number(static_cast<uint32_t>(length - length_base[ls]), length_extra[ls]);
    int ds = 29;
    while (dist_base[ds] > dist)
        --ds;
    distance.put(b, ds);
    b.number(static_cast<uint32_t>(dist - dist_base[ds]), ds < 4 ? 0 : ds / 2 - 1);
}

// A stored block of `data` (at most 65535 bytes), not the last one.
void stored(Bits &b, const Bytes &data)
{
    b.number(0, 1);
    b.number(0, 2);
    b.align();
    const uint32_t n = static_cast<uint32_t>(data.size());
    b.number(n, 16);
    b.number(~n, 16);
    b.bytes.insert(b.bytes.end(), data.begin(), data.end());
}

// A dynamic block's header. `items` are precode symbols with their extra
// bits ({symbol, extra value}); empty: each length as its own symbol.
struct Item {
    int symbol;
    uint32_t extra;
};

void dynamic_header(Bits &b, bool last, const std::vector<int> &litlen_lengths,
                    const std::vector<int> &distance_lengths, const std::vector<int> &precode_lengths,
                    std::vector<Item> items = {})
{
    static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    b.number(last ? 1 : 0, 1);
    b.number(2, 2);
    b.number(static_cast<uint32_t>(litlen_lengths.size() - 257), 5);
    b.number(static_cast<uint32_t>(distance_lengths.size() - 1), 5);
    b.number(19 - 4, 4);
    for (int s : order)
        b.number(static_cast<uint32_t>(precode_lengths[static_cast<size_t>(s)]), 3);
    if (items.empty()) {
        for (int l : litlen_lengths)
            items.push_back({l, 0});
        for (int l : distance_lengths)
            items.push_back({l, 0});
    }
    const Code precode(precode_lengths);
    for (const Item &item : items) {
        precode.put(b, item.symbol);
        if (item.symbol >= 16)
            b.number(item.extra, item.symbol == 16 ? 2 : item.symbol == 17 ? 3 : 7);
    }
}

// Every code length 0 .. 15 as a 4-bit precode symbol; no repeats.
const std::vector<int> plain_precode = lengths(19, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4},
                                                    {6, 4}, {7, 4}, {8, 4}, {9, 4}, {10, 4}, {11, 4},
                                                    {12, 4}, {13, 4}, {14, 4}, {15, 4}});

Bytes concat(Bytes a, const Bytes &b)
{
    for (uint8_t x : b)
        a.push_back(x);
    return a;
}

// The zlib stream around deflate data: a header with the window `cinfo`
// (7: 32 KiB) and the Adler-32 of `output`, what the data expands to when
// read as a lax decoder would read it.
Bytes zlib_stream(const Bits &deflate, const Bytes &output, int cinfo = 7)
{
    const int cmf = cinfo << 4 | 8;
    const int flg = (31 - cmf * 256 % 31) % 31;
    Bytes s = concat({static_cast<uint8_t>(cmf), static_cast<uint8_t>(flg)}, deflate.bytes);
    const uLong check = adler32(1, output.data(), static_cast<uInt>(output.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        s.push_back(static_cast<uint8_t>(check >> shift));
    return s;
}

const Bytes noise = tw_test::noise_data(40000, 7);

Bytes head(const Bytes &b, size_t n)
{
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
}

// litlen: 'a' (codeword 0), end of block (10), length 3 (11); a complete code.
const std::vector<int> a_end_len3 = lengths(258, {{'a', 1}, {256, 2}, {257, 2}});

// Literal 'a', a match of 3 at distance 1 whose distance codeword is `dist_bit`
// alone (one bit), end of block: "aaaa".
Bytes one_bit_distance(const std::vector<int> &distance_lengths, uint32_t dist_bit, bool with_match)
{
    Bits b;
    const Code litlen(a_end_len3);
    dynamic_header(b, true, a_end_len3, distance_lengths, plain_precode);
    litlen.put(b, 'a');
    if (with_match) {
        litlen.put(b, 257);
        b.bit(dist_bit);
    }
    litlen.put(b, 256);
    return zlib_stream(b, with_match ? Bytes{'a', 'a', 'a', 'a'} : Bytes{'a'});
}

// The litlen code has end of block alone (length 1), written as `bit`.
Bytes lone_end_of_block(uint32_t bit)
{
    Bits b;
    dynamic_header(b, true, lengths(257, {{256, 1}}), lengths(2, {{0, 1}, {1, 1}}), plain_precode);
    b.bit(bit);
    return zlib_stream(b, {});
}

// 'a' and a too long table of lengths (litlen or distance), end of block.
Bytes too_many_codes(size_t litlen_count, size_t distance_count)
{
    Bits b;
    const std::vector<int> ll = lengths(litlen_count, {{'a', 1}, {256, 1}});
    dynamic_header(b, true, ll, lengths(distance_count, {{0, 1}, {1, 1}}), plain_precode);
    const Code litlen(ll);
    litlen.put(b, 'a');
    litlen.put(b, 256);
    return zlib_stream(b, {'a'});
}

// The lengths of 257 litlen and 2 distance codes, where the last repeat
// (code 16: three more of the length before) runs one past the end.
Bytes repeat_past_the_end()
{
    Bits b;
    const std::vector<int> ll = lengths(257, {{'a', 1}, {256, 1}});
    const std::vector<Item> items = {{18, 97 - 11}, {1, 0}, {18, 138 - 11}, {18, 20 - 11}, {1, 0}, {16, 0}};
    dynamic_header(b, true, ll, lengths(2, {{0, 1}, {1, 1}}), lengths(19, {{1, 1}, {16, 2}, {18, 2}}),
                   items);
    const Code litlen(ll);
    litlen.put(b, 'a');
    litlen.put(b, 256);
    return zlib_stream(b, {'a'});
}

// Fixed codes: 'a', then litlen symbol `symbol` (286 or 287, which a lax
// decoder takes as length 258) at distance 1.
Bytes fixed_length_symbol(int symbol)
{
    Bits b;
    b.number(1, 1);
    b.number(1, 2);
    fixed_litlen().put(b, 'a');
    fixed_litlen().put(b, symbol);
    fixed_distance().put(b, 0);
    fixed_litlen().put(b, 256);
    return zlib_stream(b, Bytes(259, 'a'));
}

// Fixed codes: 'a', then litlen symbol `symbol` (286 or 287) where the
// block ends, as a decoder that took them for end of block would end it,
// and the Adler-32 of "a".
Bytes fixed_end_symbol(int symbol)
{
    Bits b;
    b.number(1, 1);
    b.number(1, 2);
    fixed_litlen().put(b, 'a');
    fixed_litlen().put(b, symbol);
    return zlib_stream(b, {'a'});
}

// `prefix` in a stored block, then fixed codes: a match of 3 with distance
// symbol 30, which a decoder that let offset 0 through copies from the
// output's own end, that is from the destination's pattern; the Adler-32
// is of what that gives.
Bytes offset_zero(const Bytes &prefix)
{
    Bits b;
    stored(b, prefix);
    b.number(1, 1);
    b.number(1, 2);
    fixed_litlen().put(b, 257);
    fixed_distance().put(b, 30); // no extra bits where it reads offset 0
    fixed_litlen().put(b, 256);
    Bytes out = prefix;
    for (size_t i = 0; i < 3; ++i)
        out.push_back(tw_test::destination_pattern(prefix.size() + i));
    return zlib_stream(b, out);
}

// `prefix` in a stored block, then fixed codes: a match of `length` at
// `dist`, written with distance symbol `dist_symbol` (and 13 extra bits of
// 0) when given, end of block.
Bytes stored_then_match(const Bytes &prefix, int length, int dist, int dist_symbol = -1, int cinfo = 7)
{
    Bits b;
    stored(b, prefix);
    b.number(1, 1);
    b.number(1, 2);
    Bytes out = prefix;
    if (dist_symbol < 0) {
        match(b, fixed_litlen(), fixed_distance(), length, dist);
    } else {
        fixed_litlen().put(b, 257); // length 3
        fixed_distance().put(b, dist_symbol);
        b.number(0, 13);
    }
    for (int i = 0; i < length && dist <= static_cast<int>(prefix.size()); ++i)
        out.push_back(out[out.size() - static_cast<size_t>(dist)]);
    fixed_litlen().put(b, 256);
    return zlib_stream(b, out, cinfo);
}

constexpr tw::ZlibAllocator zlib_heap = {Z_NULL, Z_NULL, Z_NULL};

struct Answer {
    int32_t rc;
    int32_t length;
    Bytes destination; // all of it after the call, and the byte past the capacity
};

// A plain zlib inflate of the whole stream into a pre-filled destination,
// with the wrappers' mapping of its results (Z_OK, stopped short, becomes
// Z_BUF_ERROR).
Answer zlib_answer(const Bytes &stream, int32_t capacity)
{
    Bytes out = tw_test::prefilled(static_cast<size_t>(capacity) + 1);
    z_stream s{};
    s.next_in = const_cast<Bytef *>(stream.data());
    s.avail_in = static_cast<uInt>(stream.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(capacity);
    if (inflateInit(&s) != Z_OK)
        return {Z_MEM_ERROR, capacity, {}};
    const int rc = inflate(&s, Z_FINISH);
    const uLong produced = s.total_out;
    inflateEnd(&s);
    if (rc != Z_STREAM_END)
        return {rc == Z_OK ? Z_BUF_ERROR : rc, capacity, out};
    return {Z_OK, static_cast<int32_t>(produced), out};
}

TEST(CraftedStreams, SameAnswersAsZlib)
{
    const Bytes text = tw_test::sample_data(5000);
    const Bytes packed = reference_stream(text, 6);
    const int32_t n = static_cast<int32_t>(text.size());
    const Bytes window = head(noise, 32768);
    const Bytes packed_noise = reference_stream(head(noise, 3000), 6);
    const int32_t noise_n = 3000;
    const Bytes repeat = concat(text, Bytes(text.begin() + 1000, text.begin() + 1241));
    const Bytes packed_repeat = reference_stream(repeat, 6);
    const int32_t repeat_n = static_cast<int32_t>(repeat.size());

    struct Case {
        const char *why;
        Bytes stream;
        int32_t capacity;
        int32_t expected;
        bool null_destination = false;
    };
    std::vector<Case> cases = {
        // Incomplete codes: zlib takes a lone codeword of length 1 as 0
        // and refuses 1; an empty distance code refuses every distance.
        {"lone end-of-block codeword written as 1", lone_end_of_block(1), 10, Z_DATA_ERROR},
        {"lone end-of-block codeword written as 0", lone_end_of_block(0), 10, Z_OK},
        {"lone distance codeword written as 1", one_bit_distance(lengths(1, {{0, 1}}), 1, true), 10,
         Z_DATA_ERROR},
        {"lone distance codeword written as 0", one_bit_distance(lengths(1, {{0, 1}}), 0, true), 10, Z_OK},
        {"empty distance code and a match", one_bit_distance(lengths(1, {}), 0, true), 10, Z_DATA_ERROR},
        {"empty distance code, literals only", one_bit_distance(lengths(1, {}), 0, false), 10, Z_OK},
        // Codes that the format has room for but zlib refuses.
        {"287 litlen codes", too_many_codes(287, 2), 10, Z_DATA_ERROR},
        {"31 distance codes", too_many_codes(257, 31), 10, Z_DATA_ERROR},
        {"a repeat of lengths past the end", repeat_past_the_end(), 10, Z_DATA_ERROR},
        {"litlen symbol 286 in fixed codes", fixed_length_symbol(286), 300, Z_DATA_ERROR},
        {"litlen symbol 287 in fixed codes", fixed_length_symbol(287), 300, Z_DATA_ERROR},
        {"litlen symbol 286 ends a fixed block", fixed_end_symbol(286), 300, Z_DATA_ERROR},
        {"litlen symbol 287 ends a fixed block", fixed_end_symbol(287), 300, Z_DATA_ERROR},
        {"distance symbol 30 read as offset 0, near the end",
         offset_zero(head(noise, 100)), 30000, Z_DATA_ERROR},
        {"distance symbol 30 read as offset 0, 4000 bytes before the end",
         concat(offset_zero(head(noise, 100)), head(noise, 4000)), 30000, Z_DATA_ERROR},
        {"distance symbol 30 in fixed codes", stored_then_match(head(noise, 24577), 3, 24577, 30), 30000,
         Z_DATA_ERROR},
        {"distance symbol 31 in fixed codes", stored_then_match(head(noise, 24577), 3, 24577, 31), 30000,
         Z_DATA_ERROR},
        // Distances.
        {"a distance one past the output", stored_then_match(head(noise, 100), 3, 101), 200, Z_DATA_ERROR},
        {"a distance of the whole output", stored_then_match(head(noise, 100), 3, 100), 200, Z_OK},
        {"a window of 32 KiB, distance 32768", stored_then_match(window, 258, 32768), 40000, Z_OK},
        {"a 256-byte window named, distance 1000", stored_then_match(head(noise, 1000), 10, 1000, -1, 0),
         2000, Z_OK},
        // The check value, the end of the stream, the room.
        {"bad Adler-32", concat(head(packed, packed.size() - 1), {static_cast<uint8_t>(packed.back() ^ 1)}),
         n, Z_DATA_ERROR},
        {"trailing bytes after the stream", concat(packed, {0x78, 0x9c, 0, 0xff}), n, Z_OK},
        {"a second stream after the first", concat(packed, packed), n, Z_OK},
        {"cut short by the check value", head(packed, packed.size() - 4), n, Z_BUF_ERROR},
        {"cut short in the data", head(packed, packed.size() / 2), n, Z_BUF_ERROR},
        {"an exact-fit output", packed, n, Z_OK},
        {"an output one byte short", packed, n - 1, Z_BUF_ERROR},
        {"an output of 0 bytes into nothing", reference_stream({}, 6), 0, Z_OK, true},
        {"a preset dictionary", dictionary_stream(text), n, Z_NEED_DICT},
        {"a preset dictionary cut in its id", head(dictionary_stream(text), 4), n, Z_BUF_ERROR},
        // No room at all, from 1 KiB of source on: zlib still tells the
        // dictionary and the bad header from a stream that does not fit.
        {"an empty stream and 2000 other bytes into nothing", concat(reference_stream({}, 6), head(noise, 2000)),
         0, Z_OK},
        {"an empty stream and 2000 other bytes, null destination",
         concat(reference_stream({}, 6), head(noise, 2000)), 0, Z_OK, true},
        {"a preset dictionary into nothing", concat(dictionary_stream(text), head(noise, 1024)), 0, Z_NEED_DICT},
        {"a header that fails its check, into nothing",
         concat(concat({0x78, 0x9d}, Bytes(packed.begin() + 2, packed.end())), head(noise, 1024)), 0, Z_DATA_ERROR},
        {"a stream into nothing", packed, 0, Z_BUF_ERROR},
    };
    // Bytes after the stream, and room past the output: the output and
    // nothing else changes, wherever the fast loop's last copies end.
    for (size_t after : {1, 4, 64, 4000}) {
        for (int32_t spare : {0, 1, 64, 65536}) {
            cases.push_back({"text, other bytes after the stream, room to spare",
                             concat(packed, head(noise, after)), n + spare, Z_OK});
            cases.push_back({"noise, other bytes after the stream, room to spare",
                             concat(packed_noise, head(noise, after)), noise_n + spare, Z_OK});
            cases.push_back({"text ending in a long match, other bytes after the stream, room to spare",
                             concat(packed_repeat, head(noise, after)), repeat_n + spare, Z_OK});
        }
    }
    // The export, which takes short sources to zlib at once, and the fast
    // pass on every row, as the export runs it on longer sources.
    const FastDecompressor fast(libdeflate_alloc_decompressor());
    ASSERT_NE(fast, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.why) + ", " + std::to_string(c.stream.size()) + " bytes into " +
                     std::to_string(c.capacity));
        const Answer zlib = zlib_answer(c.stream, c.capacity);
        EXPECT_EQ(zlib.rc, c.expected) << "zlib's own answer";

        for (bool export_call : {true, false}) {
            SCOPED_TRACE(export_call ? "VBdecompress" : "the fast pass, then zlib");
            Bytes out = tw_test::prefilled(static_cast<size_t>(c.capacity) + 1);
            void *destination = c.null_destination ? nullptr : out.data();
            int32_t length = c.capacity;
            const int32_t source_length = static_cast<int32_t>(c.stream.size());
            const int32_t rc =
                export_call ? VBdecompress(destination, &length, c.stream.data(), source_length)
                            : tw::decompress_buffer_with(destination, &length, c.stream.data(),
                                                         source_length, fast.get(), zlib_heap);
            EXPECT_EQ(rc, zlib.rc);
            EXPECT_EQ(length, zlib.length);
            EXPECT_EQ(out.back(), tw_test::destination_pattern(static_cast<size_t>(c.capacity)))
                << "written past the capacity";
            if (rc == Z_OK && zlib.rc == Z_OK) {
                // The whole destination: the output, then the pattern as it was.
                size_t first = 0;
                while (first < out.size() && out[first] == zlib.destination[first])
                    ++first;
                EXPECT_EQ(first, out.size()) << "the destinations differ from byte " << first
                                             << " on (the output has " << length << ")";
            }
        }
    }
}

// Which pass ran, seen from the fast pass's allocations (its decode tables,
// one block per call): none for a source of 1023 bytes, which zlib alone
// expands, one for 1024 bytes, freed again. Both sources are the same stream,
// followed by other bytes up to the length.
int fast_blocks = 0;
int fast_live = 0;

void *count_malloc(size_t size)
{
    ++fast_blocks;
    ++fast_live;
    return std::malloc(size);
}

void count_free(void *block)
{
    if (block != nullptr)
        --fast_live;
    std::free(block);
}

TEST(CraftedStreams, FastPassFromOneKibibyte)
{
    const Bytes text = tw_test::sample_data(2000);
    const Bytes packed = reference_stream(text, 9);
    ASSERT_LT(packed.size(), 1000u);
    libdeflate_set_memory_allocator(count_malloc, count_free);
    struct Case {
        size_t source_length;
        int blocks; // the fast pass's allocations
    };
    for (const Case c : {Case{1023, 0}, Case{1024, 1}, Case{40000, 1}}) {
        SCOPED_TRACE(std::to_string(c.source_length) + " bytes of source");
        const Bytes source = concat(packed, head(noise, c.source_length - packed.size()));
        Bytes out(text.size() + 64, 0xa5);
        int32_t length = static_cast<int32_t>(out.size());
        fast_blocks = 0;
        EXPECT_EQ(VBdecompress(out.data(), &length, source.data(), static_cast<int32_t>(source.size())), Z_OK);
        EXPECT_EQ(fast_blocks, c.blocks);
        EXPECT_EQ(fast_live, 0);
        EXPECT_EQ(length, static_cast<int32_t>(text.size()));
        EXPECT_EQ(Bytes(out.begin(), out.begin() + length), text);
    }
    libdeflate_set_memory_allocator(std::malloc, std::free);
}

} // namespace
