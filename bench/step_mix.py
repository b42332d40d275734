#!/usr/bin/env python3
"""Writes bench/step_mix_bodies.h, the loop bodies of bench/step_mix.cpp:
one batch's worth of the AVX-512 particle step's instructions of some kinds
(their counts are step_mix.cpp's), each kind on its own registers in
independent chains, the kinds spread evenly through the body as the step
mixes them. (Kind after kind in blocks took up to two fifths longer for the
same instructions: the scheduler filled with one kind while the units of
the others stood idle.)
    bench/step_mix.py            # rewrites the header
    bench/step_mix.py --check    # exits 1 if the header is not what it writes
"""
import os
import sys

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "step_mix_bodies.h")

# Per batch of eight records, at frame-sized angles and at angles up to 100 rad.
COUNTS = {"FRAME": {"adds": 44, "muls": 59, "compares": 5, "shifts": 0},
          "LARGE": {"adds": 95, "muls": 98, "compares": 11, "shifts": 6}}
# Comparisons of floats (the NaN tests of the velocities), in both.
FLOAT_COMPARES = 3
ROUNDINGS, WIDENINGS, SHUFFLES = 17, 9, 56

# Registers as step_mix.cpp sets them up: the chains of each kind, and what
# they add (zmm28), multiply by (zmm29) and shuffle in (ymm30). Comparisons
# read zmm14-19 into k1-k3; shifts run on zmm20-25 (neither is in a mix with
# the multiplies and shuffles).
SHUFFLE_FORMS = ["vunpcklps %%ymm30, %%ymm{0}, %%ymm{0}", "vunpckhps %%ymm30, %%ymm{0}, %%ymm{0}",
                 "vshufps $0x44, %%ymm30, %%ymm{0}, %%ymm{0}", "vshufps $0xee, %%ymm30, %%ymm{0}, %%ymm{0}",
                 "vunpcklps %%ymm30, %%ymm{0}, %%ymm{0}", "vunpckhps %%ymm30, %%ymm{0}, %%ymm{0}",
                 "vshufps $0x44, %%ymm30, %%ymm{0}, %%ymm{0}", "vinsertf32x4 $1, %%xmm30, %%ymm{0}, %%ymm{0}"]


def kinds(c, mix):
    """Each kind's instructions in a mix (a rounding is a narrowing and its
    widening)."""
    out = [["vaddpd %%zmm28, %%zmm{0}, %%zmm{0}".format(i % 6) for i in range(c["adds"])],
           ["vcvtpd2ps %%zmm{0}, %%ymm{0}\\n vcvtps2pd %%ymm{0}, %%zmm{0}".format(6 + i % 6) for i in range(ROUNDINGS)],
           ["vcvtps2pd %%ymm{0}, %%zmm{0}".format(12 + i % 2) for i in range(WIDENINGS)]]
    if mix == "VECTOR_OPS":
        out.append(["vmulpd %%zmm29, %%zmm{0}, %%zmm{0}".format(14 + i % 6) for i in range(c["muls"])])
        out.append([SHUFFLE_FORMS[i % 8].format(20 + i % 8) for i in range(SHUFFLES)])
    if mix == "ADD_UNIT_OPS":
        out.append(["vcmppd $3, %%zmm28, %%zmm{0}, %%k{1}".format(14 + i % 6, 1 + i % 3) for i in range(c["compares"])]
                   + ["vcmpps $3, %%ymm28, %%ymm{0}, %%k{1}".format(14 + i % 6, 1 + i % 3) for i in range(FLOAT_COMPARES)])
        if c["shifts"]:
            out.append(["vpsllq $62, %%zmm{0}, %%zmm{0}".format(20 + i % 6) for i in range(c["shifts"])])
    return out


def spread(lists):
    """The kinds merged so that each is spread evenly: instruction i of a kind
    of n goes at (i + 1/2) / n of the way through the body."""
    keyed = [((i + 0.5) / len(l), k, s) for k, l in enumerate(lists) for i, s in enumerate(l)]
    return [s for _, _, s in sorted(keyed)]


def render():
    lines = ["// The loop bodies of step_mix.cpp, written by step_mix.py: do not edit.",
             "#pragma once", ""]
    for regime, c in COUNTS.items():
        for name in ("ADDS_CONVERTS", "VECTOR_OPS", "ADD_UNIT_OPS"):
            body = spread(kinds(c, name))
            lines.append("#define TW_%s_%s \\" % (regime, name))
            lines += ['    "%s\\n" \\' % s for s in body[:-1]]
            lines.append('    "%s\\n"' % body[-1])
            lines.append("")
    return "\n".join(lines)


def main():
    text = render()
    if "--check" in sys.argv:
        with open(HEADER) as f:
            if f.read() != text:
                print("%s is not what step_mix.py writes; run bench/step_mix.py" % HEADER)
                return 1
        return 0
    with open(HEADER, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
