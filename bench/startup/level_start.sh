#!/bin/sh
# The first frames of a level as a player meets them: the game launched straight into level 1 flown by
# the autopilot, in a fresh 1280x960 Xvfb screen each run, with the GL driver's shader cache warm (after
# one launch that fills it) and empty (MESA_SHADER_CACHE_DISABLE=true). Per run it prints the launch to
# the first frame, and over the next 59 frames the longest time from one frame to the next (a program
# compiled at its first use in the level shows here as a hitch) with the frame it ended, and the median.
# usage: bench/startup/level_start.sh BUILD_DIR [RUNS]
set -eu
build=${1:?usage: level_start.sh BUILD_DIR [RUNS]}
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/setup.sh"
gcc -O2 -shared -fPIC -o "$work/frame_times.so" "$here/frame_times.c" -ldl

# run OUT: one launch into level 1, its frame times appended to OUT
run() {
    FIRST_FRAME_T0_NS=$(date +%s%N) FRAME_TIMES_OUT="$1" xvfb-run -a -s "-screen 0 1280x960x24" \
        env LD_PRELOAD="$work/frame_times.so" "$build/prospector" --data "$here/../.." --screen 1280x960 \
        --prefs "$work/prefs.json" --scene level1 --autopilot --mute >/dev/null 2>&1 || true
}

run "$work/warm-up.txt"
for cache in warm empty; do
    out="$work/$cache.txt"
    : >"$out"
    i=0
    while [ "$i" -lt "$runs" ]; do
        if [ "$cache" = empty ]; then MESA_SHADER_CACHE_DISABLE=true run "$out"; else run "$out"; fi
        i=$((i + 1))
    done
    awk -v c="$cache" '{ printf "%s cache: first frame %s ms, then longest %s ms (frame %s), median %s ms\n", c, $2, $3, $4, $5 }' "$out"
done
