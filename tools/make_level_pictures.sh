#!/usr/bin/env bash
# Renders the level-select pictures Assets/Textures/level_1.png ... level_4.png with the game itself:
# each level, without its on-screen touch controls, is flown headless for a few seconds by the scripted
# pilot and its last frame is saved.
# Usage: tools/make_level_pictures.sh [BUILD_DIR]   (default build/release; build the game first)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(realpath "${1:-build/release}/prospector")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r Assets "$work/Assets"
# The touch controls would cover most of a narrow picture: leave out the UI elements and their scripts.
python3 tools/strip_touch_controls.py "$work"/Assets/Scenes/level[1-4].json
echo '{"selectedShip": 1, "totalGolds": 0, "shipNumber": 1, "levelNumber": 4, "XorY": 1}' >"$work/prefs.json"
for level in 1 2 3 4; do
    "$bin" --headless --data "$work" --scene "level$level" --frames 420 --dt 0.016667 --seed "$level" \
        --prefs "$work/prefs.json" --input tools/pilots/sweep.jsonl --screen 300x540 \
        --screenshot "Assets/Textures/level_$level.png"
done
