#!/usr/bin/env python3
"""Ratio table of a benchmark run (JSON, with repetitions).

Each benchmark is compared with its baseline measured in the same run:
  * "BM_X" against "BM_X_Baseline";
  * "BM_X/<n>" (a size series) by the cost per item at each size against the smallest size,
    using the items_per_second counter.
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


def spread(values):
    return statistics.median(values), min(values), max(values)


def main():
    data = json.load(open(sys.argv[1]))
    filt = sys.argv[2] if len(sys.argv) > 2 else ""
    times, per_item, counters = {}, {}, {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = re.sub(r"/(iterations|min_time|repeats):[^/]*", "", b.get("run_name", b["name"]))
        times.setdefault(name, []).append(b["real_time"])
        if "items_per_second" in b and b["items_per_second"] > 0:
            per_item.setdefault(name, []).append(1e9 / b["items_per_second"])
        for key, value in b.items():
            if "ratio" in key and isinstance(value, (int, float)):
                counters.setdefault((name, key), []).append(float(value))
    rows = []
    for name in sorted(times):
        if filt and filt not in name:
            continue
        if name.endswith("_Baseline"):
            continue
        base = name + "_Baseline"
        if base in times:
            pairs = list(zip(times[name], times[base]))
            rows.append((name, base, [a / b for a, b in pairs if b > 0]))
            continue
        m = re.match(r"(.*)/(\d+)$", name)
        if m and name in per_item:
            series = sorted((int(k.rsplit("/", 1)[1]), k) for k in per_item
                            if k.rsplit("/", 1)[0] == m.group(1) and re.match(r".*/\d+$", k))
            smallest = series[0][1]
            if smallest != name:
                pairs = list(zip(per_item[name], per_item[smallest]))
                rows.append((name, smallest + " per item", [a / b for a, b in pairs if b > 0]))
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
