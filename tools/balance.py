#!/usr/bin/env python3
"""Flies every level with the autopilot over many seeds and prints the balance table of docs/LEVELS.md.

Each run is `prospector --headless --autopilot` for 70 s of 1/60 s frames (past the 64 s a level can
last) with ship 1; its end state is read from the HUD's fields in the dump.

    tools/balance.py [--bin build/release/prospector] [--seeds 50] [--first-seed 1] [--jobs 4]
                     [--levels level1,level2,level3,level4] [--ship 1] [--csv FILE]
"""
import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile

FRAMES = 4200
DT = "0.016667"


def fly(binary, level, seed, ship):
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as prefs:
        prefs.write('{"selectedShip": %d}\n' % ship)
    try:
        out = subprocess.run(
            [binary, "--headless", "--autopilot", "--scene", level, "--seed", str(seed), "--frames", str(FRAMES),
             "--dt", DT, "--prefs", prefs.name, "--dump", "-"],
            check=True, capture_output=True, text=True).stdout
    finally:
        os.unlink(prefs.name)
    dump = json.loads(out)
    hud = next(s["fields"] for o in dump["objects"] for s in o["scripts"] if s["type"] == "guiController")
    return {
        "level": level,
        "seed": seed,
        "over": hud["isGameOver"],
        "cleared": hud["enemiesLeft"] == 0,
        "timeLeft": hud["timeLeft"],
        "gold": hud["goldNumber"],
        "lives": hud["lifeLeft"],
        "killed": hud["enemyKilled"],
        "targets": hud["enemyNumber"],
    }


def summarise(runs):
    cleared = [r for r in runs if r["cleared"]]
    return {
        "runs": len(runs),
        "clears": len(cleared),
        "timeLeft": statistics.median(r["timeLeft"] for r in cleared) if cleared else 0,
        "gold": statistics.median(r["gold"] for r in runs),
        "lives": statistics.median(max(r["lives"], -1) for r in runs),
        "killed": statistics.median(r["killed"] for r in runs),
        "targets": runs[0]["targets"],
        "died": sum(1 for r in runs if r["lives"] < 0),
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", default=os.path.join(here, "..", "build", "release", "prospector"))
    p.add_argument("--seeds", type=int, default=50)
    p.add_argument("--first-seed", type=int, default=1)
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--levels", default="level1,level2,level3,level4")
    p.add_argument("--ship", type=int, default=1)
    p.add_argument("--csv", help="also write every run, one line each")
    args = p.parse_args()

    levels = args.levels.split(",")
    seeds = range(args.first_seed, args.first_seed + args.seeds)
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = [pool.submit(fly, args.bin, level, seed, args.ship) for level in levels for seed in seeds]
        runs = [f.result() for f in futures]
    if not all(r["over"] for r in runs):
        print("warning: some runs did not reach the end of their level", file=sys.stderr)

    print("| level | clears of %d | median seconds left (cleared runs) | median gold pieces | median lives left "
          "| runs that lost every life | median targets destroyed |" % args.seeds)
    print("|---|---|---|---|---|---|---|")
    for level in levels:
        s = summarise([r for r in runs if r["level"] == level])
        print("| %s | %d (%d %%) | %g | %g | %g | %d | %g of %d |" %
              (level, s["clears"], round(100 * s["clears"] / s["runs"]), s["timeLeft"], s["gold"], s["lives"],
               s["died"], s["killed"], s["targets"]))
    if args.csv:
        with open(args.csv, "w") as f:
            f.write("level,seed,cleared,timeLeft,gold,lives,killed\n")
            for r in runs:
                f.write("%s,%d,%d,%d,%d,%d,%d\n" %
                        (r["level"], r["seed"], r["cleared"], r["timeLeft"], r["gold"], r["lives"], r["killed"]))


if __name__ == "__main__":
    main()
