// The check both window suites make of what Command1 draws into Picture3:
// the demo picture (Picture2, 256 x 256) scaled 4:1 into its top-left 64 x 64
// pixels. Sample point (4x, 4y) lies on an even, white row, and the smoothing
// block is source columns 4x - 1..4x + 1 of rows 4y - 1..4y + 1, whose middle
// row is white and outer rows black.
#pragma once

#include "colour.h"

#include <gtest/gtest.h>

#include <functional>

namespace glimvane::testing {

// result(x, y) and source(x, y) are the colours of Picture3's image and of
// the demo picture at pixel (x, y).
inline void expect_scaled_demo_picture(const std::function<Colour(int, int)>& result,
                                       const std::function<Colour(int, int)>& source) {
  auto grey_at = [](const std::function<Colour(int, int)>& image, int x, int y) {
    const Colour colour = image(x, y);
    EXPECT_EQ(colour, (colour & 0xFF) * 0x010101) << "a grey level at " << x << "," << y;
    return colour & 0xFF;
  };
  int on_black_circle = 0, plain = 0, one_circle_pixel = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int level = grey_at(result, x, y);
      if (x == 0 || y == 0 || x == 63 || y == 63) {
        EXPECT_EQ(level, 255) << "border " << x << "," << y;
        continue;
      }
      if (grey_at(source, 4 * x, 4 * y) == 0) {
        EXPECT_EQ(level, 0) << "sample on the black circle " << x << "," << y;
        ++on_black_circle;
        continue;
      }
      int whites_on_black_rows = 0, blacks_on_white_row = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const bool white = grey_at(source, 4 * x + dx, 4 * y + dy) == 255;
          if (dy != 0 && white) ++whites_on_black_rows;
          if (dy == 0 && !white) ++blacks_on_white_row;
        }
      if (blacks_on_white_row > 0) continue;
      if (whites_on_black_rows == 0) {
        EXPECT_EQ(level, 85) << "plain lines " << x << "," << y;
        ++plain;
      } else if (whites_on_black_rows == 1) {
        EXPECT_EQ(level, 113) << "one white-circle pixel " << x << "," << y;
        ++one_circle_pixel;
      }
    }
  }
  EXPECT_GT(on_black_circle, 0);
  EXPECT_GT(plain, 3000);
  EXPECT_GT(one_circle_pixel, 0);
}

} // namespace glimvane::testing
