#!/bin/sh
# Heap allocations per frame of our level (default level1, flown by the autopilot) in a 1280x960 window
# under Xvfb, the GL driver's included, after the first WARMUP frames (default 300) and up to the last
# frame shown. usage: bench/window/allocs.sh BUILD_DIR [SECONDS] [WARMUP] [LEVEL]
set -eu
build=${1:?usage: allocs.sh BUILD_DIR [SECONDS] [WARMUP] [LEVEL]}
seconds=${2:-20}
. "$(dirname "$0")/common.sh"
shim frame_allocs
: >"$work/out"
xvfb-run -a -s "-screen 0 1280x960x24" timeout -s INT "$seconds" \
    env LD_PRELOAD="$work/frame_allocs.so" FRAME_ALLOCS_OUT="$work/out" FRAME_ALLOCS_WARMUP="${3:-300}" \
    "$build/prospector" --data "$here/../.." --scene "${4:-level1}" --autopilot --screen 1280x960 --mute \
    --prefs "$work/prefs.json" >/dev/null 2>&1 || true
awk '{ f = ($2 > 0 ? $2 : 1); printf "frames %d, allocations %d (%.2f a frame, %.0f bytes a frame), through operator new %d (%.2f a frame)\n", $2, $4, $4 / f, $6 / f, $8, $8 / f }' "$work/out"
