#!/usr/bin/env python3
"""A headless start to the first frame as a whole process, as tools and players' scripts run the game.

`prospector --headless --scene LEVEL --autopilot --frames 1`, levels 1 to 4, RUNS runs each (default 21).
With a second build the two run in turn (A B A B ...), so both meet the same machine, and the ratios of
their medians are printed. Figures are medians in ms: the wall time from the start of the process to its
end, and its CPU time (user and system, the kernel's own accounting of the finished child). The shared
libraries each executable needs are printed first.

  bench/startup/headless_start.py BUILD_DIR [OTHER_BUILD_DIR] [--runs N]
"""
import argparse
import os
import statistics
import subprocess
import time

DATA = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def once(build, level):
    """(wall ms, cpu ms) of one start."""
    command = [os.path.join(build, "prospector"), "--data", DATA, "--headless", "--scene", level,
               "--autopilot", "--frames", "1", "--dt", "0.016666667", "--seed", "1"]
    quiet = [(os.POSIX_SPAWN_OPEN, fd, os.devnull, os.O_RDWR, 0) for fd in (0, 1, 2)]
    start = time.perf_counter()
    pid = os.posix_spawn(command[0], command, os.environ, file_actions=quiet)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"{command[0]} failed on {level} (status {status})")
    return wall * 1000.0, (usage.ru_utime + usage.ru_stime) * 1000.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("other", nargs="?")
    parser.add_argument("--runs", type=int, default=21)
    args = parser.parse_args()
    builds = [args.build] + ([args.other] if args.other else [])
    for build in builds:
        libraries = subprocess.run(["ldd", os.path.join(build, "prospector")], capture_output=True, text=True)
        print(f"{build}/prospector needs {len(libraries.stdout.splitlines())} shared libraries")
    for level in ("level1", "level2", "level3", "level4"):
        runs = {build: [] for build in builds}
        for _ in range(args.runs):
            for build in builds:
                runs[build].append(once(build, level))
        medians = {b: (statistics.median(w for w, _ in r), statistics.median(c for _, c in r))
                   for b, r in runs.items()}
        wall, cpu = medians[args.build]
        line = f"{level} start: wall {wall:.2f} ms, cpu {cpu:.2f} ms"
        if args.other:
            other_wall, other_cpu = medians[args.other]
            line += (f"; other build wall {other_wall:.2f} ms, cpu {other_cpu:.2f} ms"
                     f" (ratios {wall / other_wall:.2f} / {cpu / other_cpu:.2f})")
        print(f"{line} (median of {args.runs}, load {os.getloadavg()[0]:.1f})")


if __name__ == "__main__":
    main()
