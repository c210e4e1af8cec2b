#!/usr/bin/env python3
"""CPU time of the live demo in a real window under Xvfb.

Starts Xvfb, runs the demo from the repository root for a number of seconds
(no sound card needed: without one the silent device plays the music), ends it
with SIGTERM and reports its CPU time (user + system, from the kernel's
accounting of the process) as a share of the wall time. Several runs give a
median.

    python3 bench/live_cpu.py [--seconds 12] [--runs 3] BUILD/zoot [BUILD2/zoot ...]

Several binaries are measured in turn, run after run, so their figures are
side by side in one run of the script.
"""
import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def start_xvfb(tmp):
    display_file = os.path.join(tmp, "display")
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "640x480x24", "-noreset"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        number = f.readline().strip()
    if not number:
        sys.exit("live_cpu: Xvfb did not start")
    with open(display_file, "w") as f:
        f.write(number)
    return xvfb, ":" + number


def one_run(binary, display, seconds):
    env = dict(os.environ, DISPLAY=display)
    env.pop("SDL_VIDEODRIVER", None)
    env.pop("SDL_AUDIODRIVER", None)
    start = time.monotonic()
    proc = subprocess.Popen([binary], cwd=ROOT, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    proc.send_signal(signal.SIGTERM)
    try:
        _, status, usage = os.wait4(proc.pid, 0)
    except ChildProcessError:
        sys.exit("live_cpu: lost the demo process")
    wall = time.monotonic() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"live_cpu: {binary} ended with status {proc.returncode}")
    return (usage.ru_utime + usage.ru_stime) / wall


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seconds", type=float, default=12.0)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("binaries", nargs="+")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        xvfb, display = start_xvfb(tmp)
        try:
            shares = {b: [] for b in args.binaries}
            for _ in range(args.runs):
                for b in args.binaries:
                    shares[b].append(one_run(os.path.abspath(b), display, args.seconds))
        finally:
            xvfb.terminate()
            xvfb.wait()
    print(f"| binary | CPU / wall, median of {args.runs} runs of {args.seconds:g} s | runs |")
    print("|---|---|---|")
    for b, s in shares.items():
        print(f"| {b} | {100 * statistics.median(s):.1f} % | {', '.join(f'{100 * x:.1f}' for x in s)} |")


if __name__ == "__main__":
    main()
