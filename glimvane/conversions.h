// The numeric conversions of glimvane, each with its range test.
//
// Floating-point values round to the nearest integer, ties to even. A value
// outside the target's range (or NaN) gives std::nullopt: code that must not
// fail calls .value(), which throws; the scaler skips the statement instead.
#pragma once

#include <cstdint>
#include <optional>

namespace glimvane {

std::optional<std::int32_t> round_to_int32(double value);
std::optional<std::int16_t> to_int16(std::int32_t value);
std::optional<std::uint8_t> to_byte(std::int32_t value);
std::optional<std::uint8_t> round_to_byte(double value);

} // namespace glimvane
