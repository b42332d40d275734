// The scalar helpers: products of doubles, reading a double through an
// address, and the 32-bit shift. Leaf functions: no state, no allocation.
#pragma once

#include <cstdint>

namespace tw {

double product(double a, double b) noexcept;
// a*b + c*d with both products rounded to double before the sum (no FMA).
double sum_of_products(double a, double b, double c, double d) noexcept;
double read_double(const double *p) noexcept;
// value shifted left by count mod 32, as a signed 32-bit pattern.
int32_t shift_left(int32_t value, int32_t count) noexcept;

} // namespace tw
