// The colour integer of glimvane and the rule that splits it into components.
//
// A colour is red + 256 * green + 65536 * blue, each component 0..255: red in
// the low byte, blue in the third, top byte 0. A pixel read outside a picture
// box's image gives kOutsideImage.
#pragma once

#include <cstdint>

namespace glimvane {

using Colour = std::int32_t;

inline constexpr Colour kOutsideImage = -1;

// The three results of split_colour. For 0..0xFFFFFF they are the colour's
// bytes; for kOutsideImage they are -1, 0, 0.
struct ColourComponents {
  std::int32_t red;
  std::int32_t green;
  std::int32_t blue;
};

// colour_from_components returns red + 256 * green + 65536 * blue. The
// components are expected to be 0..255; nothing is checked or masked.
Colour colour_from_components(std::int16_t red, std::int16_t green, std::int16_t blue);

// split_colour takes the colour apart with truncating remainders, so each
// component has the sign of what it was taken from: red = c mod 256, then
// green and blue the same way from (c - red) / 256 and so on. The divisions
// are exact; they run in double precision and are converted back with a
// range test, which no 32-bit input can fail.
ColourComponents split_colour(Colour colour);

} // namespace glimvane
