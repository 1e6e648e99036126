#!/usr/bin/env python3
"""Soak: whole levels under the sanitizer build with random seeds and random input, in parallel.

Each run plays one level headless from its start until well past the end of its 60-second clock,
with an input script of random keys, touches, tilt and GUI clicks (and the autopilot when the build
has one), and checks that
  - the process exits 0 with no sanitizer report on stderr (ASan, UBSan, LeakSanitizer),
  - the level ended: the HUD's isGameOver is true in the final dump, or a click on the results
    screen's "Replay" or "Main" (the only scene loads a level makes) took the run on,
  - memory stays flat: a sample of runs is repeated three times as long and its peak RSS compared.

  tools/soak.py --runs 1000 -j 6            # build/asan/prospector, all four levels in turn
  tools/soak.py --runs 50 --seed 7 --keep   # keep the input scripts and dumps of failed runs

Exit status 0 when every run passed.
"""
import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = ["level1", "level2", "level3", "level4"]
KEYS = ["Space", "Left", "Right", "Up", "Down", "A", "D", "W", "S", "Return"]
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehaviorSanitizer")
SCREEN = (1280, 720)
# A run three times as long may need this much more peak memory before it counts as growth.
MAX_GROWTH_PERCENT = 10.0


# The level's pause button sits in the top right corner (its side and margin are fractions of the
# screen's shorter side); a touch or click there would leave the run paused for the rest of its frames.
PAUSE_CORNER = 0.2 * min(SCREEN)


def random_point(rng):
    """A point on the screen outside the pause button's corner."""
    while True:
        x, y = rng.uniform(0, SCREEN[0]), rng.uniform(0, SCREEN[1])
        if x < SCREEN[0] - PAUSE_CORNER or y > PAUSE_CORNER:
            return x, y


def random_input(rng, frames, dt):
    """One input script: a random mix of held keys, touch strokes, tilt and clicks. Clicks stop well
    before the level clock can run out, so none lands on the results screen's "Replay" or "Main", and
    none begins on the pause button."""
    last_click = int(50 / dt)
    lines = []
    held = set()
    touches = {}
    for frame in range(frames):
        if rng.random() < 0.08:
            key = rng.choice(KEYS)
            down = key not in held
            (held.add if down else held.discard)(key)
            lines.append({"frame": frame, "key": key, "down": down})
        if rng.random() < 0.05:
            finger = rng.randrange(3)
            if finger in touches:
                lines.append({"frame": frame, "touch": finger, "phase": rng.choice(["ended", "canceled"]),
                              "x": touches.pop(finger)[0], "y": rng.uniform(0, SCREEN[1])})
            else:
                touches[finger] = random_point(rng)
                lines.append({"frame": frame, "touch": finger, "phase": "began",
                              "x": touches[finger][0], "y": touches[finger][1]})
        for finger, (x, y) in list(touches.items()):
            if rng.random() < 0.3:
                x = min(max(x + rng.uniform(-40, 40), 0), SCREEN[0])
                y = min(max(y + rng.uniform(-40, 40), 0), SCREEN[1])
                touches[finger] = (x, y)
                lines.append({"frame": frame, "touch": finger, "phase": "moved", "x": x, "y": y})
        if rng.random() < 0.05:
            lines.append({"frame": frame, "accel": [rng.uniform(-1, 1), rng.uniform(-1, 1), rng.uniform(-1, 0)]})
        if frame < last_click and rng.random() < 0.02:
            lines.append({"frame": frame, "click": list(random_point(rng))})
    return "\n".join(json.dumps(line) for line in lines) + "\n"


def has_option(binary, option):
    out = subprocess.run([binary, "--help"], capture_output=True, text=True, timeout=60)
    return option in out.stdout


def run_level(args, work, index, frames, autopilot):
    rng = random.Random(args.seed * 1_000_003 + index)
    level = LEVELS[index % len(LEVELS)]
    seed = rng.randrange(1, 2**31)
    script = os.path.join(work, f"run{index}.jsonl")
    dump = os.path.join(work, f"run{index}.json")
    with open(script, "w") as f:
        f.write(random_input(rng, frames, args.dt))
    ship = rng.randrange(1, 6)
    prefs = os.path.join(work, f"run{index}.prefs.json")
    with open(prefs, "w") as f:
        json.dump({"selectedShip": ship, "totalGolds": 1000, "shipNumber": 5, "levelNumber": 4,
                   "XorY": rng.choice([1, 2])}, f)
    cmd = [args.binary, "--headless", "--data", ROOT, "--scene", level, "--frames", str(frames),
           "--dt", str(args.dt), "--seed", str(seed), "--input", script, "--prefs", prefs, "--dump", dump]
    if autopilot and rng.random() < 0.5:
        cmd.append("--autopilot")
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=0",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    start = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, text=True,
                            errors="replace")
    _, err = proc.communicate()
    seconds = time.monotonic() - start
    result = {"index": index, "level": level, "seed": seed, "ship": ship, "frames": frames,
              "status": proc.returncode, "seconds": seconds, "sanitizer": any(m in err for m in SANITIZER_MARKS),
              "ended": False, "cmd": cmd}
    try:
        with open(dump) as f:
            state = json.load(f)
        for obj in state["objects"]:
            for s in obj.get("scripts", []):
                if s["type"] == "guiController":
                    result["ended"] = bool(s["fields"].get("isGameOver"))
        # In a level only the results screen's "Replay" and "Main" load a scene, so a load after the
        # first means the level had ended (and a click then pressed one of them).
        result["left_through_results"] = len(state.get("sceneLoads", [])) > 1
        result["ended"] = result["ended"] or result["left_through_results"]
        result["errors"] = [line["text"] for line in state["log"] if line["level"] == "error"]
    except (OSError, ValueError, KeyError):
        result["errors"] = ["no readable dump"]
    result["ok"] = result["status"] == 0 and not result["sanitizer"] and result["ended"]
    if not result["ok"]:
        result["stderr"] = err[-4000:]
    elif not args.keep:
        for path in (script, dump, prefs):
            os.remove(path)
    return result


def peak_rss_kib(cmd):
    """Peak resident memory of one run, from the kernel's accounting of the child."""
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
    _, _, usage = os.wait4(proc.pid, 0)
    return usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=1000)
    parser.add_argument("-j", "--jobs", type=int, default=6)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--dt", type=float, default=0.1, help="frame time; the level clock follows it")
    parser.add_argument("--frames", type=int, default=0, help="frames a run (default: 70 s of level time)")
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "asan", "prospector"))
    parser.add_argument("--memory-samples", type=int, default=8)
    parser.add_argument("--keep", action="store_true", help="keep every run's files, not only failed ones")
    args = parser.parse_args()
    frames = args.frames or int(70 / args.dt)
    autopilot = has_option(args.binary, "--autopilot")
    work = tempfile.mkdtemp(prefix="prospector-soak-")
    started = time.monotonic()
    results = []
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(run_level, args, work, i, frames, autopilot) for i in range(args.runs)]
        for n, future in enumerate(futures, 1):
            results.append(future.result())
            if n % 50 == 0 or n == args.runs:
                failed = sum(not r["ok"] for r in results)
                print(f"soak: {n}/{args.runs} runs, {failed} failed", flush=True)

    # Flat memory: the same run three times as long should not need more memory.
    growth = []
    for r in [r for r in results if r["ok"]][: args.memory_samples]:
        short_cmd = r["cmd"][: r["cmd"].index("--dump")]
        long_cmd = list(short_cmd)
        long_cmd[long_cmd.index("--frames") + 1] = str(frames * 3)
        growth.append((peak_rss_kib(short_cmd), peak_rss_kib(long_cmd)))

    failed = [r for r in results if not r["ok"]]
    worst_growth = max(((l - s) * 100.0 / s for s, l in growth), default=0.0)
    summary = {
        "runs": len(results),
        "levels": {level: sum(r["level"] == level for r in results) for level in LEVELS},
        "frames_per_run": frames,
        "dt": args.dt,
        "frames_total": frames * len(results),
        "autopilot": autopilot,
        "ended_their_level": sum(r["ended"] for r in results),
        "of_which_left_through_replay_or_main": sum(r.get("left_through_results", False) for r in results),
        "sanitizer_reports": sum(r["sanitizer"] for r in results),
        "nonzero_exits": sum(r["status"] != 0 for r in results),
        "failed": len(failed),
        "seconds_per_run_median": round(statistics.median(r["seconds"] for r in results), 2),
        "wall_seconds": round(time.monotonic() - started, 1),
        "peak_rss_kib_short_vs_3x_long": growth,
        "max_rss_growth_percent": round(worst_growth, 1),
        "logged_errors": sorted({e for r in results for e in r.get("errors", [])})[:20],
    }
    print(json.dumps(summary, indent=1))
    for r in failed[:10]:
        print(f"FAILED run {r['index']}: {' '.join(r['cmd'])}\n{r.get('stderr', '')}", file=sys.stderr)
    if failed:
        print(f"soak: files of failed runs kept in {work}", file=sys.stderr)
    elif not args.keep:
        shutil.rmtree(work)
    if worst_growth > MAX_GROWTH_PERCENT:
        print(f"soak: memory grew {worst_growth:.1f} % over a run three times as long", file=sys.stderr)
    return 1 if failed or worst_growth > MAX_GROWTH_PERCENT else 0


if __name__ == "__main__":
    sys.exit(main())
