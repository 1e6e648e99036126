#!/usr/bin/env python3
"""Records the dumps of a fixed set of headless runs, or checks a build's runs against a recording.

A refactor that must not change behaviour is checked with it: record with the build before the change,
check with the build after it. The set: every level with ships 1 and 2, flown by the scripted pilot
(tools/pilots/sweep.jsonl, seed 7) and by the autopilot (seed 11), and the GUI draws of every menu scene
at two screen sizes and in two languages. A dump holds the whole state (objects, fields, prefs, log,
sounds, the last frame's GUI draw list, scene loads), so identical dumps mean identical runs.

  tools/compare_runs.py record DIR [--prospector EXE] [--data DIR]
  tools/compare_runs.py check DIR [--prospector EXE] [--data DIR]

Exit status: 0 recorded, or every run identical; 1 a run differs or failed; 2 bad use.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVEL_FRAMES = 4200
MENU_FRAMES = 240
DT = "0.016667"


def cases():
    """(name, prefs, arguments) of every run."""
    found = []
    pilot = os.path.join(ROOT, "tools", "pilots", "sweep.jsonl")
    for level in range(1, 5):
        for ship in (1, 2):
            prefs = {"selectedShip": ship, "XorY": 1}
            common = ["--scene", f"level{level}", "--frames", str(LEVEL_FRAMES), "--screen", "1920x1080"]
            found.append((f"level{level}-ship{ship}-pilot", prefs, common + ["--seed", "7", "--input", pilot]))
            found.append((f"level{level}-ship{ship}-autopilot", prefs, common + ["--seed", "11", "--autopilot"]))
    menus = ["entrance", "shipselect", "sections", "calibration", "howto_mobile"]
    progress = {"selectedShip": 2, "totalGolds": 5000, "XorY": 1, "shipNumber": 2, "levelNumber": 2}
    for scene in menus:
        for screen in ("1280x720", "1920x1080"):
            for language in ("English", "Japanese"):
                args = ["--scene", scene, "--frames", str(MENU_FRAMES), "--screen", screen, "--language", language,
                        "--gui-passes", "2", "--seed", "7"]
                found.append((f"menu-{scene}-{screen}-{language}", progress, args))
    # The first run: an empty store, seeded by the entrance, then the calibration it sends the player to.
    found.append(("first-run", {}, ["--scene", "entrance", "--frames", str(MENU_FRAMES), "--seed", "7"]))
    return found


def run_case(exe, data, case, scratch):
    name, prefs, args = case
    # A folder of its own: files kept beside the progress (settings, records) are not shared either.
    folder = os.path.join(scratch, name)
    os.makedirs(folder)
    prefs_file = os.path.join(folder, "prefs.json")
    with open(prefs_file, "w", encoding="utf-8") as f:
        json.dump(prefs, f)
    command = [exe, "--headless", "--dt", DT, "--prefs", prefs_file, "--dump", "-"] + args
    if data:
        command += ["--data", data]
    done = subprocess.run(command, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        return name, None, f"exit status {done.returncode}: {done.stderr.strip()}"
    return name, done.stdout, None


def run_all(exe, data):
    with tempfile.TemporaryDirectory(prefix="compare-runs-") as scratch:
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            return list(pool.map(lambda c: run_case(exe, data, c, scratch), cases()))


def first_difference(a, b, path="$"):
    """The path of the first place two JSON values differ, with both values there."""
    if type(a) is not type(b):
        return f"{path}: {json.dumps(a)[:200]} / {json.dumps(b)[:200]}"
    if isinstance(a, dict):
        for key in sorted(set(a) | set(b)):
            if key not in a or key not in b:
                return f"{path}.{key}: only in the {'recording' if key in a else 'new run'}"
            found = first_difference(a[key], b[key], f"{path}.{key}")
            if found:
                return found
        return None
    if isinstance(a, list):
        for i, (x, y) in enumerate(zip(a, b)):
            found = first_difference(x, y, f"{path}[{i}]")
            if found:
                return found
        if len(a) != len(b):
            return f"{path}: {len(a)} entries / {len(b)}"
        return None
    return None if a == b else f"{path}: {json.dumps(a)[:200]} / {json.dumps(b)[:200]}"


def record(directory, results):
    os.makedirs(directory, exist_ok=True)
    failed = 0
    for name, text, error in results:
        if error:
            print(f"{name}: {error}")
            failed += 1
            continue
        with open(os.path.join(directory, name + ".json"), "w", encoding="utf-8") as f:
            f.write(text)
    print(f"recorded {len(results) - failed} runs in {directory}")
    return 1 if failed else 0


def check(directory, results):
    differing = 0
    for name, text, error in results:
        path = os.path.join(directory, name + ".json")
        if error:
            print(f"{name}: {error}")
            differing += 1
            continue
        if not os.path.exists(path):
            print(f"{name}: not in the recording")
            differing += 1
            continue
        with open(path, encoding="utf-8") as f:
            recorded = f.read()
        if recorded == text:
            continue
        differing += 1
        print(f"{name}: differs at {first_difference(json.loads(recorded), json.loads(text))}")
    print(f"{len(results) - differing} of {len(results)} runs identical")
    return 1 if differing else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("action", choices=["record", "check"])
    parser.add_argument("directory")
    parser.add_argument("--prospector", default=os.path.join(ROOT, "build", "release", "prospector"))
    parser.add_argument("--data", default="", help="the data folder (default: the executable's own)")
    options = parser.parse_args()
    if not os.access(options.prospector, os.X_OK):
        print(f"compare_runs: no executable at {options.prospector}", file=sys.stderr)
        return 2
    results = run_all(options.prospector, options.data)
    if options.action == "record":
        return record(options.directory, results)
    return check(options.directory, results)


if __name__ == "__main__":
    sys.exit(main())
