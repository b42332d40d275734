#!/usr/bin/python3
"""Draws the kernels' speed from the benchmarks' JSON output and prints the
table rows of docs/speed.md.

    bench/plot_speed.py [-o docs/speed.png] [--table] RESULTS.json...

Reads the rows <kernel>/<variant>/<records> of calc_bench, kernels_bench,
particles_bench and mesh_bench (bench/rows.h): their per_record and x_floor
counters, the median of the repetitions when the run has them. A kernel that
appears in several files is taken from the one with the most variants, so
that a kernel's floor, naive loop and paths come from one process. A
kernel's time over its floor's is its x_floor, the median of ratios taken
call by call; the floor drawn and printed is the one measured beside the
widest path (that path's time over its x_floor), and the floor row's own
time is used only where no row has an x_floor. Draws one panel per kernel,
ns per record over 1k, 100k and 1M records (log scale); with --table, prints
Markdown rows of kernel/floor and naive/kernel at 100k and 1M on the widest
path and on AVX2.
"""
import argparse
import json
import statistics
import sys

PATHS = ["scalar", "sse2", "avx2", "avx512"]
# The parts of the AVX-512 step, timed apart by calc_bench.
PARTS = ["load_store", "sin_cos", "adds_converts", "vector_ops", "add_unit_ops", "step"]
VARIANTS = ["floor", "naive", "naive_rand"] + PATHS + ["library"] + PARTS
COLOURS = {"floor": "#9a9a9a", "naive": "#d62728", "naive_rand": "#f4a582", "scalar": "#c6dbef", "sse2": "#6baed6",
           "avx2": "#2171b5", "avx512": "#08306b", "library": "#2ca02c", "load_store": "#fdae6b",
           "sin_cos": "#9e9ac8", "adds_converts": "#bcbddc", "vector_ops": "#807dba", "add_unit_ops": "#6a51a3",
           "step": "#54278f"}
LABELS = {"floor": "memory floor", "naive": "naive C loop", "naive_rand": "naive, C rand()", "library": "library (one path)",
          "load_store": "AVX-512 step's loads and stores alone", "sin_cos": "its sines and cosines alone",
          "adds_converts": "its adds and conversions alone",
          "vector_ops": "its vector arithmetic alone", "add_unit_ops": "all it runs on the add units, alone",
          "step": "the whole AVX-512 step"}
KERNELS = ["VBPSysCalc_frame", "VBPSysCalc_large", "VBPSysSpawn", "VBPSysColor_2seg", "VBPSysColor_8seg",
           "VBPSysRem", "VBPSysCreateBB", "VBvertmixA", "VBVertexBlendA"]
TITLES = {"VBPSysCalc_frame": "VBPSysCalc, frame-sized angles", "VBPSysCalc_large": "VBPSysCalc, angles to 100 rad",
          "VBPSysColor_2seg": "VBPSysColor, 2 segments", "VBPSysColor_8seg": "VBPSysColor, 8 segments",
          "VBPSysCalc_frame_parts": "VBPSysCalc's parts, frame-sized angles",
          "VBPSysCalc_large_parts": "VBPSysCalc's parts, angles to 100 rad"}
SIZES = [1000, 100000, 1000000]
SIZE_NAMES = {1000: "1k", 100000: "100k", 1000000: "1M"}


def read_rows(paths):
    """{kernel: {(variant, records): (ns, x_floor or None)}}, each kernel from one file."""
    by_file = []
    for path in paths:
        with open(path) as f:
            text = f.read()
        # A file written with --benchmark_format=json may have console lines
        # ahead of the JSON when stderr was redirected into it.
        data = json.loads(text[text.index("{"):])
        samples = {}
        medians = {}
        for b in data["benchmarks"]:
            if b.get("error_occurred") or "per_record" not in b:
                continue
            parts = b.get("run_name", b["name"]).split("/")
            if len(parts) < 3 or not parts[2].isdigit():
                continue
            key = (parts[0], parts[1], int(parts[2]))
            value = (b["per_record"], b.get("x_floor"))
            if b.get("run_type") == "aggregate":
                if b.get("aggregate_name") == "median":
                    medians[key] = value
            else:
                samples.setdefault(key, []).append(value)
        rows = {}
        for k, v in samples.items():
            xs = [x for _, x in v if x is not None]
            rows[k] = (statistics.median(ns for ns, _ in v), statistics.median(xs) if xs else None)
        rows.update(medians)
        kernels = {}
        for (kernel, variant, records), value in rows.items():
            kernels.setdefault(kernel, {})[(variant, records)] = value
        by_file.append(kernels)
    chosen = {}
    for kernels in by_file:
        for kernel, rows in kernels.items():
            variants = {v for v, _ in rows}
            if kernel not in chosen or len(variants) > len({v for v, _ in chosen[kernel]}):
                chosen[kernel] = rows
    return chosen


def widest(data, n):
    return next((v for v in ["avx512", "avx2", "sse2", "scalar", "library"] if (v, n) in data), None)


def floor_ns(data, n):
    """The floor beside the widest path, else the floor row's own time."""
    w = widest(data, n)
    if w and data[(w, n)][1]:
        return data[(w, n)][0] / data[(w, n)][1]
    return data[("floor", n)][0] if ("floor", n) in data else None


def over_floor(data, v, n):
    ns, x = data[(v, n)]
    return x if x else ns / floor_ns(data, n)


def plot(kernels, out):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.ticker import FuncFormatter, LogLocator, NullFormatter

    names = [k for k in KERNELS if k in kernels] + sorted(k for k in kernels if k not in KERNELS)
    cols = 3
    rows = (len(names) + cols - 1) // cols
    fig, axes = plt.subplots(rows, cols, figsize=(4.2 * cols, 3.1 * rows), squeeze=False)
    seen = {}
    for ax, kernel in zip(axes.flat, names):
        data = kernels[kernel]
        variants = [v for v in VARIANTS if any((v, n) in data for n in SIZES)]
        width = 0.8 / len(variants)
        for i, v in enumerate(variants):
            xs = [s + (i - (len(variants) - 1) / 2) * width for s in range(len(SIZES)) if (v, SIZES[s]) in data]
            ys = [floor_ns(data, n) if v == "floor" else data[(v, n)][0] for n in SIZES if (v, n) in data]
            bars = ax.bar(xs, ys, width, color=COLOURS[v], edgecolor="white", linewidth=0.4)
            seen.setdefault(v, bars)
        # The widest path's time over the floor's, above its bar and the one
        # to its left, which the text overhangs.
        for s, n in enumerate(SIZES):
            w = widest(data, n)
            if w and floor_ns(data, n):
                i = variants.index(w)
                top = max(data[(v, n)][0] for v in variants[max(i - 1, 1):i + 1] if (v, n) in data)
                ax.annotate("%.1fx" % over_floor(data, w, n), (s + (i - (len(variants) - 1) / 2) * width, top),
                            textcoords="offset points", xytext=(0, 2), ha="center", fontsize=7)
        ax.set_yscale("log")
        ax.yaxis.set_major_locator(LogLocator(subs=(1, 2, 5)))
        ax.yaxis.set_major_formatter(FuncFormatter(lambda y, _: "%g" % y))
        ax.yaxis.set_minor_formatter(NullFormatter())
        ax.margins(y=0.12)
        ax.set_xticks(range(len(SIZES)), [SIZE_NAMES[n] + " records" for n in SIZES], fontsize=8)
        ax.tick_params(axis="y", labelsize=8)
        ax.set_title(TITLES.get(kernel, kernel), fontsize=10)
        ax.grid(axis="y", which="both", linewidth=0.3, alpha=0.5)
        ax.set_axisbelow(True)
    for ax in axes.flat[len(names):]:
        ax.axis("off")
    for ax in axes[:, 0]:
        ax.set_ylabel("ns per record", fontsize=9)
    order = [v for v in VARIANTS if v in seen]
    fig.legend([seen[v] for v in order], [LABELS.get(v, v) for v in order], loc="lower center",
               ncol=min(len(order), 5), fontsize=9, frameon=False)
    fig.suptitle("ns per record (log scale); above the widest path's bar: its time over the memory floor's",
                 fontsize=10)
    fig.tight_layout(rect=(0, 0.07, 1, 0.98))
    fig.savefig(out, dpi=110)


def fmt(x, digits=2):
    return "%.*f" % (digits, x)


def table(kernels):
    print("| kernel | records | floor | widest path | x floor | AVX2 | x floor | naive | naive / widest | naive / AVX2 |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    names = [k for k in KERNELS if k in kernels] + sorted(k for k in kernels if k not in KERNELS)
    for kernel in names:
        data = kernels[kernel]
        for n in (100000, 1000000):
            w = widest(data, n)
            floor = floor_ns(data, n)
            if floor is None or w is None:
                continue
            ns = data[(w, n)][0]
            cells = [TITLES.get(kernel, kernel), SIZE_NAMES[n], fmt(floor), "%s (%s)" % (fmt(ns), w),
                     "**%sx**" % fmt(over_floor(data, w, n), 1)]
            avx2 = data[("avx2", n)][0] if ("avx2", n) in data else None
            cells += [fmt(avx2), "%sx" % fmt(over_floor(data, "avx2", n), 1)] if avx2 else ["", ""]
            naive = data[("naive", n)][0] if ("naive", n) in data else None
            if naive:
                cells += [fmt(naive), "%sx" % fmt(naive / ns, 1), "%sx" % fmt(naive / avx2, 1) if avx2 else ""]
            else:
                cells += ["", "", ""]
            print("| " + " | ".join(cells) + " |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("results", nargs="+", help="JSON output of the kernel benchmarks")
    parser.add_argument("-o", "--output", default="docs/speed.png", help="the picture (default docs/speed.png)")
    parser.add_argument("--table", action="store_true", help="print the table rows of docs/speed.md")
    parser.add_argument("--no-plot", action="store_true", help="print only, draw nothing")
    args = parser.parse_args()
    kernels = read_rows(args.results)
    if not kernels:
        sys.exit("no kernel rows in " + ", ".join(args.results))
    if not args.no_plot:
        plot(kernels, args.output)
    if args.table:
        table(kernels)


if __name__ == "__main__":
    main()
