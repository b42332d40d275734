#!/usr/bin/env python3
"""The instructions the AVX-512 particle step executes per batch of eight
records, by kind: counted as they run, not read off the disassembly, so that
only the branches the data take are counted.

Builds a small driver against the objects of a native build (the particle
units of tarnwick_core), then steps through one call each of
advance_particles_avx512 (64 records: one chunk of eight batches, so the
call's own overhead is spread as in a long pool), sin_cos_array_avx512 on the
step's 192 angles and load_store_avx512, under gdb, for frame-sized angles and
for angles up to 100 rad (the pools of bench/live_pool.h). Needs g++ and gdb
and a CPU with AVX-512.
  tarnwick/particles/tools/step_instruction_mix.py [build/native]
A memory operand folded into an arithmetic instruction counts with the
arithmetic; "load" and "store" are the moves alone.
"""
import os
import re
import subprocess
import sys
import tempfile

DRIVER = r"""
#include <cstdio>
#include <random>
#include <vector>
#include "particles/simd_paths.h"
int main(int argc, char **argv)
{
    const bool large = argc > 1 && argv[1][0] == 'l';
    const float spin = large ? 100.0f : 3.0f, dt = large ? 1.0f : 1.0f / 60;
    const int n = 64;
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Particle> pool(n);
    for (Particle &p : pool)
        p = Particle{{10 * u(gen), 10 * u(gen), 10 * u(gen)}, {u(gen), 5 + u(gen), u(gen)},
                     {spin * u(gen), spin * u(gen), spin * u(gen)}, 0.5f + 0.5f * u(gen),
                     1.0f + u(gen) * 0.5f, 1};
    std::vector<double> x, s(3 * n), c(3 * n);
    for (const Particle &p : pool)
        for (float w : {p.angularVelocity.x, p.angularVelocity.y, p.angularVelocity.z})
            x.push_back(static_cast<double>(dt) * w);
    const Vec3 acceleration{0, -9.81f, 0}, angular{0, 0, 0};
    tw::advance_particles_avx512(pool.data(), n, &acceleration, &angular, dt);
    tw::sin_cos_array_avx512(x.data(), s.data(), c.data(), 3 * n);
    tw::load_store_avx512(pool.data(), n);
    std::printf("%g\n", static_cast<double>(pool[3].position.x) + s[5] + c[7]);
}
"""

FUNCTIONS = ["tw::advance_particles_avx512", "tw::sin_cos_array_avx512", "tw::load_store_avx512"]
BATCHES = 8


def kind(asm):
    """The kind of one instruction (Intel syntax), with its widest register."""
    m = asm.split()[0]
    ops = asm[len(m):]
    w = " zmm" if "zmm" in ops else " ymm" if "ymm" in ops else " xmm" if "xmm" in ops else ""
    mem = "[" in ops
    if m.startswith("prefetch"):
        return "prefetch"
    if m.startswith("k"):
        return "mask register"
    if not m.startswith("v"):
        return "scalar (integer, branch)"
    if re.match(r"v(add|sub)p[sd]", m):
        return "fp add/sub" + w
    if re.match(r"vmulp[sd]", m):
        return "fp mul" + w
    if re.match(r"vdivp[sd]", m):
        return "fp div" + w
    if m.startswith("vcvt"):
        return "convert" + w
    if m.startswith(("vcmp", "vptestm")):
        return "compare" + w
    if m.startswith("vextract") and ops.strip().startswith(("XMMWORD", "YMMWORD")):
        return "store (extract)"
    if m.startswith("vbroadcast") and mem:
        return "load (broadcast)"
    if re.match(r"v(unpck|shuf|insert|extract|perm|movhl|movlh|broadcast)", m):
        return "shuffle" + w
    if re.match(r"vps(ll|rl|ra)", m):
        return "shift" + w
    if re.match(r"v(and|or|xor|pternlog|padd|psub|blendm|pand|por|pxor)", m):
        return "logic, integer" + w
    if m.startswith("vmov"):
        if "[" in ops.split(",")[0]:
            return "store" + w
        return ("load" if mem else "move") + w
    return "other vector" + w


def step_through(fn):
    import gdb  # only inside gdb

    gdb.execute("break " + fn, to_string=True)
    gdb.execute("continue" if gdb.selected_inferior().pid else "run", to_string=True)
    arch = gdb.selected_frame().architecture()
    ret = int(gdb.parse_and_eval("*(unsigned long *)$rsp"))
    counts = {}
    total = 0
    while True:
        pc = int(gdb.parse_and_eval("$pc"))
        if pc == ret:
            break
        k = kind(arch.disassemble(pc)[0]["asm"])
        counts[k] = counts.get(k, 0) + 1
        total += 1
        gdb.execute("stepi", to_string=True)
    gdb.execute("delete", to_string=True)
    print("%s: %.1f instructions per batch of %d records" % (fn, total / BATCHES, 8))
    for k, v in sorted(counts.items(), key=lambda kv: -kv[1]):
        print("    %-26s %6.1f" % (k, v / BATCHES))


def in_gdb():
    import gdb

    gdb.execute("set disassembly-flavor intel")
    gdb.execute("set pagination off")
    for fn in FUNCTIONS:
        step_through(fn)
    gdb.execute("kill", to_string=True)


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "native"))
    objects = os.path.join(build, "tarnwick", "CMakeFiles", "tarnwick_core.dir", "particles")
    units = ["motion.cpp.o", "motion_sse2.cpp.o", "motion_avx2.cpp.o", "motion_avx512.cpp.o", "trig.cpp.o"]
    with tempfile.TemporaryDirectory() as tmp:
        src, exe = os.path.join(tmp, "driver.cpp"), os.path.join(tmp, "driver")
        with open(src, "w") as f:
            f.write(DRIVER)
        subprocess.run(["g++", "-O2", "-std=c++20", "-I" + os.path.join(root, "tarnwick"),
                        "-I" + os.path.join(root, "tarnwick", "include"), src]
                       + [os.path.join(objects, u) for u in units] + ["-o", exe], check=True)
        for regime in ["frame", "large"]:
            print("== %s angles" % ("frame-sized" if regime == "frame" else "up to 100 rad"))
            out = subprocess.run(["gdb", "-q", "-batch", "-x", os.path.abspath(__file__), "--args", exe, regime],
                                 check=True, capture_output=True, text=True).stdout
            print("\n".join(l for l in out.splitlines() if l.startswith(("tw::", "    "))))


if __name__ == "__main__":
    try:
        import gdb  # noqa: F401
    except ImportError:
        main()
    else:
        in_gdb()
