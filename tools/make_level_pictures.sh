#!/usr/bin/env bash
# Renders the level-select pictures Assets/Textures/level_1.png ... level_4.png with the game itself:
# each level is flown headless for a few seconds by the scripted pilot and its last frame is saved.
# Usage: tools/make_level_pictures.sh [BUILD_DIR]   (default build/release; build the game first)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/release}/prospector"
prefs="$(mktemp)"
trap 'rm -f "$prefs"' EXIT
echo '{"selectedShip": 1, "totalGolds": 0, "shipNumber": 1, "levelNumber": 4, "XorY": 1}' >"$prefs"
for level in 1 2 3 4; do
    "$bin" --headless --scene "level$level" --frames 420 --dt 0.016667 --seed "$level" --prefs "$prefs" \
        --input tools/pilots/sweep.jsonl --screen 300x540 --screenshot "Assets/Textures/level_$level.png"
done
