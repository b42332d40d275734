#include "mod_glimvane.h"

#include "colour.h"
#include "conversions.h"

#include <array>
#include <cmath>
#include <vector>

namespace glimvane {

namespace {

struct Offset {
  int dx;
  int dy;
};

// The nine samples of the smoothing in the order they are read; dy = +1 is
// the row below. Slot 0 is the centre.
constexpr std::array<Offset, 9> kSampleOffsets{{
    {0, 0},   // centre
    {+1, 0},  // right
    {-1, 0},  // left
    {0, +1},  // below
    {0, -1},  // above
    {+1, -1}, // above right
    {-1, -1}, // above left
    {+1, +1}, // below right
    {-1, +1}, // below left
}};

// The grey map with the bounds test that guards every read.
class GreyMapReader {
public:
  GreyMapReader(std::span<const std::uint8_t> map, std::int32_t width) : map_(map), width_(width) {}

  // The element number of (column, row), both already floored.
  std::int64_t element(double column, double row) const {
    return static_cast<std::int64_t>(row) * width_ + static_cast<std::int64_t>(column);
  }

  // read stores the element in into when it lies in the map; a read outside
  // (a negative number included) fails and leaves into as it was.
  template <typename T> void read(std::int64_t element_number, T& into) const {
    if (element_number < 0 || static_cast<std::uint64_t>(element_number) >= map_.size()) return;
    into = map_[static_cast<std::size_t>(element_number)];
  }

private:
  std::span<const std::uint8_t> map_;
  std::int32_t width_;
};

} // namespace

void GetPixelRGB(const PictureBox& source, std::int32_t x, std::int32_t y, std::int16_t& red,
                 std::int16_t& green, std::int16_t& blue) {
  const ColourComponents components =
      split_colour(source.read_pixel(static_cast<float>(x), static_cast<float>(y)));
  red = to_int16(components.red).value();
  green = to_int16(components.green).value();
  blue = to_int16(components.blue).value();
}

void ScaleGreyMap(PictureBox& target, std::span<const std::uint8_t> greyMap, std::int32_t src_width,
                  std::int32_t src_height, std::int32_t dst_width, std::int32_t dst_height) {
  if (src_width < 1 || src_height < 1 || dst_width < 1 || dst_height < 1) return;
  // Beyond 2^31 - 1 pixels the count would wrap in 32-bit builds, and the
  // map would be smaller than the loop below walks.
  const std::int64_t pixels = static_cast<std::int64_t>(dst_width) * dst_height;
  if (pixels > INT32_MAX) return;

  std::vector<std::uint8_t> target_map(static_cast<std::size_t>(pixels));
  const GreyMapReader source(greyMap, src_width);
  const bool reduce = src_width > dst_width;
  // The ratios are stored as floats; every product with them is formed in double.
  const double xr = static_cast<float>(static_cast<double>(src_width) / dst_width);
  const double yr = static_cast<float>(static_cast<double>(src_height) / dst_height);

  // slots[0] is c: the test value, then the centre sample, then the value drawn.
  std::array<std::int32_t, kSampleOffsets.size()> slots{};
  std::int32_t& c = slots[0];

  for (std::int32_t y = 0; y < dst_height; ++y) {
    for (std::int32_t x = 0; x < dst_width; ++x) {
      const std::size_t here = static_cast<std::size_t>(y) * static_cast<std::size_t>(dst_width) +
                               static_cast<std::size_t>(x);
      const std::int64_t sample_point = source.element(std::floor(xr * x), std::floor(yr * y));
      source.read(sample_point, target_map[here]); // the copy
      source.read(sample_point, c);                // the test value

      const bool interior = 0 < x && x < dst_width - 1 && 0 < y && y < dst_height - 1;
      if (c > 0 && interior) {
        for (std::size_t i = 0; i < kSampleOffsets.size(); ++i) {
          const auto [dx, dy] = kSampleOffsets[i];
          const double column = reduce ? std::floor(xr * x + dx) : std::floor(xr * (x + dx));
          const double row = reduce ? std::floor(yr * y + dy) : std::floor(yr * (y + dy));
          source.read(source.element(column, row), slots[i]);
        }
        std::int32_t sum = 0;
        for (const std::int32_t slot : slots) sum += slot;
        if (const auto mean = round_to_byte(sum / 9.0)) target_map[here] = *mean;
      }

      c = target_map[here];
      if (const auto level = to_int16(c))
        target.draw_pixel(static_cast<float>(x), static_cast<float>(y),
                          colour_from_components(*level, *level, *level));
    }
  }
  target.refresh();
}

} // namespace glimvane
