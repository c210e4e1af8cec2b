#!/usr/bin/env python3
"""Runs a Google Benchmark program with repetitions and prints each benchmark's
median time and its ratio to a baseline benchmark measured in the same run.

usage: ratios.py BENCH_BINARY BASELINE_NAME [--reps N] [--cpu] [-- extra benchmark args]

--cpu compares CPU time (Google Benchmark's cpu_time) instead of wall time.
"""
import json
import subprocess
import sys


def main(argv):
    if len(argv) < 3 or argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(argv) > 1 else 2
    binary, baseline = argv[1], argv[2]
    reps, extra = 9, []
    rest = argv[3:]
    if "--" in rest:
        extra = rest[rest.index("--") + 1:]
        rest = rest[:rest.index("--")]
    cpu = "--cpu" in rest
    rest = [a for a in rest if a != "--cpu"]
    if rest[:1] == ["--reps"]:
        reps = int(rest[1])
    clock = "cpu_time" if cpu else "real_time"
    out = subprocess.run([binary, "--benchmark_format=json", f"--benchmark_repetitions={reps}",
                          "--benchmark_report_aggregates_only=true", *extra],
                         check=True, capture_output=True, text=True).stdout
    results = json.loads(out)["benchmarks"]
    medians = {b["run_name"]: b[clock] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
               for b in results if b.get("aggregate_name") == "median"}
    if baseline not in medians:
        print(f"baseline {baseline} not found in {sorted(medians)}", file=sys.stderr)
        return 1
    base = medians[baseline]
    print(f"{'benchmark':40} {'median':>12} {'ratio':>8}")
    for name, t in medians.items():
        print(f"{name:40} {t/1e3:10.2f}us {t/base:8.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
