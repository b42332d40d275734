#!/usr/bin/env python3
"""Prints half_pi_table.h: sin and cos, correctly rounded, of the doubles
nearest multiples k * pi/2, where the reduction by pi/2 cancels the most.

For a spread of k from 1 to 2^19 (so x on both sides of 2^10 and of 2^19,
where sin_cos changes reduction), both doubles around k * pi/2; and for each
binade of x from 1 to the largest double, the double closest to any multiple
of pi/2 in it and the one closest to an odd multiple. The search is exact, in
integer arithmetic on 1600 bits of 2/pi (from Machin's formula); the sines
and cosines come from Sollya at 3000 bits, rounded to the nearest double.

    make_half_pi_table.py > half_pi_table.h    regenerate
    make_half_pi_table.py --check              exit 1 if the committed file differs
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

FRACTION_BITS = 1600  # of the fixed-point 2/pi of the search
K_MAX = 1 << 19
LAST_BINADE = 1023
HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.join(HERE, "half_pi_table.h")


def arctan_inverse(n, bits):
    """atan(1/n) * 2^bits, rounded down, for integer n > 1 (to within a few units)."""
    total, term, k, sign = 0, (1 << bits) // n, 1, 1
    while term:
        total += sign * (term // k)
        term //= n * n
        k += 2
        sign = -sign
    return total


def two_over_pi(bits):
    """floor(2/pi * 2^bits), from pi = 16 atan(1/5) - 4 atan(1/239) with 64 guard bits."""
    guard = bits + 64
    pi = 16 * arctan_inverse(5, guard) - 4 * arctan_inverse(239, guard)
    # The series' roundings leave pi within 2^16 units of the guard's scale;
    # the floor is the same at both ends of that interval.
    value = (2 << (guard + bits)) // (pi + (1 << 16))
    assert value == (2 << (guard + bits)) // (pi - (1 << 16))
    return value


TWO_OVER_PI = two_over_pi(FRACTION_BITS)
HALF_PI = (1 << (2 * FRACTION_BITS)) // TWO_OVER_PI  # pi/2 * 2^FRACTION_BITS, about


def neighbours(k):
    """The doubles just below and just above k * pi/2, as (m, u): m * 2^u."""
    K = k * HALF_PI  # k * pi/2 * 2^FRACTION_BITS
    e = K.bit_length() - 1 - FRACTION_BITS  # binade of k * pi/2
    u = e - 52
    shift = FRACTION_BITS + u
    m = K >> shift
    below, above = (m, u), (m + 1, u)
    if above[0] == 1 << 53:  # the first double of the next binade
        above = (1 << 52, u + 1)
    return below, above


def closest_in_binade(binade, odd_only):
    """(k, (m, u)) of the double m * 2^u in [2^binade, 2^(binade + 1)) closest
    to a multiple k * pi/2 (to an odd multiple if odd_only; None if no odd
    multiple comes near, as in [2, 4)).

    x * 2/pi = m * N / D with N / D = 2^(binade - 52) * 2/pi; with I its integer
    part and alpha = r / D its fraction, k = m * I + p, where p is an integer
    near m * alpha, and the error is |m * alpha - p|. Every pair (m, p) is
    a * (q0, p0) + b * (q1, p1) for the two consecutive convergents p0 / q0 and
    p1 / q1 of alpha with q0 < 2^53 <= q1 (their determinant is +-1), with the
    error a * E0 + b * E1 in units of 1/D (Ej = qj * r - pj * D). Given a bound
    on the error, the pairs with m in the binade and the error within it are
    few: b is bounded by the inverse of the basis, a then by both conditions.
    The bound starts at the error of the smallest multiple of q0 in the binade
    and grows until a pair qualifies."""
    u = binade - 52
    N, D = TWO_OVER_PI, 1 << FRACTION_BITS
    if u >= 0:
        N <<= u
    else:
        D <<= -u
    I, r = divmod(N, D)
    lo_m, hi_m = 1 << 52, 1 << 53
    # Convergents of r / D up to the first denominator of 2^53 or more.
    h0, h1, k0, k1 = 1, 0, 0, 1  # p_{-1}, p_{-2}, q_{-1}, q_{-2}
    num, den = r, D
    convergents = []
    while True:
        a, rest = divmod(num, den) if den else (0, 0)
        p, q = a * h0 + h1, a * k0 + k1
        convergents.append((q, p))
        if q >= hi_m or rest == 0:
            break
        h1, h0, k1, k0 = h0, p, k0, q
        num, den = den, rest
    (q0, p0), (q1, p1) = convergents[-2], convergents[-1]
    assert q0 < hi_m <= q1
    det = q0 * p1 - p0 * q1
    assert abs(det) == 1
    E0, E1 = q0 * r - p0 * D, q1 * r - p1 * D

    def ceil_div(a, b):
        return -((-a) // b)

    bound = abs(E0) * ceil_div(lo_m, q0)
    while True:
        best = None
        b_max = (hi_m * abs(E0) + bound * q0) // D + 1
        for b in range(-b_max, b_max + 1):
            a_lo = ceil_div(lo_m - b * q1, q0)
            a_hi = ceil_div(hi_m - b * q1, q0) - 1
            # |a * E0 + b * E1| <= bound
            e_lo, e_hi = -bound - b * E1, bound - b * E1
            if E0 > 0:
                a_lo, a_hi = max(a_lo, ceil_div(e_lo, E0)), min(a_hi, e_hi // E0)
            else:
                a_lo, a_hi = max(a_lo, ceil_div(e_hi, E0)), min(a_hi, e_lo // E0)
            assert a_hi - a_lo < 1 << 20
            for a in range(a_lo, a_hi + 1):
                m, p = a * q0 + b * q1, a * p0 + b * p1
                k = m * I + p
                if odd_only and k % 2 == 0:
                    continue
                error = abs(a * E0 + b * E1)
                if best is None or (error, m) < best[0]:
                    best = ((error, m), k, (m, u))
        if best is not None:
            return best[1], best[2]
        if bound * q0 > D << 16:
            return None  # no odd multiple within 2^-37 of a double of the binade
        bound *= 4


def to_double(mu):
    m, u = mu
    return float.fromhex(f"{m:#x}p{u}")


def spread_of_k():
    ks = set(range(1, 9))
    for j in range(3, 20):
        ks.update({(1 << j) - 1, 1 << j, (1 << j) + 1})
    # Around |x| = 2^10 and 2^19, the switches between reductions.
    for limit in (1 << 10, 1 << 19):
        below = (limit << FRACTION_BITS) // HALF_PI  # floor(limit / (pi/2))
        ks.update({below - 1, below, below + 1, below + 2})
    gen = random.Random(20261225)
    while len(ks) < 110:  # log-uniform over 1 .. 2^19
        ks.add(int(2 ** gen.uniform(0, 19)))
    return sorted(k for k in ks if 1 <= k <= K_MAX)


def sollya_sin_cos(xs):
    """{x: (sin x, cos x)} correctly rounded to double, from Sollya."""
    sollya = shutil.which("sollya")
    if not sollya:
        print("sollya is not installed", file=sys.stderr)
        sys.exit(77)
    lines = ["prec = 3000!;", "display = hexadecimal!;"]
    for x in xs:
        lines += [f"round(sin({x.hex()}), D, RN);", f"round(cos({x.hex()}), D, RN);"]
    lines.append("quit;")
    with tempfile.NamedTemporaryFile("w", suffix=".sollya") as script:
        script.write("\n".join(lines) + "\n")
        script.flush()
        out = subprocess.run([sollya, "--nocolor", script.name], check=True,
                             capture_output=True, text=True).stdout.split()
    assert len(out) == 2 * len(xs), out[:10]
    values = [float.fromhex(v) for v in out]
    return {x: (values[2 * i], values[2 * i + 1]) for i, x in enumerate(xs)}


def table():
    cases = {}  # x: (k, what)
    for k in spread_of_k():
        below, above = neighbours(k)
        for mu, side in ((below, "below"), (above, "above")):
            cases.setdefault(to_double(mu), (k, f"{k} pi/2, {side}"))
    for odd_only, which in ((False, "closest"), (True, "closest odd multiple")):
        for binade in range(0, LAST_BINADE + 1):
            found = closest_in_binade(binade, odd_only)
            if found is None:
                continue
            k, mu = found
            assert 1 << 52 <= mu[0] < 1 << 53 and mu[1] == binade - 52
            multiple = f"{k} pi/2" if k < 1 << 31 else "k pi/2"
            cases.setdefault(to_double(mu), (k, f"{multiple}, {which} in [2^{binade}, 2^{binade + 1})"))
    xs = sorted(cases)
    values = sollya_sin_cos(xs)
    rows = []
    for x in xs:
        k, what = cases[x]
        s, c = values[x]
        stored_k = k if k < 1 << 31 else 0
        rows.append(f'    {{{stored_k}, {x.hex()}, {s.hex()}, {c.hex()}, "{what}"}},')
    lines = [
        "// Generated by make_half_pi_table.py: sin and cos of the doubles nearest",
        "// multiples k * pi/2, where the reduction cancels most, correctly rounded",
        "// from Sollya at 3000 bits. Both doubles around k * pi/2 for a spread of",
        "// k up to 2^19 (both sides of |x| = 2^10 and 2^19), and the doubles closest",
        "// to a multiple and to an odd multiple of pi/2 in each binade from 1 to the",
        "// largest double (k is 0 where it does not fit in 31 bits). Do not edit;",
        "// regenerate.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "namespace tw_test {",
        "",
        "struct HalfPiCase {",
        "    int32_t k;",
        "    double x, sin, cos;",
        "    const char *what;",
        "};",
        "",
        "inline constexpr HalfPiCase kHalfPiCases[] = {",
    ]
    lines += rows
    lines += ["};", "", "} // namespace tw_test", ""]
    return "\n".join(lines)


def main():
    text = table()
    if sys.argv[1:] == ["--check"]:
        with open(OUTPUT) as f:
            if f.read() != text:
                print(f"{OUTPUT} is not what this script prints; regenerate it", file=sys.stderr)
                return 1
        return 0
    sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
