// glimvane's ScaleGreyMap on arbitrary sizes and maps, drawing into a memory
// canvas. The draws must be exactly those of the scaler's description: one
// grey pixel per target pixel, row by row, then one refresh; nothing at all
// for a size below 1. The expected levels come from a second, plain
// transcription of the algorithm: sample point, copy, test value, smoothing
// off the border with the nine slots carried over, reads outside the map
// skipped.
//
// Input: four size bytes (with four bytes each for wild sizes), a map-length
// byte, then bytes repeated to fill the map.
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "fuzz_support.h"
#include "memory_canvas.h"
#include "mod_glimvane.h"

using tw_fuzz::Input;
using glimvane::testing::MemoryCanvas;

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMaxTarget = 80;

int32_t pick_size(Input &in, bool source)
{
    const uint8_t pick = in.u8();
    const int32_t raw = in.i32();
    if (pick < 8) {
        const int32_t wild[] = {kMin, -1, 0, raw | kMin, 1, 2, 3, source ? kMax : kMaxTarget};
        return wild[pick];
    }
    if (source && pick >= 248)
        return raw & 0x7fffffff; // any positive size, far larger than the map
    return 1 + pick % (source ? 200 : kMaxTarget);
}

// The levels the scaler should draw, row by row.
std::vector<int32_t> described_levels(const std::vector<uint8_t> &map, int32_t sw, int32_t sh, int32_t dw, int32_t dh)
{
    const auto sample = [&](double column, double row, int32_t &into) {
        const int64_t element = static_cast<int64_t>(row) * sw + static_cast<int64_t>(column);
        if (element >= 0 && static_cast<uint64_t>(element) < map.size())
            into = map[static_cast<size_t>(element)];
    };
    const double xr = static_cast<float>(static_cast<double>(sw) / dw);
    const double yr = static_cast<float>(static_cast<double>(sh) / dh);
    const bool reduce = sw > dw;
    const int offsets[9][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};

    std::vector<int32_t> target(static_cast<size_t>(dw) * static_cast<size_t>(dh), 0);
    std::array<int32_t, 9> slot{}; // slot[0] is c
    for (int32_t y = 0; y < dh; ++y) {
        for (int32_t x = 0; x < dw; ++x) {
            int32_t &t = target[static_cast<size_t>(y) * static_cast<size_t>(dw) + static_cast<size_t>(x)];
            const double sx = std::floor(xr * x), sy = std::floor(yr * y);
            sample(sx, sy, t);
            sample(sx, sy, slot[0]);
            if (slot[0] > 0 && x > 0 && x < dw - 1 && y > 0 && y < dh - 1) {
                for (int i = 0; i < 9; ++i) {
                    const int dx = offsets[i][0], dy = offsets[i][1];
                    if (reduce)
                        sample(std::floor(xr * x + dx), std::floor(yr * y + dy), slot[static_cast<size_t>(i)]);
                    else
                        sample(std::floor(xr * (x + dx)), std::floor(yr * (y + dy)), slot[static_cast<size_t>(i)]);
                }
                int32_t sum = 0;
                for (const int32_t s : slot)
                    sum += s;
                t = static_cast<int32_t>(std::nearbyint(sum / 9.0)); // never halfway
            }
            slot[0] = t;
        }
    }
    return target;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    const int32_t sw = pick_size(in, true), sh = pick_size(in, true);
    const int32_t dw = pick_size(in, false), dh = pick_size(in, false);

    // The map as the sizes say, or (a host's mistake the scaler survives)
    // shorter, longer or empty.
    const uint8_t length_pick = in.u8();
    const int64_t full = sw > 0 && sh > 0 ? static_cast<int64_t>(sw) * sh : 0;
    size_t length = 0;
    if (length_pick < 192 && full <= 60000)
        length = static_cast<size_t>(full);
    else if (length_pick < 250)
        length = static_cast<size_t>(length_pick) * 37 % 5000;
    std::vector<uint8_t> map(length);
    const size_t pattern = in.left();
    for (size_t i = 0; i < length && pattern > 0; ++i)
        map[i] = in.rest()[i % pattern];
    const std::vector<uint8_t> map_before = map;

    constexpr glimvane::Colour fill = 0x123456;
    MemoryCanvas canvas(kMaxTarget, kMaxTarget, fill);
    glimvane::ScaleGreyMap(canvas, map, sw, sh, dw, dh);
    TW_CHECK(map == map_before);

    if (sw < 1 || sh < 1 || dw < 1 || dh < 1) {
        TW_CHECK(canvas.events.empty());
        return 0;
    }
    const std::vector<int32_t> levels = described_levels(map, sw, sh, dw, dh);
    TW_CHECK(canvas.events.size() == levels.size() + 1);
    size_t e = 0;
    for (int32_t y = 0; y < dh; ++y)
        for (int32_t x = 0; x < dw; ++x, ++e) {
            const MemoryCanvas::Event &ev = canvas.events[e];
            const int32_t c = levels[e];
            TW_CHECK(c >= 0 && c <= 255);
            TW_CHECK(ev.kind == MemoryCanvas::Event::kDraw && ev.x == x && ev.y == y);
            TW_CHECK(ev.colour == c + 256 * c + 65536 * c);
        }
    TW_CHECK(canvas.events.back().kind == MemoryCanvas::Event::kRefresh);
    return 0;
}
