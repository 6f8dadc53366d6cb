#!/usr/bin/env python3
"""Start-up to the first frame, of several builds in one run.

Usage: bench/startup_compare.py [--rounds N] PROBE [PROBE...]

PROBE is the start-up probe of a build (kranolit_startup_probe in its
bench folder): started as "PROBE game T", it opens the game's window on
Qt's offscreen platform and prints the nanoseconds from T (the monotonic
clock when it was started) to its first frame.  The probes take turns for
N rounds, so that each meets the machine in the same state; the median and
the quartiles of each are printed.
"""
import os
import statistics
import subprocess
import sys
import time


def once(probe):
    started = time.monotonic_ns()
    done = subprocess.run([probe, "game", str(started)], capture_output=True, text=True, timeout=60,
                          env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if done.returncode != 0:
        sys.exit(f"{probe} failed: {done.stderr.strip()}")
    return int(done.stdout.strip()) / 1e6


def main():
    args = sys.argv[1:]
    rounds = 30
    if args[:1] == ["--rounds"]:
        rounds, args = int(args[1]), args[2:]
    if not args:
        sys.exit(__doc__)
    times = {probe: [] for probe in args}
    for probe in args:  # warm the caches once
        once(probe)
    for _ in range(rounds):
        for probe in args:
            times[probe].append(once(probe))
    print("| Probe | Median | Quartiles | Rounds |")
    print("|---|---:|---:|---:|")
    for probe, values in times.items():
        q = statistics.quantiles(values, n=4)
        print(f"| {probe} | {statistics.median(values):.1f} ms | {q[0]:.1f} to {q[2]:.1f} ms | {len(values)} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
