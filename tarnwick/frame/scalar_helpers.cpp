#include "frame/scalar_helpers.h"

#include <cstring>

namespace tw {

double product(double a, double b) noexcept
{
    return a * b;
}

double sum_of_products(double a, double b, double c, double d) noexcept
{
    // Built with -ffp-contract=off, so each product is rounded on its own.
    const double ab = a * b;
    const double cd = c * d;
    return ab + cd;
}

double read_double(const double *p) noexcept
{
    double value;
    std::memcpy(&value, p, sizeof value); // the host's double may be unaligned
    return value;
}

int32_t shift_left(int32_t value, int32_t count) noexcept
{
    const uint32_t bits = static_cast<uint32_t>(value) << (static_cast<uint32_t>(count) & 31u);
    return static_cast<int32_t>(bits);
}

} // namespace tw
