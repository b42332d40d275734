/*
 * Packs and splits colours by plain arithmetic, without masks, so negative values keep their sign.
 */
#include "colour.h"

#include "conversions.h"

namespace glimvane {

Colour colour_from_components(std::int16_t red, std::int16_t green, std::int16_t blue) {
  return red + 256 * green + 65536 * blue;
}

ColourComponents split_colour(Colour colour) {
  // For -1 the remainder is -1, and (-1 + 1) / 256 leaves 0 for green and blue.
  const std::int32_t red = colour % 256;
  const std::int32_t c1 = round_to_int32((static_cast<double>(colour) - red) / 256.0).value();
  const std::int32_t green = c1 % 256;
  const std::int32_t c2 = round_to_int32((static_cast<double>(c1) - green) / 256.0).value();
  const std::int32_t blue = c2 % 256;
  return {red, green, blue};
}

} // namespace glimvane
