#!/bin/sh
# Launch to first drawn frame of the game in a 1280x960 window under Xvfb, against the peer shooter.
# Each run starts a fresh Xvfb, takes the clock just before the launch and stops the program at its
# first presented frame (first_frame.so, built here). The game starts as a returning player does: into
# the main menu, with a preference file that has the calibration done; once as the machine is, and once
# with a sound device. All of it twice: with the GL driver's shader cache warm (each program launched
# once before, which fills it) and empty (MESA_SHADER_CACHE_DISABLE=true, as at a first launch).
# usage: bench/startup/first_frame.sh BUILD_DIR [RUNS]
set -eu
build=${1:?usage: first_frame.sh BUILD_DIR [RUNS]}
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/setup.sh"

# launch OUT COMMAND...: one launch to its first frame, the time appended to OUT
launch() {
    out=$1
    shift
    FIRST_FRAME_SO="$work/first_frame.so" xvfb-run -a -s "-screen 0 1280x960x24" \
        "$work/launch.sh" "$out" "$@" >/dev/null 2>&1 || true
}

# measure NAME COMMAND...: prints "NAME first frame: each run in ms, and the median"
measure() {
    name=$1
    shift
    out="$work/$name.txt"
    : >"$out"
    i=0
    while [ "$i" -lt "$runs" ]; do
        launch "$out" "$@"
        i=$((i + 1))
    done
    sort -n -k2 "$out" | awk -v n="$name" '{ v[NR] = $2; all = all " " $2 }
        END { printf "%s first frame ms:%s; median %s\n", n, all, (NR ? v[int((NR + 1) / 2)] : "none") }'
}

peer=/usr/games/chromium-bsu
for cache in warm empty; do
    if [ "$cache" = warm ]; then
        unset MESA_SHADER_CACHE_DISABLE
        launch "$work/warm-up.txt" "$build/prospector" --data "$here/../.." --screen 1280x960 --prefs "$work/prefs.json"
        if [ -x "$peer" ]; then launch "$work/warm-up.txt" "$peer" -w -v 4 -na; fi
    else
        export MESA_SHADER_CACHE_DISABLE=true
    fi
    measure "ours_${cache}_cache" "$build/prospector" --data "$here/../.." --screen 1280x960 --prefs "$work/prefs.json"
    # A player has a sound device, which the machines this runs on may lack: SDL's disk driver stands in.
    measure "ours_with_sound_${cache}_cache" env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
        "$build/prospector" --data "$here/../.." --screen 1280x960 --prefs "$work/prefs.json"
    if [ -x "$peer" ]; then measure "peer_${cache}_cache" "$peer" -w -v 4 -na; fi
done
