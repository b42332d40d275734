/*
 * Narrows numbers to smaller integer types, giving nullopt where a plain cast would wrap or be
 * undefined. The conversions from double share round_within, while those from integers compare
 * directly; in each, the cast runs only after the range test has passed.
 */
#include "conversions.h"

#include <cmath>
#include <limits>

namespace glimvane {

namespace {

// Rounds to nearest, ties to even (the default floating-point rounding mode),
// and range-tests against [low, high]; NaN fails every comparison.
std::optional<double> round_within(double value, double low, double high) {
  // Rounding comes before the test, so 255.4 fits a byte as 255, while 255.5 becomes 256 and is
  // refused.
  const double rounded = std::nearbyint(value);
  if (!(rounded >= low && rounded <= high)) return std::nullopt;
  return rounded;
}

} // namespace

std::optional<std::int32_t> round_to_int32(double value) {
  // Both limits are exactly representable as double, so the comparison is exact.
  const auto rounded = round_within(value, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max());
  if (!rounded) return std::nullopt;
  return static_cast<std::int32_t>(*rounded);
}

std::optional<std::int16_t> to_int16(std::int32_t value) {
  if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return static_cast<std::int16_t>(value);
}

std::optional<std::uint8_t> to_byte(std::int32_t value) {
  if (value < 0 || value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

std::optional<std::uint8_t> round_to_byte(double value) {
  const auto rounded = round_within(value, 0.0, 255.0);
  if (!rounded) return std::nullopt;
  return static_cast<std::uint8_t>(*rounded);
}

} // namespace glimvane
