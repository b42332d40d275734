// The colour integer, the numeric conversions and the title readout text.
#include "colour.h"
#include "conversions.h"
#include "title_readout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace glimvane {
namespace {

// Tables of inputs and expected results check plain value functions, so no window or canvas is
// needed. A colour packs as red + 256 * green + 65536 * blue, and the first two tests cover
// splitting and packing. The conversions must give an empty optional when the rounded value does
// not fit. The readout test expects the split's numbers as text, red first.
TEST(Colour, SplitUsesTruncatingRemainders) {
  struct Case {
    Colour colour;
    ColourComponents expected;
    const char* why;
  };
  const Case cases[] = {
      {3 + 256 * 2 + 65536 * 1, {3, 2, 1}, "one value per byte"},
      {12 + 256 * 34 + 65536 * 56, {12, 34, 56}, "red in the low byte, blue in the third"},
      {0xFFFFFF, {255, 255, 255}, "white"},
      {0, {0, 0, 0}, "black"},
      {kOutsideImage, {-1, 0, 0}, "outside: the remainder keeps the sign, the rest divides out"},
      {-257, {-1, -1, 0}, "a negative remainder carries into the next component"},
  };
  // For -257, -257 % 256 is -1 and -257 / 256 truncates to -1, so green is -1 too. Masking the low
  // byte would give red 255 instead.
  for (const auto& c : cases) {
    const ColourComponents got = split_colour(c.colour);
    EXPECT_EQ(got.red, c.expected.red) << c.why;
    EXPECT_EQ(got.green, c.expected.green) << c.why;
    EXPECT_EQ(got.blue, c.expected.blue) << c.why;
  }
}

TEST(Colour, FromComponentsPutsRedLowAndBlueHigh) {
  // Three different values catch swapped components, which white and black cannot.
  EXPECT_EQ(colour_from_components(12, 34, 56), 12 + 256 * 34 + 65536 * 56);
  EXPECT_EQ(colour_from_components(255, 255, 255), 0xFFFFFF);
  EXPECT_EQ(colour_from_components(0, 0, 0), 0);
}

TEST(Conversions, RoundToNearestEvenWithRangeTests) {
  // Ties go to the even neighbour, so 2.5 goes down and 3.5 goes up.
  EXPECT_EQ(round_to_int32(2.5), 2);
  EXPECT_EQ(round_to_int32(3.5), 4);
  EXPECT_EQ(round_to_int32(-2.5), -2);
  EXPECT_EQ(round_to_int32(-0.6), -1);
  EXPECT_EQ(round_to_int32(2147483647.4), 2147483647);
  EXPECT_EQ(round_to_int32(-2147483648.0), -2147483647 - 1);
  // The range applies after rounding: 2147483647.4 still fits, this one does not.
  EXPECT_EQ(round_to_int32(2147483647.5), std::nullopt) << "rounds to 2^31, out of range";
  EXPECT_EQ(round_to_int32(std::nan("")), std::nullopt);

  EXPECT_EQ(round_to_byte(1020.0 / 9), 113);
  EXPECT_EQ(round_to_byte(254.5), 254);
  EXPECT_EQ(round_to_byte(255.5), std::nullopt) << "rounds to 256";
  EXPECT_EQ(round_to_byte(-0.5), 0) << "rounds to -0, which is in range";
  EXPECT_EQ(round_to_byte(-0.6), std::nullopt);

  EXPECT_EQ(to_byte(255), 255);
  EXPECT_EQ(to_byte(256), std::nullopt);
  EXPECT_EQ(to_byte(-1), std::nullopt);
  EXPECT_EQ(to_int16(-32768), -32768);
  EXPECT_EQ(to_int16(32768), std::nullopt);
}

TEST(TitleReadout, BlankBeforeNonNegativesMinusBeforeNegatives) {
  struct Case {
    Colour colour;
    std::string expected;
  };
  const Case cases[] = {
      {12 + 256 * 34 + 65536 * 56, " 12 34 56"},
      {0, " 0 0 0"},
      {0xFFFFFF, " 255 255 255"},
      {85 * 0x010101, " 85 85 85"},
      {kOutsideImage, "-1 0 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(title_readout(c.colour), c.expected) << c.colour;
  // Three groups of a blank and three digits, with no trailing blank.
  EXPECT_EQ(title_readout(0xFFFFFF).size(), 12u);
}

} // namespace
} // namespace glimvane
