#!/bin/sh
# Where the game's launch to its first frame goes: runs it RUNS times into its main menu in a fresh
# 1280x960 Xvfb screen, as first_frame.sh does, with steps.so beside first_frame.so, and prints the median
# time from the launch at which each step ended, the thread CPU time it had used by then and the time
# spent compiling in llvmpipe's LLVM calls by then.
# usage: bench/startup/steps.sh BUILD_DIR [RUNS]
set -eu
build=${1:?usage: steps.sh BUILD_DIR [RUNS]}
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/setup.sh"
gcc -O2 -shared -fPIC -o "$work/steps.so" "$here/steps.c" -ldl
i=0
while [ "$i" -lt "$runs" ]; do
    STEPS_SO="$work/steps.so" FIRST_FRAME_SO="$work/first_frame.so" xvfb-run -a -s "-screen 0 1280x960x24" \
        "$work/launch.sh" "$work/run$i.txt" "$build/prospector" --data "$here/../.." --screen 1280x960 \
        --prefs "$work/prefs.json" >/dev/null 2>&1 || true
    i=$((i + 1))
done
# The first of each step in a run; then per step the median over the runs, in the order of the first run.
for f in "$work"/run*.txt; do awk '!seen[$1]++ { print $1, $2, $3, $4 }' "$f"; done | awk -v runs="$runs" '
    !($1 in n) { order[++steps] = $1 }
    { n[$1]++; wall[$1, n[$1]] = $2; cpu[$1, n[$1]] = $3; llvm[$1, n[$1]] = $4 }
    function median(a, name, k,    i, j, t, v) {
        for (i = 1; i <= k; i++) v[i] = a[name, i]
        for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
        return v[int((k + 1) / 2)]
    }
    END {
        printf "%-22s %10s %14s %8s   (median of %d runs)\n", "step", "ms", "thread CPU ms", "LLVM ms", runs
        for (s = 1; s <= steps; s++)
            printf "%-22s %10.1f %14.1f %8.1f\n", order[s], median(wall, order[s], n[order[s]]),
                median(cpu, order[s], n[order[s]]), median(llvm, order[s], n[order[s]])
    }'
