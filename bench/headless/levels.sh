#!/bin/sh
# Whole levels as processes, start-up included, as a player's tools run them: `prospector --headless
# --autopilot`, 3600 frames of 1/60 s (60 s of play), levels 1 to 4, seeds 1 to 3, then a start to the
# first frame (--frames 1). Prints the median, fastest and slowest wall time of RUNS runs each (default 5),
# and for the levels the simulated seconds per wall second of the median.
# usage: bench/headless/levels.sh BUILD_DIR [RUNS]
set -eu
build=${1:?usage: levels.sh BUILD_DIR [RUNS]}
runs=${2:-5}
data=$(cd "$(dirname "$0")/../.." && pwd)

# walls FRAMES LEVEL SEED: RUNS wall times in ms, one a line, sorted
walls() {
    i=0
    while [ "$i" -lt "$runs" ]; do
        start=$(date +%s%N)
        "$build/prospector" --data "$data" --headless --scene "$2" --autopilot --frames "$1" \
            --dt 0.016666667 --seed "$3" >/dev/null 2>&1
        end=$(date +%s%N)
        echo $(((end - start) / 1000))
        i=$((i + 1))
    done | sort -n
}

# line NAME FRAMES LEVEL SEED
line() {
    walls "$2" "$3" "$4" | awk -v n="$1" -v f="$2" '{ t[NR] = $1 } END {
        m = t[int((NR + 1) / 2)] / 1000
        printf "%-14s median %7.2f ms (%.2f-%.2f)", n, m, t[1] / 1000, t[NR] / 1000
        if (f > 1) printf ", %.0fx real time", f / 60 / (m / 1000)
        printf "\n" }'
}

for level in level1 level2 level3 level4; do
    for seed in 1 2 3; do
        line "$level seed $seed" 3600 "$level" "$seed"
    done
done
line "start level4" 1 level4 1
