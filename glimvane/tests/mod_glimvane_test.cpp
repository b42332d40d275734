// GetPixelRGB and ScaleGreyMap on an in-memory canvas.
#include "memory_canvas.h"
#include "mod_glimvane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace glimvane {
namespace {

using testing::MemoryCanvas;
using Rows = std::vector<std::vector<int>>;

constexpr Colour kUntouched = 0x123456; // a canvas fill the scaler never draws

std::vector<std::uint8_t> flatten(const Rows& rows) {
  std::vector<std::uint8_t> map;
  for (const auto& row : rows)
    for (const int value : row) map.push_back(static_cast<std::uint8_t>(value));
  return map;
}

Rows scale(const std::vector<std::uint8_t>& map, int src_width, int src_height, int dst_width, int dst_height) {
  MemoryCanvas canvas(dst_width + 2, dst_height + 2, kUntouched);
  ScaleGreyMap(canvas, map, src_width, src_height, dst_width, dst_height);
  return canvas.grey_rows(dst_width, dst_height);
}

TEST(GetPixelRGB, SplitsTheSourcePixel) {
  MemoryCanvas source(2, 1, 0xFFFFFF);
  source.draw_pixel(1, 0, 12 + 256 * 34 + 65536 * 56);
  struct Case {
    std::int32_t x, y;
    std::int16_t red, green, blue;
  };
  const Case cases[] = {{0, 0, 255, 255, 255}, {1, 0, 12, 34, 56}, {2, 0, -1, 0, 0}, {0, -1, -1, 0, 0}};
  for (const auto& c : cases) {
    std::int16_t red = 7, green = 7, blue = 7;
    GetPixelRGB(source, c.x, c.y, red, green, blue);
    EXPECT_EQ(red, c.red) << c.x << "," << c.y;
    EXPECT_EQ(green, c.green) << c.x << "," << c.y;
    EXPECT_EQ(blue, c.blue) << c.x << "," << c.y;
  }
}

TEST(ScaleGreyMap, SmallMapsInBothModes) {
  Rows eight_by_eight(8, std::vector<int>(8));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) eight_by_eight[y][x] = 10 * x + y;

  struct Case {
    const char* why;
    Rows source;
    int dst_width, dst_height;
    Rows expected;
  };
  const Case cases[] = {
      {"reduce, ratios 2.0: interior means of 3 x 3 source blocks equal their centres",
       eight_by_eight, 4, 4,
       {{0, 20, 40, 60}, {2, 22, 42, 62}, {4, 24, 44, 64}, {6, 26, 46, 66}}},
      {"enlarge, ratios 0.5: neighbours are the sample points of neighbouring target pixels",
       {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}, 6, 6,
       {{10, 10, 20, 20, 30, 30},
        {10, 23, 27, 33, 37, 30},
        {40, 33, 37, 43, 47, 60},
        {40, 53, 57, 63, 67, 60},
        {70, 63, 67, 73, 77, 90},
        {70, 70, 80, 80, 90, 90}}},
      {"enlarge: (1, 1) samples a 0 and is not smoothed; 700 / 9 rounds to 78, 800 / 9 to 89",
       {{0, 100}, {200, 50}}, 4, 4,
       {{0, 0, 100, 100}, {0, 0, 78, 100}, {200, 111, 89, 50}, {200, 200, 50, 50}}},
  };
  for (const auto& c : cases) {
    const int src_width = static_cast<int>(c.source[0].size()), src_height = static_cast<int>(c.source.size());
    EXPECT_EQ(scale(flatten(c.source), src_width, src_height, c.dst_width, c.dst_height), c.expected) << c.why;
  }
}

// 100 x 10 to 64 x 64 reduces (yr = 0.15625). In rows 1 to 6 the row above is
// -1: those three reads fail and their slots still hold the 0 they started
// with, so 6 x 200 / 9 = 133. In rows 58 to 62 the row below is 10, outside
// the map: those slots still hold 200 from earlier rows.
TEST(ScaleGreyMap, FailedReadsKeepTheSlotsEarlierValues) {
  const std::vector<std::uint8_t> map(100 * 10, 200);
  Rows expected(64, std::vector<int>(64, 200));
  for (int y = 1; y <= 6; ++y)
    for (int x = 1; x <= 62; ++x) expected[y][x] = 133;
  EXPECT_EQ(scale(map, 100, 10, 64, 64), expected);
}

// Column 0 of a 10 x 100 map is 90, the rest 0. Enlarge mode (10 <= 64,
// although the map is taller than the target) takes all nine samples of
// target columns 1 to 5 from source column 0, so they stay 90; target column
// 6 takes its right-hand samples from source column 1 (6 x 90 / 9 = 60).
// Reduce mode would mix in source column 1 and give 30.
TEST(ScaleGreyMap, TheWidthsAloneChooseTheMode) {
  std::vector<std::uint8_t> map(10 * 100, 0);
  for (int row = 0; row < 100; ++row) map[static_cast<std::size_t>(row * 10)] = 90;
  Rows expected(64, std::vector<int>(64, 0));
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x <= 5; ++x) expected[y][x] = 90;
    expected[y][6] = (y == 0 || y == 63) ? 90 : 60;
  }
  EXPECT_EQ(scale(map, 10, 100, 64, 64), expected);
}

// A map of distinct non-zero values that no linear rule produces, so a
// sample taken one column or row off changes the result.
std::vector<std::uint8_t> mixed_map(int width, int height) {
  std::vector<std::uint8_t> map;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) map.push_back(static_cast<std::uint8_t>(1 + (37 * x + 101 * y + 7 * x * y) % 250));
  return map;
}

// Ratios that are no binary fraction, stored as floats. 5/3 and 5/6 round
// down as floats, so float(5/3) * 3 is just below 5 and floors to 4 where the
// double quotient gives 5: target column and row 3 of 10 -> 6 sample source
// column and row 4. (3/7 rounds up as a float and floors as the double would.)
// With equal widths the scaler enlarges whatever the heights: 4 x 10 -> 4 x 6
// takes its rows at the sample points of neighbouring target rows, and
// 4 x 3 -> 4 x 7 reads no row outside the map. Expected rows come from a
// separate implementation in exact rational arithmetic.
TEST(ScaleGreyMap, RatiosAreFloatsAndTheWidthsAloneChooseTheMode) {
  struct Case {
    const char* why;
    int src_width, src_height, dst_width, dst_height;
    Rows expected;
  };
  const Case cases[] = {
      {"reduce, ratios float(5/3)", 10, 10, 6, 6,
       {{1, 38, 112, 149, 223, 47},
        {102, 90, 123, 139, 116, 204},
        {54, 112, 117, 147, 124, 18},
        {155, 109, 128, 137, 128, 175},
        {107, 103, 122, 117, 109, 239},
        {59, 152, 88, 181, 117, 53}}},
      {"enlarge, ratios float(5/6)", 10, 5, 12, 6,
       {{1, 1, 38, 75, 112, 149, 149, 186, 223, 10, 47, 84},
        {1, 48, 74, 113, 125, 123, 122, 148, 132, 116, 99, 84},
        {102, 89, 90, 107, 123, 124, 126, 128, 116, 104, 121, 248},
        {203, 109, 115, 138, 134, 112, 91, 97, 120, 116, 139, 162},
        {54, 129, 112, 114, 117, 128, 139, 122, 124, 99, 129, 76},
        {155, 155, 220, 35, 100, 165, 165, 230, 45, 110, 175, 240}}},
      {"equal widths, taller source: enlarge, yr float(5/3)", 4, 10, 4, 6,
       {{1, 38, 75, 112},
        {102, 99, 145, 234},
        {54, 132, 159, 228},
        {155, 117, 129, 100},
        {107, 130, 126, 94},
        {59, 152, 245, 88}}},
      {"equal widths, lower source: enlarge, yr float(3/7)", 4, 3, 4, 7,
       {{1, 38, 75, 112},
        {1, 38, 75, 112},
        {1, 74, 113, 112},
        {102, 110, 152, 234},
        {102, 126, 145, 234},
        {203, 107, 100, 106},
        {203, 4, 55, 106}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(scale(mixed_map(c.src_width, c.src_height), c.src_width, c.src_height, c.dst_width, c.dst_height),
              c.expected)
        << c.why;
}

TEST(ScaleGreyMap, DrawsEachPixelAsItIsFinishedThenRefreshesOnce) {
  MemoryCanvas canvas(8, 8, kUntouched);
  const std::vector<std::uint8_t> map{0, 100, 200, 50};
  ScaleGreyMap(canvas, map, 2, 2, 4, 4);

  ASSERT_EQ(canvas.events.size(), 4u * 4u + 1u);
  for (int i = 0; i < 16; ++i) {
    const auto& event = canvas.events[static_cast<std::size_t>(i)];
    EXPECT_EQ(event.kind, MemoryCanvas::Event::kDraw);
    EXPECT_EQ(event.x, i % 4) << "row by row, left to right";
    EXPECT_EQ(event.y, i / 4);
    const Colour grey = event.colour & 0xFF;
    EXPECT_EQ(event.colour, grey * 0x010101) << "a grey level";
  }
  EXPECT_EQ(canvas.events.back().kind, MemoryCanvas::Event::kRefresh);
  EXPECT_EQ(canvas.read_pixel(4, 0), kUntouched) << "nothing drawn beyond the target";
}

TEST(ScaleGreyMap, ASizeBelowOneOrATargetBeyondInt32PixelsDrawsNothing) {
  MemoryCanvas canvas(4, 4, kUntouched);
  const std::vector<std::uint8_t> map{1, 2, 3, 4};
  ScaleGreyMap(canvas, map, 2, 2, 0, 4);
  ScaleGreyMap(canvas, map, 2, -2, 4, 4);
  // 2^31 pixels, and 65536 x 65537, whose count wraps to 65536 in 32 bits.
  ScaleGreyMap(canvas, map, 2, 2, 65536, 32768);
  ScaleGreyMap(canvas, map, 2, 2, 65536, 65537);
  ScaleGreyMap(canvas, map, 2, 2, INT32_MAX, INT32_MAX);
  EXPECT_TRUE(canvas.events.empty());
}

} // namespace
} // namespace glimvane
