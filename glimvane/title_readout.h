// The window title that shows the components of the pixel under the pointer.
#pragma once

#include "colour.h"

#include <cstdint>
#include <string>

namespace glimvane {

// signed_decimal returns value in decimal with one leading blank when it is
// zero or positive and a minus sign when it is negative: " 12", "-1".
std::string signed_decimal(std::int32_t value);

// title_readout splits colour by split_colour and joins the three signed
// decimals with nothing between them: " 255 255 255", "-1 0 0".
std::string title_readout(Colour colour);

} // namespace glimvane
