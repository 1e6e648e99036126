#!/usr/bin/env bash
# Renders the how-to-play pages Assets/Textures/howto_1.png, howto_2.png and howto_pc.png with the game
# itself: a level is flown headless and its frame saved, then each page scene of tools/howto/ shows that
# screenshot (the keyboard page one without the touch controls) with numbered marks and captions, and
# is saved in turn.
# Usage: tools/make_howto_pages.sh [BUILD_DIR]   (default build/release; build the game first)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(realpath "${1:-build/release}/prospector")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r Assets "$work/Assets"
cp tools/howto/*.json "$work/Assets/Scenes/"
echo '{"selectedShip": 2, "totalGolds": 0, "shipNumber": 2, "levelNumber": 4, "XorY": 1}' >"$work/prefs.json"
"$bin" --headless --data "$work" --scene level2 --frames 400 --dt 0.016667 --seed 3 --prefs "$work/prefs.json" \
    --input tools/pilots/sweep.jsonl --screen 1280x720 --screenshot "$work/Assets/Textures/howto_shot.png"
# The keyboard page shows the level without the touch controls.
python3 tools/strip_touch_controls.py "$work/Assets/Scenes/level2.json"
"$bin" --headless --data "$work" --scene level2 --frames 400 --dt 0.016667 --seed 3 --prefs "$work/prefs.json" \
    --input tools/pilots/sweep.jsonl --screen 1280x720 --screenshot "$work/Assets/Textures/howto_shot_keys.png"
for page in howto_1 howto_2 howto_pc; do
    "$bin" --headless --data "$work" --scene "$page" --frames 1 --screen 1600x900 \
        --screenshot "Assets/Textures/$page.png"
done
