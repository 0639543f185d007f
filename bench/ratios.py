#!/usr/bin/env python3
"""Ratio table of a benchmark run (JSON, with repetitions).

Each benchmark is compared with its baseline measured in the same run:
  * "BM_X" against "BM_X_Baseline", and against every other baseline of it, "BM_X_Baseline<Kind>"
    (a second way of doing the same work, listed beside the first);
  * "BM_X/<n>" (a size series) by the cost per item at each size against the smallest size,
    using the items_per_second counter, or by the time of a run where no items are counted.
The ratio is taken in each repetition (the benchmark's k-th run against its baseline's k-th
run, which random interleaving puts close together in time); the table gives the median of
those ratios and their range. Counters whose name holds "ratio" (the benchmarks' own
ratios) are listed the same way, with their median and range over the repetitions.
Usage: python3 bench/ratios.py run.json [name-filter]
"""
import json
import re
import statistics
import sys


# What Google Benchmark itself writes for every run.
STANDARD = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
            "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
            "items_per_second", "bytes_per_second", "label", "error_occurred", "error_message"}


def series_key(name):
    """The size of a run of a size series (its first argument) and the series it belongs to
    (the family and its other arguments); (None, None) for a run that takes no sizes."""
    parts = name.split("/")
    if len(parts) < 2 or not all(p.isdigit() for p in parts[1:]):
        return None, None
    return int(parts[1]), (parts[0], tuple(parts[2:]))


def spread(values):
    return statistics.median(values), min(values), max(values)


UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def read_run(path):
    """The runs of a benchmark output file, each benchmark's values in repetition order: its
    time in ns, its cost per item in ns where it counts items, and its own numeric counters
    (keyed by benchmark and counter)."""
    data = json.load(open(path))
    times, per_item, counters = {}, {}, {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        if b.get("label", "").startswith("measures nothing"):
            continue  # a child benchmark, which measures only in a process of its own
        # A benchmark timed by its own process's child (manual time) reads as the others do.
        name = re.sub(r"/(iterations|min_time|repeats):[^/]*|/manual_time$", "", b.get("run_name", b["name"]))
        times.setdefault(name, []).append(b["real_time"] * UNIT_NS[b.get("time_unit", "ns")])
        if "items_per_second" in b and b["items_per_second"] > 0:
            per_item.setdefault(name, []).append(1e9 / b["items_per_second"])
        for key, value in b.items():
            if key not in STANDARD and isinstance(value, (int, float)):
                counters.setdefault((name, key), []).append(float(value))
    return times, per_item, counters


def against_smallest(name, times, per_item):
    """A size series run's cost against the smallest size of its series, per repetition: per
    item where the benchmark counts items, else per run. Returns the smallest size's name with
    " per item" or " per run", and the ratios."""
    group = series_key(name)[1]
    cost, unit = (per_item, " per item") if name in per_item else (times, " per run")
    series = sorted((series_key(k)[0], k) for k in cost if series_key(k)[1] == group)
    smallest = series[0][1]
    pairs = list(zip(cost[name], cost[smallest]))
    return smallest + unit, [a / b for a, b in pairs if b > 0]


def main():
    times, per_item, counters = read_run(sys.argv[1])
    filt = sys.argv[2] if len(sys.argv) > 2 else ""
    counters = {k: v for k, v in counters.items() if "ratio" in k[1]}
    rows = []
    for name in sorted(times):
        if filt and filt not in name:
            continue
        if "_Baseline" in name:
            continue
        bases = sorted(b for b in times if b == name + "_Baseline" or b.startswith(name + "_Baseline"))
        if bases:
            for base in bases:
                pairs = list(zip(times[name], times[base]))
                rows.append((name, base, [a / b for a, b in pairs if b > 0]))
            continue
        size = series_key(name)[0]
        has_own_ratio = any(n == name for n, _ in counters)
        if size is not None and (name in per_item or not has_own_ratio):
            # Per item where the benchmark counts items, else per iteration (a keystroke, a
            # repaint) unless it gives ratios of its own: either way against the smallest
            # size of the series.
            base, ratios = against_smallest(name, times, per_item)
            if not base.startswith(name + " "):
                rows.append((name, base, ratios))
    for (name, key), values in sorted(counters.items()):
        if filt and filt not in name:
            continue
        rows.append((name, "counter " + key, values))
    for name, base, ratios in rows:
        if not ratios:
            continue
        med, lo, hi = spread(ratios)
        print(f"{name:55s} {base:55s} {med:6.2f}x  ({lo:.2f}-{hi:.2f}, {len(ratios)} runs)")


if __name__ == "__main__":
    main()
