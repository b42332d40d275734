#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets, corpus/<target>/<name>.

Each seed is laid out as its target reads its input (see the comment at the
top of each fuzz_*.cpp): small, plain cases that reach every branch, from
which the fuzzer mutates. Run with --check to compare with the committed
files instead of writing them; a file in a corpus folder that the script
does not write counts as stale.
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def u8(v):
    return struct.pack("<B", v & 0xFF)


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def i32(v):
    return struct.pack("<i", v)


def f32(v):
    return struct.pack("<f", v)


def zlib_stream(data, level=6, zdict=None):
    c = zlib.compressobj(level, zlib.DEFLATED, 15, 8, zlib.Z_DEFAULT_STRATEGY, *([zdict] if zdict else []))
    return c.compress(data) + c.flush()


TEXT = b"the quick brown fox jumps over the lazy dog; " * 6
# Text that ends in a long match.
LONG = bytes((i * 7 + i // 13) % 251 for i in range(5000)) + TEXT * 8


class Bits:
    """DEFLATE's bit order: numbers from the lowest bit, Huffman codewords
    from their first bit."""

    def __init__(self):
        self.out, self.used = bytearray(), 8

    def bit(self, b):
        if self.used == 8:
            self.out.append(0)
            self.used = 0
        self.out[-1] |= (b & 1) << self.used
        self.used += 1

    def number(self, value, count):
        for i in range(count):
            self.bit(value >> i)

    def codeword(self, code, length):
        for i in reversed(range(length)):
            self.bit(code >> i)


def canonical(lengths):
    """The codewords of a Huffman code given by its lengths (RFC 1951, 3.2.2)."""
    count = [0] * 16
    for n in lengths:
        count[n] += 1
    count[0] = 0
    code, nxt = 0, [0] * 16
    for bits in range(1, 16):
        code = (code + count[bits - 1]) << 1
        nxt[bits] = code
    codes = []
    for n in lengths:
        codes.append(nxt[n])
        nxt[n] += 1
    return codes


def wrap(deflate, expanded, cinfo=7):
    """A zlib stream around deflate data, with the Adler-32 of what a lax
    decoder would expand it to, so that only the code can refuse it."""
    cmf = cinfo << 4 | 8
    return bytes([cmf, (31 - cmf * 256 % 31) % 31]) + bytes(deflate) + struct.pack(">I", zlib.adler32(expanded))


def dynamic(litlen, dist, symbols):
    """One last dynamic block: the code lengths as plain 4-bit precode
    symbols, then (litlen symbol, distance symbol or None) pairs."""
    b = Bits()
    b.number(1, 1), b.number(2, 2)
    b.number(len(litlen) - 257, 5), b.number(len(dist) - 1, 5), b.number(15, 4)
    for _ in range(19):
        b.number(0 if _ < 3 else 4, 3)  # 16, 17, 18 unused; 0 .. 15 of length 4
    for n in litlen + dist:
        b.codeword(n, 4)  # the canonical codeword of symbol n is n itself
    lc, dc = canonical(litlen), canonical(dist)
    for sym, d in symbols:
        if sym is None:
            b.bit(d)  # a raw bit where a lone codeword stands
            continue
        b.codeword(lc[sym], litlen[sym])
        if d is not None:
            b.codeword(dc[d], dist[d])
    return b.out


def fixed_286():
    """Fixed codes: 'a', then litlen symbol 286 (a lax decoder's length 258)
    at distance 1, then end of block."""
    b = Bits()
    b.number(1, 1), b.number(1, 2)
    b.codeword(0x30 + ord("a"), 8)
    b.codeword(0xC0 + 286 - 280, 8)
    b.codeword(0, 5)
    b.codeword(0, 7)
    return wrap(b.out, b"a" * 259)


def distance_32768():
    """32 KiB of bytes in a stored block, then fixed codes: a match of 258
    at distance 32768, the farthest the format reaches, and end of block."""
    prefix = bytes((i * 7 + i // 251) % 256 for i in range(32768))
    b = Bits()
    b.number(0, 3)
    b.used = 8
    b.out += struct.pack("<HH", len(prefix), len(prefix) ^ 0xFFFF) + prefix
    b.number(1, 1), b.number(1, 2)
    b.codeword(0xC0 + 285 - 280, 8)
    b.codeword(29, 5), b.number(8191, 13)
    b.codeword(0, 7)
    return wrap(b.out, prefix + prefix[:258])


def lengths(n, set_):
    out = [0] * n
    for sym, length in set_.items():
        out[sym] = length
    return out


def decompress_seeds():
    # mode, capacity (2 bytes), stream
    s = zlib_stream(TEXT)
    return {
        "given_room": u8(4) + u16(len(TEXT)) + s,
        "exact_room": u8(3) + u16(0) + s,
        "short_room": u8(4) + u16(len(TEXT) - 1) + s,
        "cut_short": u8(4) + u16(1000) + s[: len(s) // 2],
        "trailing_bytes": u8(4) + u16(1000) + s + b"after the end",
        # Room past the output and bytes after the stream, where the last
        # matches' word copies run on past the output; over 4 KiB of output.
        "room_and_bytes_after": u8(4) + u16(len(LONG) + 3000) + zlib_stream(LONG) + bytes(range(7, 207)),
        "bad_check": u8(4) + u16(1000) + s[:-1] + bytes([s[-1] ^ 1]),
        "preset_dictionary": u8(4) + u16(1000) + zlib_stream(TEXT, zdict=b"lazy dog fox"),
        "stored": u8(3) + u16(0) + zlib_stream(TEXT[:50], level=0),
        "empty_into_null": u8(0) + u16(0) + zlib_stream(b""),
        "negative_capacity": u8(1) + u16(7) + s,
        "negative_source_length": u8(0x82) + u16(100) + s,
        # Streams that a decoder laxer than zlib would accept.
        "lone_end_of_block_as_1": u8(4) + u16(100) + wrap(
            dynamic(lengths(257, {256: 1}), [1, 1], [(None, 1)]), b""),
        "empty_distance_code_and_a_match": u8(4) + u16(100) + wrap(
            dynamic(lengths(258, {97: 1, 256: 2, 257: 2}), [0], [(97, None), (257, None), (None, 0), (256, None)]),
            b"aaaa"),
        "too_many_litlen_codes": u8(4) + u16(100) + wrap(
            dynamic(lengths(287, {97: 1, 256: 1}), [1, 1], [(97, None), (256, None)]), b"a"),
        "fixed_symbol_286": u8(4) + u16(300) + fixed_286(),
        "distance_32768": u8(3) + u16(0) + distance_32768(),
    }


def compress_seeds():
    # level pick (0..10 = -1..9, 11.. bad), capacity mode, capacity (2 bytes), length mode, data
    seeds = {}
    for pick, level in ((0, "default"), (1, "stored"), (2, "fastest"), (10, "best")):
        seeds["level_" + level] = u8(pick) + u8(5) + u16(0) + u8(1) + TEXT
    seeds["incompressible_at_bound"] = u8(7) + u8(5) + u16(0) + u8(1) + bytes((i * 167 + 13) % 251 for i in range(600))
    # Two letters in an irregular order: long hash chains, where the levels'
    # search depths give different streams.
    state, two_letters = 1, bytearray()
    for _ in range(3000):
        state = (state * 1103515245 + 12345) % 2**31
        two_letters.append(b"ab"[state >> 30])
    two_letters = bytes(two_letters)
    seeds["two_letters_level_7"] = u8(8) + u8(5) + u16(0) + u8(1) + two_letters
    seeds["two_letters_level_8"] = u8(9) + u8(5) + u16(0) + u8(1) + two_letters
    seeds["below_bound"] = u8(7) + u8(3) + u16(40) + u8(1) + TEXT
    seeds["above_bound"] = u8(3) + u8(4) + u16(9) + u8(1) + TEXT
    seeds["empty_source"] = u8(0) + u8(5) + u16(0) + u8(1)
    seeds["null_destination"] = u8(0) + u8(0) + u16(0) + u8(1) + TEXT
    seeds["zero_capacity"] = u8(0) + u8(2) + u16(0) + u8(1) + TEXT
    seeds["bad_level_10"] = u8(12) + u8(5) + u16(0) + u8(1) + TEXT
    seeds["bad_level_int_min"] = u8(13) + u8(5) + u16(0) + u8(1) + TEXT
    seeds["negative_lengths"] = u8(0) + u8(0x81) + u16(0) + u8(0x80) + TEXT
    return seeds


def hash_seeds():
    # size pick, 4 bytes raw size, 16-bit units
    def wide(text, high=0):
        return b"".join(u16(c | high << 8) for c in text)

    return {
        "one_lane": u8(200) + i32(101) + wide(b"Hello"),
        "two_lanes": u8(200) + i32(4099) + wide(b"Hello, world"),
        "size_int_min": u8(0) + i32(0) + wide(b"abc"),
        "size_int_max": u8(1) + i32(0) + wide(b"abc"),
        "size_zero": u8(2) + i32(0) + wide(b"abc"),
        "negative_small": u8(100) + i32(-37) + wide(b"abcdef"),
        "high_bytes": u8(200) + i32(65536) + wide(b"Lodz", 0x01) + u16(0x0100) + wide(b"not read"),
        "empty": u8(200) + i32(300) + u16(0),
    }


def particle_seeds():
    # export, CPU path, count pick (+ count byte), then the case's data
    def tame_pool(n, awkward=False):
        # awkward: every third age a special float (a pick p from 224 on gives
        # tw_test::special_float(p)): NaNs with payloads first, then a
        # signalling one, the default NaNs, the infinities, a crafted NaN
        picks = [241, 244, 248, 253, 236, 232, 224, 229, 225]
        out = b""
        for i in range(n):
            p = struct.pack("<9f", i, -i, 0.5 * i, 1, 0, -1, 0.1, 0.2, 0.3) + f32(0) + f32(0) + i32(0)
            pick = picks[i // 3 % len(picks)] if awkward and i % 3 == 0 else 0
            out += p + u8(i * 50) + u8(pick) + u8(16 + i) + u8(i % 2)
        return u8(0) + out  # the tame flag, then the records

    def count(n):
        return u8(4) + u8(n - 1)

    vec = lambda x, y, z: u8(0) + struct.pack("<3f", x, y, z)
    spawn_args = i32(0) + u8(3) + f32(1.0) + f32(0.5) + i32(12345) + vec(0, 1, 2) + u8(192) + u8(3) + vec(0, 0, 0) + vec(1, 1, 1) + vec(2, 2, 2) + vec(0.1, 0.1, 0.1)
    keys = u8(1) + count(3) + u8(0) + b"".join(struct.pack("<5f", 0, 0, 0, 0, 0) + u8(k * 60) + u8(255 - k * 60) + u8(128) + u8(255) for k in range(4))
    view = struct.pack("<16f", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)
    return {
        "spawn": u8(0) + u8(0) + count(6) + u8(1) + b"".join(struct.pack("<12i", *([0] * 11 + [i % 3 - 1])) for i in range(6)) + spawn_args,
        "calc": u8(1) + u8(3) + count(4) + tame_pool(4) + struct.pack("<6f", 0, -9.8, 0, 0.1, 0.2, 0.3) + u8(0) + u8(2),
        "calc_acceleration_in_pool": u8(1) + u8(0) + count(4) + tame_pool(4) + struct.pack("<6f", 0, -9.8, 0, 0.1, 0.2, 0.3) + u8(0) + u8(2) + u8(224) + u8(3),
        "rem": u8(2) + u8(0) + count(5) + tame_pool(5),
        "color": u8(3) + u8(1) + count(4) + keys + tame_pool(4),
        "color_awkward_ages": u8(3) + u8(3) + count(40) + keys + tame_pool(40, awkward=True),
        "color_key_count_int_min": u8(3) + u8(0) + count(2) + u8(1) + u8(0) + u8(1) + b"\0" * 40 + tame_pool(2),
        "billboards": u8(4) + u8(0) + count(5) + tame_pool(5) + b"".join(i32(10 + i) for i in range(5)) + view + f32(1.0),
        "count_zero": u8(4) + u8(0) + u8(2) + u8(1),
        "count_int_min": u8(1) + u8(0) + u8(0) + u8(0),
    }


def blend_seeds():
    rec = lambda *f: struct.pack("<6f", *f) + struct.pack("<2I", 0xDEADBEEF, 0x7FC00001)
    a = rec(1, 2, 3, 4, 5, 6)
    b = rec(0.5, -0.25, 1e30, -1e-30, float("inf"), 0)
    return {
        "single_separate": u8(0) + u8(0) + u8(40) + u8(56) + a + b + rec(0, 0, 0, 0, 0, 0),
        "single_into_b": u8(0) + u8(2) + u8(100) + f32(0.1) + u8(255) + struct.pack("<d", 1 / 3) + a + b + a,
        "arrays": u8(1) + u8(4) + u8(2) + u8(0) + u8(44) + u8(36) + (a + b) * 4,
        "arrays_in_place": u8(1) + u8(4) + u8(2) + u8(1) + u8(44) + u8(36) + (a + b) * 4,
        "arrays_count_int_min": u8(1) + u8(0) + u8(1) + u8(0) + u8(40) + u8(40) + a * 3,
        # export, a small count (not a multiple of 4) or a large one, slack, records
        "pattern": u8(2) + u8(1) + u8(4) + u8(3) + u8(4) + (a + b) * 2,
        "pattern_blocks": u8(2) + u8(0) + u16(4099) + u8(5) + (a + b) * 2,
        "pattern_count_zero": u8(2) + u8(1) + u8(2) + u8(1) + u8(0) + a,
    }


def registry_seeds():
    # a sequence of operations: 0 new group (+ failure pick), 1 vertex size,
    # 2 key frame, 3 VBtest, 4 the host writes one of its arrays. A position
    # byte below 160 names an existing position (byte % count); from 160 on
    # it picks a wild one and four bytes follow.
    new = lambda fail=0: u8(0) + u8(fail)
    size = lambda pick: u8(1) + u8(pick) + i32(0)
    COUNTS = {0: 0, -1: 1, "min": 2, 1: 3, 2: 4, 3: 5, 5: 6, 8: 7}

    def pos(p):
        return u8(p) + (i32(0) if p >= 160 else b"")

    def frame(p, n, stride=0, fail=False):
        out = u8(2) + pos(p) + u8(COUNTS[n]) + u8(stride) + u8(0 if fail else 1)
        return out + (u8(1) if COUNTS[n] <= 2 else b"")  # null array for no vertices

    test = lambda g, k: u8(3) + pos(g) + pos(k)
    return {
        "groups_and_frames": new() + new() + frame(0, 3) + frame(1, 5) + frame(0, 8, 4) + size(4)
        + test(0, 0) + test(1, 0) + test(0, 1) + frame(1, -1) + test(1, 1),
        "wild_positions": new() + frame(161, 3) + frame(162, 3) + frame(0, 2) + test(163, 0) + test(0, 164)
        + test(165, 165),
        "out_of_memory": new(1) + new(2) + new(3) + new() + frame(0, 3, 0, True) + frame(0, 3) + test(0, 0),
        "size_changes": new() + frame(0, 5, 9) + size(206) + test(0, 0) + size(0) + test(0, 0) + size(3)
        + test(0, 0) + u8(4) + u8(0) + size(4) + test(0, 0),
    }


def grey_map_seeds():
    # four sizes (pick byte + 4 bytes each), length pick, pattern
    def sizes(sw, sh, dw, dh):
        # a size v is 1 + pick % limit for a pick of 8 or more
        out = b""
        for v, limit in ((sw, 200), (sh, 200), (dw, 80), (dh, 80)):
            out += u8(v - 1 if v - 1 >= 8 else v - 1 + limit) + i32(0)
        return out

    eight = bytes(10 * x + y for y in range(8) for x in range(8))
    three = bytes([10, 20, 30, 40, 50, 60, 70, 80, 90])
    return {
        "reduce_8_to_4": sizes(8, 8, 4, 4) + u8(0) + eight,
        "enlarge_3_to_6": sizes(3, 3, 6, 6) + u8(0) + three,
        "enlarge_2_to_4": sizes(2, 2, 4, 4) + u8(0) + bytes([0, 100, 200, 50]),
        "reduce_low_source": sizes(100, 10, 64, 64) + u8(0) + bytes([200]),
        "enlarge_by_width": sizes(10, 100, 64, 64) + u8(0) + bytes([1, 2, 3, 250, 0, 7]),
        "ratio_3_over_7": sizes(3, 50, 7, 2) + u8(0) + bytes(range(1, 151)),
        "map_longer_than_sizes": sizes(40, 40, 20, 20) + u8(200) + bytes([9, 0, 255]),
        "map_shorter_than_sizes": sizes(40, 40, 20, 20) + u8(210) + bytes([9, 0, 255]),
        "size_zero": u8(2) + i32(0) + sizes(4, 4, 4, 4)[5:] + u8(0) + bytes([1]),
    }


CORPORA = {
    "fuzz_decompress": decompress_seeds,
    "fuzz_compress": compress_seeds,
    "fuzz_hash": hash_seeds,
    "fuzz_particles": particle_seeds,
    "fuzz_blend": blend_seeds,
    "fuzz_registry": registry_seeds,
    "fuzz_grey_map": grey_map_seeds,
}


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for target, make in CORPORA.items():
        folder = os.path.join(HERE, "corpus", target)
        seeds = make()
        if check:
            present = set(os.listdir(folder)) if os.path.isdir(folder) else set()
            stale += [os.path.join(folder, name) for name in sorted(present - set(seeds))]
        else:
            os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            path = os.path.join(folder, name)
            if check:
                if not os.path.exists(path) or open(path, "rb").read() != data:
                    stale.append(path)
            else:
                with open(path, "wb") as f:
                    f.write(data)
    if stale:
        print("stale seeds:", *stale, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
