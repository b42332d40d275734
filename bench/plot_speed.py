#!/usr/bin/python3
"""Draws the kernels' speed from the benchmarks' JSON output and prints the
README's table rows.

    bench/plot_speed.py [-o docs/speed.png] [--table] RESULTS.json...

Reads the rows <kernel>/<variant>/<records> of calc_bench, kernels_bench,
particles_bench and mesh_bench (bench/rows.h): their per_record counter, the
median of the repetitions when the run has them. A kernel that appears in
several files is taken from the one with the most variants, so that a
kernel's floor, naive loop and paths come from one process. Draws one panel
per kernel, ns per record over 1k, 100k and 1M records (log scale); with
--table, prints Markdown rows of kernel/floor and naive/kernel at 100k and 1M
on the widest path and on AVX2.
"""
import argparse
import json
import statistics
import sys

PATHS = ["scalar", "sse2", "avx2", "avx512"]
VARIANTS = ["floor", "naive", "naive_rand"] + PATHS + ["library"]
COLOURS = {"floor": "#9a9a9a", "naive": "#d62728", "naive_rand": "#f4a582", "scalar": "#c6dbef", "sse2": "#6baed6",
           "avx2": "#2171b5", "avx512": "#08306b", "library": "#2ca02c"}
LABELS = {"floor": "memory floor", "naive": "naive C loop", "naive_rand": "naive, C rand()", "library": "library (one path)"}
KERNELS = ["VBPSysCalc_frame", "VBPSysCalc_large", "VBPSysSpawn", "VBPSysColor_2seg", "VBPSysColor_8seg",
           "VBPSysRem", "VBPSysCreateBB", "VBvertmixA", "VBVertexBlendA"]
TITLES = {"VBPSysCalc_frame": "VBPSysCalc, frame-sized angles", "VBPSysCalc_large": "VBPSysCalc, angles to 100 rad",
          "VBPSysColor_2seg": "VBPSysColor, 2 segments", "VBPSysColor_8seg": "VBPSysColor, 8 segments"}
SIZES = [1000, 100000, 1000000]
SIZE_NAMES = {1000: "1k", 100000: "100k", 1000000: "1M"}


def read_rows(paths):
    """{kernel: {(variant, records): ns}}, each kernel from one file."""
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
            if b.get("run_type") == "aggregate":
                if b.get("aggregate_name") == "median":
                    medians[key] = b["per_record"]
            else:
                samples.setdefault(key, []).append(b["per_record"])
        rows = {k: statistics.median(v) for k, v in samples.items()}
        rows.update(medians)
        kernels = {}
        for (kernel, variant, records), ns in rows.items():
            kernels.setdefault(kernel, {})[(variant, records)] = ns
        by_file.append(kernels)
    chosen = {}
    for kernels in by_file:
        for kernel, rows in kernels.items():
            variants = {v for v, _ in rows}
            if kernel not in chosen or len(variants) > len({v for v, _ in chosen[kernel]}):
                chosen[kernel] = rows
    return chosen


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
            ys = [data[(v, n)] for n in SIZES if (v, n) in data]
            bars = ax.bar(xs, ys, width, color=COLOURS[v], edgecolor="white", linewidth=0.4)
            seen.setdefault(v, bars)
        # The widest path's time over the floor's, above its bar.
        widest = next((v for v in ["avx512", "avx2", "sse2", "scalar", "library"] if v in variants), None)
        for s, n in enumerate(SIZES):
            if widest and (widest, n) in data and ("floor", n) in data:
                i = variants.index(widest)
                # Above the bar to its left too, which the text overhangs.
                top = max(data.get((v, n), 0) for v in variants[max(i - 1, 0):i + 1])
                ax.annotate("%.1fx" % (data[(widest, n)] / data[("floor", n)]),
                            (s + (i - (len(variants) - 1) / 2) * width, top),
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
               ncol=len(order), fontsize=9, frameon=False)
    fig.suptitle("ns per record (log scale); above the widest path's bar: its time over the memory floor's",
                 fontsize=10)
    fig.tight_layout(rect=(0, 0.04, 1, 0.98))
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
            floor = data.get(("floor", n))
            widest = next((v for v in ["avx512", "avx2", "sse2", "scalar", "library"] if (v, n) in data), None)
            if floor is None or widest is None:
                continue
            w = data[(widest, n)]
            avx2 = data.get(("avx2", n))
            naive = data.get(("naive", n))
            cells = [TITLES.get(kernel, kernel), SIZE_NAMES[n], fmt(floor),
                     "%s %s" % (fmt(w), "(" + widest + ")"), "**%sx**" % fmt(w / floor, 1)]
            cells += [fmt(avx2), "%sx" % fmt(avx2 / floor, 1)] if avx2 else ["", ""]
            if naive:
                cells += [fmt(naive), "%sx" % fmt(naive / w, 1), "%sx" % fmt(naive / avx2, 1) if avx2 else ""]
            else:
                cells += ["", "", ""]
            print("| " + " | ".join(cells) + " |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("results", nargs="+", help="JSON output of the kernel benchmarks")
    parser.add_argument("-o", "--output", default="docs/speed.png", help="the picture (default docs/speed.png)")
    parser.add_argument("--table", action="store_true", help="print the README's table rows")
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
