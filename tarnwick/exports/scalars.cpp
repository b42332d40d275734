// Exports of the scalar helpers (ordinals 1, 2, 4, 9, 10).
#include "exports/export.h"
#include "frame/scalar_helpers.h"

TW_EXPORT double TW_CALL AxB(double a, double b) noexcept
{
    return tw::product(a, b);
}

TW_EXPORT double TW_CALL AxBpCxD(double a, double b, double c, double d) noexcept
{
    return tw::sum_of_products(a, b, c, d);
}

TW_EXPORT double TW_CALL brefe(const double *p) noexcept
{
    return tw::read_double(p);
}

TW_EXPORT int32_t TW_CALL VBls(const int32_t *value, const int32_t *count) noexcept
{
    return tw::shift_left(*value, *count);
}

// Shifts left, exactly as VBls: hosts written against this library rely on it.
TW_EXPORT int32_t TW_CALL VBrs(const int32_t *value, const int32_t *count) noexcept
{
    return tw::shift_left(*value, *count);
}
