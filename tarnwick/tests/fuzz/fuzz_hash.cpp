// VBhash and VBhashW on arbitrary strings and table sizes. The slot must lie
// in 0 .. |tableSize| - 1 (0 for a size of 0), equal the hash the header
// describes step by step, and be the same for the 8-bit string and for the
// 16-bit one whose units carry arbitrary high bytes. A null text, as VB
// passes an unassigned String, gives the empty string's slot at every size.
//
// Input: a size byte (plus four bytes of size), then the string as 16-bit
// units; the 8-bit string is their low bytes. Each string ends at its first
// zero character and lies in a heap block of exactly its size, terminator
// included, so a read past the terminator is caught.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "data/string_hash.h"
#include "fuzz_support.h"
#include "tarnwick.h"

using tw_fuzz::Input;

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

int32_t pick_size(Input &in)
{
    const uint8_t pick = in.u8();
    const int32_t raw = in.i32();
    const int32_t sizes[] = {kMin, kMax, 0, -1, 1, 256, 257, -256, -257, 65535, 65536, 65537, kMin + 1};
    const size_t n = sizeof sizes / sizeof sizes[0];
    if (pick < n)
        return sizes[pick];
    if (pick < 128)
        return raw % 1000; // small sizes of both signs, around the one-lane limit
    return raw;
}

// The slot as the header spells it out: one lane up to 256 slots, two lanes
// beyond, then the signed remainder (the hash itself above 65535 slots).
int32_t described_slot(const std::vector<uint8_t> &chars, int32_t size)
{
    if (size == 0 || chars.empty())
        return 0;
    const uint8_t *T = tw::hash_permutation;
    int64_t hash;
    if (size <= 256) {
        unsigned h = 0;
        for (const uint8_t c : chars)
            h = T[h ^ c];
        hash = h;
    } else {
        unsigned high = chars[0], low = (chars[0] + 1u) % 256u;
        for (size_t i = 1; i < chars.size(); ++i) {
            high = T[high ^ chars[i]];
            low = T[low ^ chars[i]];
        }
        hash = high * 256 + low;
    }
    return static_cast<int32_t>(hash % static_cast<int64_t>(size)); // C++ % truncates toward zero
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    const int32_t table_size = pick_size(in);

    // Units up to the first one whose low byte is zero; that one (0x0000,
    // 0x0100, 0xAB00, ...) ends the wide string as given.
    std::vector<uint16_t> units;
    uint16_t terminator = 0;
    while (in.left() >= 2) {
        const uint16_t u = in.take<uint16_t>();
        if ((u & 0xff) == 0) {
            terminator = u;
            break;
        }
        units.push_back(u);
    }
    std::vector<uint8_t> chars;
    for (const uint16_t u : units)
        chars.push_back(static_cast<uint8_t>(u & 0xff));

    std::unique_ptr<char[]> narrow(new char[chars.size() + 1]);
    for (size_t i = 0; i < chars.size(); ++i)
        narrow[i] = static_cast<char>(chars[i]);
    narrow[chars.size()] = 0;
    std::unique_ptr<uint16_t[]> wide(new uint16_t[units.size() + 1]);
    for (size_t i = 0; i < units.size(); ++i)
        wide[i] = units[i];
    wide[units.size()] = terminator;

    const int32_t slot = VBhash(narrow.get(), table_size);
    const int32_t wide_slot = VBhashW(wide.get(), table_size);

    const int64_t slots = std::llabs(static_cast<long long>(table_size));
    TW_CHECK(slot >= 0);
    TW_CHECK(table_size == 0 ? slot == 0 : slot < slots);
    TW_CHECK(slot == described_slot(chars, table_size));
    TW_CHECK(wide_slot == slot);

    const int32_t empty_slot = described_slot({}, table_size);
    TW_CHECK(VBhash(nullptr, table_size) == empty_slot);
    TW_CHECK(VBhashW(nullptr, table_size) == empty_slot);
    return 0;
}
