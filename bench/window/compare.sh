#!/bin/sh
# Window CPU per frame of our level run against the peer shooter at the same window size under Xvfb.
# Frames are counted by swap_counter.so (built here), CPU time by /usr/bin/time.
# usage: bench/window/compare.sh BUILD_DIR [SECONDS]
set -eu
build=${1:?usage: compare.sh BUILD_DIR [SECONDS]}
seconds=${2:-20}
. "$(dirname "$0")/common.sh"
shim swap_counter

# run NAME COMMAND...: prints "NAME frames cpu_s ms_per_frame"
run() {
    name=$1
    shift
    out="$work/$name.frames"
    : >"$out"
    xvfb-run -a -s "-screen 0 1280x960x24" /usr/bin/time -f "%U %S" -o "$work/$name.time" \
        timeout -s INT "$seconds" env LD_PRELOAD="$work/swap_counter.so" SWAP_COUNTER_OUT="$out" "$@" \
        >/dev/null 2>&1 || true
    frames=$(awk '{ n += $2 } END { print n + 0 }' "$out")
    cpu=$(awk 'END { print $1 + $2 }' "$work/$name.time")
    awk -v n="$name" -v f="$frames" -v c="$cpu" \
        'BEGIN { printf "%s frames %d cpu %.2f s, %.2f ms/frame\n", n, f, c, (f > 0 ? 1000 * c / f : 0) }'
}

run ours "$build/prospector" --data "$here/../.." --scene level1 --autopilot --screen 1280x960 --mute \
    --prefs "$work/prefs.json"
run peer /usr/games/chromium-bsu -w -v 4 -na
