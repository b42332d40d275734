/*
 * Builds the title text from the components split_colour gives; each number's blank or minus sign
 * also separates it from the one before.
 */
#include "title_readout.h"

namespace glimvane {

std::string signed_decimal(std::int32_t value) {
  std::string text = value >= 0 ? " " : "";
  text += std::to_string(value);
  return text;
}

std::string title_readout(Colour colour) {
  const ColourComponents components = split_colour(colour);
  return signed_decimal(components.red) + signed_decimal(components.green) + signed_decimal(components.blue);
}

} // namespace glimvane
