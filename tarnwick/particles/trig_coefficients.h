// Minimax coefficients of the library's sine and cosine (trig_lanes.h).
// Written by tools/sin_cos_coefficients.py from the fits of
// tools/sin_cos_coefficients.sollya (Sollya's fpminimax, relative error,
// coefficients as doubles); do not edit by hand. The bound of each fit's
// relative error, from Sollya's supnorm, is given in bits.
#pragma once

namespace tw::trig_detail {

// sin x = x + x^3 (S3 + S5 x^2 + ... + S13 x^10), |x| <= pi/4:
// relative error below 2^-57.875.
constexpr double kS3 = -0x1.5555555555548p-3;
constexpr double kS5 = 0x1.111111110f751p-7;
constexpr double kS7 = -0x1.a01a019befb93p-13;
constexpr double kS9 = 0x1.71de355c5f140p-19;
constexpr double kS11 = -0x1.ae5e52092adc7p-26;
constexpr double kS13 = 0x1.5d8d6e1091e0bp-33;

// cos x = 1 - x^2/2 + x^4 (C4 + C6 x^2 + ... + C14 x^10), |x| <= pi/4:
// relative error below 2^-63.90625.
constexpr double kC4 = 0x1.555555555554bp-5;
constexpr double kC6 = -0x1.6c16c16c1500cp-10;
constexpr double kC8 = 0x1.a01a019c8d949p-16;
constexpr double kC10 = -0x1.27e4f7f008783p-22;
constexpr double kC12 = 0x1.1ee9da88f4795p-29;
constexpr double kC14 = -0x1.8fa5c165deabdp-37;

// sin x = x + x^3 (S3 + S5 x^2 + S7 x^4), |x| <= 1/16:
// relative error below 2^-57.234375.
constexpr double kShortS3 = -0x1.5555555555117p-3;
constexpr double kShortS5 = 0x1.111110f7525abp-7;
constexpr double kShortS7 = -0x1.a00ee79999f54p-13;

// cos x = 1 - x^2/2 + x^4 (C4 + C6 x^2 + C8 x^4), |x| <= 1/16:
// relative error below 2^-69.75.
constexpr double kShortC4 = 0x1.5555555555279p-5;
constexpr double kShortC6 = -0x1.6c16c151012dcp-10;
constexpr double kShortC8 = 0x1.a0100f805f85bp-16;

} // namespace tw::trig_detail
