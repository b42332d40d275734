// Sine and cosine for the particle turn: the single place where the particle
// system gets its trigonometry, so both builds compute the same bits.
//
// Why the library carries its own: on mingw-w64, sin, cos and sincos resolve
// to libmingwex's x87 code, which loses accuracy as the angle grows and gives
// garbage beyond 2^63; msvcrt.dll's versions are only as good as the Windows
// (or Wine) release the host runs on; and even glibc's cos is 8 ulps off at
// the double nearest a multiple of pi/2 (0x1.6ac5b262ca1ffp+849). sin_cos below is within one ulp of the
// true value over the whole double range (tested against 80-bit and stored
// high-precision values), gives the same results on every build, and shares
// one argument reduction between the sine and the cosine. It is written once
// over lane types (trig_lanes.h); the 2-, 4- and 8-lane paths (simd_paths.h)
// give the same doubles as this scalar one.
#pragma once

namespace tw {

struct SinCos {
    double sin;
    double cos;
};

// Sine and cosine of x (radians). NaN and infinities give NaN for both.
SinCos sin_cos(double x) noexcept;

} // namespace tw
