// modGlimvane: reading the source picture and scaling its grey map.
#pragma once

#include "toolkit.h"

#include <cstdint>
#include <span>

namespace glimvane {

// GetPixelRGB reads pixel (x, y) of source (Picture2) and stores its red,
// green and blue components, split by split_colour, in red, green and blue.
// A point outside the image stores -1, 0, 0.
void GetPixelRGB(const PictureBox& source, std::int32_t x, std::int32_t y, std::int16_t& red,
                 std::int16_t& green, std::int16_t& blue);

// ScaleGreyMap scales greyMap (src_width x src_height bytes, row by row from
// the top) to dst_width x dst_height and draws the result into the top-left
// of target (Picture3) as grey levels, pixel by pixel as each is finished,
// then refreshes target once.
//
// Each target pixel (x, y) copies the sample at (floor(xr * x), floor(yr * y)),
// xr and yr being the size ratios as floats. A non-zero sample off the
// target's border is replaced by the rounded mean of nine samples: the 3 x 3
// source pixels around it when src_width > dst_width (reduce mode), else the
// sample points of the 3 x 3 target pixels around it (enlarge mode).
//
// A read outside the map is skipped, and what it was to set keeps its value:
// the nine sample slots start at 0 and carry over from pixel to pixel.
// Sizes below 1, and a target of more than 2^31 - 1 pixels, draw nothing and
// do not refresh. greyMap is never written.
void ScaleGreyMap(PictureBox& target, std::span<const std::uint8_t> greyMap, std::int32_t src_width,
                  std::int32_t src_height, std::int32_t dst_width, std::int32_t dst_height);

} // namespace glimvane
