#!/usr/bin/env python3
"""Writes trig_coefficients.h from the minimax fits of sin_cos_coefficients.sollya.

    sin_cos_coefficients.py          run Sollya and rewrite the header
    sin_cos_coefficients.py --check  run Sollya and compare with the committed
                                     header: 0 if it is current, 1 if not, 77
                                     (skipped) if Sollya is not installed
"""
import difflib
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "sin_cos_coefficients.sollya")
HEADER = os.path.join(HERE, "..", "trig_coefficients.h")

# Names in the Sollya output -> names in the header, with the comment line
# that each fit's first coefficient gets.
GROUPS = [
    ("S3 S5 S7 S9 S11 S13", "kS", "sin x = x + x^3 (S3 + S5 x^2 + ... + S13 x^10), |x| <= pi/4"),
    ("C4 C6 C8 C10 C12 C14", "kC", "cos x = 1 - x^2/2 + x^4 (C4 + C6 x^2 + ... + C14 x^10), |x| <= pi/4"),
    ("SS3 SS5 SS7", "kShortS", "sin x = x + x^3 (S3 + S5 x^2 + S7 x^4), |x| <= 1/16"),
    ("SC4 SC6 SC8", "kShortC", "cos x = 1 - x^2/2 + x^4 (C4 + C6 x^2 + C8 x^4), |x| <= 1/16"),
]


def run_sollya():
    out = subprocess.run(["sollya", SCRIPT], cwd=HERE, check=True, stdin=subprocess.DEVNULL, capture_output=True, text=True).stdout
    values, bounds = {}, {}
    for line in out.splitlines():
        words = line.split()
        if len(words) == 3 and words[0] == "bound":
            bounds[words[1]] = words[2]
        elif len(words) == 2:
            values[words[0]] = float.fromhex(words[1])
    return values, bounds


def render(values, bounds):
    lines = [
        "// Minimax coefficients of the library's sine and cosine (trig_lanes.h).",
        "// Written by tools/sin_cos_coefficients.py from the fits of",
        "// tools/sin_cos_coefficients.sollya (Sollya's fpminimax, relative error,",
        "// coefficients as doubles); do not edit by hand. The bound of each fit's",
        "// relative error, from Sollya's supnorm, is given in bits.",
        "#pragma once",
        "",
        "namespace tw::trig_detail {",
    ]
    for names, prefix, what in GROUPS:
        names = names.split()
        lines.append("")
        lines.append("// " + what + ":")
        lines.append("// relative error below 2^%s." % bounds[names[0]])
        for name in names:
            suffix = name.lstrip("SC") if prefix.startswith("kShort") else name[1:]
            lines.append("constexpr double %s%s = %s;" % (prefix, suffix, values[name].hex()))
    lines.append("")
    lines.append("} // namespace tw::trig_detail")
    return "\n".join(lines) + "\n"


def main():
    check = sys.argv[1:] == ["--check"]
    if shutil.which("sollya") is None:
        print("sollya is not installed; skipped")
        return 77 if check else 1
    text = render(*run_sollya())
    if not check:
        with open(HEADER, "w") as f:
            f.write(text)
        return 0
    with open(HEADER) as f:
        committed = f.read()
    if committed == text:
        return 0
    sys.stdout.writelines(difflib.unified_diff(committed.splitlines(True), text.splitlines(True),
                                               "trig_coefficients.h (committed)", "from Sollya"))
    return 1


if __name__ == "__main__":
    sys.exit(main())
