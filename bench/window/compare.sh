#!/bin/sh
# Window CPU per frame of our levels against the peer shooter in a game, at the same window size under
# Xvfb, one after the other in the same minute: for each size, each level flown by the autopilot, then
# the peer (Return at its menu starts a game; the fire key is held down as a player holds it).
# Frames and the process's CPU (all threads) are counted by swap_counter.so (built here) from the first
# swap FROM seconds after each start to the end, so start-up and the peer's menu are left out.
# usage: bench/window/compare.sh BUILD_DIR [SECONDS] [SIZE ...]   (default 15 s, 1280x720 1920x1080)
set -eu
build=${1:?usage: compare.sh BUILD_DIR [SECONDS] [SIZE ...]}
seconds=${2:-15}
shift $(($# < 2 ? $# : 2))
sizes=${*:-1280x720 1920x1080}
from=3
. "$(dirname "$0")/common.sh"
shim swap_counter
mkdir -p "$work/peer"

# report NAME: prints "NAME frames N cpu S s, M ms/frame" from NAME's counter file
report() {
    awk -v n="$1" '{ f += $2; c += $4 } END {
        printf "%s frames %d cpu %.2f s, %.2f ms/frame\n", n, f, c, (f > 0 ? 1000 * c / f : 0) }' "$work/$1.frames"
}

# ours NAME SIZE LEVEL
ours() {
    : >"$work/$1.frames"
    xvfb-run -a -s "-screen 0 ${2}x24" timeout -s INT "$seconds" \
        env LD_PRELOAD="$work/swap_counter.so" SWAP_COUNTER_OUT="$work/$1.frames" SWAP_COUNTER_FROM=$from \
        "$build/prospector" --data "$here/../.." --scene "$3" --autopilot --screen "$2" --mute \
        --prefs "$work/prefs.json" >/dev/null 2>&1 || true
    report "$1"
}

# peer NAME SIZE: the peer's window size comes from its configuration file in a HOME of its own
peer() {
    : >"$work/$1.frames"
    printf 'screenWidth %s\nscreenHeight %s\n' "${2%x*}" "${2#*x}" >"$work/peer/.chromium-bsu"
    HOME="$work/peer" SWAP_COUNTER_OUT="$work/$1.frames" SWAP_COUNTER_FROM=$from \
        LD_PRELOAD_SHIM="$work/swap_counter.so" SECONDS_RUN="$seconds" \
        xvfb-run -a -s "-screen 0 ${2}x24" sh -c '
            LD_PRELOAD="$LD_PRELOAD_SHIM" /usr/games/chromium-bsu -w -na >/dev/null 2>&1 &
            pid=$!
            sleep 1.5
            xdotool key Return
            sleep 0.5
            xdotool keydown space
            sleep $((SECONDS_RUN - 2))
            kill -TERM $pid
            wait $pid || true' || true
    report "$1"
}

for size in $sizes; do
    for level in level1 level2 level3 level4; do
        ours "ours-$level-$size" "$size" "$level"
        peer "peer-$level-$size" "$size"
    done
done
